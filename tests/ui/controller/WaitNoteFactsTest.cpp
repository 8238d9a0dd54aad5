// What the window says of a track that waits: for the project open in Cubase when the musician
// chose the file by hand and the track's own plug-ins, and for FL Studio to tell a device's
// settings. Made by their cause: Cubase's control-surface link on fake ports with its project on
// disk, or FL Studio's link telling the chain, under a real controller over a real session.

#include "model/TrackChainJob.h"
#include "tests/follow/ProjectFollowRig.h"
#include "tests/support/CubaseProjectBuilder.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ShownNotices.h"
#include "tests/ui/controller/TellingLiveLinkRig.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::test
{
namespace
{
using WaitingRowFacts = LaneFactsFromTheLink;

/** Cubase on fake ports over a running session under a real controller; Song.cpr, saved an hour
    ago, holds Vocals with Comp and EQ. */
struct CubaseWaitWindow : ProjectFollowRig
{
    juce::File song = folder.getChildFile ("Song/Song.cpr");
    std::unique_ptr<ui::TolvenController> controller;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};

    InstalledVst3Class gain = rig.installTestGain();

    ~CubaseWaitWindow()
    {
        stopStalling();
        controller.reset();
        follow.reset();
        session.reset();
    }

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
        const auto bytes = cubaseProjectOf ({vocals});
        song.getParentDirectory().createDirectory();
        song.replaceWithData (bytes.getData(), bytes.getSize());
        song.setLastModificationTime (juce::Time (past));
    }

    /** Song.cpr a FIFO that nobody writes: a read of it stalls as on a disk that doesn't answer,
        until stopStalling. */
    void stallSong()
    {
        song.getParentDirectory().createDirectory();
        ASSERT_EQ (::mkfifo (song.getFullPathName().toRawUTF8(), 0600), 0);
        stalled = true;
    }

    /** The stalled read ends, at whatever point of its open it is: held open for writing, the FIFO
        lets a read that waits in its open go on, an empty file takes its name for a read not yet
        there (a busy machine), and closed, it ends the read that got in with end of file. */
    void stopStalling()
    {
        if (!stalled)
            return;
        const int fd = ::open (song.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);
        ASSERT_GE (fd, 0);
        const auto empty = song.getSiblingFile ("Song.cpr.empty");
        EXPECT_TRUE (empty.create().wasOk());
        EXPECT_EQ (std::rename (empty.getFullPathName().toRawUTF8(), song.getFullPathName().toRawUTF8()), 0);
        ::close (fd);
    }

    bool stalled = false;

    void start()
    {
        if (!stalled)
            writeSong();
        projects->put (song, "Guitar", {"Comp", "EQ"});
        projects->put (song, "Vocals", {"Comp", "EQ"});
        watchFolder = true;
        makeFollow();

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (R"({"setUpDone": true, "monitoringHintDone": true, "linksSeen": ["cubase"]})");
        ui::TolvenController::Setup s;
        s.windowSettingsFile = windowFile;
        s.realProgram = false;
        s.tryItWithoutWindow = true;
        s.screenArea = [this] { return screen; };
        s.displayScale = [] { return 1.0; };
        s.makeWindowHost =
            [this] (int width, int height, bool keepOnTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
        {
            return std::unique_ptr<quorlin::platform::TolvenWindowHost> (
                std::make_unique<FakeWindowHost> (width, height, keepOnTop, std::move (callbacks), screen));
        };
        s.makeStatusItem = [] (std::function<void (int)> command)
        {
            return std::unique_ptr<quorlin::platform::TolvenStatusItem> (
                std::make_unique<FakeStatusItem> (std::move (command)));
        };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (s));
        controller->refresh();
    }

    const TolvenWindowFacts& facts() const { return controller->windowFacts(); }
    const FaceState& face() const { return controller->windowFace().shownState(); }

    bool refreshUntil (const std::function<bool()>& done)
    {
        return runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                return done();
            },
            20000);
    }

    juce::String sourceWords() const
    {
        return face().sourceText + " | " + face().sourceFile + " | " + face().sourceButton + " | " +
               face().sourceQuestion;
    }

    juce::String told() const
    {
        return sourceWords() + "\n" + noticeListOf (*controller) + "\n" + rig.logLines().joinIntoString ("\n");
    }
};
} // namespace

