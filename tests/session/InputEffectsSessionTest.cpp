/*
 * Follows input effects from being added to an armed input through loading, playing and printing a
 * take to the release of their copies. The effects play ahead of the track's own chain, and only
 * while the link is Live, the script answers at the current version and the setting is on. Tests
 * that need a special loader or clock put it into the setup before the session is built, since the
 * session takes the setup over. Loads that run later and prints are waited for on the message
 * loop, and results are read from the session's facts, its log and the files written.
 */
#include "tests/session/TestGainSession.h"

#include "app/base/CrashMemory.h"
#include "hosting/ChainLoader.h"
#include "tests/support/QuietPluginInstance.h"

#include <optional>

using namespace quorlin::tolven;

namespace
{

/** The Test Gain session in Live with its script connected and input effects on. */
struct InputEffectsSessionTest : test::TestGainSession
{
    // Turns on all three conditions that input effects depend on: the link to Live, take mode 1
    // for a script at this app's version, and the setting itself. The default release time is
    // long, so that copies don't close in the middle of a test that disarms its track.
    void makeLive (int idleReleaseMs = 120000)
    {
        make (idleReleaseMs);
        session->setDawLink ("live");
        session->setTakeMode (1);
        session->setInputEffects (true);
    }

    /** Waits until the engine's lane for the track plays this many devices. */
    bool waitForDevices (const juce::String& name, size_t count)
    {
        // The count covers input effects and the track's own devices together: one effect before a
        // chain of one device gives 2. A row without a playing lane is passed over, so this also
        // waits for the lane to start.
        return test::runMessageLoopUntil (
            [&]
            {
                for (const auto& row : session->laneRows())
                    if (row.track.name == name && row.playing != nullptr && row.playing->slots().size() == count)
                        return true;
                return false;
            },
            30000);
    }
};
/** What the crash memory held as a copy went; none while it is there. */
using SeenClosing = std::shared_ptr<std::optional<std::vector<crashmemory::StepEntry>>>;

/** A loaded copy that notes what the crash memory holds as it goes. */
struct ClosingCopy final : test::QuietPluginInstance
{
    // The parameter hides the member of the same name, so the move takes from the parameter and
    // fills the member.
    explicit ClosingCopy (SeenClosing seen) : test::QuietPluginInstance ("Closing"), seen (std::move (seen)) {}

    // Runs while the copy is being destroyed, so it records the steps open at that moment. An
    // empty list would still set the optional, which tells "gone outside any step" from "not gone
    // yet".
    ~ClosingCopy() override { *seen = crashmemory::currentSteps(); }

    // Shared with the test, because the copy is gone by the time the value is read.
    SeenClosing seen;
};

// There must be exactly one step, a close step with the plug-in's key and name, open while the
// copy went. Afterwards the crash memory must be empty again, or a later crash would be blamed on
// this plug-in.
void expectCloseStepOf (const SeenClosing& seen, const juce::String& key, const juce::String& name)
{
    ASSERT_TRUE (seen->has_value()) << "the copy went";
    const auto& steps = **seen;
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (steps[0].classKey, key);
    EXPECT_EQ (steps[0].name, name);
    EXPECT_EQ (steps[0].step, crashmemory::Step::close);
    EXPECT_TRUE (crashmemory::currentSteps().empty());
}
} // namespace

