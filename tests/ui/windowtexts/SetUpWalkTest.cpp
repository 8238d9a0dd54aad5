/*
 * Checks how setUpSteps turns a TolvenWindowFacts into an ordered list of steps, how setUpDone,
 * audioDeviceStepOpen and dawPlaysThroughDriver judge the same facts, and what tryItStep,
 * waitingWords and laneInputWords say about lanes. A test builds plain facts, mostly through
 * liveFacts or controllerFacts, changes the fields its case needs and compares titles, texts,
 * buttons and ids. Nothing mutable is shared between tests, but within one the same facts are
 * often altered line after line, so earlier settings still count further down and the order of
 * lines matters. Whole sentences are compared, so new wording has to be changed here too.
 */
#include "ui/windowtexts/SetUpWalk.h"

#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/SetUpWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using Id = SetUpStep::Id;

namespace
{
// An angle mark with a space on either side, written as UTF-8 bytes so that it doesn't depend on
// the source file's encoding. CharPointer_UTF8 is needed because juce::String expects plain ASCII
// from a bare char pointer.
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x80\xba "));

// Live followed on Windows, its script in place, the interface chosen.
TolvenWindowFacts liveFacts()
{
    TolvenWindowFacts f;
    f.dawId = "live";
    f.dawName = "Live";
    f.isLive = true;
    f.liveScriptInstalled = f.liveScriptCurrent = true;
    // 1 is a link that hasn't answered. Tests set 2 for a DAW that answers and 3 for one that has
    // to be restarted.
    f.linkState = 1;
    f.interfaceName = "Scarlett 2i2";
    return f;
}

// Also the starting point for REAPER, which is linked by a script: those tests turn
// hasControllerLink off and hasScriptLink on. The platform isn't set, so the facts stand for
// Windows until a test clears onWindows.
TolvenWindowFacts controllerFacts (const juce::String& id, const juce::String& name)
{
    TolvenWindowFacts f;
    f.dawId = id;
    f.dawName = name;
    f.isLive = false;
    f.hasControllerLink = true;
    f.interfaceName = "Scarlett 2i2";
    return f;
}

// Folds the whole walk into one string, so a single comparison covers the number of steps, their
// order, their titles and which are done. A done step A before an open step B gives "+A | B".
juce::String titlesOf (const std::vector<SetUpStep>& steps)
{
    juce::StringArray t;
    for (const auto& s : steps)
        t.add ((s.done ? "+" : "") + s.title);
    return t.joinIntoString (" | ");
}

// In the tests below, state 1 reads as loading, 2 as starting, and 3 is used for lanes whose
// sound, muting or inputs are checked.
LaneFacts lane (const juce::String& label, int state)
{
    LaneFacts l;
    l.label = label;
    l.state = state;
    return l;
}
} // namespace

TEST (SetUpWalk, LiveScriptStatesGiveTheirSteps)
{
    struct Case
    {
        bool installed, current, newer;
        int linkState;
        const char* steps;
    };

    // The last row has a script that is installed, newer and not current, yet the step is done: an
    // answering link (2) outranks the script flags. The audio-device step stays open in each row,
    // because none of them reports Live playing through the driver.
    const Case cases[] = {
        {false, false, false, 1,
         "Install HALVERIN's script | Choose HALVERIN as the audio device | Choose HALVERIN in Live"},
        {true, false, false, 1,
         "Install the script again | Choose HALVERIN as the audio device | Choose HALVERIN in Live"},
        {true, false, true, 1,
         "A newer script is installed | Choose HALVERIN as the audio device | Choose HALVERIN in Live"},
        {true, true, false, 1,
         "+The script is installed | Choose HALVERIN as the audio device | Choose HALVERIN in Live"},
        {true, true, false, 3, "+The script is installed | Choose HALVERIN as the audio device | Restart Live"},
        {true, false, true, 2, "+The script is installed | Choose HALVERIN as the audio device | +Live answers"},
    };

    for (const auto& c : cases)
    {
        // Fresh facts for each row, so no flag carries over from the row before.
        auto f = liveFacts();
        f.liveScriptInstalled = c.installed;
        f.liveScriptCurrent = c.current;
        f.liveScriptNewer = c.newer;
        f.linkState = c.linkState;
        EXPECT_EQ (titlesOf (setUpSteps (f)), c.steps) << c.installed << c.current << c.newer << c.linkState;
    }

    // The arguments run installed, current, link state, newer, which isn't the order of the fields
    // in Case. A current script with link state 3 gives 4, and link state 5 gives 5 even with the
    // newer flag set.
    EXPECT_EQ (liveScriptState (false, false, 1, false), 0);
    EXPECT_EQ (liveScriptState (true, true, 3, false), 4);
    EXPECT_EQ (liveScriptState (true, true, 5, true), 5);
}

