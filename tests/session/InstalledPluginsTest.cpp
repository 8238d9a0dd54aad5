/*
 * Runs TolvenSession against a temporary home and checks how it finds, stores, lists and offers
 * installed plug-ins. The fixture supplies the home, the folder linked as ~/.vst3, a log and a
 * Setup. Cases either put modules in that folder and let the session probe them, or save an index
 * file first and build the session over it. Searches finish through the message loop, so a case
 * starts one, runs the loop until a state, file or log line appears, and only then looks at the
 * result. An index saved by hand must be on disk before the session is constructed, because the
 * session takes its starting list from there.
 */
#include "app/base/JsonParser.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/TolvenLog.h"
#include "model/records/PluginStateHelpers.h"
#include "session/TolvenSession.h"
#include "tests/probe/ProbeTestModules.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A session over a temporary home whose ~/.vst3 is a folder of module copies of the test's
// choosing, with the built probe program.
struct InstalledPluginsTest : ::testing::Test
{
    // Stays the first member: folder, indexFile and log are initialised from it in declaration
    // order, and it is destroyed after them.
    test::TemporaryHome home;
    test::ModuleFolder modules;
    juce::File folder = home.dataFolder();
    juce::File indexFile = folder.getChildFile (TolvenSession::installedIndexFileName);

    TolvenLog log{home.home().getChildFile ("logs"), 1048576};
    // Read while the fixture is constructed, before SetUp replaces the global logger, so TearDown
    // can put the earlier one back. JUCE keeps only a raw pointer to the current logger, and
    // without that step it would point at a destroyed log.
    juce::Logger* previousLogger = juce::Logger::getCurrentLogger();

    void SetUp() override
    {
        juce::Logger::setCurrentLogger (&log);
        // The link is made at ~/.vst3 and points to the modules folder, so modules added later in
        // a case appear there without further setup. The true argument lets it replace an existing
        // link.
        ASSERT_TRUE (modules.folder().createSymbolicLink (home.home().getChildFile (".vst3"), true));
    }

    void TearDown() override { juce::Logger::setCurrentLogger (previousLogger); }

    juce::String logText() const { return log.getCurrentFile().loadFileAsString(); }

    // With withProbe false the probe path names a file in the temporary home that nothing creates.
    // The device list is empty, so no case depends on the audio hardware of the machine.
    TolvenSession::Setup setup (bool withProbe = true) const
    {
        TolvenSession::Setup s;
        s.dataFolder = folder;
        s.probeProgram = withProbe ? test::probeProgram() : home.home().getChildFile ("no probe here");
        s.listInterfaces = [] { return std::vector<DeviceInfo>(); };
        return s;
    }

    /** The Setup of a session whose platform lists these Audio Units, after the index holds the module. */
    TolvenSession::Setup setupWithAudioUnits (const InstalledVst3Module& module,
                                              std::vector<InstalledAudioUnit> units) const
    {
        // The index is saved here, before the caller can construct a session from the returned
        // Setup. EXPECT is used because a googletest ASSERT cannot stand in a function that
        // returns a value.
        InstalledVst3Index index;
        index.put (module);
        EXPECT_TRUE (index.save (indexFile));
        auto s = setup();
        // Captured by value, since the session calls the function after this one has returned.
        s.listAudioUnits = [units] { return units; };
        return s;
    }

    // Matches the file name without its extension, case included, and gives nullptr when nothing
    // fits. The result points into the session's own index, so look it up again after a search has
    // run, or copy the entry as the pass-order case does.
    static const InstalledVst3Module* entryNamed (const TolvenSession& session, const juce::String& name)
    {
        for (const auto& entry : session.installedIndex().modules())
            if (juce::File (entry.path).getFileNameWithoutExtension() == name)
                return &entry;

        return nullptr;
    }