TEST_F (InputEffectsSessionTest, TestGainOnTheInputLeadsTheTracksChain)
{
    makeLive (50);

    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto dry = settledOutput();
    ASSERT_GT (dry.first, 0.01f);

    // The effect goes on the armed track's input and loads from the timer.
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    // The dry lane has no devices of its own, so the one counted here is the input effect.
    ASSERT_TRUE (waitForDevices ("Dry", 1));
    const auto halved = settledOutput();
    EXPECT_NEAR (halved.first, dry.first * 0.5f, 1e-6);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect"), 1);

    // A track whose chain is Test Gain at 0.5, on the same input: 0.5 x 0.5.
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    session->setArmedTracks ({test::armedTrack ("Vocal")});
    // Two devices: the effect on the input and the track's own Test Gain. The effect belongs to
    // the input, so it applies to Vocal although it was added while Dry was armed.
    ASSERT_TRUE (waitForDevices ("Vocal", 2));
    const auto both = settledOutput();
    // A quarter of dry proves that both gains are applied; either one alone would give half.
    EXPECT_NEAR (both.first, dry.first * 0.25f, 1e-6);
    EXPECT_NEAR (both.second, dry.second * 0.25f, 1e-6);

    // Another DAW: the lane plays its chain alone, and Live again brings the effect back.
    session->setDawLink ("reaper");
    // One device left means that the chain plays on without the effect. The effect itself is kept,
    // as its return below shows.
    ASSERT_TRUE (waitForDevices ("Vocal", 1));
    session->setDawLink ("live");
    ASSERT_TRUE (waitForDevices ("Vocal", 2));

    const auto facts = session->inputEffectsStatus();
    EXPECT_TRUE (facts.canEdit);
    EXPECT_EQ (facts.inputName, "Input 1");
    ASSERT_EQ (facts.rows.size(), 1u);
    EXPECT_FALSE (facts.rows[0].waiting);
    EXPECT_FALSE (facts.rows[0].failed);

    // Disarmed: the idle release closes the input effect's copy too.
    session->setArmedTracks ({});
    // The effect's copy has a release line of its own, apart from the one for the track's chain.
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return rig.linesContaining ("HALVERIN: closed 1 input effect copy (nothing armed); they load again when a "
                                        "track is armed") == 1;
        },
        10000))
        << rig.logLines().joinIntoString ("\n");
}

// Two lanes can't share a processor with state of its own, so an effect added once to their common
// input is loaded once per lane.
TEST_F (InputEffectsSessionTest, TwoLanesOnOneInputPlayTwoInstances)
{
    makeLive();
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1) == false); // nothing armed yet

    // Both lanes take the same input, which is why one call to addInputEffect serves A and B.
    rig.arm (*session, {test::audioLane ("A"), test::audioLane ("B")});
    ASSERT_TRUE (waitUntilPlaying ("A"));
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    ASSERT_TRUE (waitForDevices ("A", 1));
    ASSERT_TRUE (waitForDevices ("B", 1));

    // Filled by track name in the loop below, so the result doesn't depend on the order of the
    // lane rows.
    const MonitorSlot* first = nullptr;
    const MonitorSlot* second = nullptr;
    for (const auto& row : session->laneRows())
        (row.track.name == "A" ? first : second) = row.playing->slots().front().get();

    EXPECT_NE (first, nullptr);
    // With the check above this also rules out two null pointers passing as equal or different by
    // chance.
    EXPECT_NE (first, second);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: loads Halverin Test Gain as an input effect"), 2);
}

TEST_F (InputEffectsSessionTest, TheFactsSayWhyTheInputEffectsCantBeEdited)
{
    makeLive();
    // The bytes go through CharPointer_UTF8 because juce::String takes a plain char literal as
    // ASCII.
    const auto arrow = juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba "));

    struct Case
    {
        bool on;
        juce::String link;
        int mode;
        bool armed;
        juce::String message;
    };
    // The row without an armed track has to come first, since the loop arms but never disarms.
    // Mode 0 stands for no script, 1 for the current one and 2 for an earlier one. With the link
    // on another DAW even mode 1 doesn't help.
    const std::vector<Case> cases = {
        {true, "live", 1, false, "Arm a track in Live to choose the input effects of its input."},
        {false, "live", 1, true, "Input effects are off. Turn them on under Settings" + arrow + "Sound."},
        {true, "reaper", 1, true,
         "Input effects only work with Ableton Live and HALVERIN's script, so none play here. Choose Ableton Live "
         "under Settings" + arrow + "DAW."},
        {true, "live", 0, true,
         "Input effects only work with Ableton Live and HALVERIN's script, so none play here. Choose Ableton Live "
         "under Settings" + arrow + "DAW."},
        {true, "live", 2, true,
         "Live runs an earlier HALVERIN script, so input effects don't play. Press Install again under Settings" + arrow +
             "In Live, then restart Live."},
        {true, "live", 1, true, ""},
    };

    for (const auto& c : cases)
    {
        session->setInputEffects (c.on);
        session->setDawLink (c.link);
        session->setTakeMode (c.mode);
        if (c.armed)
            rig.arm (*session, {test::audioLane ("Bass")});

        const auto facts = session->inputEffectsStatus();
        EXPECT_EQ (facts.message, c.message) << c.link << " " << c.mode;
        EXPECT_EQ (facts.canEdit, c.message.isEmpty());
        // The input is named as soon as a track is armed and the setting is on, even when the link
        // or the script keeps the effects from playing.
        EXPECT_EQ (facts.inputName.isEmpty(), !c.on || !c.armed) << facts.inputName;
        EXPECT_EQ (facts.canAdd, c.message.isEmpty());
    }
}

