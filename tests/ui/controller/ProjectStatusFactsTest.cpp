// The face's status rows, bottom line and source note as the DAW's arm report, its project file
// and the program's first seconds make them: a controller over a real session on the simulated
// interface, following a DAW link the test tells (Live, or Cubase on fake ports with its project
// on disk), reads the words the window shows.

#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "tests/follow/ProjectFollowRig.h"
#include "tests/support/CubaseProjectBuilder.h"
#include "tests/ui/controller/OffScreenWindow.h"
#include "tests/ui/controller/OpenDawsRig.h"
#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using ArmedWithoutAudioFacts = LaneFactsFromTheLink;
    using NeverSavedFacts = LaneFactsFromTheLink;
using InstrumentTrackFacts = LaneFactsFromTheLink;
using StartingUpFacts = OpenDaws;

/** Cubase on fake ports over a running session under a real controller; Song.cpr, saved an hour
    ago, in the projects folder the follower watches. */
struct CubaseProjectWindow : ProjectFollowRig
{
    juce::File song = folder.getChildFile ("Song/Song.cpr");
    std::unique_ptr<ui::TolvenController> controller;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    double clockMs = 1000.0;

    ~CubaseProjectWindow() { controller.reset(); }

    InstalledVst3Class gain = rig.installTestGain();

    /** Song.cpr as Cubase saves it, an hour ago: Vocals with Comp and EQ, each a Test Gain. */
    void writeSong()
    {
        std::vector<CubaseValues> slots;
        for (const char* name : {"Comp", "EQ"})
        {
            const auto plugin = CubaseValues()
                                    .text ("Plugin Name", name)
                                    .list ("Plugin UID", CubaseValues().text ("GUID", classIdToHex (gain.classId)))
                                    .blob ("audioComponent", testGainWholeState (1.0f))
                                    .blob ("editController", {});
            slots.push_back (CubaseValues().list ("Plugin", plugin));
        }
        const auto vocals = CubaseValues()
                                .integer ("Type", 1)
                                .text ("IDString", "id-Vocals")
                                .list ("Name", CubaseValues().text ("String", "Vocals"))
                                .list ("InsertFolder", CubaseValues().integer ("Bypass", 0).lists ("Slot", slots));
        song.getParentDirectory().createDirectory();
        song.replaceWithData (cubaseProjectOf ({vocals}).getData(), cubaseProjectOf ({vocals}).getSize());
        song.setLastModificationTime (juce::Time (past));
    }

    void start()
    {
        writeSong();
        watchFolder = true;
        readsFromDisk = true;
        makeFollow();

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText ("{\"setUpDone\": true}");
        auto s = offScreenSetup (windowFile, clockMs, screen);
        s.realProgram = false;
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (s));
        controller->refresh();
    }

    /** Cubase reports Vocals armed with Song.cpr's plug-ins, or with another one. */
    void armVocals (bool withComp = true)
    {
        report ({armedTrack ("Vocals", 0, "7", withComp ? juce::StringArray ({"Comp", "EQ"}) : juce::StringArray ("Verb"))});
    }

    const TolvenWindowFacts& facts() const { return controller->windowFacts(); }
    const FaceState& face() const { return controller->windowFace().shownState(); }

    bool refreshUntil (const std::function<bool()>& done)
    {
        return refreshWindowUntil (*controller, clockMs, done, 20000);
    }

    juce::String sourceWords() const
    {
        return face().sourceText + " | " + face().sourceFile + " | " + face().sourceButton + " | " +
               face().sourceQuestion;
    }
};

const FaceState& shown (ui::TolvenController& controller)
{
    return controller.windowFace().shownState();
}
} // namespace

    /** The open page's row with this link, or null. */
    const ListRow* pageRowOf (ui::TolvenController& controller, ListRow::Link link)
    {
        if (const auto& page = controller.windowFace().shownPage())
            for (const auto& row : page->rows)
                if (row.action == (int32_t)link)
                    return &row;
        return nullptr;
    }

    juce::String pageTitlesOf (ui::TolvenController& controller)
    {
        juce::StringArray titles;
        if (const auto& page = controller.windowFace().shownPage())
            for (const auto& row : page->rows)
                titles.add (row.title);
        return titles.joinIntoString (" | ");
    }

