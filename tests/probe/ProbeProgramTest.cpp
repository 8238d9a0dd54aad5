/*
 * Starts the built probe, a program of its own that loads one VST3 module, and checks its exit
 * code, its output and the result file it leaves. With the scan switch it writes JSON to a file,
 * and a module that can't be examined still counts as a result there; with a plain path it prints
 * one line. The JSON is read back through Python, so that it is not judged by the library that
 * wrote it. The choice of mode, the reading of a module and the printed line are also checked by
 * direct calls in the test process. The tests with a fixture keep their module copies and the
 * result path in a folder of their own.
 */
#include "tests/probe/ProbeTestModules.h"

#include "probe/ProbeCommandLine.h"
#include "probe/ProbeModule.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
// The probe run to its end with its standard error stream captured too.
struct ProbeRun
{
    // Stays at -1 if the program could not be started, which none of the expected exit codes
    // equals.
    int exitCode = -1;
    bool crashed = false;
    juce::String output;
};

ProbeRun runProbeProgram (const juce::StringArray& arguments)
{
    juce::StringArray command{probeProgram().getFullPathName()};
    command.addArray (arguments);

    juce::ChildProcess process;
    ProbeRun run;

    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    // Reads until the probe closes its output, and does so before the wait below: a probe that
    // fills the pipe while nobody reads it would block and never end.
    run.output = process.readAllProcessOutput();

    // A debug build of JUCE prints its version first; that line is not the probe's.
    if (run.output.startsWith ("JUCE v"))
        run.output = run.output.fromFirstOccurrenceOf ("\n", false, false);

    // The end of the output can come slightly before the end of the process, and the exit code
    // counts only after the latter. The limit is one minute.
    process.waitForProcessToFinish (60000);
    run.exitCode = (int)process.getExitCode();
    return run;
}

class ProbeProgramTest : public ::testing::Test
{
protected:
    ModuleFolder modules;
    // Initialised from the folder above it, so modules has to stay declared first.
    juce::File result = modules.folder().getChildFile ("result.json");

    // Expects exit code 0 whatever the module is like, because in scan mode a failure to examine
    // it belongs in the JSON. If the code differs, the probe's output is printed with the failure
    // and the test goes on.
    juce::String scanResult (const juce::File& module)
    {
        const auto run = runProbeProgram ({"--vst3-classes", module.getFullPathName(), result.getFullPathName()});
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return pythonJson (result);
    }

    static juce::String quotedPath (const juce::File& module)
    {
        // The path goes in without any JSON escaping, so it must hold no quote or backslash.
        return "\"path\":\"" + module.getFullPathName() + "\"";
    }
};
} // namespace

TEST (ProbeCommandLine, ThreeArgumentsScanOnlyWhenTheFirstIsTheScanSwitch)
{
    struct Case
    {
        juce::StringArray arguments;
        ProbeMode mode;
    };

    // The switch counts only in first place and with exactly three arguments. Two arguments that
    // begin with it are taken as one path, so the path is then the switch's own text.
    const Case cases[] = {
        {{}, ProbeMode::usage},
        {{"--vst3-classes", "a.vst3", "r.json"}, ProbeMode::scanToFile},
        {{"--vst3-classez", "a.vst3", "r.json"}, ProbeMode::onePath},
        {{"a.vst3", "--vst3-classes", "r.json"}, ProbeMode::onePath},
        {{"--vst3-classes", "a.vst3"}, ProbeMode::onePath},
        {{"--vst3-classes", "a.vst3", "r.json", "more"}, ProbeMode::onePath},
        {{"a.vst3"}, ProbeMode::onePath},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        EXPECT_EQ (probeModeOf (c.arguments), c.mode);
    }
}

TEST_F (ProbeProgramTest, ListsTheTestPluginsClassesIntoTheResultFile)
{
    // The copy gets the name the plug-in's code has, since the code is looked for under the
    // bundle's name.
    const auto module = modules.add (testGainBundle(), "Halverin Test Gain");
    const auto json = scanResult (module);

    // Keys in their order, as an independent reader sees them.
    EXPECT_TRUE (json.startsWith ("{" + quotedPath (module) +
                                  ",\"modified\":" + juce::String (module.getLastModificationTime().toMilliseconds()) +
                                  ",\"examined\":true,\"error\":\"\",\"classes\":[{\"cid\":\""))
        << json;
    EXPECT_TRUE (json.contains ("\",\"name\":\"Halverin Test Gain\",\"vendor\":\"Halverin Tests\",\"version\":"
                                "\"1.0.0\",\"subCategories\":\"Fx|Tools\"}]}"))
        << json;

    // The raw file is read here, since Python's output would no longer show its line breaks. They
    // are all CR LF: once those pairs are taken out, no single LF remains.
    const auto text = result.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}

