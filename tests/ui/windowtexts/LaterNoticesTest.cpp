#include "app/base/SettingsFileStore.h"
#include "tests/ui/windowtexts/NoticeFixtures.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "updates/UpdateWords.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
}

// Plug-ins, the input and compare.

TEST (LaterNotices, PluginGoneFromTheTrack)
{
    auto f = quietFacts();
    f.pluginGoneName = "EQ Eight";
    EXPECT_EQ (onlyNotice (f, 22).text,
               "Live has no EQ Eight on the track any more, so it can't show it, and you still "
               "hear it here. Save the Set in Live to take it out here too.");
}

TEST (LaterNotices, StandInMarkersInTheirFixedOrder)
{
    struct Case
    {
        juce::String text;
        juce::String title;
        int action;
    };

    const Case cases[] = {
        {"Pro-Q isn't ready yet, so Pro-R wasn't added.", "Pro-R isn't in the chain", 6},
        {"Pro-Q isn't ready yet, so Pro-R wasn't put in place.", "Pro-R isn't in the chain", 6},
        {"Pro-Q isn't ready yet, so Pro-R wasn't added to it. Pro-S didn't replace EQ.",
         "Pro-R wasn't added to it. Pro-S isn't in the chain", 6},
        {"Pro-Q isn't ready yet, so Pro-R wasn't added to it.", "Pro-R isn't in the chain", 6},
        {"Pro-Q isn't ready yet, so nothing changed.", "Your plug-in didn't open", 0},
        {"Pro-R wasn't added.", "Your plug-in didn't open", 0},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.standInProblemText = c.text;
        const auto n = onlyNotice (f, 23);
        EXPECT_EQ (n.text, c.text);
        EXPECT_EQ (n.title, c.title) << c.text;
        EXPECT_EQ (n.action, c.action) << c.text;
        EXPECT_EQ (n.button, c.action == 6 ? "Got it" : "") << c.text;
    }
}

TEST (LaterNotices, ChainMessagesInOrder)
{
    auto f = quietFacts();
    f.chainMessages = {{"Vocal", "Glue Compressor", "Pro-C"}, {"Bass", "Saturator", "Decapitator"}};
    const auto list = windowNotice (f);
    ASSERT_EQ (countId (list, 35), 2);
    EXPECT_EQ (list[0].text,
               "Glue Compressor is gone from Vocal in the saved Set, so your Pro-C no longer plays in its "
               "place. To hear your Pro-C again, replace a row with it or add it.");
    EXPECT_TRUE (list[1].text.startsWith ("Saturator is gone from Bass"));
    EXPECT_EQ (list[1].action, 6);
}

TEST (LaterNotices, LowInput)
{
    auto f = quietFacts();
    f.lowInputName = "Vocal";
    f.lanes = {laneNamed ("Vocal")};
    auto n = onlyNotice (f, 50);
    EXPECT_EQ (n.text, "Your input is very low. Turn the gain up on your interface.");
    EXPECT_TRUE (n.minor);

    f.lanes.push_back (laneNamed ("Bass"));
    EXPECT_EQ (onlyNotice (f, 50).text, "The input of Vocal is very low. Turn its gain up on your interface.");
}

TEST (LaterNotices, CompareEndedAndComparing)
{
    auto f = quietFacts();
    f.compareEnd = 2;
    f.compareTrack = "Vocal";
    auto n = onlyNotice (f, 33);
    EXPECT_EQ (n.text,
               "Live didn't turn on the Monitor of Vocal, so you hear HALVERIN again. Press Try again to compare "
               "once more.");
    EXPECT_EQ (n.action, 15);

    f.comparing = true;
    EXPECT_EQ (countId (windowNotice (f), 33), 0) << "not while compare is still on";

    f.compareHintDone = false;
    f.dawName = "Pro Tools";
    n = onlyNotice (f, 34);
    EXPECT_EQ (n.text, "HALVERIN is off. To hear your tracks through Pro Tools' own chain, turn on their input "
                       "monitoring there. Turn it off again before you switch back.");
    EXPECT_TRUE (n.minor);
    EXPECT_EQ (n.title, "Comparing with Pro Tools");

    f.lanes = {laneNamed ("Vocal"), laneNamed ("Bass", 1)};
    EXPECT_TRUE (
        onlyNotice (f, 34).text.startsWith ("HALVERIN is off. To hear Vocal through Pro Tools' own chain, turn "
                                            "on its input"));
}