TEST_F (InputEffectsSessionTest, ALoadPastTwentySecondsIsLeftOutUntilTryAgain)
{
    // The load time is simulated: the loader moves this clock forward by loadMs and the session
    // reads it through loadClock, so a load of 21 seconds takes no real time. Both values are
    // shared with functions that live on in the session.
    auto ms = std::make_shared<double> (0.0);
    auto loadMs = std::make_shared<double> (21000.0);
    auto setup = rig.sourceSetup();
    setup.loadClock = [ms] { return *ms; };
    setup.pluginLoader = [ms, loadMs] (const ChainDevice& device, const InstalledVst3Index& index, const LoadOptions& o)
    {
        *ms += *loadMs;
        return loadChainStage1 (device, index, o);
    };
    // Built here and not by make, because loader and clock must be in the setup first. The calls
    // after it repeat what makeLive does.
    session = std::make_unique<TolvenSession> (std::move (setup));
    rig.chains.attach (*session);
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    rig.arm (*session, {test::audioLane ("Dry")});

    const auto effect = gainEffect (0.5f);
    // Adding succeeds although the load will be refused: the effect stays in the list, marked as
    // failed, so that it can be tried again.
    ASSERT_TRUE (session->addInputEffect (effect, -1));
    juce::String name;
    // Gives no slot but still fills in the name, so a caller can say which effect is missing.
    EXPECT_EQ (session->inputEffectSlot (0, name), nullptr);
    EXPECT_EQ (name, "Halverin Test Gain");
    auto row = session->inputEffectsStatus().rows.at (0);
    EXPECT_TRUE (row.failed);
    EXPECT_EQ (row.problem, "Halverin Test Gain took 21 seconds to load, so HALVERIN leaves it out. Press Try again "
                            "to load it once more.");
    // The slow plug-in is kept in the same guard that holds plug-ins left out after a crash, under
    // the key of its preset.
    EXPECT_TRUE (session->crashGuard().find (presetPluginKey (effect)).has_value());

    // Left out: Try again is the only way back, and exactly 20 seconds plays.
    *loadMs = 20000.0;
    // 20,000 ms is the limit itself and still passes; the 21,000 ms before were over it.
    ASSERT_TRUE (session->tryInputEffectAgain (0));
    EXPECT_NE (session->inputEffectSlot (0, name), nullptr);
    row = session->inputEffectsStatus().rows.at (0);
    EXPECT_FALSE (row.failed);
    // The key is the class id in hex, so a crash recorded for the plug-in and a slow load of it
    // meet under one key.
    EXPECT_EQ (presetPluginKey (effect), classIdToHex (gain.classId));
}

// Its copy goes with the load left out, the plug-in's own code in a close step of its key.
TEST_F (InputEffectsSessionTest, ALoadLeftOutForItsTimeReleasesItsCopyInsideACloseStep)
{
    // As in the test before, the loader moves this clock instead of taking the time.
    auto ms = std::make_shared<double> (0.0);
    const auto seen = std::make_shared<std::optional<std::vector<crashmemory::StepEntry>>>();
    auto setup = rig.sourceSetup();
    setup.loadClock = [ms] { return *ms; };
    setup.pluginLoader = [ms, seen] (const ChainDevice& device, const InstalledVst3Index&, const LoadOptions&)
    {
        *ms += 21000.0;
        LoadedPlugin loaded;
        // The loader reports full success, so the 21 seconds are the only reason for the session
        // to refuse the copy.
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        // The copy writes to seen when it is destroyed, which is how the test learns what step was
        // open.
        loaded.processor = std::make_unique<ClosingCopy> (seen);
        return loaded;
    };
    session = std::make_unique<TolvenSession> (std::move (setup));
    rig.chains.attach (*session);
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    rig.arm (*session, {test::audioLane ("Dry")});

    const auto effect = gainEffect (0.5f);
    ASSERT_TRUE (session->addInputEffect (effect, -1));
    juce::String name;
    EXPECT_EQ (session->inputEffectSlot (0, name), nullptr);
    // No wait is needed: the copy has to be gone by the time inputEffectSlot has returned without
    // a slot.
    expectCloseStepOf (seen, presetPluginKey (effect), "Halverin Test Gain");
}