// In its first seconds HALVERIN doesn't say it waits for Live, which may be opening with it: the
// status row says no track is armed. Once those seconds are over and Live still doesn't answer,
// the row says HALVERIN waits for Live.
TEST_F (StartingUpFacts, TheFirstSecondsDontSayTheProgramWaitsForTheDaw)
{
    pastTheFirstSeconds = false;
    programs = {livePath};
    start();
    look();
    ASSERT_TRUE (facts().startingUp);
    EXPECT_NE (facts().linkState, 2);
    EXPECT_EQ (shown (*controller).trackWord, "No track armed");

    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return !facts().startingUp;
        },
        10000));
    EXPECT_FALSE (facts().dawStarting);
    EXPECT_EQ (shown (*controller).trackWord, "Waiting for Live");
}

// Live arms only Synth, an instrument track, and HALVERIN is set not to play instrument tracks:
// the status row says no audio track is armed, and the headline asks for one. Once Vocal, an
// audio track, is armed instead, the row names it.
TEST_F (ArmedWithoutAudioFacts, OnlyAnInstrumentTrackArmedIsNoAudioTrack)
{
    windowSettings = "{\"setUpDone\": true}";
    followTheLink();
    session->setPlayInstrumentTracks (false);
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (synthTrack());

    ASSERT_TRUE (refreshUntil ([&] { return !facts().armedWithoutAudio.isEmpty(); })) << notices();
    EXPECT_EQ (facts().armedWithoutAudio, juce::StringArray ("Synth"));
    EXPECT_TRUE (facts().lanes.empty());
    const auto& state = shown (*controller);
    EXPECT_EQ (state.trackWord, "No audio track armed");
    EXPECT_EQ (state.headline, juce::String ("Arm a track in") + juce::String::charToString (0xa0) + "Live");
    EXPECT_EQ (state.armHint, "Arm a track in Live to see its plug-ins.");

    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    EXPECT_TRUE (facts().armedWithoutAudio.isEmpty());
    EXPECT_EQ (shown (*controller).trackWord, "Vocal");
}

// Live arms Synth, an instrument track playing from Keystation, and HALVERIN plays instrument
// tracks: while Synth plays, the bottom line says Live records the notes played, not the input.
// An audio track playing says Live records the input dry.
TEST_F (InstrumentTrackFacts, AnInstrumentTrackPlayingSaysTheDawRecordsTheNotes)
{
    // The tip on hearing the input twice was put away, so the bottom line shows.
    windowSettings = "{\"setUpDone\": true, \"monitoringHintDone\": true}";
    followTheLink();
    session->setPlayInstrumentTracks (true);
    rig.midiPorts.addPort ("Keystation", "ks-1");
    rig.midiPorts.announceChange();
    link->hand ("Synth", savedChain ("Synth", {savedGain ("Comp")}));
    link->report (synthTrack());

    const auto synthPlays = [&]
    {
        return facts().lanes.size() == 1 && facts().lanes[0].label == "Synth" && facts().lanes[0].state == 3 &&
               shown (*controller).playing;
    };
    ASSERT_TRUE (refreshUntil (synthPlays)) << notices();
    EXPECT_TRUE (facts().lanes[0].instrumentTrack);
    EXPECT_TRUE (shown (*controller).bottomText.contains ("Live records the notes you play."))
        << shown (*controller).bottomText;

    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (refreshUntil ([&] {
        return facts().lanes.size() == 1 && facts().lanes[0].label == "Vocal" && facts().lanes[0].state == 3 &&
               shown (*controller).playing;
    })) << notices();
    EXPECT_FALSE (facts().lanes[0].instrumentTrack);
    EXPECT_FALSE (shown (*controller).bottomText.contains ("notes you play")) << shown (*controller).bottomText;
}

