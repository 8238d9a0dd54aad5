// A small library that a crash test child loads, standing in for a plug-in module that crashes.

#include <cstddef>
#include <cstring>

extern "C"
{
    volatile std::size_t crashModuleSink = 0;

    // Faults inside this library.
    __attribute__ ((visibility ("default"), noinline)) void crashModuleFault()
    {
        volatile int* volatile nowhere = nullptr;
        *nowhere = 42;
    }

    // Faults inside the C library, called from here: only the stack names this library.
    __attribute__ ((visibility ("default"), noinline)) std::size_t crashModuleInLibc (const char* text)
    {
        const auto length = std::strlen (text);
        crashModuleSink = length;
        return length + 1;
    }

    // Recurses until the thread runs out of stack, as a plug-in gone wrong would.
    __attribute__ ((visibility ("default"), noinline)) std::size_t crashModuleRecurse (std::size_t depth)
    {
        volatile char frame[512];
        frame[depth % sizeof (frame)] = (char)depth;

        if (crashModuleSink == ~std::size_t (0))
            return depth;

        return crashModuleRecurse (depth + 1) + (std::size_t)frame[depth % sizeof (frame)];
    }

    // Calls back into the program, which then faults.
    __attribute__ ((visibility ("default"), noinline)) void crashModuleCallBack (void (*function)())
    {
        function();
        crashModuleSink = 1;
    }
}