    // What Python's json reads of the index file: one line per module.
    juce::String pythonReadsIndex() const
    {
        juce::ChildProcess python;
        const juce::StringArray args{
            "/usr/bin/python3", "-c",
            "import json,os,sys\n"
            "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
            "for m in d['modules']:\n"
            "  print(os.path.basename(m['path']), m['examined'], m['error'] or '-', len(m['classes']), sep='|')\n",
            indexFile.getFullPathName()};

        // Failures come back as text instead of stopping the case, so the caller's comparison
        // fails and prints the reason.
        if (!python.start (args))
            return "(no python)";

        // Reading all the output waits for the process to finish, so the exit code is valid on the
        // next line.
        const auto out = python.readAllProcessOutput().trim();
        return python.getExitCode() == 0 ? out : "(python failed) " + out;
    }
};
} // namespace

TEST_F (InstalledPluginsTest, SearchProbesEachDueModuleShowsItsProgressAndWritesTheIndex)
{
    modules.add (test::testGainBundle(), "Halverin Test Gain");
    modules.add (test::probeTestModule ("ProbeTestCrashing"), "Crashing");

    TolvenSession session (setup());
    juce::StringArray busyTexts;
    session.onSessionChange = [&]
    {
        // Each distinct text is kept once however many changes report it, so the checks below ask
        // whether a progress step was shown and not how often.
        if (session.isBusy())
            busyTexts.addIfNotAlreadyThere (session.busyText());
    };

    session.findInstalledPlugins();
    EXPECT_TRUE (session.isBusy());
    // The count is still absent here: the steps with numbers arrive only once the message loop
    // runs.
    EXPECT_EQ (session.busyText(), "Checking the plug-ins on this PC");

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session.isBusy(); }, 60000));
    EXPECT_TRUE (busyTexts.contains ("Checking the plug-ins on this PC: 1 of 2")) << busyTexts.joinIntoString (" / ");
    EXPECT_TRUE (busyTexts.contains ("Checking the plug-ins on this PC: 2 of 2")) << busyTexts.joinIntoString (" / ");
    EXPECT_EQ (session.busyText(), "");
    EXPECT_EQ (session.resultText(), "");
    EXPECT_TRUE (session.isInstalledListComplete());

    const auto* gain = entryNamed (session, "Halverin Test Gain");
    const auto* crashing = entryNamed (session, "Crashing");
    ASSERT_NE (gain, nullptr);
    ASSERT_NE (crashing, nullptr);
    EXPECT_TRUE (gain->examined);
    ASSERT_EQ (gain->classes.size(), 1u);
    // A module that crashes the probe still gets an entry, with examined false and an error. That
    // entry makes it known, so the second search below does not probe it again.
    EXPECT_FALSE (crashing->examined);
    EXPECT_EQ (crashing->error, "crashed or gave no answer while its classes were listed");

    const auto effects = session.installedPlugins (false);
    ASSERT_EQ (effects.size(), 1u);
    EXPECT_EQ (effects[0].name, "Halverin Test Gain");
    EXPECT_TRUE (session.installedPlugins (true).empty());

    juce::StringArray lines;
    lines.addLines (pythonReadsIndex());
    // Sorted because the order of modules in the index is not part of what is checked; C then
    // comes before H.
    lines.sort (false);
    EXPECT_EQ (lines.joinIntoString ("\n"),
               "Crashing.vst3|False|crashed or gave no answer while its classes were listed|0\n"
               "Halverin Test Gain.vst3|True|-|1");

    // A module known in its present form is not examined again: the next search finds nothing due.
    const auto written = indexFile.getLastModificationTime();
    session.findInstalledPlugins();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session.isBusy(); }, 60000));
    EXPECT_EQ (indexFile.getLastModificationTime(), written);
    EXPECT_EQ (session.installedIndex().modules().size(), 2u);
}

TEST_F (InstalledPluginsTest, SearchAskedForWhileBusyIsDropped)
{
    modules.add (test::testGainBundle(), "Halverin Test Gain");
    TolvenSession session (setup());

    // Makes the session busy without starting a worker, so a running job in that slot could only
    // come from the search that follows.
    session.beginPluginCheck ("Busy with another job");
    session.findInstalledPlugins();
    EXPECT_EQ (session.busyText(), "Busy with another job");
    EXPECT_FALSE (session.isJobRunning (TolvenSession::WorkerSlot::job));
    // Gives a search that had been queued instead of dropped the time to show itself.
    test::runMessageLoopFor (200);
    EXPECT_TRUE (session.installedIndex().modules().empty());
    EXPECT_FALSE (session.isInstalledListComplete());
}

