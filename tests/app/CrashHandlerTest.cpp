#include "app/base/CrashGuard.h"
#include "app/base/CrashMemory.h"
#include "app/base/platform/CrashSignals.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace quorlin::tolven;
namespace cm = quorlin::tolven::crashmemory;

namespace
{
/** Runs the crash child against a data folder of a temporary home. */
struct CrashChildTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File folder = home.dataFolder();
    juce::File child = test::ChildProgram::builtProgram ("halverin_crash_child");
    juce::File module = test::ChildProgram::builtProgram ("libhalverin_crash_module.so");

    std::pair<int, juce::String> run (const juce::String& mode, const juce::String& library = {},
                                      const juce::String& notePath = {})
    {
        juce::StringArray arguments{folder.getFullPathName(), mode};

        if (library.isNotEmpty())
            arguments.add (library);

        if (notePath.isNotEmpty())
            arguments.add (notePath);

        // In a sanitizer build the child carries the sanitizer's runtime: leave the fatal signals
        // to the handler under test, as a build without it does.
        auto environment = home.environment();
        environment.set ("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                         "handle_abort=0:detect_leaks=0");
        return test::runToEnd (child, arguments, environment, 30000);
    }

    juce::File crashFile() const { return folder.getChildFile (cm::crashFileName); }

    juce::StringArray crashLines() const
    {
        juce::StringArray lines;
        lines.addTokens (crashFile().loadFileAsString(), "\n", "");
        lines.removeEmptyStrings (false);
        return lines;
    }
};

struct CrashCase
{
    const char* mode;
    int signal;
    const char* code;
    bool addressZero;
    const char* inLine; // the start of the "in" line, or nullptr for none
    bool moduleBlamed;  // "stack vst3:mod\tModule Plug"
    bool usesModule;
};

const CrashCase crashCases[] = {
    {"null", SIGSEGV, "C0000005", false, "in vst3:null\tNull Plug\tsettings\t", false, false},
    {"abort", SIGABRT, "abort", true, "in vst3:null\tNull Plug\tprepare\t", false, false},
    {"fpe", SIGFPE, "C0000094", false, nullptr, false, false},
    {"module-fault", SIGSEGV, "C0000005", false, nullptr, true, true},
    {"module-stack", SIGSEGV, "C0000005", false, nullptr, true, true},
    {"module-overflow-audio", SIGSEGV, "C0000005", false, nullptr, true, true},
    {"module-overflow-worker", SIGSEGV, "C0000005", false, nullptr, true, true},
    {"module-under-program", SIGSEGV, "C0000005", false, nullptr, false, true},
    {"module-unnoted", SIGSEGV, "C0000005", false, nullptr, false, true},
};
} // namespace

TEST_F (CrashChildTest, ACrashLeavesItsTextAndTheChildDiesOfItsSignal)
{
    for (auto& c : crashCases)
    {
        SCOPED_TRACE (c.mode);
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer's runtime reshapes the stack the search walks; the search itself is
        // checked in the build without it.
        if (juce::String (c.mode) == "module-stack")
            continue;
#endif
        crashFile().deleteFile();
        const auto [exit, output] = run (c.mode, c.usesModule ? module.getFullPathName() : juce::String());

        EXPECT_EQ (exit, 128 + c.signal) << output;
        EXPECT_EQ (output, "ready\n");

        const auto text = crashFile().loadFileAsString();
        EXPECT_TRUE (text.endsWithChar ('\n'));
        EXPECT_FALSE (text.containsChar ('\r'));

        auto lines = crashLines();
        ASSERT_GE (lines.size(), 4);
        EXPECT_EQ (lines[0], "HALVERIN crash");
        EXPECT_EQ (lines[1], juce::String ("code ") + c.code);

        const auto address = lines[2].fromFirstOccurrenceOf ("address ", false, false);
        ASSERT_TRUE (lines[2].startsWith ("address ")) << lines[2];
        if (c.addressZero)
            EXPECT_EQ (address, "0");
        else
            EXPECT_TRUE (address.containsOnly ("0123456789ABCDEF") && !address.startsWithChar ('0')) << address;

        EXPECT_EQ (lines[3], "build 1.1.0\t" + child.getFullPathName());

        const auto inLines = lines.joinIntoString ("\n").contains ("\nin ");
        EXPECT_EQ (inLines, c.inLine != nullptr);
        if (c.inLine != nullptr)
        {
            EXPECT_TRUE (lines[4].startsWith (c.inLine)) << lines[4];
        }

        const bool blamed = lines.contains ("stack vst3:mod\tModule Plug");
        EXPECT_EQ (blamed, c.moduleBlamed);
        EXPECT_EQ (blamed, lines[lines.size() - 1].startsWith ("stack "));
    }
}