// The print's own copy of an input effect that fails to load goes with its load, in a close step.
TEST_F (InputEffectsSessionTest, APrintsCopyAFailedLoadLeftIsReleasedInsideACloseStep)
{
    // Counts the loads to tell the playing copy from the print's copy, as both come through the
    // same loader.
    auto loads = std::make_shared<int> (0);
    const auto seen = std::make_shared<std::optional<std::vector<crashmemory::StepEntry>>>();
    auto setup = rig.sourceSetup();
    setup.pluginLoader =
        [loads, seen] (const ChainDevice& device, const InstalledVst3Index& index, const LoadOptions& options)
    {
        // The first load is the copy that plays; the print's fails with an instance left in it.
        if ((*loads)++ == 0)
            return loadChainStage1 (device, index, options);

        LoadedPlugin failed;
        failed.outcome = LoadedPlugin::couldNotCreate;
        failed.pluginName = device.name;
        // A failed result that still owns an instance. Whoever drops the result destroys the
        // plug-in, and that must happen inside a close step.
        failed.processor = std::make_unique<ClosingCopy> (seen);
        return failed;
    };
    session = std::make_unique<TolvenSession> (std::move (setup));
    rig.chains.attach (*session);
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    rig.arm (*session, {test::audioLane ("Dry")});
    const auto effect = gainEffect (0.5f);
    ASSERT_TRUE (session->addInputEffect (effect, -1));
    // The lane has to have its copy before the take starts, otherwise the print could be the first
    // load and get the working copy.
    ASSERT_TRUE (waitForDevices ("Dry", 1));

    const auto folder = rig.folder.getChildFile ("Set");
    ASSERT_TRUE (folder.createDirectory());
    const auto takeFile = folder.getChildFile ("Dry 3.wav");
    ASSERT_TRUE (test::writeTestTake (takeFile, 9600));
    LiveTake take;
    take.valid = true;
    take.take = "t3";
    take.trackName = "Dry";
    take.name = "Dry 3";
    take.file = takeFile.getFullPathName();
    take.samples = 9600;
    take.rate = 48000.0;
    session->takeStarted (take);

    // The print runs from the message loop, so the test waits until the copy has been destroyed
    // and then checks the step.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return seen->has_value(); }, 30000));
    expectCloseStepOf (seen, presetPluginKey (effect), "Halverin Test Gain");
}

TEST_F (InputEffectsSessionTest, ATakeThroughTestGainPrintsAtItsSavedGain)
{
    makeLive (50);
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));

    // Live's take: a stereo 24-bit file of a steady level.
    const auto folder = rig.folder.getChildFile ("Set");
    ASSERT_TRUE (folder.createDirectory());
    const auto takeFile = folder.getChildFile ("Dry 3.wav");
    ASSERT_TRUE (test::writeTestTake (takeFile, 9600));

    juce::String swappedFile;
    // Plays Live's part in the swap: it notes the printed file it is handed and confirms at once,
    // with the id of the take started below. Without an answer the print could not be reported as
    // done.
    session->setTakeSenders (
        [&] (const juce::String&, const juce::String& file, auto done)
        {
            swappedFile = file;
            LiveTakeAnswer ok;
            ok.valid = true;
            ok.ok = true;
            ok.take = "t3";
            done (ok);
        },
        {});

    LiveTake take;
    take.valid = true;
    take.take = "t3";
    take.trackName = "Dry";
    take.name = "Dry 3";
    take.file = takeFile.getFullPathName();
    // 9600 samples at 48,000 Hz make 0.2 seconds, the length checked further down. The count also
    // matches the file written above.
    take.samples = 9600;
    take.rate = 48000.0;
    session->takeStarted (take);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto facts = session->takePrints().facts();
            // State 4 is a finished print, the one whose text says "printed with 1 input effect".
            return !facts.empty() && facts.front().state == 4;
        },
        60000))
        << session->takePrints().facts().front().text;
    EXPECT_EQ (session->takePrints().facts().front().text,
               "Dry take 3: printed with 1 input effect. The dry take is kept beside it.");

    auto [dryReader, dryAiff] = openTakeReader (takeFile);
    auto [printedReader, printedAiff] = openTakeReader (juce::File (swappedFile));
    ASSERT_NE (printedReader, nullptr);
    // The print goes to a file of its own name, so the dry take is not overwritten and can be read
    // for the comparison.
    EXPECT_EQ (juce::File (swappedFile).getFileName(), "Dry 3 (printed).wav");
    juce::AudioBuffer<float> dry (2, 9600), printed (2, 9600);
    dryReader->read (&dry, 0, 9600, 0, true, true);
    printedReader->read (&printed, 0, 9600, 0, true, true);
    // Checks every 97th sample of both channels, 99 in each, which covers the whole take without
    // comparing all 9600.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 9600; i += 97)
            ASSERT_NEAR (printed.getSample (c, i), dry.getSample (c, i) * 0.5f, 1.0e-6f);

    EXPECT_EQ (session->takesSeenCount(), 1);
    EXPECT_DOUBLE_EQ (session->lastTakeLengthSeconds(), 0.2);

    // Away from Live a take is counted, never printed, and the window lists none.
    session->setDawLink ("reaper");
    // A new id makes this a second take. Its length of 0 samples must replace the earlier 0.2
    // seconds.
    take.take = "t4";
    take.samples = 0;
    session->takeStarted (take);
    EXPECT_EQ (session->takesSeenCount(), 2);
    EXPECT_EQ (session->lastTakeLengthSeconds(), 0.0);
    EXPECT_TRUE (session->pendingTakes().empty());
    // Still the one print from before, so the second take never entered the list.
    EXPECT_EQ (session->takePrints().facts().size(), 1u);
}