TEST (SetUpWalk, LiveWithTheCurrentScriptUnanswered)
{
    const auto steps = setUpSteps (liveFacts());
    // Stops the test here if the count is wrong, since steps[2] below would read past the end of a
    // shorter vector.
    ASSERT_EQ (steps.size(), 3u);
    EXPECT_EQ (steps[0].id, Id::LiveScript);
    EXPECT_TRUE (steps[0].done);

    const auto& surface = steps[2];
    EXPECT_EQ (surface.id, Id::LiveControlSurface);
    EXPECT_EQ (surface.title, "Choose HALVERIN in Live");
    EXPECT_TRUE (surface.text.startsWith ("In Live, press Ctrl+, to open its settings"));
    EXPECT_EQ (surface.button, "Show where");
    EXPECT_EQ (surface.picture, "live-control-surface-win");
    EXPECT_TRUE (surface.buttonShowsPicture);

    // With scriptsPutText filled, the done step tells that HALVERIN put the script there itself,
    // in place of the plain "The script is installed".
    auto put = liveFacts();
    put.scriptsPutText = "HALVERIN put its script in Live's User Library.";
    EXPECT_EQ (setUpSteps (put)[0].title, "HALVERIN put its script in Live");

    auto failed = liveFacts();
    failed.liveScriptInstalled = false;
    failed.liveScriptInstallFailed = true;
    failed.liveScriptFolder = "/home/me/Music/Ableton/User Library";
    // Plain auto makes a copy, so step stays valid after the vector it came from is gone.
    const auto step = setUpSteps (failed)[0];
    EXPECT_TRUE (step.failed);
    EXPECT_EQ (step.folder, failed.liveScriptFolder);
    EXPECT_TRUE (step.text.endsWith ("then press Install."));

    // liveScriptInstallFailed is still set here. A newer script outranks it, and as that step has
    // no button, it must neither look failed nor tell the user to press one.
    failed.liveScriptInstalled = failed.liveScriptNewer = true;
    const auto newer = setUpSteps (failed)[0];
    EXPECT_EQ (newer.title, "A newer script is installed");
    EXPECT_FALSE (newer.failed) << "no button to press again";
    EXPECT_FALSE (newer.text.contains ("then press"));
}

TEST (SetUpWalk, TheInterfaceComesBeforeTheAudioDeviceAndOnlyOnce)
{
    auto f = controllerFacts ("mackie", "your DAW");
    f.dawName = "Ardour";
    // The empty name is what brings the interface step into the walk.
    f.interfaceName = {};
    const auto steps = setUpSteps (f);

    // Only the first two steps matter here, so the walk may be longer.
    ASSERT_GE (steps.size(), 2u);
    EXPECT_EQ (steps[0].id, Id::Interface);
    EXPECT_EQ (steps[0].title, "Choose your interface");
    EXPECT_EQ (steps[0].text,
               "HALVERIN passes Ardour's sound on to it. Choose it before you choose HALVERIN as the audio device.");
    EXPECT_EQ (steps[1].id, Id::AudioDevice);
    EXPECT_EQ (steps[1].title, "Choose HALVERIN as the audio device");

    // Counted over the whole walk, so that a second interface step further down would be noticed
    // as well.
    int interfaces = 0;
    for (const auto& s : steps)
        interfaces += s.id == Id::Interface ? 1 : 0;
    EXPECT_EQ (interfaces, 1);

    // Without a DAW the interface is the whole walk, and its text speaks of the user's input
    // because there is no DAW sound to pass on.
    TolvenWindowFacts none;
    none.noDaw = true;
    none.isLive = false;
    none.dawName = {};
    const auto alone = setUpSteps (none);
    ASSERT_EQ (alone.size(), 1u);
    EXPECT_EQ (alone[0].title, "Choose your interface");
    EXPECT_EQ (alone[0].text, "HALVERIN plays your input through it.");
    EXPECT_EQ (alone[0].button, "Choose");
}