// The musician chose Song.cpr by hand, on a disk that doesn't answer: Guitar, armed with Song.cpr's
// Comp and EQ, is read from it, and the read stalls. Cubase then arms Vocals with Verb, which
// Song.cpr doesn't have there: Vocals waits for HALVERIN to tell which project is open, and while
// its chain waits behind the stalled read, the note beside it says so, names the file chosen and
// offers to change it. Once the read ends, Vocals plays dry and the note no longer names the file.
TEST (WaitNoteFacts, AProjectChosenByHandIsNamedWhileTheTrackWaitsForTheProject)
{
    CubaseWaitWindow cubase;
    cubase.stallSong();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    cubase.start();
    const auto& facts = cubase.facts();
    const auto& face = cubase.face();
    cubase.follow->pickProject (cubase.song);

    cubase.report ({armedTrack ("Guitar", 1, "8", {"Comp", "EQ"})});
    ASSERT_TRUE (cubase.refreshUntil (
        [&]
        {
            const auto* job = cubase.session->trackChains().currentJob();
            return job != nullptr && job->ref.name == "Guitar" && job->ref.projectFile == cubase.song;
        }))
        << cubase.told();

    cubase.report ({armedTrack ("Vocals", 0, "7", {"Verb"})});
    const auto waits = [&]
    {
        return facts.lanes.size() == 1 && facts.lanes[0].label == "Vocals" && facts.waitsForProject (facts.lanes[0]);
    };
    ASSERT_TRUE (cubase.refreshUntil ([&] { return waits() && face.sourceQuestion.isNotEmpty(); })) << cubase.told();
    EXPECT_FALSE (facts.lanes[0].entryLoaded);
    EXPECT_TRUE (facts.projectChosenByHand);
    EXPECT_EQ (face.sourceText,
               "This track plays without plug-ins until HALVERIN can tell which project is open in Cubase.");
    EXPECT_EQ (face.sourceFile, "Song");
    EXPECT_EQ (face.sourceButton, "Change");
    EXPECT_EQ (face.sourceQuestion, "You chose Song.");

    cubase.stopStalling();
    ASSERT_TRUE (cubase.refreshUntil ([&] { return waits() && facts.lanes[0].entryLoaded; })) << cubase.told();
    EXPECT_TRUE (facts.projectChosenByHand);
    EXPECT_NE (face.sourceQuestion, "You chose Song.") << cubase.told();
}

// FL Studio is asked for the settings of Vocal's Fruity Compressor: while it hasn't told them, the
// compressor's row in the window says HALVERIN waits for FL Studio.
TEST_F (WaitingRowFacts, ARowWaitingForTheDawsSettingsSaysSoInTheWindow)
{
    windowSettings = R"({"setUpDone": true, "monitoringHintDone": true})";
    followFlStudioWithACompressor();

    ASSERT_TRUE (refreshUntil (
        [&]
        {
            return link->askCount() > 0 && vocalLane() != nullptr && !vocalLane()->rows.empty() &&
                   vocalLane()->rows[0].waitingForDaw;
        }))
        << notices();
    // The lane gets ready while FL Studio is asked; its rows are listed all the same.
    EXPECT_NE (vocalLane()->state, 3);
    const auto& face = controller->windowFace().shownState();
    ASSERT_FALSE (face.rows.empty());
    EXPECT_EQ (face.rows[0].name, "Fruity Compressor");
    EXPECT_EQ (face.rows[0].detail, "waiting for FL Studio");
    EXPECT_EQ (face.rows[0].note, "Waiting for FL Studio to tell Fruity Compressor's settings.");
    const auto& listed = controller->windowWords().listRows;
    const auto row = std::find_if (listed.begin(), listed.end(),
                                   [] (const ListRow& r) { return r.title == "Fruity Compressor"; });
    ASSERT_NE (row, listed.end());
    EXPECT_EQ (row->text, "Waiting for FL Studio");

    // FL Studio refuses every ask until the row gives up: it no longer says it waits.
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            link->answerNewAsks ([&] (LiveParamAnswer& answer, size_t)
                                 { answer.error = "not_selected"; });
            return vocalLane() != nullptr && !vocalLane()->rows.empty() && vocalLane()->rows[0].settingsAsked &&
                   !controller->windowFace().shownState().rows.empty();
        }))
        << notices();
    const auto& after = controller->windowFace().shownState();
    EXPECT_EQ (after.rows[0].name, "Fruity Compressor");
    EXPECT_NE (after.rows[0].detail, "waiting for FL Studio");
    EXPECT_FALSE (after.rows[0].note.contains ("Waiting for FL Studio")) << after.rows[0].note;
}
} // namespace quorlin::tolven::test
