/*
 * Runs scans that start one probe process for each module that needs it and enter every outcome,
 * good or bad, in an index. The fixture prepares a job with the built probe and a folder of module
 * copies; a test adjusts the job, runs it, then reads the index, the recorded progress and the
 * returned count. Some test modules leave marker files in a folder named by an environment
 * variable, which the probes inherit from the test process, so a test can see which probes really
 * loaded their module. Where no module can produce the behaviour wanted, a shell script takes the
 * probe's place. Many tests end by checking that no scan folder is left behind.
 */
#include "tests/probe/ProbeTestModules.h"

#include "hosting/ProbeScan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
// A scan over a folder of module copies of the test's choosing, with the built probe.
class ProbeScanTest : public ::testing::Test
{
protected:
    ModuleFolder modules;
    InstalledVst3Index index;
    ProbeScanJob job;
    std::vector<std::pair<int, int>> progress;
    // Lies beside the modules' folder and not in it, so that the scan doesn't meet the marker
    // files. It is built from modules, which therefore has to be declared first.
    juce::File markers = modules.folder().getSiblingFile (modules.folder().getFileName() + "-markers");

    // Every test starts with scanAll on, so modules are probed without any being wanted. Tests
    // about wanted classes switch it off themselves.
    void SetUp() override
    {
        job.probeProgram = probeProgram();
        job.folders = modules.searchPath();
        job.scanAll = true;
        job.onProgress = [this] (int done, int total) { progress.push_back ({done, total}); };

        markers.createDirectory();
        // Set in the test's own environment, because the probes are started by the scan and
        // inherit it from there.
        setenv ("HALVERIN_PROBE_MARKERS", markers.getFullPathName().toRawUTF8(), 1);
    }

    // Both variables are removed even though few tests set the second one: a gate count left over
    // would reach the probes of later tests. Removing a variable that isn't set does nothing.
    void TearDown() override
    {
        unsetenv ("HALVERIN_PROBE_MARKERS");
        unsetenv ("HALVERIN_PROBE_GATE_COUNT");
        markers.deleteRecursively();
    }

    // The pointer leads into the index's own list, so it is fetched again after each scan and not
    // kept across one.
    const InstalledVst3Module* entryOf (const juce::File& module) const
    {
        for (const auto& entry : index.modules())
            if (entry.path == module.getFullPathName())
                return &entry;

        return nullptr;
    }

    // The names come in the order of the index, which the tests with one probe at a time use as
    // the order of the scan.
    juce::StringArray indexedNames() const
    {
        juce::StringArray names;

        for (const auto& entry : index.modules())
            names.add (juce::File (entry.path).getFileNameWithoutExtension());

        return names;
    }

    // The scan folders left in the private folder where scans make theirs.
    static int scanFoldersLeft()
    {
        // The folder is shared by all scans, so a count of zero also requires that no other scan
        // is at work there.
        return privateProbeFolder().findChildFiles (juce::File::findDirectories, false, "scan-*").size();
    }

    // Learns the id by a scan of its own, with a separate index and folder, so the test's own
    // index stays empty. The copied job drops the progress callback to keep these steps out of the
    // test's record. It keeps the other settings, so this has to be called while scanAll is still
    // on.
    Vst3ClassId testGainClassId()
    {
        InstalledVst3Index own;
        ModuleFolder folder;
        folder.add (testGainBundle(), "Halverin Test Gain");
        auto first = job;
        first.folders = folder.searchPath();
        first.onProgress = nullptr;
        EXPECT_EQ (runProbeScan (own, first), 1);
        return own.modules().at (0).classes.at (0).classId;
    }
};
} // namespace

TEST (ProbeArguments, AreTheProgramTheSwitchTheModuleAndTheResultFile)
{
    // Nothing is started here, so the paths need not exist. The spaces in two of them show that
    // each path stays one argument without quotes.
    const juce::File program ("/opt/q/Quorlin Plug-in Probe");
    EXPECT_EQ (
        probeArguments (program, "/p/A b.vst3", "/t/scan-1/0.json"),
        juce::StringArray ({"/opt/q/Quorlin Plug-in Probe", "--vst3-classes", "/p/A b.vst3", "/t/scan-1/0.json"}));
    // The time-out is given in milliseconds and told in whole seconds, rounded down: 1999 becomes
    // 1 s. Without a time-out the number plays no part in the text.
    EXPECT_EQ (probeFailureText (true, 20000), "did not answer in 20 s");
    EXPECT_EQ (probeFailureText (true, 1999), "did not answer in 1 s");
    EXPECT_EQ (probeFailureText (false, 20000), "crashed or gave no answer while its classes were listed");
}