TEST (SetUpWalk, GuideStepsBecomeDoneOnceLinked)
{
    DawPageFacts page;
    page.dawId = "reaper";
    auto f = controllerFacts ("reaper", "REAPER");
    f.hasControllerLink = false;
    f.hasScriptLink = true;
    f.dawPageSteps = dawPageSteps (page);
    // With no guide steps the loop below would say nothing about them and could still pass.
    ASSERT_FALSE (f.dawPageSteps.empty());

    // Linked, while dawUsesDriver is still false. An answering link doesn't show where the DAW's
    // sound goes, so the steps with an audio-device key stay open and the others turn done, losing
    // their text and the full stop of their title.
    f.linkState = 2;
    for (const auto& s : setUpSteps (f))
    {
        if (isAudioDeviceKey (s.key))
            EXPECT_FALSE (s.done) << s.key << ": on Windows only once the DAW plays through the driver";
        else
        {
            EXPECT_TRUE (s.done) << s.key;
            EXPECT_FALSE (s.title.endsWithChar ('.'));
            EXPECT_TRUE (s.text.isEmpty());
        }
    }

    // The driver was the last thing open, so the walk is now done and the audio-device steps take
    // their done titles.
    f.dawUsesDriver = true;
    EXPECT_TRUE (setUpDone (f));
    EXPECT_EQ (setUpSteps (f)[0].title, "REAPER uses HALVERIN's driver") << "the done title, its full stop gone";
    EXPECT_EQ (setUpSteps (f)[1].title, "REAPER plays through HALVERIN");
}

TEST (SetUpWalk, ScriptLinkSteps)
{
    auto f = controllerFacts ("reaper", "REAPER");
    f.hasControllerLink = false;
    f.hasScriptLink = true;
    f.linkState = 1;
    f.scriptsPutText = "HALVERIN put its script in REAPER's Scripts folder.";

    auto step = setUpSteps (f)[1];
    EXPECT_EQ (step.title, "Start HALVERIN's script in REAPER");
    EXPECT_EQ (step.text, "HALVERIN put its script in REAPER's Scripts folder. Open REAPER, and it starts the script.");

    // The script is started when REAPER opens, so a REAPER that is already running is asked to
    // restart rather than to open.
    f.dawRunning = true;
    EXPECT_EQ (setUpSteps (f)[1].text,
               "HALVERIN put its script in REAPER's Scripts folder. Restart REAPER, and it starts the script.");

    // Link state 3 alone asks for a restart. An old marker in the script outranks that, because
    // the script has to be installed again first.
    f.linkState = 3;
    f.scriptOldMarker = true;
    EXPECT_EQ (setUpSteps (f)[1].button, "Install again");
    f.scriptOldMarker = false;
    EXPECT_EQ (setUpSteps (f)[1].title, "Restart REAPER");

    auto pro = controllerFacts ("pro-tools", "Pro Tools");
    EXPECT_EQ (setUpSteps (pro)[1].title, "Open Pro Tools");
    // Running without a link replaces the request to open Pro Tools. The sentence is taken from
    // proToolsSilentText, so its wording is kept in one place.
    pro.proToolsRunsUnlinked = true;
    EXPECT_EQ (setUpSteps (pro)[1].text, proToolsSilentText());
    // A ports problem that matches no known text is still enough to mark the step failed.
    pro.midiPortsProblem = "anything";
    EXPECT_TRUE (setUpSteps (pro)[1].failed);
}