TEST (LaterNotices, HearYourselfTwice)
{
    auto f = quietFacts();
    f.monitoringHintDone = false;
    f.ability6 = true;
    f.lanes = {laneNamed ("Vocal"), laneNamed ("Bass")};
    EXPECT_EQ (countId (windowNotice (f), 24), 0) << "ability 6 with no tracks named";

    f.hearTwiceTracks = {"Bass"};
    EXPECT_EQ (onlyNotice (f, 24).text, "If your DAW plays the input of Bass too, you hear yourself twice. Turn its "
                                        "input monitoring off in your DAW.");

    f.ability6 = false;
    f.hasControllerLink = true;
    f.dawName = "Logic Pro";
    f.hearTwiceAdvice = "turn off Software Monitoring";
    f.mutedTrackNote = "HALVERIN mutes the track meanwhile.";
    EXPECT_EQ (onlyNotice (f, 24).text,
               "If Logic Pro plays the input of Vocal too, you hear yourself twice. In Logic Pro, turn off Software "
               "Monitoring. HALVERIN mutes the track meanwhile.");
}

// Muting and monitoring in the DAW.

TEST (MuteNotices, FailedMuteAndUnmute)
{
    auto f = quietFacts();
    f.dawName = "Logic Pro";
    f.muteFailedTrack = "Vocal";
    f.muteFailedUnmute = true;
    f.lanes = {laneNamed ("Vocal")};
    auto n = onlyNotice (f, 27);
    EXPECT_TRUE (n.text.endsWith (" Unmute Vocal in Logic Pro after HALVERIN quits, if it's still muted.")) << n.text;
    EXPECT_EQ (n.title, "Check the Mute in Logic Pro");

    f.lanes.clear();
    EXPECT_TRUE (onlyNotice (f, 27).text.endsWith (" Unmute Vocal in Logic Pro if it's still muted."));

    f.muteFailedNote =
        "An old HALVERIN controller is still set up in Logic Pro. Remove it in the Control Surfaces setup.";
    EXPECT_EQ (onlyNotice (f, 27).text,
               "Logic Pro didn't unmute Vocal when HALVERIN pressed its Mute. If it's still muted there, unmute it in "
               "Logic Pro. An old HALVERIN controller is still set up: remove it in the Control Surfaces setup. "
               "HALVERIN mutes tracks again once Logic Pro is open again.");

    f.muteFailedUnmute = false;
    f.muteFailedNote = "The track is frozen.";
    EXPECT_EQ (onlyNotice (f, 27).text, "Logic Pro didn't mute Vocal when HALVERIN pressed its Mute, so HALVERIN stops "
                                        "muting tracks there. The track is frozen. Until then, mute Vocal yourself.");
}

TEST (MuteNotices, UnsteadyTrackOnlyWithoutAFailedMute)
{
    auto f = quietFacts();
    f.unsteadyTrack = "vocal";
    f.dawId = "reaper";
    f.dawName = "REAPER";
    EXPECT_TRUE (onlyNotice (f, 27).text.startsWith ("vocal kept changing in REAPER while HALVERIN turned its "
                                                     "monitoring off"));

    f.dawId = "logic";
    f.armChanged = true;
    EXPECT_TRUE (onlyNotice (f, 27).text.startsWith ("REAPER changed the arm of vocal when HALVERIN pressed its Mute"));

    f.muteFailedTrack = "Bass";
    const auto list = windowNotice (f);
    ASSERT_EQ (countId (list, 27), 1);
    EXPECT_TRUE (findId (list, 27)->text.contains ("Bass"));
}

