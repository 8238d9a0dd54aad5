#include "ui/windowtexts/WindowTextsBuild.h"

#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowTextsJson.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;
using Id = SetUpStep::Id;

namespace
{
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

LaneFacts lane (const juce::String& label, int state)
{
    LaneFacts l;
    l.label = label;
    l.state = state;
    return l;
}

// Live on Windows, set up and answering, playing through the driver: no step left.
TolvenWindowFacts readyFacts()
{
    TolvenWindowFacts f;
    f.dawId = "live";
    f.dawName = f.dawNameShown = "Live";
    f.isLive = true;
    f.liveScriptInstalled = f.liveScriptCurrent = true;
    f.linkState = 2;
    f.linkSeen = true;
    f.interfaceName = "Scarlett 2i2";
    f.chosenDevicesFound = true;
    f.dawUsesDriver = true;
    f.setUpDone = true;
    f.bufferSize = 64;
    return f;
}

// Live on a fresh start: nothing installed, nothing chosen.
TolvenWindowFacts freshFacts()
{
    TolvenWindowFacts f;
    f.dawId = "live";
    f.dawName = f.dawNameShown = "Live";
    return f;
}

SetUpStep step (Id id, bool done, const juce::String& button = {})
{
    SetUpStep s;
    s.id = id;
    s.done = done;
    s.button = button;
    s.title = juce::String ((int)id) + (done ? "+" : "");
    return s;
}

juce::String idsOf (const std::vector<SetUpStep>& steps)
{
    juce::StringArray ids;
    for (const auto& s : steps)
        ids.add (s.title);
    return ids.joinIntoString (" ");
}
} // namespace

TEST (TrimSetUpSteps, KeepsThreeBesidesTheGuide)
{
    struct Case
    {
        std::vector<SetUpStep> steps;
        const char* left;
        const char* doneLeftOut; // handed back, so the walk can still say they got done
    };

    const Case cases[] = {
        {{step (Id::Interface, false), step (Id::AudioDevice, true), step (Id::ChooseDaw, false),
          step (Id::LiveScript, true), step (Id::LiveControlSurface, false)},
         "3 6 1", "7+ 0+"},
        {{step (Id::Interface, false), step (Id::AudioDevice, false), step (Id::ChooseDaw, false),
          step (Id::LiveScript, false), step (Id::LiveControlSurface, false)},
         "3 7 6", ""},
        {{step (Id::DawGuide, true), step (Id::DawGuide, false), step (Id::DawGuide, false),
          step (Id::Interface, false), step (Id::AudioDevice, false), step (Id::ChooseDaw, false)},
         "9+ 9 9 3 7 6", ""},
        {{step (Id::LiveScript, true), step (Id::Microphone, true), step (Id::Interface, false),
          step (Id::AudioDevice, false)},
         "0+ 3 7", "2+"},
        {{}, "", ""},
    };

    for (const auto& c : cases)
    {
        std::vector<SetUpStep> leftOut;
        EXPECT_EQ (idsOf (trimSetUpSteps (c.steps, &leftOut)), c.left);
        EXPECT_EQ (idsOf (leftOut), c.doneLeftOut);
    }
}