TEST (SetUpWalk, OtherDawsAndTheMacOnlySteps)
{
    auto f = liveFacts();
    // The two lists run in parallel: entry i of both belongs to the same DAW, so they have to be
    // changed together.
    f.otherDawIds = {"reaper"};
    f.otherDawNames = {"REAPER"};
    auto choose = setUpSteps (f)[0];
    EXPECT_EQ (choose.id, Id::ChooseDaw);
    EXPECT_EQ (choose.title, "Follow REAPER");
    EXPECT_EQ (choose.button, "Follow REAPER");
    EXPECT_EQ (choose.text,
               "REAPER is open, but HALVERIN is set up for Live. Press Follow REAPER if you record in it.");

    // With one other DAW the title and button can name it. With three there is no single one to
    // offer, so the title asks for a choice and the text lists them with commas and a last "and".
    f.otherDawIds = {"reaper", "bitwig", "cubase"};
    f.otherDawNames = {"REAPER", "Bitwig Studio", "Cubase"};
    f.dawRunning = true;
    choose = setUpSteps (f)[0];
    EXPECT_EQ (choose.title, "Choose the DAW you record in");
    EXPECT_EQ (choose.text,
               "HALVERIN follows Live. REAPER, Bitwig Studio and Cubase are open too. Choose the one you record in.");

    // Login start is offered and microphoneAccess is 3, both reasons for a step on a Mac, yet
    // Windows shows neither.
    auto windows = controllerFacts ("logic", "Logic Pro");
    windows.startAtLoginOffered = true;
    windows.microphoneAccess = 3;
    for (const auto& s : setUpSteps (windows))
        EXPECT_TRUE (s.id != Id::Microphone && s.id != Id::StartAtLogin);

    // A copy that differs in the platform alone, so onWindows must be what lets the two steps in.
    auto mac = windows;
    mac.onWindows = false;
    const auto steps = setUpSteps (mac);
    EXPECT_EQ (steps.front().id, Id::StartAtLogin);
    EXPECT_EQ (steps.front().text, "Logic Pro finds HALVERIN only when HALVERIN is open first. Start it at login, and "
                                   "it's there before Logic Pro opens.");
    // Searched for rather than indexed, as its place in the walk isn't part of the rule.
    bool microphone = false;
    for (const auto& s : steps)
        microphone = microphone || (s.id == Id::Microphone && s.failed);
    EXPECT_TRUE (microphone);
}

TEST (SetUpDone, OnlyStartAtLoginOpenOrNothingAtAll)
{
    auto f = liveFacts();
    f.linkState = 2;
    f.dawUsesDriver = true;
    EXPECT_TRUE (setUpDone (f));

    // Start at login comes first and is still open, yet setUpDone answers true: that step is an
    // offer and doesn't hold up the set-up.
    auto mac = controllerFacts ("logic", "Logic Pro");
    mac.onWindows = false;
    mac.linkState = 2;
    mac.startAtLoginOffered = true;
    mac.microphoneAccess = 2;
    const auto steps = setUpSteps (mac);
    // Calling front() on an empty vector is undefined, so the test stops here first.
    ASSERT_FALSE (steps.empty());
    EXPECT_EQ (steps.front().id, Id::StartAtLogin);
    EXPECT_FALSE (steps.front().done);
    EXPECT_TRUE (setUpDone (mac));

    // No DAW and an interface already chosen leave no step at all, and an empty walk counts as
    // done.
    TolvenWindowFacts nothing;
    nothing.isLive = false;
    nothing.noDaw = true;
    nothing.interfaceName = "Scarlett 2i2";
    EXPECT_TRUE (setUpSteps (nothing).empty());
    EXPECT_TRUE (setUpDone (nothing));

    // The counterpart: an unanswered Live keeps the walk open.
    EXPECT_FALSE (setUpDone (liveFacts()));
}

