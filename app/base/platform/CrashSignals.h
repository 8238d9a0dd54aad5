#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quorlin::platform
{

/** What a crash handler knows of one crash. */
struct CrashFacts
{
    const char* code = "";        // eight upper-case hexadecimal digits, or "abort"
    std::uint64_t address = 0;    // the faulting instruction; 0 for an abort
    std::uint64_t stackStart = 0; // the crashed thread's stack pointer
    std::uint64_t stackEnd = 0;   // the end of its stack (exclusive), 0 when unknown
};

/** Runs on the crashing thread, inside the signal handler: async-signal-safe code only. */
using CrashWriter = void (*) (const CrashFacts& facts);

/** The stand-in for the exception filters: handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE and
    SIGABRT, on an alternate signal stack for the installing thread. Each calls the writer, then
    puts back the handler it replaced and lets the signal take its course, so the process still
    dies of it. Installs once per process; true when the handlers are in place. Any thread. */
bool installCrashSignals (CrashWriter writer);

/** Gives the calling thread an alternate signal stack of its own, so that a thread that ran
    out of stack (a plug-in recursing on the audio thread, a reader deep in a file) still leaves
    its crash record. Call it at the start of every thread the program starts, and in every block
    on a thread the program doesn't start (the audio device's): after a thread's first call it
    only reads a thread-local flag. The stacks come from a fixed pool and go back to it when the
    thread ends; a thread that has one already keeps it. Allocation-free and lock-free; any
    thread. */
void keepCrashStackOnThisThread() noexcept;

/** The code the crash text records for a signal and its si_code (fixed table, docs/platform.md). */
const char* crashCodeFor (int signal, int signalCode) noexcept;

/** One module mapped into the process. */
struct LoadedModule
{
    juce::String file; // as the loader names it; empty for the program itself
    std::uint64_t start = 0, end = 0;
};

/** The loaded modules (at most 1024), the program itself first. Not inside a handler. */
std::vector<LoadedModule> loadedModules();

/** The address range of the program's own image; {0, 0} when unknown. */
LoadedModule programImage();

/** Copies up to the given bytes from the process's own memory; stops at the first page that
    can't be read and returns the bytes copied. Async-signal-safe; never faults. */
size_t readOwnMemory (void* target, std::uint64_t address, size_t bytes) noexcept;

/** The end (exclusive) of the stack that holds this stack pointer, from the process's memory
    map; 0 when not found. Async-signal-safe, but for one thread at a time. */
std::uint64_t stackEndFor (std::uint64_t stackPointer) noexcept;

/** Creates or truncates the file (mode 0600, never through a symbolic link) and writes the bytes.
    Async-signal-safe. */
bool writeCrashFile (const char* path, const char* data, size_t size) noexcept;

} // namespace quorlin::platform