TEST (PageChoice, WhichPageTheFactsGive)
{
    struct Case
    {
        const char* what;
        std::function<TolvenWindowFacts()> facts;
        int page;
    };

    const Case cases[] = {
        {"fresh start, whatever the link", [] { return freshFacts(); }, 0},
        {"fresh start, link answering",
         []
         {
             auto f = freshFacts();
             f.linkState = 2;
             return f;
         },
         0},
        {"walk done, stored flag still clear",
         []
         {
             auto f = readyFacts();
             f.setUpDone = false;
             return f;
         },
         1},
        {"a playing lane with open steps",
         []
         {
             auto f = freshFacts();
             f.lanes = {lane ("Vocal", 3)};
             return f;
         },
         3},
        {"the playing lane while the driver refuses",
         []
         {
             auto f = readyFacts();
             f.lanes = {lane ("Vocal", 3)};
             f.viaDriver = true;
             f.driverProblem = 2;
             return f;
         },
         1},
        {"the playing lane while the DAW doesn't play through the driver",
         []
         {
             auto f = readyFacts();
             f.lanes = {lane ("Vocal", 3)};
             f.viaDriver = true;
             f.dawUsesDriver = false;
             return f;
         },
         1},
        {"the playing lane while the DAW plays through the driver",
         []
         {
             auto f = readyFacts();
             f.lanes = {lane ("Vocal", 3)};
             f.viaDriver = true;
             f.dawUsedDriverLately = true;
             return f;
         },
         3},
        {"every lane in state 4",
         []
         {
             auto f = readyFacts();
             f.lanes = {lane ("Vocal", 4), lane ("Gtr", 4)};
             return f;
         },
         1},
        {"a loading lane",
         []
         {
             auto f = readyFacts();
             f.lanes = {lane ("Vocal", 1)};
             return f;
         },
         2},
        {"the audio-device step open forces the set-up page",
         []
         {
             auto f = readyFacts();
             f.dawUsesDriver = false;
             return f;
         },
         0},
        {"but never while the driver refuses",
         []
         {
             auto f = readyFacts();
             f.dawUsesDriver = false;
             f.driverProblem = 1;
             return f;
         },
         1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (windowTexts (c.facts()).page, c.page) << c.what;

    auto f = readyFacts();
    f.dawUsesDriver = false;
    EXPECT_TRUE (audioStepPending (f));
    EXPECT_FALSE (audioStepPending (readyFacts()));
}

TEST (SetUpPage, AFreshStart)
{
    const auto t = windowTexts (freshFacts());
    EXPECT_EQ (t.page, 0);
    EXPECT_EQ (t.statusTone, 1);
    EXPECT_EQ (t.headline, "Set up HALVERIN.");
    EXPECT_EQ (t.sentence, "You do this once. After that you only arm a track in Live.");
    ASSERT_FALSE (t.steps.empty());
    EXPECT_EQ (t.steps[0].title, "Install HALVERIN's script");
    EXPECT_EQ (t.steps[0].number, 1);
    EXPECT_TRUE (t.steps[0].primary);
    EXPECT_EQ (t.steps[0].button, "Install");
    EXPECT_TRUE (t.notices.empty());
    EXPECT_EQ (t.routeLine, "No interface yet");
    EXPECT_EQ (t.stateWord, "Set-up");
    EXPECT_EQ (t.header.title, "Finish set-up");
    EXPECT_TRUE (t.header.needsStart);
}

TEST (SetUpPage, NumbersPrimaryAndTryIt)
{
    auto f = freshFacts();
    f.liveScriptInstalled = f.liveScriptCurrent = true; // done; the audio device open, no button
    f.interfaceName = "Scarlett 2i2";
    f.tryItInWalk = true;
    const auto t = windowTexts (f);

    ASSERT_EQ (t.steps.size(), 4u);
    EXPECT_EQ (t.steps[0].number, 0);
    EXPECT_EQ (t.steps[1].number, 1);
    EXPECT_FALSE (t.steps[1].primary) << "no button";
    EXPECT_EQ (t.steps[2].number, 2);
    EXPECT_TRUE (t.steps[2].primary);
    EXPECT_EQ (t.steps[2].button, "Show where");
    EXPECT_EQ (t.steps[3].id, Id::TryIt);
    EXPECT_EQ (t.steps[3].number, 3);
    EXPECT_EQ (t.steps[3].text, "Once the steps before this one are done, arm a track in Live and sing or play.");
    EXPECT_EQ (t.routeLine, "Scarlett 2i2" + dot + "64 samples");

    f.inputDeviceName = "USB Mic";
    EXPECT_EQ (windowTexts (f).routeLine, "USB Mic and Scarlett 2i2");

    f.followsNowName = "REAPER";
    EXPECT_EQ (windowTexts (f).sentence, "HALVERIN follows REAPER, the DAW that's open. You do this once.");
    f.otherDawIds = {"reaper"};
    f.otherDawNames = {"REAPER"};
    EXPECT_EQ (windowTexts (f).sentence, "You do this once.");
}

TEST (SetUpPage, KeepsTheQuitQuestionFirst)
{
    auto f = freshFacts();
    EXPECT_TRUE (windowTexts (f).notices.empty());

    f.quitHeldTracks = {"Vocal"};
    f.quitHeldDaw = "Live";
    const auto t = windowTexts (f);
    ASSERT_EQ (t.page, 0);
    ASSERT_FALSE (t.notices.empty());
    EXPECT_EQ (t.notices.front().id, 64);
    EXPECT_EQ (t.notices.front().action, 1);
    EXPECT_EQ (t.notices.size(), 1u) << "nothing else on the set-up page";
    EXPECT_EQ (t.header.firstNotice, t.notices.front().text);
    // The walk draws no notice card: it gives way to the question, and comes back after it.
    EXPECT_TRUE (t.steps.empty());
    f.quitHeldTracks = {};
    EXPECT_FALSE (windowTexts (f).steps.empty());
}

TEST (PlayingPage, TheDelayNumber)
{
    struct Case
    {
        double ms;
        const char* number;
    };

    const Case cases[] = {{0, "0"},       {4.25, "4.2"}, {99.94, "99.9"}, {99.95, "100"},
                          {100.5, "100"}, {-3, "0"},     {150.5, "150"},  {12.0, "12.0"}};

    for (const auto& c : cases)
    {
        auto f = readyFacts();
        auto l = lane ("Vocal", 3);
        l.latencyMs = c.ms;
        f.lanes = {l};
        const auto t = windowTexts (f);
        EXPECT_EQ (t.page, 3);
        EXPECT_EQ (t.delayNumber, c.number) << c.ms;
        EXPECT_EQ (t.delayUnit, "ms");
        EXPECT_EQ (t.header.delayNumber, c.number);
    }
}

TEST (PlayingPage, OneLane)
{
    auto f = readyFacts();
    auto l = lane ("Vocal", 3);
    l.laneValue1 = 0;
    l.laneValue2 = 1;
    f.lanes = {l};
    f.outputChannel = 2;
    f.projectFileName = "Song.als";
    const auto t = windowTexts (f);

    EXPECT_EQ (t.statusLine, "Vocal" + dot + "you hear yourself after");
    EXPECT_EQ (t.statusTone, 2);
    EXPECT_EQ (t.playingLanes, (std::vector<int32_t>{0}));
    EXPECT_EQ (t.routeLine, "Inputs 1 + 2" + dot + "Outputs 3 + 4");
    EXPECT_EQ (t.laneKeys, juce::StringArray ("Song.als|Vocal|"));
    EXPECT_EQ (t.stateWord, "64 samples");
    EXPECT_EQ (t.header.title, "Vocal");
    EXPECT_FALSE (t.header.titleIsWord);
    EXPECT_TRUE (t.header.delayShown);
    EXPECT_TRUE (t.header.playingCount.isEmpty()) << "no pills";
    ASSERT_EQ (t.mixRows.size(), 3u);
    EXPECT_EQ (t.mixRows[0].action, 11);
    EXPECT_EQ (t.mixRows[1].action, 12);
    EXPECT_EQ (t.mixRows[2].kind, 2);
}

TEST (PlayingPage, MixControls)
{
    struct Case
    {
        int moreMe;
        const char* value;
        double position;
    };

    const Case cases[] = {{-30, "-30 dB", 0.0}, {12, "+12 dB", 1.0}, {0, "0 dB", 2.0 / 3.0}, {6, "+6 dB", 30.0 / 36.0}};

    for (const auto& c : cases)
    {
        auto f = readyFacts();
        f.lanes = {lane ("Vocal", 3)};
        f.moreMeDb = c.moreMe;
        const auto t = windowTexts (f);
        EXPECT_EQ (t.moreMeTitle, "More me");
        EXPECT_EQ (t.moreMeValue, c.value);
        EXPECT_DOUBLE_EQ (t.moreMePosition, c.position);
        EXPECT_DOUBLE_EQ (t.moreMeZero, 2.0 / 3.0);
    }

    auto f = readyFacts();
    f.lanes = {lane ("Vocal", 3)};
    EXPECT_EQ (windowTexts (f).reverbValue, "Off");
    f.reverbPercent = 250;
    EXPECT_EQ (windowTexts (f).reverbValue, "100 %");
    EXPECT_DOUBLE_EQ (windowTexts (f).reverbPosition, 1.0);
    f.reverbPercent = 35;
    EXPECT_EQ (windowTexts (f).reverbValue, "35 %");
}

TEST (PlayingPage, SeveralLanes)
{
    auto f = readyFacts();
    auto a = lane ("Vocal", 3);
    auto b = lane ("Keys", 3);
    b.midiInput = true;
    auto c = lane ("Gtr", 1);
    c.rowCount = 4;
    c.loadedCount = 6;
    f.lanes = {a, b, c};
    f.tunerOn = true;
    auto t = windowTexts (f);

    EXPECT_EQ (t.statusLine, "3 tracks" + dot + "you hear yourself after");
    EXPECT_EQ (t.playingLanes, (std::vector<int32_t>{0})) << "the MIDI lane leaves beside an audio lane";
    EXPECT_FALSE (t.allPlayingMidi);
    EXPECT_TRUE (t.tunerShown);
    ASSERT_EQ (t.laneLines.size(), 3u);
    EXPECT_EQ (t.laneLines[2].status, "Getting ready, 4 of 4");
    EXPECT_FALSE (t.laneLines[2].playing);
    EXPECT_TRUE (t.routeLine.startsWith ("2 inputs"));
    EXPECT_EQ (t.header.title, "3 tracks");
    EXPECT_TRUE (t.header.titleIsWord);

    a.midiInput = true;
    c.state = 4;
    f.lanes = {a, b, c};
    t = windowTexts (f);
    EXPECT_EQ (t.playingLanes, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE (t.allPlayingMidi);
    EXPECT_FALSE (t.tunerShown);
    EXPECT_EQ (t.laneLines[2].status, "Not playing");

    f.lanes = {lane ("Vocal", 3), lane ("Gtr", 2)};
    t = windowTexts (f);
    EXPECT_EQ (t.laneLines[1].status, "Getting ready");
    EXPECT_TRUE (t.routeLine.startsWith ("1 input" + dot));
}

TEST (IdlePage, NoLaneAndTheStrips)
{
    auto f = readyFacts();
    f.hasControllerLink = true;
    f.allStripsNamed = true;
    f.controllerStripCount = 40;
    f.stripsText1 = "Vox";
    f.stripsText2 = "Bass";
    auto t = windowTexts (f);

    EXPECT_EQ (t.page, 1);
    EXPECT_EQ (t.headline, "Arm a track\nin Live.");
    EXPECT_EQ (t.sentence, "You'll hear yourself through its plug-ins, without the delay.");
    EXPECT_EQ (t.detail, "HALVERIN sees 40 tracks here, Vox to Bass. It can't follow a track outside them.");
    EXPECT_EQ (t.header.title, "Arm a track in Live");

    f.controllerStripCount = 8;
    t = windowTexts (f);
    EXPECT_EQ (t.detail, "HALVERIN sees 8 tracks here, Vox to Bass. It can't follow a track outside them. Add units "
                         "under Settings" +
                             juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "DAW to see more.");

    f.studioOneShowsNoStrips = true;
    f.dawName = "Studio Pro";
    f.projectWord = "song";
    EXPECT_EQ (windowTexts (f).detail, "Studio Pro hasn't shown HALVERIN any track since HALVERIN started, so it can't "
                                       "see the one you arm. Close the song in Studio Pro and open it again.");

    f = readyFacts();
    f.ability5 = false;
    EXPECT_EQ (windowTexts (f).sentence,
               "You'll hear yourself through the preset that fits its name, without the delay.");

    f.reportTrackCount = 2;
    EXPECT_EQ (windowTexts (f).header.title, "Not playing");
    f.instrumentTracks = {"Piano"};
    EXPECT_EQ (windowTexts (f).header.title, "Arm a track in Live");
}

TEST (IdlePage, LanesAndTheMonitorOff)
{
    auto f = readyFacts();
    f.lanes = {lane ("Vocal", 4)};
    auto t = windowTexts (f);
    EXPECT_EQ (t.statusLine, "Not playing yet");
    EXPECT_EQ (t.statusTone, t.notices.empty() ? 0 : 1);
    EXPECT_EQ (t.headline, "Vocal");
    EXPECT_EQ (t.stateWord, t.notices.empty() ? "Ready" : "");
    EXPECT_EQ (t.header.title, "Vocal");

    TolvenWindowFacts off;
    off.noDaw = true;
    off.isLive = false;
    off.dawName = {};
    off.interfaceName = "Scarlett 2i2";
    off.setUpDone = true;
    t = windowTexts (off);
    EXPECT_EQ (t.page, 1);
    EXPECT_EQ (t.headline, "Monitor\nis off.");
    EXPECT_EQ (t.actionButton, "Turn Monitor on");
    EXPECT_TRUE (t.actionFirst);
    EXPECT_EQ (t.header.title, "Monitor is off");
    EXPECT_TRUE (t.header.needsStart);

    off.lanes = {lane ("Vocal", 4)};
    t = windowTexts (off);
    EXPECT_EQ (t.actionButton, "Turn Monitor off");
    EXPECT_FALSE (t.actionFirst);
}

TEST (GettingReady, LoadingAndWaiting)
{
    auto f = readyFacts();
    auto l = lane ("Vocal", 1);
    l.rowCount = 4;
    l.loadedCount = 6;
    f.lanes = {l};
    auto t = windowTexts (f);
    EXPECT_EQ (t.page, 2);
    EXPECT_EQ (t.statusLine, "Getting ready");
    EXPECT_EQ (t.headline, "Vocal");
    EXPECT_FALSE (t.headlineShown);
    EXPECT_DOUBLE_EQ (t.progress, 1.0);
    EXPECT_EQ (t.header.title, "Getting ready, 4 of 4");
    EXPECT_EQ (t.sourceLane, 0);

    l.loadedCount = -1;
    l.rowCount = 3;
    f.lanes = {l};
    t = windowTexts (f);
    EXPECT_DOUBLE_EQ (t.progress, 0.0);
    EXPECT_EQ (t.header.title, "Getting ready, 0 of 3");

    l.state = 2;
    f.lanes = {l};
    t = windowTexts (f);
    EXPECT_DOUBLE_EQ (t.progress, 1.0);
    EXPECT_EQ (t.header.title, "Getting ready");

    l.state = 1;
    l.rowCount = 0;
    f.lanes = {l};
    EXPECT_EQ (windowTexts (f).detail, "Reading the Set.");
    f.microphoneAccess = 1;
    EXPECT_EQ (windowTexts (f).detail,
               "macOS asks whether HALVERIN may use the microphone. Allow it in that window, and Vocal starts.");
    f.microphoneAccess = 0;
    f.chosenDevicesFound = false;
    EXPECT_EQ (windowTexts (f).detail, "Opening Scarlett 2i2. Vocal starts once it's open.");

    f = readyFacts();
    f.lanes = {lane ("Vocal", 1), lane ("Gtr", 1)};
    t = windowTexts (f);
    EXPECT_EQ (t.headline, "Vocal");
    EXPECT_EQ (t.sourceLane, -1);
    EXPECT_TRUE (t.sourceNote.isEmpty());
}

TEST (PageHeader, ByPage)
{
    auto f = readyFacts();
    f.lanes = {lane ("Vocal", 1)};
    WindowTexts t;
    t.page = 2;
    t.headline = "Renamed";
    EXPECT_EQ (pageHeader (f, t).title, "Getting ready") << "no lane by the headline's name";

    f.noDaw = true;
    f.lanes.clear();
    t.page = 1;
    const auto idle = pageHeader (f, t);
    EXPECT_EQ (idle.title, "Monitor is off");
    EXPECT_TRUE (idle.titleIsWord);
    EXPECT_TRUE (idle.notPlaying);

    t.page = 3;
    f.lanes = {lane ("A", 3), lane ("B", 3)};
    t.delayNumber = "4.3";
    t.delayUnit = "ms";
    const auto playing = pageHeader (f, t);
    EXPECT_EQ (playing.title, "2 tracks");
    EXPECT_EQ (playing.delayNumber, "4.3");
    EXPECT_FALSE (playing.notPlaying);
}

TEST (WindowTexts, TheSetUpPageHasNoChainListNorMix)
{
    auto f = freshFacts();
    f.lanes = {lane ("Vocal", 1)};
    const auto t = windowTexts (f);
    EXPECT_EQ (t.page, 0);
    EXPECT_TRUE (t.listRows.empty());
    EXPECT_TRUE (t.mixRows.empty());
    EXPECT_FALSE (t.mixShown);
}

TEST (WindowTexts, TryItAfterTheWalk)
{
    auto f = readyFacts();
    auto l = lane ("Vocal", 1);
    l.rowCount = 2;
    f.lanes = {l};
    f.tryItRunning = true;
    auto t = windowTexts (f);

    ASSERT_EQ (t.page, 2);
    ASSERT_FALSE (t.steps.empty());
    EXPECT_EQ (t.steps.back().id, Id::TryIt);
    EXPECT_EQ (t.steps.back().number, 1);
    EXPECT_TRUE (t.steps.back().primary);
    EXPECT_EQ (t.steps.back().text, "Vocal arrived. Loading plug-ins, 0 of 2.");

    f.problemKind = 5;
    f.tryItSeconds = 30;
    f.lanes = {lane ("Vocal", 3)};
    t = windowTexts (f);
    EXPECT_EQ (t.steps.back().button, "Play anyway");
    EXPECT_FALSE (t.steps.back().primary);

    f.tryItRunning = false;
    EXPECT_TRUE (windowTexts (f).steps.empty());
}

TEST (WindowTexts, TheSameFactsGiveTheSameTexts)
{
    for (const auto& f : {freshFacts(), readyFacts()})
        EXPECT_EQ (windowTextsJson (windowTexts (f)), windowTextsJson (windowTexts (f)));

    auto f = readyFacts();
    f.lanes = {lane ("Vocal", 3), lane ("Gtr", 1)};
    EXPECT_EQ (windowTextsJson (windowTexts (f)), windowTextsJson (windowTexts (f)));
}

TEST (SetUpPage, FourStepsTheFirstAndLastDone)
{
    TolvenWindowFacts f;
    f.dawId = "logic";
    f.dawName = "Logic Pro";
    f.isLive = false;
    f.hasControllerLink = true;
    f.interfaceName = "Scarlett 2i2";

    const auto guide = [] (bool done, const juce::String& button)
    {
        SetUpStep s;
        s.id = Id::DawGuide;
        s.done = done;
        s.button = button;
        s.title = done ? "Done" : "Open";
        return s;
    };
    f.dawPageSteps = {guide (true, {}), guide (false, {}), guide (false, "Install the script"), guide (true, {})};
    f.tryItInWalk = true;

    const auto t = windowTexts (f);
    ASSERT_EQ (t.page, 0);
    ASSERT_EQ (t.steps.size(), 5u);
    std::vector<int> numbers;
    for (const auto& s : t.steps)
        numbers.push_back (s.number);
    EXPECT_EQ (numbers, (std::vector<int>{0, 1, 2, 0, 3}));
    EXPECT_FALSE (t.steps[1].primary);
    EXPECT_TRUE (t.steps[2].primary);
    EXPECT_EQ (t.steps[4].id, Id::TryIt);
    EXPECT_EQ (t.steps[4].text, "Once the steps before this one are done, arm a track in Logic Pro and sing or play.");
}

namespace
{
RowFacts device (const juce::String& name, int row)
{
    RowFacts r;
    r.name = r.dawDeviceName = name;
    r.row = row;
    r.opened = r.inCopy = true;
    return r;
}

juce::String rowsOf (const std::vector<ListRow>& rows)
{
    juce::StringArray out;
    for (const auto& r : rows)
        out.add (juce::String (r.kind) + ":" + r.title + (r.text.isEmpty() ? "" : "=" + r.text));
    return out.joinIntoString ("|");
}
} // namespace

TEST (WindowTexts, TheChainList)
{
    struct Case
    {
        const char* about;
        std::function<void (TolvenWindowFacts&)> change;
        const char* rows;
    };

    const auto one = [] (TolvenWindowFacts& f, std::vector<RowFacts> rows)
    {
        auto l = lane ("Vocal", 3);
        l.rows = std::move (rows);
        f.lanes = {l};
    };

    const Case cases[] = {
        {"one lane with nothing to list", [&] (TolvenWindowFacts& f) { one (f, {}); }, ""},
        {"two empty lanes still head their rows",
         [] (TolvenWindowFacts& f) {
             f.lanes = {lane ("Vocal", 3), lane ("Gtr", 3)};
         },
         "1:Vocal=0 devices|1:Gtr=0 devices"},
        {"one device", [&] (TolvenWindowFacts& f) { one (f, {device ("EQ Eight", 0)}); },
         "1:Vocal=1 device|0:EQ Eight"},
        {"a preset's two plug-ins, after where they come from",
         [&] (TolvenWindowFacts& f)
         {
             one (f, {device ("Comp", 0), device ("Verb", 1)});
             f.lanes[0].entryLoaded = true;
             f.lanes[0].presetKind = 2;
             f.lanes[0].presetName = "Lead";
         },
         "1:Vocal=2 plug-ins|3:Lead, chosen for this track|0:Comp|0:Verb"},
        {"the track's own plug-ins with an own effect outside",
         [&] (TolvenWindowFacts& f)
         {
             one (f, {device ("Comp", 0)});
             f.lanes[0].entryLoaded = true;
             f.lanes[0].anyOwnEffectOutside = true;
         },
         "1:Vocal=1 device|3:The track's own plug-ins|0:Comp|4:Save this chain as a preset"},
        {"a send closes the lane's rows under Returns",
         [&] (TolvenWindowFacts& f)
         {
             one (f, {device ("Comp", 0)});
             SendFacts send;
             send.name = "A-Reverb";
             f.lanes[0].sends = {send};
         },
         "1:Vocal=1 device|0:Comp|2:|1:Returns|0:A-Reverb=Not heard"},
    };

    for (const auto& c : cases)
    {
        auto f = readyFacts();
        c.change (f);
        const auto t = windowTexts (f);
        EXPECT_EQ (rowsOf (t.listRows), c.rows) << c.about;
    }
}

TEST (WindowTexts, ChainListRowsCarryTheirLane)
{
    auto f = readyFacts();
    auto a = lane ("Vocal", 3);
    a.rows = {device ("Comp", 0)};
    auto b = lane ("Gtr", 1);
    b.entryLoaded = true;
    b.anyOwnEffectOutside = true;
    b.rows = {device ("Amp", 0), device ("Cab", 1)};
    SendFacts send;
    send.name = "A-Reverb";
    b.sends = {send};
    f.lanes = {a, b};
    const auto t = windowTexts (f);

    std::vector<std::pair<int, int>> kindAndLane;
    for (const auto& r : t.listRows)
        kindAndLane.push_back ({r.kind, r.pill.laneIndex});

    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 0}, {1, 0}, {3, 1}, {0, 1},
                                                       {0, 1}, {4, 1}, {2, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ (kindAndLane, expected) << rowsOf (t.listRows);

    ASSERT_EQ (t.listRows.size(), expected.size());
    EXPECT_EQ (t.listRows[4].pill.row, 0);
    EXPECT_EQ (t.listRows[5].title, "Cab");
    EXPECT_TRUE (t.listRows[8].isSend);
    EXPECT_TRUE (t.listRows[9].isSend);
    EXPECT_EQ (t.listRows[9].pill.sendIndex, 0);
    EXPECT_EQ (t.listRows[6].action, 1);
}

namespace
{
// Echo left out for its delay, Comp left out by hand, Live's Utility not copied.
LaneFacts vocalWithNotes()
{
    auto l = lane ("Vocal", 3);
    auto echo = device ("Echo", 0);
    echo.leftOut = echo.leftOutForDelay = true;
    echo.delayMs = 12.5;
    auto comp = device ("Comp", 1);
    comp.leftOut = comp.leftOutByChoice = true;
    auto utility = device ("Utility", 2);
    utility.kind = 3;
    utility.opened = false;
    l.rows = {echo, comp, utility};
    l.entryLoaded = true;
    return l;
}
} // namespace

TEST (PlayingPage, OneLanePillsAndRowNotes)
{
    auto f = readyFacts();
    f.projectFileName = "Song.als";
    f.lanes = {vocalWithNotes()};
    SendFacts send;
    send.name = "A-Reverb";
    f.lanes[0].sends = {send};
    auto t = windowTexts (f);

    ASSERT_EQ (t.page, 3);
    ASSERT_EQ (t.chainPillList.size(), 3u);
    EXPECT_EQ (t.chainPillList[1].dawDeviceName, "Comp");
    ASSERT_EQ (t.sendPillList.size(), 1u);
    EXPECT_TRUE (t.sendPillList[0].isSend);
    EXPECT_EQ (t.sourceNote, "The track's own plug-ins");
    EXPECT_EQ (t.sourceLane, 0);

    const juce::StringArray keys{"Song.als|Vocal|slow|Echo", "Song.als|Vocal|own|Utility"};
    EXPECT_EQ (t.rowNoteKeys, keys);
    ASSERT_EQ (t.rowNotes.size(), 4u) << "delay, left out, sends, Live's own devices";
    EXPECT_TRUE (t.rowNotes[0].rowText.startsWith ("Echo would add 12.5 ms")) << t.rowNotes[0].rowText;
    EXPECT_EQ (t.rowNotes[1].rowText, "Comp is left out while you record.");
    EXPECT_EQ (t.rowNotes[3].putAwayKey, keys[1]);
    EXPECT_EQ (t.detail, t.rowNotes[0].rowText);
    EXPECT_EQ (t.header.playingCount, "0 of 3") << "left out, left out, not heard";

    // A put-away note goes, its key stays; an input effect that didn't load comes last.
    f.rowNotesPutAway = {"Song.als|Vocal|slow|Echo", "song.als|vocal|own|utility"};
    f.inputEffects.active = true;
    InputEffectFacts tuner;
    tuner.name = "Tuner";
    tuner.didNotLoad = true;
    f.inputEffects.effects = {tuner};
    t = windowTexts (f);
    EXPECT_EQ (t.rowNoteKeys, keys);
    ASSERT_EQ (t.rowNotes.size(), 4u);
    EXPECT_EQ (t.detail, "Comp is left out while you record.");
    EXPECT_EQ (t.rowNotes[2].putAwayKey, keys[1]) << "the key is matched case by case";
    EXPECT_EQ (t.rowNotes[3].kind, 2);
    EXPECT_EQ (t.rowNotes[3].summary, "Tuner didn't load");

    // Without a project file the keys begin with the DAW's name.
    f.projectFileName = {};
    t = windowTexts (f);
    EXPECT_EQ (t.laneKeys, juce::StringArray ("Live|Vocal|"));
    EXPECT_EQ (t.rowNoteKeys[0], "Live|Vocal|slow|Echo");
}

TEST (PlayingPage, SeveralLanesCountTheirPlugIns)
{
    struct Case
    {
        const char* about;
        std::function<void (LaneFacts&)> change;
        const char* status;
    };

    const auto leftOut = [] (RowFacts r)
    {
        r.leftOut = true;
        return r;
    };
    const auto closed = [] (RowFacts r)
    {
        r.opened = false;
        return r;
    };

    const Case cases[] = {
        {"no row", [] (LaneFacts&) {}, "No plug-ins"},
        {"one playing", [&] (LaneFacts& l) { l.rows = {device ("Comp", 0)}; }, "1 plug-in"},
        {"two playing",
         [&] (LaneFacts& l) {
             l.rows = {device ("Comp", 0), device ("Verb", 1)};
         },
         "2 plug-ins"},
        {"one of two left out",
         [&] (LaneFacts& l) {
             l.rows = {device ("Comp", 0), leftOut (device ("Verb", 1))};
         },
         "1 of 2 plug-ins"},
        {"a row not opened isn't counted",
         [&] (LaneFacts& l) {
             l.rows = {device ("Comp", 0), closed (device ("Utility", 1))};
         },
         "1 plug-in"},
        {"all left out", [&] (LaneFacts& l) { l.rows = {leftOut (device ("Comp", 0))}; }, "0 of 1 plug-in"},
        {"waiting with an unknown count",
         [] (LaneFacts& l)
         {
             l.state = 1;
             l.rowCount = 3;
             l.loadedCount = -1;
         },
         "Getting ready, 0 of 3"},
        {"waiting, two loaded",
         [] (LaneFacts& l)
         {
             l.state = 1;
             l.rowCount = 3;
             l.loadedCount = 2;
         },
         "Getting ready, 2 of 3"},
    };

    for (const auto& c : cases)
    {
        auto f = readyFacts();
        auto l = lane ("Keys", 3);
        c.change (l);
        f.lanes = {lane ("Vocal", 3), l};
        const auto t = windowTexts (f);
        ASSERT_EQ (t.laneLines.size(), 2u);
        EXPECT_EQ (t.laneLines[1].status, c.status) << c.about;
        EXPECT_TRUE (t.chainPillList.empty()) << "several lanes show their rows in the chain list";
        EXPECT_TRUE (t.sourceNote.isEmpty());
    }
}

TEST (PageHeader, PlayingCountOverEveryLane)
{
    auto f = readyFacts();
    auto a = lane ("Vocal", 3);
    auto off = device ("Verb", 2);
    off.leftOut = off.leftOutByChoice = true;
    a.rows = {device ("Comp", 0), device ("EQ", 1), off};
    auto b = lane ("Keys", 3);
    b.rows = {device ("Piano", 0)};
    f.lanes = {a, b};

    const auto t = windowTexts (f);
    EXPECT_EQ (t.header.title, "2 tracks");
    EXPECT_EQ (t.header.playingCount, "3 of 4");

    // The words don't matter, only the states: the same count under another DAW.
    f.dawId = "reaper";
    f.dawName = "REAPER";
    f.isLive = false;
    EXPECT_EQ (pageHeader (f, t).playingCount, "3 of 4");
}

TEST (GettingReady, PillsSourceAndLoadingWords)
{
    struct Case
    {
        int state;
        int rowCount;
        int loadedCount;
        const char* detail;
        double progress;
    };

    const Case cases[] = {
        {1, 4, 6, "4 of 4 plug-ins. It starts when every plug-in has loaded.", 1.0},
        {1, 4, 1, "1 of 4 plug-ins. It starts when every plug-in has loaded.", 0.25},
        {1, 1, 0, "0 of 1 plug-in. It starts when the plug-in has loaded.", 0.0},
        {1, 3, -1, "0 of 3 plug-ins. It starts when every plug-in has loaded.", 0.0},
        {2, 1, 1, "1 of 1 plug-in. Starting.", 1.0},
        {2, 3, 0, "3 of 3 plug-ins. Starting.", 1.0},
        {2, 0, 0, "Starting.", 1.0},
        {1, -2, 0, "Reading the Set.", 0.0},
    };

    for (const auto& c : cases)
    {
        auto f = readyFacts();
        auto l = lane ("Vocal", c.state);
        l.rowCount = c.rowCount;
        l.loadedCount = c.loadedCount;
        f.lanes = {l};
        const auto t = windowTexts (f);
        ASSERT_EQ (t.page, 2);
        EXPECT_EQ (t.detail, c.detail) << c.state << " " << c.rowCount << " " << c.loadedCount;
        EXPECT_DOUBLE_EQ (t.progress, c.progress) << c.detail;
    }

    auto f = readyFacts();
    auto l = lane ("Vocal", 2);
    l.rowCount = 1;
    f.microphoneAccess = 3;
    f.lanes = {l};
    EXPECT_EQ (windowTexts (f).detail,
               "macOS doesn't let HALVERIN use the microphone. Allow HALVERIN in System Settings" +
                   juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "Privacy & Security" +
                   juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "Microphone.");

    // The lane's pills and where its chain comes from, the second lane's pills carrying its index.
    f = readyFacts();
    l = lane ("Vocal", 1);
    l.rowCount = 2;
    l.entryLoaded = true;
    l.presetKind = 1;
    l.presetName = "Vox";
    l.rows = {device ("Comp", 0), device ("Verb", 1)};
    SendFacts send;
    send.name = "A-Reverb";
    l.sends = {send};
    f.lanes = {l};
    auto t = windowTexts (f);
    ASSERT_EQ (t.chainPillList.size(), 2u);
    EXPECT_EQ (t.sendPillList.size(), 1u);
    EXPECT_EQ (t.sourceNote, "Vox, from the track's name");
    EXPECT_EQ (t.sourceLane, 0);

    f.lanes = {lane ("Keys", 4), l};
    t = windowTexts (f);
    EXPECT_EQ (t.headline, "Vocal");
    ASSERT_EQ (t.chainPillList.size(), 2u);
    EXPECT_EQ (t.chainPillList[0].laneIndex, 1);
    EXPECT_TRUE (t.sourceNote.isEmpty()) << "two lanes: no source note";
}

TEST (WindowTexts, RowNotesFollowTheDropoutNotice)
{
    const auto note = [] (const juce::String& summary, const juce::String& rowText, const juce::String& pageText)
    {
        RowNote n;
        n.summary = summary;
        n.rowText = rowText;
        n.pageText = pageText;
        return n;
    };

    WindowTexts t;
    Notice dropout;
    dropout.id = 75;
    t.notices = {dropout};
    t.rowNotes = {note ("Echo is left out", "Echo row", "Echo page"), note ("Empty", {}, {}),
                  note ("Utility isn't heard here", {}, "Utility page")};
    t.rowNotes[0].turnOnAll = "Turn it on";
    t.rowNotes[0].rows = {3};
    t.rowNotes[0].laneIndex = 1;
    t.rowNotes[0].putAwayKey = "k|slow|Echo";
    t.rowNotes[2].putAwayKey = "k|own|Utility";
    addRowNoteNotices (t);

    ASSERT_EQ (t.notices.size(), 3u);
    EXPECT_EQ (t.moreNotices, "and 2 more");
    const auto& echo = t.notices[1];
    EXPECT_EQ (echo.id, 76);
    EXPECT_TRUE (echo.minor);
    EXPECT_EQ (echo.title, "Echo is left out");
    EXPECT_EQ (echo.text, "Echo row");
    EXPECT_EQ (echo.action, 21);
    EXPECT_EQ (echo.button, "Turn it on");
    EXPECT_EQ (echo.track, 1);
    EXPECT_EQ (echo.rows, (std::vector<int32_t>{3}));
    EXPECT_TRUE (echo.canPutAway);
    EXPECT_EQ (echo.putAwayKey, "k|slow|Echo");
    const auto& utility = t.notices[2];
    EXPECT_EQ (utility.text, "Utility page") << "the page's words when the row has none";
    EXPECT_EQ (utility.action, 6);
    EXPECT_EQ (utility.button, "Got it");

    // After a notice in the middle of the list, before the ones that follow it.
    Notice first, last;
    first.id = 48;
    last.id = 49;
    t.notices = {first, dropout, last};
    t.moreNotices = "and 2 more";
    addRowNoteNotices (t);
    std::vector<int32_t> ids;
    for (const auto& n : t.notices)
        ids.push_back (n.id);
    EXPECT_EQ (ids, (std::vector<int32_t>{48, 75, 76, 76, 49}));
    EXPECT_EQ (t.notices[2].title, "Echo is left out");
    EXPECT_EQ (t.moreNotices, "and 4 more");

    // A "Turn it on" without rows and without a key: no button at all.
    t.notices = {dropout};
    t.moreNotices = {};
    t.rowNotes = {note ("Comp is left out", "Comp row", {})};
    t.rowNotes[0].turnOnAll = "Turn it on";
    addRowNoteNotices (t);
    ASSERT_EQ (t.notices.size(), 2u);
    EXPECT_EQ (t.notices[1].action, 0);
    EXPECT_TRUE (t.notices[1].button.isEmpty());
    EXPECT_FALSE (t.notices[1].canPutAway);

    // No dropout notice: the notes stay notes.
    t.notices = {first};
    t.moreNotices = {};
    addRowNoteNotices (t);
    EXPECT_EQ (t.notices.size(), 1u);
    EXPECT_TRUE (t.moreNotices.isEmpty());
}

TEST (WindowTexts, ADropoutBringsTheLanesRowNotes)
{
    auto f = readyFacts();
    f.lanes = {vocalWithNotes()};
    auto t = windowTexts (f);
    ASSERT_EQ (t.rowNotes.size(), 3u);
    for (const auto& n : t.notices)
        EXPECT_NE (n.id, 76) << n.text;

    f.dropoutCount = 3;
    f.suggestedBuffer = 128;
    t = windowTexts (f);
    const auto at = std::find_if (t.notices.begin(), t.notices.end(), [] (const Notice& n) { return n.id == 75; });
    ASSERT_NE (at, t.notices.end());
    const auto i = (size_t)(at - t.notices.begin());
    ASSERT_GE (t.notices.size(), i + 4);

    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ (t.notices[i + 1 + k].id, 76);
        EXPECT_EQ (t.notices[i + 1 + k].text, t.rowNotes[k].rowText);
    }

    EXPECT_EQ (t.notices[i + 2].button, "Turn it on") << "Comp, left out by hand";
    EXPECT_EQ (t.notices[i + 2].rows, (std::vector<int32_t>{1}));
    EXPECT_EQ (t.notices[i + 3].button, "Got it") << "Live's Utility";
    EXPECT_EQ (t.moreNotices, "and " + juce::String ((int)t.notices.size() - 1) + " more");
    EXPECT_EQ (t.header.firstNotice, t.notices.front().text);
}

// Without a notice the card shows the tab's note: each row note is one, on its own tab, and its
// Turn it on names the rows it switches.
TEST (WindowTexts, EachRowNoteIsTheNoteOfItsTabWithTheRowsItsButtonSwitches)
{
    auto f = readyFacts();
    f.lanes = {vocalWithNotes()};
    SendFacts send;
    send.name = "A-Reverb";
    f.lanes[0].sends = {send};
    auto t = windowTexts (f);
    ASSERT_EQ (t.rowNotes.size(), 4u);
    ASSERT_EQ (t.tabNotes.size(), t.rowNotes.size());

    struct Expected
    {
        int tab;
        const char* button;
        std::vector<int32_t> rows;
    };
    const Expected expected[] = {{0, "Turn it on", {0}}, // Echo, for its delay
                                 {0, "Turn it on", {1}}, // Comp, by hand
                                 {1, "", {}},            // the send Live plays alone
                                 {0, "", {}}};           // Live's own Utility
    for (size_t k = 0; k < t.tabNotes.size(); ++k)
    {
        const auto& tab = t.tabNotes[k];
        const auto& note = t.rowNotes[k];
        EXPECT_EQ (tab.tab, expected[k].tab) << note.rowText;
        EXPECT_EQ (tab.title, note.summary);
        EXPECT_EQ (tab.text, note.rowText);
        EXPECT_EQ (tab.button, expected[k].button) << note.rowText;
        EXPECT_EQ (tab.numbers, expected[k].rows) << note.rowText;
        EXPECT_EQ (tab.number, 0);
        EXPECT_EQ (tab.key, note.putAwayKey);
    }

    // Two rows left out by hand: one note whose button turns both on.
    f.lanes[0].rows[0].leftOutForDelay = false;
    f.lanes[0].rows[0].leftOutByChoice = true;
    f.lanes[0].sends.clear();
    t = windowTexts (f);
    ASSERT_FALSE (t.tabNotes.empty());
    EXPECT_EQ (t.tabNotes[0].text, "Echo and Comp are left out while you record.");
    EXPECT_EQ (t.tabNotes[0].button, "Turn them on");
    EXPECT_EQ (t.tabNotes[0].numbers, (std::vector<int32_t>{0, 1}));
}

TEST (WindowTexts, PillsNamedInTheFirstWords)
{
    auto f = readyFacts();
    auto l = lane ("Vocal", 3);
    auto echo = device ("Echo", 0);
    echo.leftOut = echo.leftOutByChoice = true;
    auto ech = device ("Ech", 1);
    ech.leftOut = ech.leftOutByChoice = true;
    auto gate = device ("Gate", 2);
    gate.leftOut = gate.offInDaw = true; // off in the DAW: no note names it
    l.rows = {echo, ech, device ("Ec", 3), gate};
    f.lanes = {l};
    auto t = windowTexts (f);

    const auto first = t.notices.empty() ? t.detail : t.notices.front().text;
    ASSERT_TRUE (first.contains ("Echo")) << first;
    ASSERT_EQ (t.chainPillList.size(), 4u);
    EXPECT_TRUE (t.chainPillList[0].inFirstNotice);
    EXPECT_TRUE (t.chainPillList[1].inFirstNotice) << "inside a longer word is still named";
    EXPECT_FALSE (t.chainPillList[2].inFirstNotice) << "a device that plays";
    ASSERT_FALSE (first.contains ("Gate")) << first;
    EXPECT_FALSE (t.chainPillList[3].inFirstNotice) << "left out but not named";
}