TEST_F (InstalledPluginsTest, WithoutTheProbeTheSearchChecksNothingAndSaysSoAndTheCompletionNeverStarts)
{
    modules.add (test::testGainBundle(), "Halverin Test Gain");
    TolvenSession session (setup (false));

    session.completeInstalledList();
    EXPECT_FALSE (session.isJobRunning (TolvenSession::WorkerSlot::list));

    session.findInstalledPlugins();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session.isBusy(); }, 20000));
    EXPECT_EQ (session.resultText(), "Quorlin's plug-in probe is missing, so no plug-in could be checked.");
    EXPECT_TRUE (session.isInstalledListComplete()) << "a pass without a probe also counts as complete";
    EXPECT_TRUE (session.installedIndex().modules().empty());
    EXPECT_FALSE (indexFile.exists());
    EXPECT_TRUE (logText().contains ("TOLVEN: says: Quorlin's plug-in probe is missing, so no plug-in could be checked."))
        << logText();
}

TEST_F (InstalledPluginsTest, CompletionRunsOnceARunAndEndsWithItsLogLine)
{
    modules.add (test::testGainBundle(), "Halverin Test Gain");
    TolvenSession session (setup());
    int changes = 0;
    session.onSessionChange = [&] { ++changes; };

    session.completeInstalledList();
    EXPECT_FALSE (session.isBusy()) << "the completion shows only its log line";
    const juce::String ended ("TOLVEN: the list of installed VST3 plug-ins is complete: 1 more examined, 1 plug-ins known.");
    // The completion never makes the session busy, so its closing log line is what can be waited
    // for.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return logText().contains (ended); }, 60000)) << logText();
    EXPECT_GE (changes, 1);
    EXPECT_TRUE (session.isInstalledListComplete());
    ASSERT_NE (entryNamed (session, "Halverin Test Gain"), nullptr);
    EXPECT_TRUE (indexFile.existsAsFile());

    // A module added later waits for the next run or the visible search.
    modules.add (test::probeTestModule ("ProbeTestCrashing"), "Crashing");
    session.completeInstalledList();
    EXPECT_FALSE (session.isJobRunning (TolvenSession::WorkerSlot::list));
    test::runMessageLoopFor (200);
    EXPECT_EQ (entryNamed (session, "Crashing"), nullptr);
    // Equal first and last positions mean one occurrence. Both would also be -1 if the line were
    // absent, but the wait above has already found it.
    EXPECT_EQ (logText().indexOf (ended), logText().lastIndexOf (ended)) << "logged once";

    // A new run starts from what the file keeps.
    TolvenSession next (setup());
    // The entries come from the saved index, while completeness belongs to one session and starts
    // false again.
    ASSERT_NE (entryNamed (next, "Halverin Test Gain"), nullptr);
    EXPECT_FALSE (next.isInstalledListComplete());
}