TEST_F (ProbeScanTest, EveryModuleIsEnteredWithWhatItsProbeFoundOrWhyItFoundNothing)
{
    const auto gain = modules.add (testGainBundle(), "Halverin Test Gain");
    const auto crashing = modules.add (probeTestModule ("ProbeTestCrashing"), "Crashing");
    const auto hanging = modules.add (probeTestModule ("ProbeTestHanging"), "Hanging");
    const auto noFactory = modules.add (vst3Fixture ("FixtureNoFactory"), "No Factory");
    // The hanging module costs this whole time, and its error text below repeats it as 3 s.
    job.timeoutMs = 3000;

    // Counts the modules entered in the index, not the ones that went well, so the three failures
    // are included.
    EXPECT_EQ (runProbeScan (index, job), 4);
    ASSERT_EQ (index.modules().size(), 4u);

    struct Case
    {
        juce::File module;
        bool examined;
        const char* error;
        size_t classes;
    };

    const Case cases[] = {
        {gain, true, "", 1},
        {crashing, false, "crashed or gave no answer while its classes were listed", 0},
        {hanging, false, "did not answer in 3 s", 0},
        {noFactory, false, "not a VST3 module (no GetPluginFactory)", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.module.getFileName());
        const auto* entry = entryOf (c.module);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->examined, c.examined);
        EXPECT_EQ (entry->error, c.error);
        EXPECT_EQ (entry->classes.size(), c.classes);
        // Failed modules carry their file time as well, which is what lets the next scan pass over
        // them while they are unchanged.
        EXPECT_EQ (entry->modified, c.module.getLastModificationTime().toMilliseconds());
        EXPECT_EQ (index.findModule (c.module), entry);
    }

    const auto& gainClass = entryOf (gain)->classes.at (0);
    EXPECT_EQ (gainClass.name, "Halverin Test Gain");
    EXPECT_EQ (gainClass.module, gain.getFullPathName());

    // The first number counts finished modules, whichever they are, so the pairs are the same
    // although the probes may end in any order.
    EXPECT_EQ (progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ (scanFoldersLeft(), 0);
}