TEST_F (CrashChildTest, AModuleInsideANotedBundleIsBlamed)
{
    // The loader names the library inside the bundle; the plug-in is noted by the bundle
    // folder, with a trailing slash and in other letter case.
    const auto bundle = home.home().getChildFile ("Fake Plug.vst3");
    const auto inside = bundle.getChildFile ("Contents/x86_64-linux/Fake Plug.so");
    ASSERT_TRUE (inside.getParentDirectory().createDirectory());
    ASSERT_TRUE (module.copyFileTo (inside));

    const auto [exit, output] =
        run ("module-fault", inside.getFullPathName(), bundle.getFullPathName().toUpperCase() + "/");
    EXPECT_EQ (exit, 128 + SIGSEGV) << output;
    EXPECT_TRUE (crashLines().contains ("stack vst3:mod\tModule Plug"));

    // A sibling whose name only begins like the bundle's is not inside it.
    const auto [exit2, output2] =
        run ("module-fault", inside.getFullPathName(), bundle.getFullPathName().dropLastCharacters (5));
    EXPECT_EQ (exit2, 128 + SIGSEGV) << output2;
    EXPECT_FALSE (crashLines().joinIntoString ("\n").contains ("stack "));
}

TEST_F (CrashChildTest, ASecondCrashWritesNothingMoreAndOnlyAnArmedRunWrites)
{
    // The child's own SIGSEGV handler was there first: it runs after ours and aborts, which
    // is a second crash of the same process.
    const auto [exit, output] = run ("twice");
    EXPECT_EQ (exit, 128 + SIGABRT) << output;
    const auto lines = crashLines();
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[1], "code C0000005");

    // After a clean exit the handlers stay silent.
    crashFile().deleteFile();
    const auto [exit2, output2] = run ("clean-then-crash");
    EXPECT_EQ (exit2, 128 + SIGSEGV) << output2;
    EXPECT_FALSE (crashFile().exists());
}

TEST_F (CrashChildTest, StartsAreRememberedFourAtATime)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (run ("start").first, 0);

    auto starts = cm::readStarts (folder);
    ASSERT_EQ (starts.size(), 4u);

    for (size_t i = 0; i < starts.size(); ++i)
    {
        EXPECT_FALSE (starts[i].survived);
        EXPECT_GT (starts[i].at, 0);
        if (i > 0)
        {
            EXPECT_GE (starts[i].at, starts[i - 1].at);
        }
    }

    struct Case
    {
        const char* mode;
        bool survived, clean;
    };

    const Case cases[] = {
        {"start", false, false},
        {"start-minute", true, false},
        {"start-clean", true, true},
        {"start-minute-clean", true, true},
        {"start-clean-then-minute", true, true}, // the minute never turns clean into minute
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (run (c.mode).first, 0) << c.mode;
        starts = cm::readStarts (folder);
        ASSERT_EQ (starts.size(), 4u);
        EXPECT_EQ (starts.back().survived, c.survived) << c.mode;
        EXPECT_EQ (starts.back().clean, c.clean) << c.mode;
    }

    // One line of JSON, in the states' own words.
    const auto record = juce::JSON::parse (folder.getChildFile (cm::startsFileName).loadFileAsString());
    auto* list = record["starts"].getArray();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ ((*list)[3]["state"].toString(), "clean");
    EXPECT_EQ ((*list)[0]["state"].toString(), "minute");
}