TEST_F (InstalledPluginsTest, APassThatEndsLastHandsBackOnlyWhatItExamined)
{
    // The completion pass starts with Echo known and probes Slow, which answers only once the
    // test opens its gate. Meanwhile Echo is replaced and the visible search examines it again
    // and ends first. The completion's end must not put its copy's older Echo back.
    // The walk finds the modules under ~/.vst3, the link to the test's folder.
    const auto plugins = home.home().getChildFile (".vst3");
    const auto echo = plugins.getChildFile ("Echo.vst3");
    ASSERT_TRUE (echo.createDirectory());
    ASSERT_TRUE (plugins.getChildFile ("Slow.vst3").createDirectory());
    const auto gate = home.home().getChildFile ("gate");
    const auto once = home.home().getChildFile ("slow-once");
    const auto probe = home.home().getChildFile ("stand-in-probe.sh");
    // The script takes the module path as its second argument and the result file as its third.
    // For Slow it creates the slow-once file and then waits for the gate, but only if slow-once
    // does not exist yet. The completion's probe is therefore held, while a later probe of Slow by
    // the visible search answers at once and lets that search end first. The class name it writes
    // is the folder name, such as Echo.vst3.
    ASSERT_TRUE (probe.replaceWithText (
        "#!/bin/sh\n"
        "case \"$2\" in *Slow.vst3) if [ ! -e '" +
            once.getFullPathName() + "' ]; then : > '" + once.getFullPathName() + "'; while [ ! -e '" +
            gate.getFullPathName() +
            "' ]; do sleep 0.05; done; fi;; esac\n"
            "printf '{\"path\":\"%s\",\"examined\":true,\"classes\":[{\"cid\":\"00000002000000000000000000000000\","
            "\"name\":\"%s\"}]}' \"$2\" \"$(basename \"$2\")\" > \"$3\"\n",
        false, false, "\n"));
    ASSERT_TRUE (probe.setExecutePermission (true));

    InstalledVst3Index index;
    InstalledVst3Module known;
    known.path = echo.getFullPathName();
    // The stored time equals the folder's present one, so the completion finds Echo known and has
    // only Slow to examine.
    known.modified = echo.getLastModificationTime().toMilliseconds();
    known.examined = true;
    known.classes = {{{{1, 0, 0, 0}}, "Echo before", {}, {}, {}, known.path}};
    index.put (known);
    ASSERT_TRUE (index.save (indexFile));

    auto s = setup();
    s.probeProgram = probe;
    TolvenSession session (std::move (s));
    session.completeInstalledList();
    // Once the marker exists the completion has taken its copy of the index and is held inside
    // Slow. Changing Echo earlier could let the completion examine it too.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return once.exists(); }, 20000));

    // JUCE counts months from 0, so this is 1 January 2031. The time no longer matches the stored
    // one, which makes Echo due again.
    ASSERT_TRUE (echo.setLastModificationTime (juce::Time (2031, 0, 1, 0, 0)));
    session.findInstalledPlugins();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session.isBusy(); }, 20000));
    ASSERT_NE (entryNamed (session, "Echo"), nullptr);
    // A copy, because the entry may be replaced when the completion ends.
    const auto examinedAgain = *entryNamed (session, "Echo");
    ASSERT_EQ (examinedAgain.modified, juce::Time (2031, 0, 1, 0, 0).toMilliseconds());

    ASSERT_TRUE (gate.create());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return logText().contains ("is complete"); }, 20000)) << logText();
    ASSERT_NE (entryNamed (session, "Echo"), nullptr);
    EXPECT_EQ (entryNamed (session, "Echo")->modified, examinedAgain.modified);
    ASSERT_EQ (entryNamed (session, "Echo")->classes.size(), 1u);
    // The script's name for Echo. "Echo before" here would mean the completion had written its
    // older entry back.
    EXPECT_EQ (entryNamed (session, "Echo")->classes[0].name, "Echo.vst3");
    EXPECT_NE (entryNamed (session, "Slow"), nullptr);
}

TEST_F (InstalledPluginsTest, ProbeCacheIndexFileIsTheProbesCopyInItsPrivateFolder)
{
    EXPECT_EQ (TolvenSession::probeCacheIndexFile(), juce::File()) << "none written yet";

    const auto copy = privateProbeFolder().getChildFile (TolvenSession::installedIndexFileName);
    ASSERT_TRUE (copy.replaceWithText ("{\"modules\": []}"));
    EXPECT_EQ (TolvenSession::probeCacheIndexFile(), copy);
    // The first expectation needs the folder without a copy, so one left behind would fail a
    // repeat of this case in the same folder.
    copy.deleteFile();
}