TEST (MuteNotices, DawRefusedMuteAndUnmute)
{
    auto f = quietFacts();
    f.notMutedByDaw = {"Vocal"};
    f.notUnmutedByDaw = {"Bass"};
    auto list = windowNotice (f);
    ASSERT_EQ (countId (list, 47), 2);
    EXPECT_EQ (list[0].text, "Live didn't let HALVERIN mute Vocal, so you may hear yourself twice. Mute it in Live.");
    EXPECT_EQ (list[1].text,
               "Live didn't let HALVERIN unmute Bass, so it may still be muted there. Unmute it in Live.");

    f.mutesTracks = false;
    list = windowNotice (f);
    EXPECT_EQ (list[0].text,
               "Live didn't let HALVERIN turn off the input monitoring of Vocal, so you may hear yourself "
               "twice. Turn it off in Live.");
    EXPECT_EQ (list[1].text,
               "Live didn't let HALVERIN turn the input monitoring of Bass back on, so it may still be off "
               "there. Turn it back on in Live.");
}

TEST (MuteNotices, OutOfSightAndMutedEarlierOnceAcrossCase)
{
    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.mutedOutOfSight = {"Vocal", "Bass", "Keys"};
    f.mutedEarlier = {"VOCAL", "Drums"};
    f.linkState = 2;
    f.logicSetUpText = "MainStage";
    f.logicSetUpNames = {"Keys"};
    f.dawNotRunning = true; // keeps notice 70 away

    const auto list = windowNotice (f);
    std::vector<juce::String> texts;

    for (const auto& n : list)
        if (n.id == 28)
            texts.push_back (n.text);

    ASSERT_EQ (texts.size(), 3u);
    EXPECT_EQ (texts[0], mutedTracksText ({"Vocal"}, "Live"));
    EXPECT_EQ (texts[1],
               "HALVERIN muted Bass in Live and can't see it there any more to unmute it. Unmute Bass in Live.");
    EXPECT_EQ (texts[2], "Drums is muted in Live. HALVERIN muted it earlier while it played it. If you didn't mute it "
                         "yourself, unmute it in Live.");
}

TEST (MuteNotices, NumberWordsTable)
{
    struct Case
    {
        juce::StringArray names;
        juce::String comparing, before, still, unmuted;
    };

    const Case cases[] = {
        {{"Vocal"},
         "Vocal stays muted in Live. Unmute it there to compare, then mute it again.",
         "Vocal is still muted in Live. It was muted before HALVERIN played it, so HALVERIN left it as it is. Unmute "
         "it "
         "in Live if you want to hear it.",
         "Vocal in Live is still muted from the last time HALVERIN played it, and HALVERIN couldn't unmute it. Unmute "
         "Vocal in Live.",
         "Vocal in Live was still muted from the last time HALVERIN played it, because the Set was saved then. "
         "HALVERIN unmuted it. Save the Set to keep it unmuted."},
        {{"Vocal", "Bass"},
         "Vocal and Bass stay muted in Live. Unmute them there to compare, then mute them again.",
         "Vocal and Bass are still muted in Live. They were muted before HALVERIN played them, so HALVERIN left them "
         "as "
         "they are. Unmute them in Live if you want to hear them.",
         "Vocal and Bass in Live are still muted from the last time HALVERIN played them, and HALVERIN couldn't unmute "
         "them. Unmute Vocal and Bass in Live.",
         "Vocal and Bass in Live were still muted from the last time HALVERIN played them, because the Set was saved "
         "then. HALVERIN unmuted them. Save the Set to keep them unmuted."},
    };

    for (const auto& c : cases)
    {
        auto f = quietFacts();
        f.comparing = true;
        f.mutedWhileComparing = c.names;
        EXPECT_EQ (onlyNotice (f, 28).text, c.comparing);
        f.comparing = false;
        EXPECT_TRUE (windowNotice (f).empty()) << "ignored while compare is off";

        auto g = quietFacts();
        g.mutedBefore = c.names;
        EXPECT_EQ (onlyNotice (g, 28).text, c.before);

        auto h = quietFacts();
        h.stillMutedFromLastTime = c.names;
        EXPECT_EQ (onlyNotice (h, 28).text, c.still);

        auto u = quietFacts();
        u.unmutedFromLastTime = c.names;
        u.mutedWhenSaved = true;
        u.saveWord = "Set";
        EXPECT_EQ (onlyNotice (u, 29).text, c.unmuted);
    }
}