TEST_F (ProbeProgramTest, ModulesThatCantBeExaminedStillGiveAResultAndExitCodeZero)
{
    // The code folder exists but is empty, so the bundle has the right shape and lacks only its
    // code.
    const auto noCode = modules.folder().getChildFile ("No Code.vst3");
    noCode.getChildFile ("Contents/x86_64-linux").createDirectory();
    // Code under another name than the bundle's, which JUCE would never open.
    const auto otherName = modules.folder().getChildFile ("Other Name.vst3");
    otherName.getChildFile ("Contents/x86_64-linux").createDirectory();
    ASSERT_TRUE (vst3Fixture ("FixtureFactory1")
                     .getChildFile ("Contents/x86_64-linux/FixtureFactory1.so")
                     .copyFileTo (otherName.getChildFile ("Contents/x86_64-linux/FixtureFactory1.so")));

    // The two keys and the class list are joined into one piece of text for the check, so their
    // order and the absence of anything between them are tested too.
    struct Case
    {
        juce::File module;
        const char* examinedAndError;
        const char* classes;
    };

    // The last case marks the line between the two outcomes. A module that loads but offers no
    // audio class has been examined, with no error and an empty list; the others were not examined
    // and say why.
    const Case cases[] = {
        {noCode, "\"examined\":false,\"error\":\"no 64-bit Linux code in the bundle (Contents/x86_64-linux)\"", "[]"},
        {otherName, "\"examined\":false,\"error\":\"no 64-bit Linux code in the bundle (Contents/x86_64-linux)\"",
         "[]"},
        {vst3Fixture ("FixtureNoFactory"), "\"examined\":false,\"error\":\"not a VST3 module (no GetPluginFactory)\"",
         "[]"},
        {probeTestModule ("ProbeTestNoAudioClass"), "\"examined\":true,\"error\":\"\"", "[]"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.module.getFullPathName());
        const auto json = scanResult (c.module);
        EXPECT_TRUE (json.contains (juce::String (c.examinedAndError) + ",\"classes\":" + c.classes + "}")) << json;
        EXPECT_TRUE (json.startsWith ("{" + quotedPath (c.module))) << json;
        // Without this a probe that wrote nothing could pass on the file left by the case before.
        result.deleteFile();
    }
}

TEST_F (ProbeProgramTest, ACrashingModuleTakesOnlyTheProbeDown)
{
    // JUCE's child process tells no signal from exit code 0; this one does.
    // In a sanitizer build the probe carries the sanitizer's runtime: leave the signal to the
    // system, as a build without it does.
    juce::StringPairArray environment;
    environment.set ("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_abort=0:detect_leaks=0");
    const auto [exitCode, output] = runToEnd (
        probeProgram(),
        {"--vst3-classes", probeTestModule ("ProbeTestCrashing").getFullPathName(), result.getFullPathName()},
        environment);

    // The signal is reported the way a shell does it, as 128 plus its number. SIGSEGV is 11 on
    // Linux, which makes 139.
    EXPECT_EQ (exitCode, 128 + SIGSEGV);
    // The crash comes before anything is written, so whoever started the probe can tell it from an
    // examined module by the missing file.
    EXPECT_FALSE (result.exists());
}

TEST_F (ProbeProgramTest, AResultFileThatCantBeWrittenStillEndsWithZero)
{
    // The folder in this path is never made, so the file can't be created.
    const auto unwritable = modules.folder().getChildFile ("missing folder/result.json");
    const auto run = runProbeProgram (
        {"--vst3-classes", probeTestModule ("ProbeTestNoAudioClass").getFullPathName(), unwritable.getFullPathName()});

    // Exit code 0 therefore doesn't promise a result: a caller has to look for the file itself.
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_FALSE (unwritable.exists());
}