TEST (CrashSignalsTest, SignalsMapToFixedCodes)
{
    struct Case
    {
        int signal, signalCode;
        const char* code;
    };

    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "C0000005"},
        {SIGSEGV, SEGV_ACCERR, "C0000005"},
        {SIGBUS, BUS_ADRERR, "C0000006"},
        {SIGBUS, BUS_ADRALN, "80000002"},
        {SIGILL, ILL_ILLOPC, "C000001D"},
        {SIGILL, ILL_PRVOPC, "C0000096"},
        {SIGFPE, FPE_INTDIV, "C0000094"},
        {SIGFPE, FPE_INTOVF, "C0000095"},
        {SIGFPE, FPE_FLTDIV, "C000008E"},
        {SIGFPE, FPE_FLTINV, "C0000090"},
        {SIGFPE, 0, "C0000090"},
        {SIGABRT, SI_TKILL, "abort"},
    };

    for (auto& c : cases)
        EXPECT_STREQ (quorlin::platform::crashCodeFor (c.signal, c.signalCode), c.code)
            << c.signal << " " << c.signalCode;
}

TEST (CrashSignalsTest, OwnMemoryIsReadUpToTheFirstPageThatCantBeRead)
{
    const char text[] = "what the handler reads";
    char copy[sizeof (text)] = {};
    EXPECT_EQ (quorlin::platform::readOwnMemory (copy, (std::uint64_t)text, sizeof (text)), sizeof (text));
    EXPECT_STREQ (copy, text);

    // Address 0 is never mapped: nothing is copied and nothing faults.
    EXPECT_EQ (quorlin::platform::readOwnMemory (copy, 0, 16), 0u);

    // This thread's stack: the mapping that holds a local variable ends above it.
    int local = 0;
    const auto end = quorlin::platform::stackEndFor ((std::uint64_t)&local);
    EXPECT_GT (end, (std::uint64_t)&local);
}

namespace
{
/** The crash guard's decisions as the child prints them, one line each. */
juce::StringArray guardLines (const juce::String& output, const juce::String& prefix)
{
    juce::StringArray lines, found;
    lines.addLines (output);

    for (auto& line : lines)
        if (line.startsWith (prefix + " "))
            found.add (line.fromFirstOccurrenceOf (" ", false, false));

    return found;
}
} // namespace

TEST_F (CrashChildTest, TheNextStartLeavesTheCrashedPlugInOutUntilTriedAgain)
{
    EXPECT_EQ (run ("module-fault", module.getFullPathName()).first, 128 + SIGSEGV);

    const auto [code, output] = run ("guard");
    EXPECT_EQ (code, 0);
    EXPECT_EQ (guardLines (output, "history"),
               juce::StringArray ({"vst3:mod\tModule Plug\t1\t1\tC0000005\t0\t0\tfound on the crashed thread"}));
    EXPECT_EQ (
        guardLines (output, "find"),
        juce::StringArray (
            {"vst3:mod\tModule Plug was running when HALVERIN closed unexpectedly, so HALVERIN leaves it out."}));
    EXPECT_FALSE (crashFile().exists());

    // Saved: a later start still leaves it out, without deciding it again.
    const auto [code2, output2] = run ("guard");
    EXPECT_TRUE (guardLines (output2, "history").isEmpty());
    EXPECT_EQ (guardLines (output2, "saved"), juce::StringArray ({"vst3:mod"}));

    const auto [code3, output3] = run ("try-again", "vst3:mod");
    EXPECT_EQ (guardLines (output3, "tryagain"), juce::StringArray ({"1"}));
    EXPECT_TRUE (guardLines (output3, "find").isEmpty());
    EXPECT_FALSE (folder.getChildFile (CrashGuard::leftOutFileName).exists());

    const auto [code4, output4] = run ("guard");
    EXPECT_TRUE (guardLines (output4, "find").isEmpty());

    // The same crash again: the count goes on from where it was.
    EXPECT_EQ (run ("module-fault", module.getFullPathName()).first, 128 + SIGSEGV);
    const auto [code5, output5] = run ("guard");
    // Both crashed runs ended within a minute of their start, so every plug-in is out as well.
    const auto history = guardLines (output5, "history");
    ASSERT_EQ (history.size(), 2);
    EXPECT_EQ (history[0], "vst3:mod\tModule Plug\t1\t2\tC0000005\t0\t0\tfound on the crashed thread");
    EXPECT_TRUE (history[1].startsWith ("*\t\t3\t1\tC0000005\t")) << history[1];
}