// Cubase names no project and none is known: HALVERIN follows the file open in Cubase, not
// known yet. A compare then finds Vocals' plug-ins in Song.cpr: the note says it plays from Song,
// whose plug-ins match Cubase. The musician chooses Song.cpr: the note names the file it follows
// and when it was saved.
TEST (CubaseProjectFacts, WhichProjectFilePlaysIsSaidBesideTheTracksPlugIns)
{
    CubaseProjectWindow cubase;
    cubase.start();
    const auto& facts = cubase.facts();
    const auto& face = cubase.face();

    cubase.armVocals();
    ASSERT_TRUE (cubase.refreshUntil ([&] { return facts.lanes.size() == 1; }));
    EXPECT_TRUE (facts.projectFileFollowed);
    EXPECT_TRUE (facts.openProjectUnknown);
    EXPECT_FALSE (facts.projectMatchesDaw);
    EXPECT_FALSE (facts.projectChosenByHand);
    EXPECT_TRUE (face.sourceFile.isEmpty()) << cubase.sourceWords();

    // The watch finds Song.cpr; Cubase tells the arm again.
    cubase.follow->lookForProjectNow();
    ASSERT_TRUE (cubase.refreshUntil ([&] { return facts.projectMatchesDaw; }));
    cubase.armVocals();
    ASSERT_TRUE (cubase.refreshUntil ([&] {
        return facts.projectMatchesDaw && facts.lanes.size() == 1 && facts.lanes[0].rows.size() == 2 &&
               facts.lanes[0].state == 3;
    })) << cubase.sourceWords();
    EXPECT_EQ (facts.projectFileName, "Song.cpr");
    EXPECT_FALSE (facts.projectFileFollowed) << "the compare's file plays, not one the DAW names";
    EXPECT_FALSE (facts.openProjectUnknown);
    EXPECT_EQ (face.sourceFile, "Song");
    EXPECT_EQ (face.sourceButton, "Change");
    EXPECT_EQ (face.sourceQuestion, "Now playing from Song: its plug-ins match Cubase.");
    // Song.cpr holds Test Gain's whole settings: both copies take them and play.
    EXPECT_EQ (face.sourceText, "2 plug-ins on this track in Cubase.");
    ASSERT_EQ (face.rows.size(), 2u);
    for (const auto& row : face.rows)
    {
        EXPECT_TRUE (row.on) << row.name;
        EXPECT_EQ (row.detail, "") << row.name;
    }

    cubase.follow->pickProject (cubase.song);
    ASSERT_TRUE (cubase.refreshUntil ([&] { return facts.projectChosenByHand && face.sourceQuestion.startsWith ("From"); }))
        << cubase.sourceWords();
    EXPECT_TRUE (facts.projectFileFollowed);
    EXPECT_FALSE (facts.projectMatchesDaw);
    EXPECT_FALSE (facts.openProjectUnknown);
    EXPECT_EQ (face.sourceFile, "Song.cpr");
    EXPECT_EQ (face.sourceButton, "Change");
    EXPECT_EQ (face.sourceQuestion, "From Song.cpr, saved 60 minutes ago.");
}

// Cubase plays Vocals from Song.cpr, chosen by hand; then Cubase no longer names its open project.
// The plug-ins read from Song.cpr go on playing, and the note beside them says the project open
// in Cubase is not known yet, with Change to choose it.
TEST (CubaseProjectFacts, AProjectNoLongerKnownIsSaidBesideThePlugInsStillPlaying)
{
    CubaseProjectWindow cubase;
    cubase.start();
    const auto& facts = cubase.facts();
    const auto& face = cubase.face();

    cubase.armVocals();
    cubase.follow->lookForProjectNow();
    ASSERT_TRUE (cubase.refreshUntil ([&] { return facts.projectMatchesDaw; }));
    cubase.armVocals();
    ASSERT_TRUE (cubase.refreshUntil ([&] {
        return facts.lanes.size() == 1 && facts.lanes[0].rows.size() == 2 && facts.lanes[0].state == 3;
    })) << cubase.sourceWords();
    cubase.follow->pickProject (cubase.song);
    ASSERT_TRUE (cubase.refreshUntil ([&] { return face.sourceQuestion.startsWith ("From"); })) << cubase.sourceWords();

    cubase.useProject (juce::File());
    ASSERT_TRUE (cubase.refreshUntil ([&] { return facts.openProjectUnknown; })) << cubase.sourceWords();
    EXPECT_TRUE (facts.projectFileFollowed);
    EXPECT_FALSE (facts.projectChosenByHand);
    EXPECT_EQ (face.sourceText, "2 plug-ins on this track in Cubase.");
    EXPECT_EQ (face.sourceFile, "not known yet");
    EXPECT_EQ (face.sourceButton, "Change");
    EXPECT_EQ (face.sourceQuestion, "The project open in Cubase is not known yet.");
    ASSERT_EQ (face.rows.size(), 2u);
    for (const auto& row : face.rows)
        EXPECT_TRUE (row.on) << row.name;
}
// Live arms Vocal in a Set never saved, whose plug-ins can't be copied: the status row says the
// Set is not saved yet. Once Live saves it, Vocal plays and the row names it.
TEST_F (NeverSavedFacts, AnArmedTrackInASetNeverSavedIsNotSavedYet)
{
    windowSettings = "{\"setUpDone\": true}";
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->neverSaved = true;
    link->report (vocalTrack());

    ASSERT_TRUE (refreshUntil ([&] { return facts().neverSavedWord.isNotEmpty(); })) << notices();
    EXPECT_TRUE (facts().lanes.empty());
    EXPECT_FALSE (facts().unsavedFlag);
    EXPECT_EQ (shown (*controller).trackWord, "Not saved yet");

    link->neverSaved = false;
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    EXPECT_EQ (shown (*controller).trackWord, "Vocal");
}