TEST_F (InstalledPluginsTest, InstalledPluginsAreTheIndexsEffectsOrInstrumentsByNameThenVendor)
{
    InstalledVst3Index index;
    InstalledVst3Module module;
    module.path = "/plugins/Mixed.vst3";
    module.examined = true;

    const auto addClass = [&] (const char* name, const char* vendor, const char* categories)
    {
        InstalledVst3Class c;
        // The size is read before the class is added, so the ids run 1, 2, 3 and stay distinct.
        c.classId = {{static_cast<uint32_t> (module.classes.size() + 1), 0, 0, 0}};
        c.name = name;
        c.vendor = vendor;
        c.subCategories = categories;
        c.module = module.path;
        module.classes.push_back (c);
    };
    // The two echoes go in opposite to the expected order, so the result shows the vendor
    // deciding: Acme before Zed. The two Quorlin entries must appear in neither list, even with
    // leading spaces and a small q, and Air counts as an effect despite its second category.
    addClass ("echo", "Zed", "Fx|Delay");
    addClass ("Echo", "Acme", "Fx|Delay");
    addClass ("Bass Synth", "Acme", "Instrument|Synth");
    addClass ("  quorlin Tolven Return", "Quorlin", "Fx");
    addClass ("Quorlin Keys", "Quorlin", "Instrument");
    addClass ("Air", "Acme", "Fx|instrument");
    index.put (module);
    ASSERT_TRUE (index.save (indexFile));

    TolvenSession session (setup());
    const auto names = [] (const std::vector<InstalledVst3Class>& list)
    {
        juce::StringArray texts;

        for (const auto& c : list)
            texts.add (c.name + "/" + c.vendor);

        return texts.joinIntoString (", ");
    };
    EXPECT_EQ (names (session.installedPlugins (false)), "Air/Acme, Echo/Acme, echo/Zed");
    EXPECT_EQ (names (session.installedPlugins (true)), "Bass Synth/Acme");
}

// The Setup's Audio Units join the effects; one that is the same product as an installed VST3
// takes its place only where Logic Pro is followed.
TEST_F (InstalledPluginsTest, TheSetupsAudioUnitsJoinTheInstalledEffects)
{
    InstalledVst3Module module;
    module.path = "/plugins/Echo.vst3";
    module.examined = true;
    InstalledVst3Class echo;
    echo.classId = {{1, 0, 0, 0}};
    echo.name = "Echo";
    echo.vendor = "Acme";
    echo.subCategories = "Fx|Delay";
    echo.module = module.path;
    module.classes.push_back (echo);
    TolvenSession session (setupWithAudioUnits (
        module, {{"aufx", "echo", "Acme", "Echo", "Acme"}, {"aufx", "tape", "Zedd", "Tape", "Zed Audio"}}));
    const auto listed = [&session]
    {
        juce::StringArray texts;

        for (const auto& c : session.installedPlugins (false))
            texts.add (c.name + "/" + c.vendor + (isAudioUnitId (c.module) ? " (AU)" : ""));

        return texts.joinIntoString (", ");
    };

    EXPECT_EQ (listed(), "Echo/Acme, Tape/Zed Audio (AU)");
    EXPECT_TRUE (session.installedPlugins (true).empty()) << "no Audio Unit is an instrument here";

    // Changing only the followed program swaps the VST3 Echo for its Audio Unit, with no new
    // search. Tape has no VST3 counterpart and is listed both times.
    session.setProjectContext ({}, nullptr, "Logic Pro");
    EXPECT_EQ (listed(), "Echo/Acme (AU), Tape/Zed Audio (AU)");
}

TEST_F (InstalledPluginsTest, RecentSwapsKeepTheLastThreePerKindAndAreSaved)
{
    TolvenSession session (setup());
    const juce::String a (juce::String::repeatedString ("a", 32)), b (juce::String::repeatedString ("b", 32)),
        c (juce::String::repeatedString ("c", 32)), d (juce::String::repeatedString ("d", 32));

    session.addRecentSwap ("reverb", a);
    session.addRecentSwap ("reverb", b);
    session.addRecentSwap ("reverb", c);
    session.addRecentSwap ("reverb", d);
    // The newest comes first, and the fourth id pushes out a. Adding b again moves it to the front
    // without a duplicate: d, c, b becomes b, d, c.
    EXPECT_EQ (session.recentSwapsFor ("reverb"), juce::StringArray (d, c, b));
    session.addRecentSwap ("reverb", b);
    EXPECT_EQ (session.recentSwapsFor ("reverb"), juce::StringArray (b, d, c));

    // An empty kind or an empty id is ignored, and the stored JSON compared below holds no key for
    // either.
    session.addRecentSwap ("", a);
    session.addRecentSwap ("delay", "");
    EXPECT_TRUE (session.recentSwapsFor ("").isEmpty());
    EXPECT_TRUE (session.recentSwapsFor ("delay").isEmpty());

    // Settings are written in the background, so the file is read only after pending writes have
    // ended.
    OwnStoreWriter::shared().waitForWrites();
    const auto stored = parseJson (folder.getChildFile (TolvenSession::settingsFileName).loadFileAsString());
    // Both sides are parsed and printed in the same one-line form, so the file's spacing does not
    // matter.
    EXPECT_EQ (juce::JSON::toString (stored["recentSwaps"], true),
               juce::JSON::toString (parseJson ("{\"reverb\": [\"" + b + "\", \"" + d + "\", \"" + c + "\"]}"), true));

    TolvenSession next (setup());
    EXPECT_EQ (next.recentSwapsFor ("reverb"), juce::StringArray (b, d, c));
}