TEST (SetUpDone, DriverAndAudioDeviceQueries)
{
    auto f = liveFacts();
    f.linkState = 2;
    EXPECT_TRUE (audioDeviceStepOpen (f));
    // dawUsesDriver stays unset. A running engine whose device is in use elsewhere is enough to
    // conclude that the DAW plays through the driver. Below, viaDriver withdraws that conclusion
    // and usedByUnknownProgram brings it back.
    f.engineRunning = f.deviceInUseElsewhere = true;
    EXPECT_TRUE (dawPlaysThroughDriver (f));
    EXPECT_FALSE (audioDeviceStepOpen (f));
    f.viaDriver = true;
    EXPECT_FALSE (dawPlaysThroughDriver (f));
    f.usedByUnknownProgram = true;
    EXPECT_TRUE (dawPlaysThroughDriver (f));

    // False has two meanings: the step is done, as for Live above, or there is no such step, as
    // here.
    auto logic = controllerFacts ("logic", "Logic Pro");
    logic.linkState = 2;
    EXPECT_FALSE (audioDeviceStepOpen (logic)) << "Logic Pro has no audio-device steps";
}

TEST (TryIt, HeardAndTheDelay)
{
    struct Case
    {
        double engine, lane;
        const char* text;
    };

    // The two delays are added, then worded: 3.2 + 1.1 gives "4.3". 150.0 + 0.5 is 150.5 and reads
    // "150", as a half goes to the even number. 99.95 would round to 100.0, so the decimal is
    // dropped, and the negative sum -2.0 is shown as 0.
    const Case cases[] = {{3.2, 1.1, "You hear yourself through HALVERIN now, 4.3 ms."},
                          {150.0, 0.5, "You hear yourself through HALVERIN now, 150 ms."},
                          {99.95, 0.0, "You hear yourself through HALVERIN now, 100 ms."},
                          {-3.0, 1.0, "You hear yourself through HALVERIN now, 0 ms."},
                          {0.0, 0.0, "You hear yourself through HALVERIN now, 0 ms."}};

    for (const auto& c : cases)
    {
        auto f = liveFacts();
        auto l = lane ("Vocal", 3);
        l.latencyMs = c.lane;
        f.lanes = {l};
        f.engineLatencyMs = c.engine;
        f.tryItHeard = true;
        const auto step = tryItStep (f);
        EXPECT_EQ (step.text, c.text);
        EXPECT_EQ (step.button, "Done");
        EXPECT_EQ (step.id, Id::TryIt);
        EXPECT_FALSE (step.failed);
    }
}

TEST (TryIt, BeforeAndAfterTwentySeconds)
{
    auto f = controllerFacts ("pro-tools", "Pro Tools");
    // 19.99 and 20.0 lie on either side of the limit. Below it the step explains what to do; from
    // exactly 20 seconds on it fails and says what is wrong.
    f.tryItSeconds = 19.99;
    auto step = tryItStep (f);
    EXPECT_FALSE (step.failed);
    EXPECT_EQ (step.text, "Arm a track in Pro Tools and sing or play. If Pro Tools says some inputs are missing, open "
                          "the I/O window from the Setup menu (Setup" +
                              arrow +
                              "I/O), press Default on its Input and Output tabs, then click OK, and give each track "
                              "you record one of the new inputs.");

    f.tryItSeconds = 20.0;
    step = tryItStep (f);
    EXPECT_TRUE (step.failed);
    EXPECT_EQ (step.text,
               "No track is armed in Pro Tools yet. Click the arm button of the track you sing or play on. If "
               "Pro Tools won't arm the track, give it an input: Setup" +
                   arrow + "I/O" + arrow + "Default.");

    // Facts set earlier stay in place from here on, which shows the ranking: the link's reportNote
    // comes before the instrument tracks, and those before the general "No track is armed".
    f.instrumentTracks = {"A", "B"};
    EXPECT_EQ (tryItStep (f).text,
               "A and B are instrument tracks, which Pro Tools plays itself. Arm the audio track you "
               "sing or play on, or turn on Play instrument tracks in Settings.");
    f.reportNote = "The link's own words.";
    EXPECT_EQ (tryItStep (f).text, "The link's own words.");

    auto quiet = liveFacts();
    auto l = lane ("Vocal", 3);
    // Channels count from zero, so 0 and 1 are shown as Inputs 1 + 2. The lane is there but
    // tryItHeard is unset after 25 seconds, so the text points to the cable and gain instead of
    // arming.
    l.laneValue1 = 0;
    l.laneValue2 = 1;
    quiet.lanes = {l};
    quiet.tryItSeconds = 25;
    EXPECT_EQ (tryItStep (quiet).text,
               "HALVERIN hears nothing on Inputs 1 + 2 of Scarlett 2i2. Check the cable, and turn "
               "the gain up on your interface.");
}