TEST_F (ProbeProgramTest, OnePathModePrintsOneLineAboutThePlugin)
{
    const auto module = modules.add (testGainBundle(), "Halverin Test Gain");
    // The line begins with a line break of its own, so it starts in the first column even after
    // unfinished output from a plug-in. The check below uses endsWith and so lets such output
    // stand before it.
    const auto line = juce::String ("\nQUORLIN-PROBE {\"name\":\"Halverin Test Gain\",\"vendor\":\"Halverin Tests\","
                                    "\"version\":\"1.0.0\",\"araClass\":\"\"}\n");

    // Three arguments whose first is no scan switch: the first is the plug-in's path.
    for (const auto& arguments : {juce::StringArray{module.getFullPathName()},
                                  juce::StringArray{module.getFullPathName(), "--vst3-classes", "x.json"}})
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto run = runProbeProgram (arguments);
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_TRUE (run.output.endsWith (line)) << run.output;
        EXPECT_FALSE (modules.folder().getChildFile ("x.json").exists());
    }
}

TEST_F (ProbeProgramTest, BadArgumentsGiveTheUsageOrExitCodeTwo)
{
    const auto usage = runProbeProgram ({});
    EXPECT_EQ (usage.exitCode, probeExitUsage);
    EXPECT_EQ (usage.output, juce::String ("usage: Quorlin Plug-in Probe <path to .vst3>\n"));

    struct Case
    {
        juce::StringArray arguments;
    };

    // The first case has two arguments, so the switch is taken for a module path, and nothing is
    // found there. The others are a path with nothing behind it, a module without a factory and a
    // folder that is no bundle.
    const Case cases[] = {
        {{"--vst3-classes", probeTestModule ("ProbeTestNoAudioClass").getFullPathName()}},
        {{modules.folder().getChildFile ("Nothing Here.vst3").getFullPathName()}},
        {{vst3Fixture ("FixtureNoFactory").getFullPathName()}},
        {{modules.folder().getFullPathName()}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runProbeProgram (c.arguments);
        EXPECT_EQ (run.exitCode, probeExitNoFactory);
        // Standard error is captured as well, so the probe has to stay silent on both streams.
        EXPECT_EQ (run.output, juce::String());
    }
}

TEST (ProbeModule, AModuleWithoutAudioClassGivesTheVendorAndEmptyNames)
{
    // Loads the module into the test process itself, without the probe program. The value must be
    // present: having no audio class is an answer, not a failure.
    const auto info = probeModule (probeTestModule ("ProbeTestNoAudioClass"));
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->vendor, "Probe Tests");
    EXPECT_EQ (info->name, "");
    EXPECT_EQ (info->araClass, "");
}

TEST_F (ProbeProgramTest, ANameThatIsNotUtf8IsPrintedAsTextAndTheAraClassIsNamed)
{
    // The module's audio class is named "Caf\xE9 Gain" in Latin-1; its first class is an ARA one.
    const auto run = runProbeProgram ({probeTestModule ("ProbeTestLatin1Name").getFullPathName()});
    EXPECT_EQ (run.exitCode, 0);
    // The single byte E9 is not valid UTF-8 on its own, so it is replaced by U+FFFD, written as
    // the bytes EF BF BD. The output thus stays readable as UTF-8, at the cost of that one letter.
    const auto line = juce::String (juce::CharPointer_UTF8 ("\nQUORLIN-PROBE {\"name\":\"Caf\xef\xbf\xbd Gain\","
                                                            "\"vendor\":\"Probe Tests\",\"version\":\"\","
                                                            "\"araClass\":\"Probe Test ARA\"}\n"));
    EXPECT_TRUE (run.output.endsWith (line)) << run.output;
}

TEST (ProbeModule, TheLineIsOneLineOfJsonAfterAnEmptyLine)
{
    // The name holds both a quote and a real line break. Each must be escaped, or the break would
    // split the output and a reader that takes it line by line would get half an object.
    const auto line = probeLine ({"A \"quoted\"\nname", "V", "1.0", "Ara"});
    EXPECT_EQ (line, juce::String ("\nQUORLIN-PROBE {\"name\":\"A \\\"quoted\\\"\\nname\",\"vendor\":\"V\","
                                   "\"version\":\"1.0\",\"araClass\":\"Ara\"}\n"));
    // Only the text after the marker is given to Python, which shows that what follows the marker
    // is a complete JSON object.
    EXPECT_EQ (pythonJsonOfText (line.fromFirstOccurrenceOf ("QUORLIN-PROBE ", false, false)),
               juce::String ("{\"name\":\"A \\\"quoted\\\"\\nname\",\"vendor\":\"V\",\"version\":\"1.0\","
                             "\"araClass\":\"Ara\"}"));
}