TEST (MuteNotices, InformativeOnes)
{
    auto f = quietFacts();
    f.headphonesFound = "AirPods Pro";
    f.controllerShowsNames = true;
    f.mutedWhilePlaying = {"Vocal"};
    f.muteToldDone = false;
    auto list = windowNotice (f);
    EXPECT_EQ (idsOf (list), std::vector<int> ({66, 67, 26}));

    for (const auto& n : list)
        EXPECT_TRUE (n.minor) << n.id;

    EXPECT_EQ (list[0].text, "HALVERIN plays through AirPods Pro now that they're plugged in.");
    EXPECT_EQ (list[2].text, "HALVERIN mutes Vocal in Live while it plays it, and unmutes it when you disarm it. Until "
                             "then, the takes already on Vocal are silent too.");

    f.mutedWhilePlaying = {"Vocal", "Bass"};
    EXPECT_TRUE (onlyNotice (f, 26).text.endsWith ("the takes already on those tracks are silent too."));
    f.comparing = true;
    EXPECT_EQ (countId (windowNotice (f), 26), 0);
}

TEST (MuteNotices, IsTheTrackArmed)
{
    auto f = quietFacts();
    f.dawName = "Logic Pro";
    f.armedTrackUnseen = "Vocal";
    f.mutedArmUntold = true;
    f.mayPressMutes = true;
    EXPECT_EQ (onlyNotice (f, 68).text,
               "If Vocal is armed in Logic Pro, unmute it there. Logic Pro doesn't tell "
               "HALVERIN when a muted track is armed. HALVERIN mutes it for you once it plays.");

    f.mutedArmUntold = false;
    f.recentStopText = "your interface";
    EXPECT_EQ (onlyNotice (f, 68).text,
               "If Vocal is armed in Logic Pro and its R flashes, Logic Pro hasn't told HALVERIN "
               "since your interface stopped or was unplugged. Close the project and open it "
               "again with File" +
                   arrow + "Open Recent.");

    f.lanes = {laneNamed ("Bass")};
    EXPECT_EQ (countId (windowNotice (f), 68), 0) << "never while a lane exists";
}

// News, files and the update.

TEST (NewsNotices, FollowingScriptsInputAndOldNames)
{
    auto f = quietFacts();
    f.followsNowName = "REAPER";
    f.noDaw = true;
    f.scriptsPutText = "HALVERIN put its scripts into REAPER and Live.";
    auto list = windowNotice (f);
    EXPECT_EQ (idsOf (list), std::vector<int> ({60})) << "no 59 while no DAW is followed";

    f.noDaw = false;
    f.outputNowDevice = "AirPods";
    f.inputBeforeDevice = "Scarlett";
    f.quitDriverUser = "zoom";
    f.waitingToOpenText = "The script folder of Live isn't ready yet.";
    f.otherDawsToTell = {"REAPER", "Bitwig Studio"};
    list = windowNotice (f);
    EXPECT_EQ (idsOf (list), std::vector<int> ({59, 60, 63, 62, 61, 57}));
}

