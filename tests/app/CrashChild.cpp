// A child process for the crash tests: it starts the crash memory like the program does, then
// crashes in one of several ways, or runs the crash guard and prints what it decided.
//
//   halverin_crash_child <data folder> <mode> [library] [path to note]

#include "app/base/CrashGuard.h"
#include "app/base/CrashMemory.h"
#include "app/base/WorkerThread.h"
#include "engine/MonitorEngine.h"
#include "tests/engine/EngineTestBench.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <sys/resource.h>
#include <thread>

using namespace quorlin::tolven;
namespace cm = quorlin::tolven::crashmemory;

namespace
{
// Results are stored here because a volatile write has to be carried out, so the compiler can't
// drop the computation that leads to it.
volatile int sink = 0;

__attribute__ ((noinline)) void faultHere()
{
    // The pointer is volatile as well as what it points to. The compiler then can't know that it
    // is null, and has to emit a real store that faults at run time.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Not a tail call: its own frame stays on the stack above faultHere's.
__attribute__ ((noinline)) void programCallback()
{
    faultHere();
    // Not reached, as faultHere doesn't return. A statement after the call is what keeps the
    // compiler from turning the call into a jump.
    sink = 2;
}

// Stands for a SIGSEGV handler that was there first: in "twice" mode it is set before the crash
// memory installs its own, and it raises a second signal while the first crash is being handled.
void abortingHandler (int)
{
    std::abort();
}

// A plug-in whose processing runs the module's recursion.
class RecursingProcessor final : public quorlin::tolven::test::TestProcessorBase
{
public:
    using Recurse = std::size_t (*) (std::size_t);

    explicit RecursingProcessor (Recurse function) : TestProcessorBase (stereo()), recurse (function) {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // The recursion runs inside the engine's call to the plug-in, so the module's frames lie
        // on the audio thread's stack when it overflows.
        sink = (int)recurse ((std::size_t)buffer.getNumSamples());
    }
    using juce::AudioProcessor::processBlock;

private:
    Recurse recurse;
};

// The engine plays the plug-in on a thread the program didn't start, as an audio device's.
void overflowOnAudioThread (RecursingProcessor::Recurse recurse)
{
    std::thread audio (
        [recurse]
        {
            MonitorEngine engine;
            auto slot = std::make_shared<MonitorSlot> (std::make_unique<RecursingProcessor> (recurse), "Module Plug");
            test::BlockRunner runner (engine, test::stereoFormat());
            runner.play ({test::audioLane ({slot})});

            // The overflow ends the process inside this loop. If no block crashes, the thread
            // finishes, join returns and main reports "no crash".
            for (int block = 0; block < 1000; ++block)
                runner.run (64);
        });
    audio.join();
}

void overflowOnWorker (RecursingProcessor::Recurse recurse)
{
    // The recursion starts on the worker's thread while this one sleeps for up to 30 seconds.
    // Without the sleep the function would return at once and main could exit before the stack
    // runs out.
    WorkerThread worker ("Reader", [recurse] (WorkerThread&) { sink = (int)recurse (0); });
    juce::Thread::sleep (30000);
}

// Writes the guard's decisions as lines that start with a fixed word and separate their fields by
// tabs, so a parent process can read them from standard output.
void printGuard (const CrashGuard& guard)
{
    for (auto& entry : guard.history())
        std::cout << "history " << entry.key << "\t" << entry.name << "\t" << entry.reason << "\t" << entry.count
                  << "\t" << entry.code << "\t" << (entry.stepKnown ? 1 : 0) << "\t" << (int)entry.step << "\t"
                  << leftOutReason (entry) << "\n";

    for (auto& key : guard.savedKeys())
        std::cout << "saved " << key << "\n";

    // A key without a notice prints no line, so a missing "find" line means that the plug-in is
    // let in.
    for (auto* key : {"vst3:null", "vst3:mod", "vst3:other", "*"})
        if (auto text = guard.find (key))
            std::cout << "find " << key << "\t" << *text << "\n";

    std::cout << "unblamed " << guard.unblamedCrashCode() << "\n";
    std::cout << "all " << (guard.allLeftOut() ? 1 : 0) << "\n";
}

void* openLibrary (const juce::String& path)
{
    // RTLD_NOW resolves the library's functions while it loads, so a missing one shows up here as
    // exit code 3 and not later as a different crash.
    void* library = ::dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        std::cout << "can't load " << path << "\n";
        std::exit (3);
    }

    return library;
}

// Function is the whole pointer type, such as void (*)(), because dlsym gives a bare address that
// knows nothing of the signature.
template <typename Function>
Function symbol (void* library, const char* name)
{
    return reinterpret_cast<Function> (::dlsym (library, name));
}
} // namespace