TEST_F (ProbeScanTest, ACurrentIndexStartsNoProbeAndAnEditedModuleIsProbedAgain)
{
    const auto hanging = modules.add (probeTestModule ("ProbeTestHanging"), "Hanging");
    const auto other = modules.add (probeTestModule ("ProbeTestNoAudioClass"), "Other");
    job.timeoutMs = 2000;
    ASSERT_EQ (runProbeScan (index, job), 2);
    EXPECT_EQ (entryOf (hanging)->error, "did not answer in 2 s");
    // Emptied so that the checks below see only the steps of the scans that follow.
    progress.clear();
    const auto markersBefore = markers.getNumberOfChildFiles (juce::File::findFiles);

    // Not tried again while the files are as they were: no probe, no scan folder.
    EXPECT_EQ (runProbeScan (index, job), 0);
    EXPECT_TRUE (progress.empty());
    EXPECT_EQ (markers.getNumberOfChildFiles (juce::File::findFiles), markersBefore);

    // The time moves by 5 seconds, enough to show even where a file system keeps whole seconds
    // only.
    other.setLastModificationTime (juce::Time (other.getLastModificationTime().toMilliseconds() + 5000));
    EXPECT_EQ (runProbeScan (index, job), 1);
    // The total is 1 and not 2: modules whose entries are current are not counted as work.
    EXPECT_EQ (progress, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ (index.modules().size(), 2u);
    EXPECT_EQ (index.findModule (other)->modified, other.getLastModificationTime().toMilliseconds());
    EXPECT_EQ (scanFoldersLeft(), 0);
}

TEST_F (ProbeScanTest, ProbesRunAtTheSameTimeUpToTheLimit)
{
    // Each gate module passes only once three probes have reached it.
    for (const auto* name : {"Gate A", "Gate B", "Gate C"})
        modules.add (probeTestModule ("ProbeTestGate"), name);

    setenv ("HALVERIN_PROBE_GATE_COUNT", "3", 1);
    // Has to be at least the gate count. With two at a time the third probe would never start, and
    // the gate would stay closed for the first two.
    job.maxAtOnce = 3;

    EXPECT_EQ (runProbeScan (index, job), 3);

    for (const auto& entry : index.modules())
    {
        SCOPED_TRACE (entry.path);
        // Once past the gate the module turns out to have no factory, so this error is the sign of
        // success. A probe held at the gate would end with the time-out text instead.
        EXPECT_EQ (entry.error, "not a VST3 module (no GetPluginFactory)");
    }

    EXPECT_EQ (index.modules().size(), 3u);
}

TEST_F (ProbeScanTest, StoppingEndsTheRunningProbesAndEntersNothingForThem)
{
    modules.add (probeTestModule ("ProbeTestHanging"), "Hanging A");
    modules.add (probeTestModule ("ProbeTestHanging"), "Hanging B");
    modules.add (probeTestModule ("ProbeTestHanging"), "Hanging C");
    // One less than the number of modules, so a third is still waiting when the scan stops. The
    // two marker files counted below show that it was never started.
    job.maxAtOnce = 2;

    // Stops once both running probes have loaded their module.
    job.shouldStop = [this] { return markers.getNumberOfChildFiles (juce::File::findFiles) >= 2; };

    // Stopped probes are not failures: were they entered with an error, the next scan would take
    // their modules as current and pass over them.
    EXPECT_EQ (runProbeScan (index, job), 0);
    EXPECT_TRUE (index.modules().empty());
    EXPECT_TRUE (progress.empty());
    EXPECT_EQ (scanFoldersLeft(), 0);

    const auto pids = markers.findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (pids.size(), 2);

    for (const auto& marker : pids)
    {
        SCOPED_TRACE (marker.getFileName());
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means that it is
        // gone altogether; one that had been killed but not yet collected by its parent would
        // still be found. The marker's file name begins with the process id, which getIntValue
        // reads.
        EXPECT_EQ (::kill ((pid_t)marker.getFileName().getIntValue(), 0), -1);
        EXPECT_EQ (errno, ESRCH);
    }
}

TEST_F (ProbeScanTest, NoProbeStartsOnceTheWantedClassesAreFound)
{
    job.wantedClassIds = {testGainClassId()};
    modules.add (probeTestModule ("ProbeTestHanging"), "A Hanging");
    const auto gain = modules.add (testGainBundle(), "Halverin Test Gain");
    modules.add (probeTestModule ("ProbeTestHanging"), "Z Hanging");
    // Only now may the scan end early. The class id above had to be learned while scanAll was
    // still on.
    job.scanAll = false;
    // In lower case on purpose, as the match ignores case. The name puts its module ahead of "A
    // Hanging", and with one probe at a time the wanted class is found before a hanging module
    // gets its turn.
    job.wantedNames = {"halverin test gain"};
    job.maxAtOnce = 1;

    EXPECT_EQ (runProbeScan (index, job), 1);
    EXPECT_EQ (indexedNames(), juce::StringArray ({"Halverin Test Gain"}));
    EXPECT_NE (index.findClass (job.wantedClassIds[0]), nullptr);

    // All found already: nothing at all, unless the caller asks to go on.
    EXPECT_EQ (runProbeScan (index, job), 0);

    // Kept short because both hanging modules now use up their whole time. They are entered as
    // failures, which brings the index from one module to three.
    job.timeoutMs = 300;
    job.keepGoing = [] { return true; };
    EXPECT_EQ (runProbeScan (index, job), 2);
    EXPECT_EQ (index.modules().size(), 3u);
}

TEST_F (ProbeScanTest, WithoutScanAllNoWantedClassCountsAsAllFound)
{
    modules.add (probeTestModule ("ProbeTestNoAudioClass"), "Other");
    job.scanAll = false;

    // An empty list of wanted classes has nothing left to find, so the scan is over before it
    // starts. The keepGoing answer below overrides that.
    EXPECT_EQ (runProbeScan (index, job), 0);
    EXPECT_TRUE (index.modules().empty());

    job.keepGoing = [] { return true; };
    EXPECT_EQ (runProbeScan (index, job), 1);
}

TEST_F (ProbeScanTest, ModulesOfWantedNamesComeFirstOrAlone)
{
    for (const auto* name : {"Alpha", "Halverin Test Gain", "Beta Gain Pro", "Gamma"})
        modules.add (probeTestModule ("ProbeTestNoAudioClass"), name);

    // A module's name inside a wanted one counts too; an empty wanted name matches nothing.
    job.wantedNames = {"", "gain", "the gamma plug-in"};
    // One probe at a time, so that the order of the entries is the order in which the modules were
    // started.
    job.maxAtOnce = 1;

    // "gain" lies in two of the names, and "Gamma" lies in the wanted "the gamma plug-in". That
    // puts three modules in front and leaves Alpha for the end. If the empty name matched, Alpha
    // would count as wanted too.
    ASSERT_EQ (runProbeScan (index, job), 4);
    const auto order = indexedNames();
    ASSERT_EQ (order.size(), 4);

    // The folder's own order is kept among the matching ones; only the set is known here.
    juce::StringArray matching (order.begin(), 3);
    matching.sort (false);
    EXPECT_EQ (matching, juce::StringArray ({"Beta Gain Pro", "Gamma", "Halverin Test Gain"}));
    EXPECT_EQ (order[3], "Alpha");

    // A fresh index, because in the old one every module is current and nothing would be probed.
    // With scanAll off and no class wanted the scan would count as finished at once, hence the
    // keepGoing that always says yes.
    InstalledVst3Index only;
    job.scanAll = false;
    job.onlyWantedNames = true;
    job.keepGoing = [] { return true; };
    EXPECT_EQ (runProbeScan (only, job), 3);
    EXPECT_EQ (only.modules().size(), 3u);

    for (const auto& entry : only.modules())
        EXPECT_FALSE (entry.path.contains ("Alpha"));
}

TEST_F (ProbeScanTest, AMissingProbeProgramScansNothing)
{
    modules.add (probeTestModule ("ProbeTestNoAudioClass"), "Other");
    // A path where no file exists. The scan must not enter the module as failed, or it would be
    // passed over once the probe is there.
    job.probeProgram = modules.folder().getChildFile ("Quorlin Plug-in Probe");

    EXPECT_EQ (runProbeScan (index, job), 0);
    EXPECT_TRUE (index.modules().empty());
    EXPECT_EQ (scanFoldersLeft(), 0);
}

TEST_F (ProbeScanTest, AResultIsTakenAsTheProbeWroteItEvenAfterItsTimeOut)
{
    // Stand-in probes: shell scripts given the same four arguments ($2 the module, $3 the file).
    const auto result = [] (const char* path, const char* error)
    {
        // The path is an argument of printf inside double quotes, so the shell replaces $2 by the
        // module's path, while a literal path stays as it is. The time 1 is plainly not the
        // module's own, which shows below that the index doesn't take it from the result.
        return juce::String ("printf '{\"path\":\"%s\",\"modified\":1,\"examined\":false,\"error\":\"") + error +
               "\",\"classes\":[{\"cid\":\"000000010000000200000003ffffffff\",\"name\":\"C\"}]}' \"" + path +
               "\" > \"$3\"";
    };

    struct Case
    {
        const char* name;
        juce::String script;
        const char* error;
        size_t classes;
    };

    // What counts is whether a complete result was written, not how the probe ended. The third
    // script writes its file and then hangs until it is stopped, and its answer is still used.
    // Half an object counts the same as none. exec lets sleep take over the shell's process, so
    // ending the probe ends the sleep too.
    const Case cases[] = {
        {"written", result ("$2", "its own words"), "its own words", 1},
        {"another path", result ("/elsewhere/Other.vst3", "moved"), "moved", 1},
        {"written, then hangs", result ("$2", "late") + "\nexec sleep 60", "late", 1},
        {"cut short", "printf '{\"path\":' > \"$3\"", "crashed or gave no answer while its classes were listed", 0},
        {"nothing written", "exit 3", "crashed or gave no answer while its classes were listed", 0},
        {"hangs", "exec sleep 60", "did not answer in 1 s", 0},
    };

    const auto module = modules.add (probeTestModule ("ProbeTestNoAudioClass"), "Module");
    // Put beside the modules' folder, so that the scan doesn't look at the script.
    job.probeProgram = modules.folder().getSiblingFile (modules.folder().getFileName() + "-probe");
    job.timeoutMs = 1000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The line ending is given because JUCE would write CR LF by default, and the system would
        // then look for an interpreter whose name ends in a CR.
        ASSERT_TRUE (job.probeProgram.replaceWithText ("#!/bin/sh\n" + c.script + "\n", false, false, "\n"));
        ASSERT_TRUE (job.probeProgram.setExecutePermission (true));
        // The module's file doesn't change between the cases, so with the old index its entry
        // would be current and no probe would start.
        index = InstalledVst3Index();

        EXPECT_EQ (runProbeScan (index, job), 1);
        ASSERT_EQ (index.modules().size(), 1u);
        const auto& entry = index.modules()[0];
        // Path and time come from the module that was asked about, even in the case where the
        // result names another path.
        EXPECT_EQ (entry.path, module.getFullPathName());
        EXPECT_EQ (entry.modified, module.getLastModificationTime().toMilliseconds());
        EXPECT_FALSE (entry.examined);
        EXPECT_EQ (entry.error, c.error);
        ASSERT_EQ (entry.classes.size(), c.classes);

        if (c.classes > 0)
        {
            // The 32 hex digits are read as four words of eight: 00000001, 00000002, 00000003 and
            // ffffffff. The last one shows that the top bit survives.
            EXPECT_EQ (entry.classes[0].classId, (Vst3ClassId{{1, 2, 3, 0xffffffff}}));
            EXPECT_EQ (entry.classes[0].module, module.getFullPathName());
        }
    }

    job.probeProgram.deleteFile();
    EXPECT_EQ (scanFoldersLeft(), 0);
}