TEST (TryIt, MutedHeldBackAndWaiting)
{
    auto f = liveFacts();
    f.lanes = {lane ("Vocal", 3)};
    f.muted = true;
    auto step = tryItStep (f);
    EXPECT_EQ (step.text, "Vocal arrived, and HALVERIN is muted. Press Unmute to hear it.");
    EXPECT_EQ (step.button, "Unmute");

    // Muting outranks having been heard: the button stays Unmute where an unmuted lane would get
    // Done.
    f.tryItHeard = true;
    f.tryItSeconds = 30;
    step = tryItStep (f);
    EXPECT_EQ (step.text, "HALVERIN is muted, so you hear nothing through it. Press Unmute.");
    EXPECT_EQ (step.button, "Unmute");

    // muted and tryItHeard are still set, so these two problem kinds outrank both. The sentence
    // has to end with the same words as the button.
    for (int problem : {5, 6})
    {
        f.problemKind = problem;
        step = tryItStep (f);
        EXPECT_EQ (step.button, "Play anyway") << problem;
        EXPECT_TRUE (step.text.endsWith ("or press Play anyway.")) << problem;
    }

    auto loading = liveFacts();
    loading.chosenDevicesFound = true;
    auto l = lane ("Guitar", 1);
    // More loaded than there are rows: the count is held at the total, so 7 of 5 reads "5 of 5".
    // The -1 further down is held at 0 in the same way.
    l.loadedCount = 7;
    l.rowCount = 5;
    loading.lanes = {l};
    EXPECT_EQ (tryItStep (loading).text, "Guitar arrived. Loading plug-ins, 5 of 5.");
    EXPECT_EQ (waitingWords (loading, l), "Loading plug-ins, 5 of 5");
    l.loadedCount = -1;
    EXPECT_EQ (waitingWords (loading, l), "Loading plug-ins, 0 of 5");
    l.state = 2;
    EXPECT_EQ (waitingWords (loading, l), "Starting Guitar");
    l.state = 1;
    // With no rows there is no total to count towards, so the words change to reading the Set.
    l.rowCount = 0;
    EXPECT_EQ (waitingWords (loading, l), "Reading the Set");
    // The lane still has state 1 and no rows, but an interface that isn't found outranks the
    // lane's own progress, and microphone access 3 then outranks the interface.
    loading.chosenDevicesFound = false;
    EXPECT_EQ (waitingWords (loading, l), "Opening Scarlett 2i2");
    loading.microphoneAccess = 3;
    EXPECT_EQ (waitingWords (loading, l), "Waiting for the microphone");
}

TEST (TryIt, LaneInputs)
{
    auto l = lane ("Keys", 3);
    l.midiInput = true;
    // The name is trimmed before it is compared, and "All Ins" becomes "All MIDI inputs".
    l.midiInputName = " All Ins ";
    l.midiChannelText = "3";
    EXPECT_EQ (laneInputWords (l), "All MIDI inputs, channel 3");
    l.midiInputName = "Keystation";
    // "Omni" names no single channel, and 17 lies above MIDI's 1 to 16, so both leave the channel
    // out.
    l.midiChannelText = "Omni";
    EXPECT_EQ (laneInputWords (l), "Keystation");
    l.midiChannelText = "17";
    EXPECT_EQ (laneInputWords (l), "Keystation");

    // The MIDI name and channel are still filled in; midiInput alone decides which kind of input
    // is described.
    l.midiInput = false;
    l.laneValue1 = 2;
    EXPECT_EQ (laneInputWords (l), "Input 3");
}