TEST_F (InputEffectsSessionTest, AnInstanceThatAFailedLoadLeftInNeitherPlaysNorPrints)
{
    // The loader makes the instance but tells that the load failed, as when it gives no VST3
    // processor.
    auto failing = std::make_shared<bool> (false);
    // Has to be set before makeLive, which builds the session from the setup. The flag is shared
    // so that the test can switch the failure on later.
    adjustSetup = [failing] (TolvenSession::Setup& setup)
    {
        setup.pluginLoader =
            [failing] (const ChainDevice& device, const InstalledVst3Index& index, const LoadOptions& o)
        {
            // The plug-in is really loaded and only the outcome is changed, so the result holds a
            // working instance that the session must not use.
            auto result = loadChainStage1 (device, index, o);
            if (*failing)
                result.outcome = LoadedPlugin::couldNotCreate;
            return result;
        };
    };
    makeLive (50);
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto effect = gainEffect (0.5f);
    *failing = true;
    ASSERT_TRUE (session->addInputEffect (effect, -1));

    juce::String name;
    // The instance exists, but the outcome decides: no slot is handed out.
    EXPECT_EQ (session->inputEffectSlot (0, name), nullptr);
    const auto row = session->inputEffectsStatus().rows.at (0);
    EXPECT_TRUE (row.failed);
    EXPECT_EQ (row.problem, "Halverin Test Gain couldn't be loaded, so it doesn't play or print. Press Try again to "
                            "load it once more.");

    const auto folder = rig.folder.getChildFile ("Set");
    ASSERT_TRUE (folder.createDirectory());
    const auto takeFile = folder.getChildFile ("Dry 3.wav");
    ASSERT_TRUE (test::writeTestTake (takeFile, 9600));
    // Set by the sender below, which would confirm the swap if it were ever asked. That way a
    // wrong print would run to its end and show up in the checks.
    bool swapAsked = false;
    session->setTakeSenders (
        [&] (const juce::String&, const juce::String&, auto done)
        {
            swapAsked = true;
            LiveTakeAnswer ok;
            ok.valid = true;
            ok.ok = true;
            ok.take = "t3";
            done (ok);
        },
        {});

    LiveTake take;
    take.valid = true;
    take.take = "t3";
    take.trackName = "Dry";
    take.name = "Dry 3";
    take.file = takeFile.getFullPathName();
    session->takeStarted (take);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto facts = session->takePrints().facts();
            // Waits for states above 3, so a print that wrongly succeeds with 4 ends the wait too
            // and fails in the check below instead of running out the time.
            return !facts.empty() && facts.front().state > 3;
        },
        60000));
    EXPECT_EQ (session->takePrints().facts().front().state, 6);
    EXPECT_EQ (session->takePrints().facts().front().text,
               "Dry take 3 wasn't printed: Halverin Test Gain couldn't be loaded. The dry take plays as it was. Press "
               "Try again to print it once more.");
    // A failed print must leave Live's clip and the folder as they were: no swap is asked for and
    // no printed file stays behind.
    EXPECT_FALSE (swapAsked);
    EXPECT_FALSE (folder.getChildFile ("Dry 3 (printed).wav").exists());
}