TEST (NewsNotices, Texts)
{
    auto f = quietFacts();
    f.quitDriverUser = "zoom";
    auto n = onlyNotice (f, 62);
    EXPECT_EQ (n.text,
               "Zoom plays through HALVERIN, so HALVERIN stays open: zoom would open it again at once. Quit zoom "
               "first, or choose another audio device in zoom. Then quit HALVERIN.");
    EXPECT_FALSE (n.minor);

    auto g = quietFacts();
    g.otherDawsToTell = {"reaper"};
    EXPECT_EQ (onlyNotice (g, 57).text, "Reaper is still set up for HALVERIN's old name. Before you use it, choose it "
                                        "under Settings" +
                                            arrow + "DAW to see its steps.");
    g.otherDawsToTell = {"REAPER", "Cubase"};
    EXPECT_EQ (onlyNotice (g, 57).text,
               "REAPER and Cubase are still set up for HALVERIN's old name. Before you use one, "
               "choose it under Settings" +
                   arrow + "DAW to see its steps.");

    auto h = quietFacts();
    h.outputNowDevice = "AirPods";
    h.inputBeforeDevice = "Scarlett";
    n = onlyNotice (h, 63);
    EXPECT_EQ (n.text, "The AirPods is your output now, so HALVERIN listens to its inputs, not to the Scarlett. To use "
                       "another input, open Settings.");
    EXPECT_EQ (n.title, "Input switched to the AirPods");
}

TEST (NewsNotices, FilesNotReadAndNotSaved)
{
    auto f = quietFacts();
    f.unreadableFiles = {"tolven-window.json"};
    auto n = onlyNotice (f, 43);
    EXPECT_EQ (n.text, "HALVERIN couldn't read one of HALVERIN's own files, so it started without it. The file is "
                       "kept in HALVERIN's folder. Set up again what is missing.");

    f.unreadableFiles = {"tolven-window.json", "tolven-window.json.unreadable-20260101-101010"};
    n = onlyNotice (f, 43);
    EXPECT_EQ (n.text, "HALVERIN couldn't read one of HALVERIN's own files, so it started without them. The files "
                       "are kept in HALVERIN's folder. Set up again what is missing.")
        << "the same loss named once, with its own remedy";

    f.unreadableFiles = {"tolven-settings.json"};
    EXPECT_EQ (onlyNotice (f, 43).text, "HALVERIN couldn't read your settings, so it started without them. The file "
                                        "is kept in HALVERIN's folder. Choose them again in Settings.");

    auto g = quietFacts();
    g.unsavedWhat = {"your presets"};
    EXPECT_EQ (onlyNotice (g, 44).text, "HALVERIN couldn't save your presets. It works until you quit, but it won't be "
                                        "there next time. Free some disk space, then change it once more, and HALVERIN "
                                        "saves it.");
    g.unsavedFlag = true;
    EXPECT_EQ (onlyNotice (g, 44).text,
               "HALVERIN couldn't save your presets. They work until you quit, but they won't be "
               "there next time. Free some disk space, then change them once more, and "
               "HALVERIN saves them.");
}

TEST (NewsNotices, InstrumentTracksOnlyWhileConnected)
{
    auto f = quietFacts();
    f.instrumentTracks = {"Keys"};
    const auto n = onlyNotice (f, 38);
    EXPECT_TRUE (n.minor);
    EXPECT_FALSE (n.text.isEmpty());

    f.linkState = 1;
    f.dawNotRunning = true;
    f.dawStarting = true;
    EXPECT_EQ (countId (windowNotice (f), 38), 0);
}