TEST_F (CrashChildTest, ACrashWhileEveryPlugInLoadedLeavesThemAllOut)
{
    EXPECT_EQ (run ("star-step").first, 128 + SIGSEGV);

    const auto [code, output] = run ("guard");
    EXPECT_EQ (guardLines (output, "all"), juce::StringArray ({"1"}));
    EXPECT_EQ (guardLines (output, "history"),
               juce::StringArray ({"*\tevery plug-in\t0\t1\tC0000005\t1\t0\tloading it"}));
    EXPECT_TRUE (
        guardLines (output, "find")
            .contains ("vst3:other\tHALVERIN started without your plug-ins this time, so this one is left out."));

    // A plug-in that only just finished its step is the suspect of a crash with no step (and
    // the run before lasted, so the early-close rule stays out of it).
    folder.getChildFile (CrashGuard::leftOutFileName).deleteFile();
    EXPECT_EQ (run ("start-clean").first, 0);
    EXPECT_EQ (run ("recent").first, 128 + SIGSEGV);
    const auto [code2, output2] = run ("guard");
    const auto history = guardLines (output2, "history");
    ASSERT_EQ (history.size(), 1);
    EXPECT_TRUE (history[0].startsWith ("vst3:other\tOther Plug\t2\t1\tC0000005\t0\t0\t")) << history[0];
}

TEST_F (CrashChildTest, TwoStartsThatDieYoungLeaveEveryPlugInOut)
{
    EXPECT_EQ (run ("start").first, 0);
    EXPECT_EQ (run ("null").first, 128 + SIGSEGV);

    const auto [code, output] = run ("guard");
    EXPECT_EQ (guardLines (output, "all"), juce::StringArray ({"1"}));
    const auto history = guardLines (output, "history");
    ASSERT_EQ (history.size(), 2);
    EXPECT_TRUE (history[0].startsWith ("vst3:null\tNull Plug\t0\t1\tC0000005\t1\t1\t"));
    EXPECT_TRUE (history[1].startsWith ("*\t\t3\t1\tC0000005\t0\t0\tevery third-party plug-in"));
}

TEST_F (CrashChildTest, AReportOnlyRunLeavesTheEvidence)
{
    EXPECT_EQ (run ("module-fault", module.getFullPathName()).first, 128 + SIGSEGV);
    const auto crashText = crashFile().loadFileAsString();
    const auto starts = folder.getChildFile (cm::startsFileName).loadFileAsString();

    const auto [code, output] = run ("guard-report");
    EXPECT_EQ (guardLines (output, "history").size(), 1);
    EXPECT_EQ (crashFile().loadFileAsString(), crashText);
    EXPECT_EQ (folder.getChildFile (cm::startsFileName).loadFileAsString(), starts);
    EXPECT_FALSE (folder.getChildFile (CrashGuard::leftOutFileName).exists());
    EXPECT_FALSE (folder.getChildFile (CrashGuard::countsFileName).exists());

    const auto [code2, output2] = run ("guard");
    EXPECT_EQ (guardLines (output2, "history").size(), 1);
}