// HALVERIN's own settings file can't be saved while nothing is armed: the notice says so, and the
// status row still says no track is armed, not that something isn't saved.
TEST_F (NeverSavedFacts, ASettingsFileNotSavedIsNoProjectNotSaved)
{
    windowSettings = "{\"setUpDone\": true}";
    followTheLink();
    // A folder in the settings file's place: no save can replace it.
    const auto settingsFile = rig.folder.getChildFile (TolvenSession::settingsFileName);
    // A write still queued would put the file back between the delete and the folder.
    OwnStoreWriter::shared().waitForWrites();
    ASSERT_TRUE (settingsFile.deleteFile());
    ASSERT_TRUE (settingsFile.getChildFile ("inside").create());
    session->setMoreMeDb (3, true);
    auto vocal = vocalTrack();
    vocal.armed = false;
    link->report (vocal);

    const bool told = refreshUntil ([&] { return facts().unsavedFlag && facts().linkState == 2; });
    EXPECT_TRUE (told) << notices();
    EXPECT_TRUE (facts().neverSavedWord.isEmpty());
    EXPECT_EQ (shown (*controller).trackWord, "No track armed");

    ASSERT_TRUE (settingsFile.deleteRecursively());
    clearSaveFailure (settingsFile);
}

// Cubase answers and its page shows the set-up steps, opened by the musician. Another project is
// then read: the steps fold again, and the page shows its settings with the project's row.
TEST (CubaseProjectFacts, ANewProjectReadFoldsTheStepsOfTheConnectedDawsPage)
{
    CubaseProjectWindow cubase;
    cubase.start();
    auto& controller = *cubase.controller;
    const auto other = writeFile (cubase.folder.getChildFile ("Other/Other.cpr"), cubase.past);
    controller.pages().openDawPage ("cubase");
    test::runMessageLoopFor (100);
    controller.refresh();
    ASSERT_NE (pageRowOf (controller, ListRow::Link::songOrProject), nullptr) << pageTitlesOf (controller);

    const auto* show = pageRowOf (controller, ListRow::Link::showOrHideSteps);
    ASSERT_NE (show, nullptr) << pageTitlesOf (controller);
    controller.windowFace().onListRowClicked (*show, ui::TolvenFace::ListRowPart::name, {20, 20});
    ASSERT_TRUE (controller.dawPage().stepsShown());
    EXPECT_EQ (pageRowOf (controller, ListRow::Link::songOrProject), nullptr) << pageTitlesOf (controller);

    cubase.follow->pickProject (other);
    controller.refresh();
    EXPECT_FALSE (controller.dawPage().stepsShown());
    const auto* project = pageRowOf (controller, ListRow::Link::songOrProject);
    ASSERT_NE (project, nullptr) << pageTitlesOf (controller);
    EXPECT_EQ (project->value, "Other.cpr");
    ASSERT_NE (pageRowOf (controller, ListRow::Link::showOrHideSteps), nullptr);
    EXPECT_EQ (pageRowOf (controller, ListRow::Link::showOrHideSteps)->title, "Show the set-up steps");
}

// Cubase doesn't answer yet, and its page walks the set-up one step at a time, without the
// project's row. A project is then read: the page lays every step on one page, with the row.
TEST (CubaseProjectFacts, ANewProjectReadLaysEveryStepOfADawNotConnectedOnOnePage)
{
    CubaseProjectWindow cubase;
    cubase.start();
    cubase.follow->controllerDawLink()->state (LiveLinkState::waiting);
    auto& controller = *cubase.controller;
    const auto other = writeFile (cubase.folder.getChildFile ("Other/Other.cpr"), cubase.past);
    controller.pages().openDawPage ("cubase");
    test::runMessageLoopFor (100);
    controller.refresh();
    ASSERT_FALSE (controller.windowFacts().linkState == 2);
    ASSERT_NE (pageRowOf (controller, ListRow::Link::everyStepOnOnePage), nullptr) << pageTitlesOf (controller);
    EXPECT_EQ (pageRowOf (controller, ListRow::Link::songOrProject), nullptr) << pageTitlesOf (controller);

    cubase.follow->pickProject (other);
    controller.refresh();
    EXPECT_TRUE (controller.dawPage().selection().everyStepOnOnePage);
    EXPECT_NE (pageRowOf (controller, ListRow::Link::oneStepAtATime), nullptr) << pageTitlesOf (controller);
    const auto* project = pageRowOf (controller, ListRow::Link::songOrProject);
    ASSERT_NE (project, nullptr) << pageTitlesOf (controller);
    EXPECT_EQ (project->value, "Other.cpr");
}