TEST_F (InstalledPluginsTest, PresetPluginChoicesAreTheInstalledFxEffectsThenTheAudioUnits)
{
    struct Case
    {
        const char* name;
        const char* categories;
        bool offered;
    };
    // An empty category is offered and Fx counts in any case, while Analyzer without Fx is not.
    // The Tolven Return is left out by its name alone, since every class here gets the vendor
    // Acme.
    const Case cases[] = {
        {"Plate", "Fx|Reverb", true},   {"Bare", "", true},
        {"Crush", "fx|distortion", true}, {"Meter", "Analyzer", false},
        {"Keys", "Instrument|Synth", false}, {"Quorlin Tolven Return", "Fx", false},
    };

    InstalledVst3Index index;
    InstalledVst3Module module;
    module.path = "/plugins/Choices.vst3";
    module.examined = true;

    for (const auto& c : cases)
    {
        InstalledVst3Class installed;
        // The first word differs per class and the last is shared, so the loop below can check one
        // ending for all the ids. Four 32-bit words give 32 hex digits.
        installed.classId = {{static_cast<uint32_t> (module.classes.size() + 1), 0, 0, 0xabcdef01u}};
        installed.name = c.name;
        installed.vendor = "Acme";
        installed.subCategories = c.categories;
        installed.module = module.path;
        module.classes.push_back (installed);
    }

    index.put (module);
    ASSERT_TRUE (index.save (indexFile));

    auto s = setup();
    s.listAudioUnits = []
    { return std::vector<InstalledAudioUnit>{{"aufx", "dely", "Acme", "Tape Delay", "Acme Audio"}}; };
    TolvenSession session (std::move (s));
    const auto choices = session.presetPluginChoices();

    juce::StringArray offered;

    for (const auto& c : choices)
        offered.add (c.name);

    for (const auto& c : cases)
        EXPECT_EQ (offered.contains (c.name), c.offered) << c.name;

    EXPECT_EQ (offered.joinIntoString (", "), "Bare, Crush, Plate, Tape Delay") << "the installed order, then the units";
    // Must stop the case on failure, as the loop indexes the first three choices and back() needs
    // a last one.
    ASSERT_EQ (choices.size(), 4u);

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (choices[i].name.toStdString());
        EXPECT_EQ (choices[i].kind, kindVst3);
        EXPECT_EQ (choices[i].maker, "Acme");
        EXPECT_EQ (choices[i].module, module.path);
        EXPECT_EQ (choices[i].id.length(), 32);
        EXPECT_TRUE (choices[i].id.endsWithIgnoreCase ("abcdef01"));
        EXPECT_TRUE (choices[i].state.isEmpty() && choices[i].controllerState.isEmpty());
        EXPECT_TRUE (choices[i].on);
        EXPECT_FALSE (choices[i].standIn);
    }

    const auto& unit = choices.back();
    EXPECT_EQ (unit.kind, kindAudioUnit);
    EXPECT_EQ (unit.maker, "Acme Audio");
    EXPECT_EQ (unit.type + "/" + unit.subType + "/" + unit.manufacturer, "aufx/dely/Acme");
}