// Exit code 2 means too few arguments, 3 a library that didn't load, and 4 that the chosen mode
// didn't crash, which includes a mode that isn't known. Modes meant to end by themselves return 0.
int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    // A write to a pipe whose reader has gone then fails with an error, where the default would
    // kill the process with a signal of its own.
    std::signal (SIGPIPE, SIG_IGN);

    // Crashing is the point here: no core files.
    const rlimit noCore{0, 0};
    ::setrlimit (RLIMIT_CORE, &noCore);

    if (argc < 3)
        return 2;

    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    const juce::String mode (argv[2]);
    const juce::String library = argc > 3 ? juce::String::fromUTF8 (argv[3]) : juce::String();
    // The path to note is the library's own unless a fourth argument gives another, so a module
    // can be noted under a path that differs from the one it is loaded from.
    const juce::String notePath = argc > 4 ? juce::String::fromUTF8 (argv[4]) : library;

    const juce::ScopedJuceInitialiser_GUI juce;
    // Comes before the guard and the handlers, since crash records carry the build and the guard
    // blames nobody for those of another build.
    cm::noteBuild ("1.1.0");

    if (mode == "guard" || mode == "guard-report" || mode == "try-again")
    {
        CrashGuard guard (folder, {}, mode == "guard-report");

        // In this mode the third argument isn't a library but the key of the plug-in to let in
        // again.
        if (mode == "try-again")
            std::cout << "tryagain " << (guard.tryAgain (library) ? 1 : 0) << "\n";

        printGuard (guard);
        std::cout.flush();
        return 0;
    }

    if (mode == "twice")
        std::signal (SIGSEGV, abortingHandler);

    // As start-up does it: the guard's call first, then the one that installs the handlers.
    cm::installCrashHandler (folder, false);
    cm::installCrashHandler (folder, true);
    // std::endl also flushes. A crash would lose text still in the buffer, and the parent couldn't
    // tell that the handlers were in place.
    std::cout << "ready" << std::endl;

    if (mode == "start")
        return 0;

    if (mode == "start-clean")
    {
        cm::markCleanExit();
        return 0;
    }

    if (mode == "start-minute" || mode == "start-minute-clean")
    {
        // The last entry is the start that was just recorded, and its time tells noteMinutePassed
        // which one is meant. Without entries 0 is passed.
        const auto starts = cm::readStarts (folder);
        cm::noteMinutePassed (starts.empty() ? 0 : starts.back().at);

        if (mode == "start-minute-clean")
            cm::markCleanExit();

        return 0;
    }

    if (mode == "start-clean-then-minute")
    {
        // The same two calls as in "start-minute-clean" but in the opposite order, so the minute
        // is noted after the clean exit.
        const auto starts = cm::readStarts (folder);
        cm::markCleanExit();
        cm::noteMinutePassed (starts.empty() ? 0 : starts.back().at);

        return 0;
    }

    if (mode == "clean-then-crash")
    {
        cm::markCleanExit();
        faultHere();
    }

    if (mode == "null" || mode == "twice")
    {
        // The step is begun and not ended, so it is still open when the fault happens.
        [[maybe_unused]] const auto id = cm::beginStep ("vst3:null", "Null Plug", cm::Step::settings);
        faultHere();
    }

    if (mode == "abort")
    {
        [[maybe_unused]] const auto id = cm::beginStep ("vst3:null", "Null Plug", cm::Step::prepare);
        std::abort();
    }

    if (mode == "star-step")
    {
        [[maybe_unused]] const auto id = cm::beginStep ("*", "every plug-in", cm::Step::create);
        faultHere();
    }

    if (mode == "fpe")
    {
        // Being volatile, the divisor can't be folded away at compile time, so the integer
        // division by zero happens at run time.
        volatile int zero = 0;
        sink = (sink + 7) / zero;
    }

    if (mode == "recent")
    {
        // The step is ended before the fault: no step is open at the crash, and what remains is
        // that this plug-in was used a moment ago.
        cm::endStep (cm::beginStep ("vst3:other", "Other Plug", cm::Step::prepare));
        faultHere();
    }

    if (mode.startsWith ("module-"))
    {
        void* module = openLibrary (library);

        // "module-unnoted" runs the same fault as "module-fault", but the crash memory hasn't been
        // told whose module it is.
        if (mode != "module-unnoted")
            cm::noteModule ("vst3:mod", "Module Plug", notePath);

        if (mode == "module-fault" || mode == "module-unnoted")
            symbol<void (*)()> (module, "crashModuleFault")();
        else if (mode == "module-stack")
            symbol<std::size_t (*) (const char*)> (module, "crashModuleInLibc") (nullptr);
        else if (mode == "module-overflow-audio")
            overflowOnAudioThread (symbol<RecursingProcessor::Recurse> (module, "crashModuleRecurse"));
        else if (mode == "module-overflow-worker")
            overflowOnWorker (symbol<RecursingProcessor::Recurse> (module, "crashModuleRecurse"));
        else if (mode == "module-under-program")
            symbol<void (*) (void (*)())> (module, "crashModuleCallBack") (programCallback);
    }

    std::cout << "no crash\n";
    return 4;
}