TEST_F (InputEffectsSessionTest, ATakeFindsItsInputAndPrintsOnlyWithTheCurrentScript)
{
    makeLive();
    rig.arm (*session, {test::audioLane ("Bass")});
    // The effect is added while Bass is armed, because it goes on the input of the armed track.
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    // Disarmed: the take still finds the input its track was armed on.
    session->setArmedTracks ({});

    const auto folder = rig.folder.getChildFile ("Set");
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        const char* what;
        int mode;
        juce::String trackId, trackName;
        juce::String text;
    };
    // The lane's track has no id, so an id given by the take falls back to the name.
    const std::vector<Case> cases = {
        {"by name", 1, "", "Bass", "Bass take 1: waiting for Live to finish writing it."},
        {"an id not remembered, then the name", 1, "t9", "Bass", "Bass take 2 waits until the take before it is printed."},
        {"a track never armed", 1, "", "Keys",
         "Keys take 3 was recorded before HALVERIN knew this track's input, so it stays dry. Arm the track once and "
         "record again."},
        {"an earlier script", 2, "", "Bass", "Bass take 4 stays dry: printing input effects is off."},
        {"no script", 0, "", "Bass", "Bass take 5 stays dry: printing input effects is off."},
    };

    int n = 0;
    for (const auto& c : cases)
    {
        // Set before the take starts, because the script's mode decides whether the take is
        // printed or stays dry.
        session->setTakeMode (c.mode);
        LiveTake take;
        take.valid = true;
        take.take = "k" + juce::String (++n);
        take.trackId = c.trackId;
        take.trackName = c.trackName;
        take.name = c.trackName + " " + juce::String (n);
        // Never finished: the print waits for the file, which is all this case looks at.
        take.file = folder.getChildFile (take.name + ".wav").getFullPathName();
        session->takeStarted (take);

        const auto facts = session->pendingTakes();
        ASSERT_FALSE (facts.empty()) << c.what;
        // The newest take stands first, so the front entry is the one just started although the
        // earlier ones are still listed.
        EXPECT_EQ (facts.front().take, take.take) << c.what;
        EXPECT_EQ (facts.front().text, c.text) << c.what;
    }
}

TEST_F (InputEffectsSessionTest, TheStatusLinesListTheInputEffectsAndTheScriptsVersion)
{
    makeLive();
    rig.arm (*session, {test::audioLane ("Bass")});
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.25f), -1));
    // The index counts from 0, so this turns off the second effect, the one at 0.25. It stays in
    // the list.
    ASSERT_TRUE (session->setInputEffectOn (1, false));

    struct Case
    {
        int mode;
        juce::String link;
        juce::String scriptLine;
        bool effectLines;
    };
    // The script line follows the mode alone, as the last row shows with another DAW linked. The
    // effect lines follow the link: they are listed in all three modes with Live and vanish with
    // the other DAW.
    const std::vector<Case> cases = {
        {1, "live", "HALVERIN's script in Live: answers at this app's version, tolven-0.15.2", true},
        {2, "live", "HALVERIN's script in Live: answers at another version than tolven-0.15.2", true},
        {0, "live", "HALVERIN's script in Live: not answering, or not Live", true},
        {1, "reaper", "HALVERIN's script in Live: answers at this app's version, tolven-0.15.2", false},
    };

    for (const auto& c : cases)
    {
        session->setDawLink (c.link);
        session->setTakeMode (c.mode);
        const auto facts = session->statusFacts();
        EXPECT_TRUE (facts.dawLinkLines.contains (c.scriptLine)) << facts.dawLinkLines.joinIntoString ("\n");

        juce::StringArray effects;
        // The same list can hold lines about the chains of armed tracks, so only those with the
        // input effect prefix are compared.
        for (const auto& line : facts.armedChainLines)
            if (line.startsWith ("input effect on "))
                effects.add (line);

        if (c.effectLines)
            EXPECT_EQ (effects, juce::StringArray ("input effect on Input 1: Halverin Test Gain",
                                                   "input effect on Input 1: Halverin Test Gain (off)"))
                << c.mode;
        else
            EXPECT_TRUE (effects.isEmpty()) << effects.joinIntoString ("\n");
    }
}