TEST (NewsNotices, Update)
{
    using quorlin::updates::FailureKind;
    using quorlin::updates::UpdateStatus;

    auto f = quietFacts();
    f.lanes = {laneNamed ("Vocal")};
    f.lanes[0].statusText = "x";
    f.clippingTracks = {"Vocal"};
    f.update.known = true;
    f.update.kind = UpdateStatus::installerReady;
    f.update.version = "1.4.0";
    auto list = windowNotice (f);
    ASSERT_EQ (idsOf (list), std::vector<int> ({48, 51}));
    EXPECT_EQ (list[1].text, "HALVERIN 1.4.0 is ready.");
    EXPECT_EQ (list[1].button, "Install");
    EXPECT_EQ (list[1].title, "Update ready");

    // Asked to install while the download ran, and a track plays: still the plain form.
    f.update.installWhenReady = true;
    f.update.lanePlaying = true;
    list = windowNotice (f);
    ASSERT_EQ (idsOf (list), std::vector<int> ({48, 51}));

    // Install pressed while a track plays.
    f.update.installWhilePlaying = true;
    list = windowNotice (f);
    ASSERT_EQ (idsOf (list), std::vector<int> ({51, 48}));
    EXPECT_EQ (list[0].text, "HALVERIN stops playing while 1.4.0 installs.");
    EXPECT_EQ (list[0].button, "Install anyway");
    EXPECT_EQ (list[0].action, 10);
    EXPECT_EQ (list[0].title, "Install the update now");

    f.update.installerOpening = true;
    EXPECT_EQ (countId (windowNotice (f), 51), 0);

    auto g = quietFacts();
    g.update.known = true;
    g.update.kind = UpdateStatus::downloadFailed;
    g.update.version = "1.4.0";

    for (auto failure :
         {FailureKind::download, FailureKind::space, FailureKind::checksum, FailureKind::signature, FailureKind::open})
    {
        g.update.failure = failure;
        const auto n = onlyNotice (g, 52);
        const bool page = failure == FailureKind::signature;
        EXPECT_EQ (n.text, quorlin::updates::updateFailedText (g.update, "Check again"));
        EXPECT_EQ (n.action, page ? 27 : 26);
        EXPECT_EQ (n.button, page ? "Download page" : "Check again");
        EXPECT_TRUE (n.minor);
        EXPECT_EQ (n.title, "Update didn't install");
    }

    g.update.known = false;
    EXPECT_TRUE (windowNotice (g).empty());
}

TEST (MuteNotices, FromTheControlSurfaceLedger)
{
    WindowFactSources sources;
    sources.dawId = "logic";
    sources.dawName = "Logic Pro";
    sources.linkState = 2;
    sources.hasControllerLink = true;
    sources.mute.heldNames = {"Vocal"};
    sources.mute.leftNamedNames = {"Old Bass"};
    sources.mute.tripStrip = "Keys";
    sources.mute.givenBackAtOpenNames = {"Drums"};
    sources.mute.givenBackAtOpenSaved = 1;
    sources.mute.checkBeforeNames = {"Choir"};
    sources.mute.refusedQuietNames = {"Piano"};

    WindowExtras extras;
    extras.muteToldDone = false;
    const auto facts = factsFrom (sources, extras, juce::Time::getCurrentTime());
    EXPECT_EQ (facts.mutedWhilePlaying, juce::StringArray ("Vocal"));
    EXPECT_EQ (facts.mutedOutOfSight, juce::StringArray ("Old Bass"));
    EXPECT_EQ (facts.muteFailedTrack, "Keys");
    EXPECT_TRUE (facts.mutedWhenSaved);
    EXPECT_TRUE (facts.mutesTracks);

    const auto list = windowNotice (facts);
    juce::StringArray texts;
    for (const auto& n : list)
        texts.add (juce::String (n.id) + " " + n.text.upToFirstOccurrenceOf (" ", false, false));

    for (const auto* expected : {"27 Logic", "47 Logic", "28 HALVERIN", "29 Drums", "28 Choir", "26 HALVERIN"})
        EXPECT_TRUE (texts.contains (expected)) << expected << " in " << texts.joinIntoString (" | ");

    sources.hasControllerLink = false;
    EXPECT_TRUE (factsFrom (sources, extras, juce::Time::getCurrentTime()).mutedWhilePlaying.isEmpty())
        << "no ledger without the control surface";
}