// Cubase answers; the musician opens its steps and "More help" on its page, then goes back. The
// project line's link opens the page again as it first opens: settings and the project's row,
// steps and help folded.
TEST (CubaseProjectFacts, TheDawPageOpensAgainWithItsStepsAndHelpFolded)
{
    CubaseProjectWindow cubase;
    cubase.start();
    auto& controller = *cubase.controller;
    controller.pages().openDawPage ("cubase");
    test::runMessageLoopFor (100);
    controller.refresh();

    const auto click = [&] (ListRow::Link link)
    {
        const auto* row = pageRowOf (controller, link);
        ASSERT_NE (row, nullptr) << pageTitlesOf (controller);
        controller.windowFace().onListRowClicked (*row, ui::TolvenFace::ListRowPart::name, {20, 20});
    };
    click (ListRow::Link::moreHelp);
    ASSERT_EQ (pageRowOf (controller, ListRow::Link::moreHelp)->value, "open");
    click (ListRow::Link::showOrHideSteps);
    ASSERT_TRUE (controller.dawPage().stepsShown());
    ASSERT_EQ (pageRowOf (controller, ListRow::Link::songOrProject), nullptr) << pageTitlesOf (controller);

    controller.pages().pageBack();
    ASSERT_NE (controller.pages().openPageNumber(), 3);
    controller.windowFace().onChangeProject();
    ASSERT_EQ (controller.pages().openPageNumber(), 3);
    EXPECT_FALSE (controller.dawPage().stepsShown());
    EXPECT_NE (pageRowOf (controller, ListRow::Link::songOrProject), nullptr) << pageTitlesOf (controller);
    ASSERT_NE (pageRowOf (controller, ListRow::Link::moreHelp), nullptr) << pageTitlesOf (controller);
    EXPECT_EQ (pageRowOf (controller, ListRow::Link::moreHelp)->value, "");
    ASSERT_NE (pageRowOf (controller, ListRow::Link::showOrHideSteps), nullptr) << pageTitlesOf (controller);
    EXPECT_EQ (pageRowOf (controller, ListRow::Link::showOrHideSteps)->title, "Show the set-up steps");
}

// Cubase answers, and a notice asks to set HALVERIN up there once more "with the steps": its
// button "Show the steps" opens Cubase's page on its steps, not on its settings.
TEST (CubaseProjectFacts, ANoticesShowTheStepsOpensAConnectedDawsPageOnItsSteps)
{
    CubaseProjectWindow cubase;
    cubase.start();
    auto& controller = *cubase.controller;
    ASSERT_TRUE (cubase.refreshUntil ([&] { return cubase.facts().linkState == 2; }));

    Notice notice;
    notice.id = 56;
    notice.text = "Cubase lists HALVERIN's driver and MIDI ports as HALVERIN now, no longer TOLVEN. Set up HALVERIN "
                  "once more in Cubase with the steps.";
    notice.action = 7;
    notice.button = "Show the steps";
    controller.buttons().noticeButton (notice);
    test::runMessageLoopFor (100);
    controller.refresh();

    ASSERT_EQ (controller.pages().openPageNumber(), 3);
    EXPECT_EQ (controller.dawPage().daw(), "cubase");
    EXPECT_TRUE (controller.dawPage().stepsShown());
    const auto* hide = pageRowOf (controller, ListRow::Link::showOrHideSteps);
    ASSERT_NE (hide, nullptr) << pageTitlesOf (controller);
    EXPECT_EQ (hide->title, "Hide the set-up steps");
    EXPECT_EQ (pageRowOf (controller, ListRow::Link::songOrProject), nullptr) << pageTitlesOf (controller);
}

} // namespace quorlin::tolven::test
