// Compiles nothing of its own: its target builds the headers the other targets reuse.