TEST_F (ProbeScanTest, AModuleChangedWhileItsProbeRanIsProbedAgainAtTheNextScan)
{
    const auto module = modules.add (probeTestModule ("ProbeTestNoAudioClass"), "Module");
    const auto before = module.getLastModificationTime().toMilliseconds();
    // touch takes seconds here, the file time is in milliseconds. A time of 100000 ms gives 160,
    // so the module ends up a minute newer.
    const auto later = juce::String (before / 1000 + 60);
    job.probeProgram = modules.folder().getSiblingFile (modules.folder().getFileName() + "-probe");
    // The module is replaced by a newer one while the probe reads the old one.
    ASSERT_TRUE (job.probeProgram.replaceWithText (
        "#!/bin/sh\ntouch -d @" + later + " \"$2\"\nprintf '{\"path\":\"%s\",\"modified\":1,\"examined\":true,"
        "\"error\":\"\",\"classes\":[]}' \"$2\" > \"$3\"\n",
        false, false, "\n"));
    ASSERT_TRUE (job.probeProgram.setExecutePermission (true));

    EXPECT_EQ (runProbeScan (index, job), 1);
    ASSERT_NE (entryOf (module), nullptr);
    // The entry keeps the time from before the probe ran. With the time from after it, the newer
    // module would pass as examined and no later scan would look at it.
    EXPECT_EQ (entryOf (module)->modified, before);
    EXPECT_NE (module.getLastModificationTime().toMilliseconds(), before);

    // The file as it is now was never looked at.
    ASSERT_TRUE (job.probeProgram.replaceWithText (
        "#!/bin/sh\nprintf '{\"path\":\"%s\",\"modified\":1,\"examined\":true,\"error\":\"\",\"classes\":[]}' "
        "\"$2\" > \"$3\"\n",
        false, false, "\n"));
    // This script leaves the module alone, so the time in the entry and the time of the file agree
    // afterwards, and the scan after it finds nothing to do.
    EXPECT_EQ (runProbeScan (index, job), 1);
    EXPECT_EQ (entryOf (module)->modified, module.getLastModificationTime().toMilliseconds());
    EXPECT_EQ (runProbeScan (index, job), 0);

    job.probeProgram.deleteFile();
    EXPECT_EQ (scanFoldersLeft(), 0);
}
