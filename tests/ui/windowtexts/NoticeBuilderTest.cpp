/*
 * Hands hand-built facts to windowNotice and checks which notices come back, in what order and
 * with which text, button and title. The tests start from quietFacts, which gives an empty list,
 * and change a few fields, so a notice in the result comes from those fields. Where one notice
 * should silence another, the facts for both are set, and the silenced one is counted or the whole
 * list is compared.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{

// Sets off many notices at once, for the order test and the repeat test. A field added here that
// raises a notice also changes the expected list in EveryBlockInItsOrder.
TolvenWindowFacts everyBlockFires()
{
    auto f = quietFacts();
    f.quitHeldTracks = {"Vocal"};
    f.quitHeldDaw = "Live";

    auto stopped = laneNamed ("Vocal", 4);
    stopped.statusText = "Vocal stopped.";
    auto guitar = laneNamed ("Guitar");
    guitar.pluginsNotReadText = "HALVERIN couldn't read the plug-ins of Guitar.";
    f.lanes = {stopped, guitar};

    // Kind 5 needs a lane: without one it gives nothing, as NoLanesNoSessionProblem checks. With
    // one it becomes notice 6 and shows sessionNotice word for word.
    f.problemKind = 5;
    f.sessionNotice = "Your speakers can feed back into the microphone.";
    f.driverProblem = 6;
    f.driverLinkFlag = true;
    f.clippingTracks = {"Vocal"};
    f.limiterActive = true;
    f.dropoutCount = 2;
    f.suggestedBuffer = 256;
    f.processDawId = "reaper";
    f.processDawName = "REAPER";
    f.otherDawIds = {"bitwig"};
    f.otherDawNames = {"Bitwig Studio"};
    f.dawClosing = true;
    f.controllerShowsValues = true;
    f.reportNote = "Live reports no armed track.";
    f.inputChecks = {"Guitar listens to input 9, which your interface doesn't have."};
    f.tooManyArmed = true;
    f.reportTrackCount = 6;
    f.pluginGoneName = "EQ Eight";
    f.compareEnd = 2;
    f.compareTrack = "Guitar";
    f.muteFailedTrack = "Bass";
    f.monitorsNotRestored = {"Keys"};
    f.headphonesFound = "AirPods";
    f.followsNowName = "REAPER";
    f.quitDriverUser = "REAPER";
    f.unreadableFiles = {"tolven-window.json"};
    f.unsavedWhat = {"your presets"};
    f.update.known = true;
    f.update.kind = quorlin::updates::UpdateStatus::installerReady;
    f.update.version = "1.4.0";

    // State 6 is a take that didn't print. Its notice 53 goes to the front of the list, right
    // behind the quit question 64.
    WindowTakeFact failed;
    failed.name = "take-1";
    failed.state = 6;
    failed.message = "Take 1 didn't print.";
    failed.shown = true;
    f.takes = {failed};
    return f;
}

} // namespace

TEST (NoticeBuilder, QuietFactsGiveNoNotice)
{
    EXPECT_TRUE (windowNotice (quietFacts()).empty());
}

TEST (NoticeBuilder, EveryBlockInItsOrder)
{
    // Neither number nor weight sorts this list: 12 stands on both sides of 11, and the minor 59
    // comes before 62, which needs action.
    const std::vector<int> expected{64, 53, 6,  31, 69, 48, 49, 75, 32, 58, 73, 12, 11, 12,
                                    39, 13, 14, 22, 33, 27, 46, 66, 59, 62, 43, 44, 51};
    EXPECT_EQ (idsOf (windowNotice (everyBlockFires())), expected);
}

TEST (NoticeBuilder, SameFactsSameList)
{
    const auto f = everyBlockFires();
    const auto a = windowNotice (f);
    const auto b = windowNotice (f);
    // This has to stop the test, because the loop reads b at the indexes of a and would run past
    // its end if b were shorter.
    ASSERT_EQ (a.size(), b.size());

    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ (a[i].text, b[i].text);
}

TEST (NoticeBuilder, InterfaceBackSkipsTheDriverAndNotOpenBlocks)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal"), laneNamed ("Bass")};
    // The fields below would call for the driver and not-open notices as well. driverProblem 6
    // gives 31 in everyBlockFires, so its absence here comes from the returned interface.
    f.deviceBackName = "Scarlett 2i2";
    f.driverProblem = 6;
    f.viaDriver = true;
    f.linkState = 1;
    f.dawRunning = false;
    f.dawNotRunning = true;
    f.driverLinkFlag = true;

    const auto list = windowNotice (f);
    EXPECT_EQ (countId (list, 31), 0);
    EXPECT_EQ (countId (list, 30), 0);
    ASSERT_NE (findId (list, 3), nullptr);
    EXPECT_EQ (findId (list, 3)->text, "Scarlett 2i2 is back, so HALVERIN plays Vocal and Bass again.");
    EXPECT_TRUE (findId (list, 3)->minor);
    EXPECT_EQ (findId (list, 3)->title, "Scarlett 2i2 is back");
    EXPECT_NE (findId (list, 69), nullptr) << "block 6 still runs";
}

TEST (NoticeBuilder, DriverConditionSkipsNotOpenEvenWithAKnownInterface)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.viaDriver = true;
    f.linkState = 1;
    f.dawName = "Studio One";
    f.dawId = "studio-one";
    f.isLive = false;
    f.driverProblem = 1;
    f.interfaceName = "UMC204HD";

    const auto list = windowNotice (f);
    ASSERT_NE (findId (list, 31), nullptr);
    EXPECT_EQ (findId (list, 31)->text,
               "Studio One can open HALVERIN now. Choose HALVERIN again in Studio One's audio settings.");
    EXPECT_EQ (countId (list, 30), 0);
    // Notice 10 may still appear for another reason; just the title that says the DAW isn't open
    // is ruled out.
    EXPECT_FALSE (findId (list, 10) != nullptr && findId (list, 10)->title == "Studio One isn't open");
}

TEST (NoticeBuilder, NotOpenClosingAndNoDawSkipTheLinkBlock)
{
    // Not open, from block 5: the link block would say the same again.
    auto notOpen = quietFacts();
    notOpen.lanes = {laneNamed ("Vocal")};
    notOpen.viaDriver = true;
    // Link state 4 alone gives notice 9, as ShortTexts shows. A list of just 10 therefore proves
    // that the link block was skipped.
    notOpen.linkState = 4;
    notOpen.dawRunning = false;
    auto list = windowNotice (notOpen);
    EXPECT_EQ (idsOf (list), std::vector<int> ({10}));
    EXPECT_EQ (list[0].title, "Live isn't open");

    // The DAW closed and another is followed next.
    auto closing = quietFacts();
    closing.linkState = 4;
    closing.processNote = "REAPER";
    closing.dawNotRunning = true;
    closing.processDawId = "reaper";
    closing.processDawName = "REAPER";
    list = windowNotice (closing);
    EXPECT_EQ (idsOf (list), std::vector<int> ({74})) << "74 suppresses 32 and the link block";
    EXPECT_EQ (list[0].text, "Live closed. HALVERIN follows REAPER in a moment.");
    EXPECT_EQ (list[0].title, "Live closed");

    // With noDaw set, link state 4 doesn't give 9 either.
    auto none = quietFacts();
    none.noDaw = true;
    none.linkState = 4;
    EXPECT_TRUE (windowNotice (none).empty());
}

TEST (NoticeBuilder, NoLanesNoSessionProblem)
{
    for (int kind : {1, 3, 4, 5, 6, 7})
    {
        auto f = quietFacts();
        f.problemKind = kind;
        f.sessionNotice = "Something stopped.";
        EXPECT_TRUE (windowNotice (f).empty()) << kind;
    }

    auto f = quietFacts();
    f.problemKind = 3;
    // Two cases give notice 1 even without a lane: no interface found, with the text of
    // noDriverText, and an interface without a name. The name has to be cleared because quietFacts
    // sets one.
    f.noInterfaceFound = true;
    EXPECT_EQ (onlyNotice (f, 1).text, noDriverText());

    f.noInterfaceFound = false;
    f.interfaceName = {};
    EXPECT_EQ (onlyNotice (f, 1).action, 4) << "an unknown interface while connected";
}

TEST (NoticeBuilder, QuitQuestion)
{
    EXPECT_EQ (mutedTracksText ({}, "Live"), "");
    EXPECT_EQ (mutedTracksText ({"Vocal"}, "Live"),
               "Vocal is muted in Live. HALVERIN muted it earlier while it played it, and it can't unmute it safely "
               "now. Unmute it in Live after HALVERIN quits.");
    // Two names switch the verb and the pronouns to the plural, and an empty DAW name becomes
    // "your DAW".
    EXPECT_EQ (mutedTracksText ({"Vocal", "Bass"}, ""),
               "Vocal and Bass are muted in your DAW. HALVERIN muted them earlier while it played them, and it can't "
               "unmute them safely now. Unmute them in your DAW after HALVERIN quits.");

    auto f = quietFacts();
    f.quitHeldTracks = {"Vocal"};
    const auto quit = onlyNotice (f, 64);
    // There are two buttons: Quit carries action 1, and Cancel is the put-away button under
    // another label. Track -1 means that the notice belongs to no lane.
    EXPECT_EQ (quit.action, 1);
    EXPECT_EQ (quit.button, "Quit");
    EXPECT_TRUE (quit.canPutAway);
    EXPECT_EQ (quit.putAwayLabel, "Cancel");
    EXPECT_EQ (quit.title, "Quit HALVERIN?");
    EXPECT_EQ (quit.track, -1);
}

TEST (NoticeBuilder, AudioProblemTable)
{
    // bothWays chooses between "interface" and "input and output" in the text of kind 2, and live
    // between "doesn't know" and "can't tell which one Live uses".
    struct Case
    {
        int problem;
        bool live, bothWays;
        int id, action;
        juce::String text;
    };

    // Ids don't equal kinds: 1 gives 0, 2 gives 1, and 5, 6 and 7 give 6, 7 and 8. Kinds 3 and 4
    // have their own tests below.
    const Case cases[] = {
        {1, true, true, 0, 3,
         juce::String (juce::CharPointer_UTF8 (
             "macOS doesn't let HALVERIN use the microphone, so nothing plays here. Press Open System Settings, allow "
             "HALVERIN under Privacy & Security \xe2\x80\xba Microphone, then arm the track again."))},
        {2, false, true, 1, 4,
         "HALVERIN doesn't know which interface to use, so nothing plays yet. Press Open Settings and choose yours."},
        {2, false, false, 1, 4,
         "HALVERIN doesn't know which input and output to use, so nothing plays yet. Press Open Settings and choose "
         "them."},
        {2, true, true, 1, 4,
         "HALVERIN can't tell which interface Live uses, so nothing plays yet. Press Open Settings and choose yours."},
        {2, true, false, 1, 4,
         "HALVERIN can't tell which input and output Live uses, so nothing plays yet. Press Open Settings and choose "
         "them."},
        {5, true, true, 6, 5, "Feedback."},
        {6, true, true, 7, 5, "Lag."},
        {7, true, true, 8, 0, "Other."},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.lanes = {laneNamed ("Vocal")};
        f.problemKind = c.problem;
        f.isLive = c.live;
        f.anyDeviceBothWays = c.bothWays;
        f.interfaceName = "Scarlett";
        // Kinds 5, 6 and 7 pass the session sentence on unchanged. Kinds 1 and 2 have texts of
        // their own, so "Other." must not show up there.
        f.sessionNotice = c.problem == 5 ? "Feedback." : c.problem == 6 ? "Lag." : "Other.";
        const auto n = onlyNotice (f, c.id);
        EXPECT_EQ (n.text, c.text) << c.problem;
        EXPECT_EQ (n.action, c.action) << c.problem;
        EXPECT_EQ (n.button.isEmpty(), c.action == 0) << c.problem;
    }
}

TEST (NoticeBuilder, SampleRatesWithAndWithoutButton)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.problemKind = 4;
    f.sessionNotice = "Live runs at 44.1 kHz and your interface at 48 kHz.";
    // Without a button label the notice repeats the session sentence and offers no action. Once
    // sampleRateButton is set, sampleRateText replaces that sentence and action 19 comes with the
    // label.
    auto n = onlyNotice (f, 5);
    EXPECT_EQ (n.text, f.sessionNotice);
    EXPECT_EQ (n.action, 0);

    f.sampleRateButton = "Use 48 kHz";
    f.sampleRateText = "Both run at 48 kHz when you press Use 48 kHz.";
    n = onlyNotice (f, 5);
    EXPECT_EQ (n.text, f.sampleRateText);
    EXPECT_EQ (n.action, 19);
    EXPECT_EQ (n.button, "Use 48 kHz");
}

TEST (NoticeBuilder, InterfaceStoppedCutsTheProblemSentence)
{
    // The notice opens with the name of what stopped, but the session gives a whole sentence, so
    // its ending is cut off: "iRig isn't connected." leaves "iRig". A sentence without a known
    // ending is used whole, as the last row shows.
    struct Case
    {
        juce::String notice;
        juce::String who;
    };

    const Case cases[] = {
        {"Scarlett and iRig aren't connected any more.", "Scarlett and iRig"},
        {"iRig isn't connected.", "iRig"},
        {"Scarlett stopped.", "Scarlett"},
        {"Nothing to cut here", "Nothing to cut here"},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.lanes = {laneNamed ("Vocal")};
        f.problemKind = 3;
        f.inputDeviceName = "iRig";
        f.interfaceName = "Scarlett";
        f.sessionNotice = c.notice;
        f.resumesWhenBack = true;
        EXPECT_EQ (onlyNotice (f, 2).text,
                   c.who + " stopped or was unplugged, so nothing plays here. HALVERIN plays again when it's back.");
    }

    // No separate input device is set now, and the name comes from interfaceName: "Scarlett 2i2",
    // not the "Scarlett" of the sentence. Without resumesWhenBack the text asks for the track to
    // be armed again instead of promising to resume.
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.problemKind = 3;
    f.sessionNotice = "Scarlett stopped.";
    EXPECT_EQ (onlyNotice (f, 2).text, "Scarlett 2i2 stopped or was unplugged, so nothing plays here. Check its "
                                       "connection, then arm the track again.");
}

TEST (NoticeBuilder, LogicDisarmBeatsDeviceBack)
{
    auto f = quietFacts();
    auto first = laneNamed ("Vox");
    auto second = laneNamed ("Lead Vox");
    // This id is "mc:" and the track name in lower case, so the lane matches "Vox" although its
    // own name is "Lead". The first lane matches by name, so a text naming Lead Vox shows that the
    // search doesn't stop there.
    second.trackRef.id = "mc:vox";
    second.trackRef.name = "Lead";
    f.lanes = {first, second};
    f.logicDisarmedTrack = "Vox";
    f.interfaceName = "Apollo";
    // A returned interface alone would give notice 3; the disarmed track turns it into 4.
    f.deviceBackName = "Apollo";

    const auto list = windowNotice (f);
    EXPECT_EQ (countId (list, 3), 0);
    ASSERT_NE (findId (list, 4), nullptr);
    EXPECT_EQ (findId (list, 4)->text,
               juce::String (juce::CharPointer_UTF8 (
                   "Apollo is back, and Lead Vox still plays here. Logic sometimes disarms a track when its interface "
                   "goes. If Lead Vox's R is off in Logic, close the project and open it again with File \xe2\x80\xba "
                   "Open Recent.")))
        << "the last matching lane, here by its controller id";
    EXPECT_EQ (findId (list, 4)->title, "Apollo is back");
}
