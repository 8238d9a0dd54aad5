// What the window says when FL Studio's look finds no project file: a title that names none of
// the saved files whose mixer is the one open, one such file only, a mixer no saved file has, an
// untitled project. Made by their cause: FL Studio followed through its script on in-process
// ports (the script played by the test), and copies of a real project in the private home that
// the finder's name search finds, its search held back a while. And the session's input as the
// chain-source menu names it.

#include "app/base/JsonParser.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/FlScriptSysEx.h"
#include "readers/FlProjectReader.h"
#include "session/TolvenSession.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/InProcessMidiPorts.h"
#include "tests/support/MessageLoop.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/PresetRows.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorlin::tolven;

namespace
{
/** FL Studio on in-process ports with "My Song" and "Copy", two copies of one real project,
    where the finder's name search looks. */
struct FlLook
{
    test::SessionRig rig;
    test::FakeFollowClock clock{50000};
    test::InProcessMidiPorts midi;
    juce::File folder = rig.home.home().getChildFile ("Songs");
    juce::File mySong = folder.getChildFile ("My Song.flp"), copy = folder.getChildFile ("Copy.flp");
    juce::Array<juce::File> searchFinds{mySong, copy};
    bool withCopy = true;
    // Set: the finder's name search waits for it, as a slow disk keeps it waiting.
    std::shared_ptr<juce::WaitableEvent> searchGoesOn;
    juce::String named;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    int scriptIds = 0;

    void start()
    {
        const auto real = test::realDawFile ("fl/projects/FL-20.8.4.flp");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (real.copyFileTo (mySong));
        if (withCopy)
        {
            ASSERT_TRUE (real.copyFileTo (copy));
        }

        // The mixer's names as the project has them, as FL's script tells them.
        juce::StringArray pairs;
        for (const auto& track : FlProjectReader::readFile (mySong, {ReadOptions::listTracks}).project.tracks)
            pairs.add ("[" + juce::String (track.index) + "," + juce::JSON::toString (track.name) + "]");
        named = "[" + pairs.joinIntoString (",") + "]";

        midi.addPort ("HALVERIN link", {});
        midi.addOutput ("HALVERIN link");

        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "fl-studio", "followArmedTrack": true})");
        *rig.list = {test::device ("Babyface")};
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);

        TolvenFollow::Options o;
        o.useStoredDaw = true;
        o.flFinderOn = true;
        o.clockMs = clock.clock();
        o.linkClock = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.stripReviewMs = 0;
        o.portMaker = [this] { return makeVirtualPorts (midi.makeEndpoints()); };
        o.projectFoldersHook = [f = folder] (const juce::String&) { return juce::Array<juce::File>{f}; };
        o.flStoredTextsHook = [] { return std::vector<FlStoredText>(); };
        o.flSearchByNamesHook = [this, goesOn = searchGoesOn] (const juce::StringArray&)
        {
            if (goesOn != nullptr)
                goesOn->wait (30000);
            return searchFinds;
        };
        o.flWindowTitle = [] { return juce::String(); };
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->appStarted();
        ASSERT_NE (follow->flProjectFinder(), nullptr);
    }

    ~FlLook()
    {
        follow.reset();
        session.reset();
    }

    ControllerDawLink& link() { return *follow->controllerDawLink(); }

    void scriptSays (const juce::String& json)
    {
        const auto run = link().scriptState()->runId;
        const auto message = parseJson (json.replace ("{\"t\"", "{\"to\":\"" + run + "\",\"t\""));
        ASSERT_TRUE (message.isObject()) << json;

        for (const auto& part : packJsonSysEx (message, ++scriptIds, flSysExUnit))
            ASSERT_TRUE (
                midi.send ("HALVERIN link", juce::MidiMessage::createSysExMessage (part.data() + 1, (int)part.size() - 2)));

        link().takeQueuedMessages();
    }

    /** FL's script says hello, then its title and mixer, then the armed track; the look ends. */
    void flShows (const juce::String& title, const juce::String& mixer, int changed, bool untilTheLookEnds = true)
    {
        scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
        scriptSays (R"({"t":"project","prog":")" + title + R"(","changed":)" + juce::String (changed) +
                    R"(,"count":127,"loads":1,"named":)" + mixer + "}");
        scriptSays (R"({"t":"tracks","serial":1,"count":6,"sel":3,"tracks":[{"i":3,"name":"Vocal","arm":true,"sel":true,"vol":0.7,"db":"-3.1","pan":0}]})");
        if (untilTheLookEnds)
        {
            ASSERT_TRUE (test::runMessageLoopUntil (
                [this] { return !follow->flProjectFinder()->isLooking() && !follow->isLookingForFlProject(); }, 30000));
        }
    }
};

const Notice* noticeOf (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

juce::String listed (const NoticeList& list)
{
    juce::StringArray lines;
    for (const auto& notice : list)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    return lines.joinIntoString ("\n");
}
} // namespace

// Each title and mixer FL shows leaves the project unknown for its own reason, and notice 40
// says which, in its words.
TEST (FlProjectLookFacts, AProjectTheLookCantFindSaysWhy)
{
    const struct
    {
        const char* what;
        const char* title;
        bool ownMixer; // false: a mixer that no saved file has
        int changed;
        bool onlyMySong; // the search finds My Song alone
        const char* expectedName;
        const char* lookAlikes;
        bool oneLookAlike, noSavedMatch, notSavedYet;
        const char* noticeStart;
    } cases[] = {
        {"two files with the mixer, neither named", "Other Tune.flp - FL Studio 2024", true, 0, false, "Other Tune",
         "My Song and Copy", false, true, false,
         "My Song and Copy look the same to HALVERIN, so it can't tell which one is open in FL Studio."},
        {"one file with the mixer, not named", "Other Tune.flp - FL Studio 2024", true, 0, true, "Other Tune", "My Song",
         true, true, false,
         "FL Studio's title doesn't name the project, so HALVERIN can't tell whether My Song is the one open."},
        {"no file with the mixer", "Other Tune.flp - FL Studio 2024", false, 0, false, "Other Tune", "", false, true,
         false, "HALVERIN finds no saved project called Other Tune with the mixer you have open in FL Studio, "},
        {"untitled, with changes", "Untitled - FL Studio 2024", true, 3, false, "", "", false, true, true, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FlLook look;
        if (c.onlyMySong)
        {
            look.withCopy = false;
            look.searchFinds = {look.mySong};
        }
        look.start();
        ASSERT_FALSE (HasFatalFailure());
        look.flShows (c.title, c.ownMixer ? look.named : juce::String (R"([[1,"Nobody"],[2,"Nothing"],[3,"Nowhere"]])"),
                      c.changed);
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_EQ (look.link().projectFile(), juce::File());

        const auto facts = collectTolvenWindowFacts (*look.session, *look.follow, {});
        EXPECT_EQ (facts.expectedProjectName, c.expectedName);
        EXPECT_EQ (facts.lookAlikeNames, c.lookAlikes);
        EXPECT_EQ (facts.oneLookAlike, c.oneLookAlike);
        EXPECT_EQ (facts.noSavedMatch, c.noSavedMatch);
        EXPECT_EQ (facts.notSavedYet, c.notSavedYet);
        EXPECT_FALSE (facts.lookingForProject) << "the look has ended";

        const auto notices = windowNotice (facts);
        const auto* said = noticeOf (notices, 40);
        ASSERT_NE (said, nullptr) << listed (notices);
        if (c.notSavedYet)
            EXPECT_TRUE (said->text.endsWith (", because your FL Studio project isn't saved yet. Save it in FL "
                                              "Studio, and HALVERIN finds it by itself."))
                << said->text;
        else
        {
            EXPECT_TRUE (said->text.startsWith (c.noticeStart)) << said->text;
            EXPECT_TRUE (said->text.endsWith (c.lookAlikes[0] != 0 ? " Press Choose to pick the one you are working on."
                                                                   : ", or press Choose to pick its file."))
                << said->text;
            EXPECT_EQ (said->button, "Choose");
        }
    }
}

// An untitled FL Studio project was never saved, so Vocal's chain is empty and it plays dry; FL
// lists two plug-ins on it. Each is one the saved project doesn't have yet: its own row, and the
// window tells the musician to save the project to hear them.
TEST (FlProjectLookFacts, ThePlugInsOfAProjectNeverSavedAreOnesToSave)
{
    FlLook look;
    look.start();
    ASSERT_FALSE (HasFatalFailure());
    look.flShows ("Untitled - FL Studio 2024", look.named, 3);
    ASSERT_FALSE (HasFatalFailure());
    look.scriptSays (R"({"t":"tracks","serial":2,"count":6,"sel":3,"tracks":[{"i":3,"name":"Vocal","arm":true,)"
                     R"("sel":true,"vol":0.7,"db":"-3.1","pan":0,"slots":[{"s":0,"n":"Fruity Limiter",)"
                     R"("u":"Fruity Limiter"},{"s":1,"n":"Pro-Q 3","u":"Pro-Q 3"}]}]})");

    TolvenWindowFacts facts;
    const auto vocal = [&]() -> const LaneFacts*
    {
        for (const auto& lane : facts.lanes)
            if (lane.label == "Vocal")
                return &lane;
        return nullptr;
    };
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            facts = collectTolvenWindowFacts (*look.session, *look.follow, {});
            return vocal() != nullptr && vocal()->entryLoaded && vocal()->dawReportsDevices && !vocal()->rows.empty();
        },
        10000))
        << (vocal() == nullptr ? juce::String ("no lane")
                               : "entry loaded " + juce::String ((int)vocal()->entryLoaded) + ", source " +
                                     juce::String (vocal()->presetKind) + ", devices told " +
                                     juce::String ((int)vocal()->dawReportsDevices));
    EXPECT_TRUE (facts.notSavedYet);
    const auto& lane = *vocal();
    EXPECT_EQ (lane.presetKind, 4) << "it plays dry";
    ASSERT_EQ (lane.rows.size(), 2u);
    for (const auto& row : lane.rows)
    {
        EXPECT_EQ (row.row, -1) << row.name;
        EXPECT_TRUE (row.addedInDaw) << row.name;
    }
    EXPECT_EQ (lane.rows[0].name, "Fruity Limiter");
    EXPECT_EQ (lane.rows[1].name, "Pro-Q 3");
    EXPECT_TRUE (lane.goneSinceSave.isEmpty());

    const auto notices = windowNotice (facts);
    const auto* toSave = noticeOf (notices, 17);
    ASSERT_NE (toSave, nullptr) << listed (notices);
    EXPECT_EQ (toSave->text, "Fruity Limiter and Pro-Q 3 aren't in the saved project yet, and you hear the track "
                             "without them. Save the project in FL Studio to add them.");
}

// The session's own input is what a track FL Studio arms plays from unless it has one of its
// own: the chain-source menu's Input names it, mono or a stereo pair.
TEST (ControlSurfaceInputFacts, TheDefaultInputIsNamedInTheChainSourceMenu)
{
    const struct
    {
        int channel;
        bool stereo;
        const char* named;
    } cases[] = {{1, false, "The default input, 2"}, {0, true, "The default input, 1 + 2"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.named);
        FlLook look;
        look.start();
        ASSERT_FALSE (HasFatalFailure());
        look.session->setInput (c.channel, c.stereo);
        look.flShows ("My Song.flp - FL Studio 2024", look.named, 0);
        ASSERT_FALSE (HasFatalFailure());

        TolvenWindowFacts facts;
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                facts = collectTolvenWindowFacts (*look.session, *look.follow, {});
                return !facts.lanes.empty();
            },
            10000));
        EXPECT_EQ (facts.inputChannel, c.channel);
        EXPECT_EQ (facts.stereoInput, c.stereo);
        ASSERT_TRUE (facts.hasControllerLink);

        const auto rows = chainSourceRows (facts, 0);
        const auto input = std::find_if (rows.begin(), rows.end(), [] (const SourceMenuRow& row) { return row.text == "Input"; });
        ASSERT_NE (input, rows.end());
        ASSERT_FALSE (input->children.empty());
        EXPECT_EQ (input->children.front().text, c.named);
    }
}

// FL Studio played My Song, then its title names no project while the mixer stays: My Song and
// Copy fit alike. HALVERIN keeps playing My Song and says why; once FL's title names Copy, the
// look takes it and the notice ends.
TEST (FlProjectLookFacts, AProjectThatLooksLikeAnotherKeepsTheOneInUse)
{
    FlLook look;
    look.start();
    ASSERT_FALSE (HasFatalFailure());
    look.flShows ("My Song.flp - FL Studio 2024", look.named, 0);
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_EQ (look.link().projectFile(), look.mySong);

    const auto titleSays = [&] (const juce::String& title)
    {
        look.scriptSays (R"({"t":"project","prog":")" + title + R"(","changed":0,"count":127,"loads":2,"named":)" +
                         look.named + "}");
        look.clock.advance (3100); // past the hold of a title without a name
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return !look.follow->flProjectFinder()->isLooking() && !look.follow->isLookingForFlProject(); },
            30000));
    };

    titleSays ("FL Studio 2024");
    WindowExtras extras;
    extras.setUpDone = true;
    auto facts = collectTolvenWindowFacts (*look.session, *look.follow, extras);
    EXPECT_EQ (facts.sameLookingNames, "My Song and Copy");
    EXPECT_EQ (look.link().projectFile(), look.mySong);
    auto notices = windowNotice (facts);
    const auto* said = noticeOf (notices, 40);
    ASSERT_NE (said, nullptr) << listed (notices);
    EXPECT_EQ (said->text, "HALVERIN still plays the plug-ins from My Song, because My Song and Copy look the same to "
                           "HALVERIN. Choose the project you're working on.");
    EXPECT_EQ (said->button, "Choose");

    titleSays ("Copy.flp - FL Studio 2024");
    facts = collectTolvenWindowFacts (*look.session, *look.follow, extras);
    EXPECT_EQ (look.link().projectFile(), look.copy);
    EXPECT_TRUE (facts.sameLookingNames.isEmpty());
    notices = windowNotice (facts);
    EXPECT_EQ (noticeOf (notices, 40), nullptr) << listed (notices);
}

// While FL Studio's look is still searching, the window says it is looking; once the search
// ends and finds the project the title names, it no longer does.
TEST (FlProjectLookFacts, TheLookStillSearchingIsSaid)
{
    FlLook look;
    look.searchGoesOn = std::make_shared<juce::WaitableEvent> (true);
    look.start();
    ASSERT_FALSE (HasFatalFailure());
    look.flShows ("My Song.flp - FL Studio 2024", look.named, 0, false);
    ASSERT_FALSE (HasFatalFailure());

    TolvenWindowFacts facts;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            facts = collectTolvenWindowFacts (*look.session, *look.follow, {});
            return facts.lookingForProject && !facts.lanes.empty();
        },
        10000));
    EXPECT_TRUE (facts.projectLookStopped) << "nothing else is said of the project meanwhile";
    auto notices = windowNotice (facts);
    const auto* said = noticeOf (notices, 40);
    ASSERT_NE (said, nullptr) << listed (notices);
    EXPECT_EQ (said->text, "Looking for the project open in FL Studio.");

    look.searchGoesOn->signal();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return !look.follow->flProjectFinder()->isLooking() && !look.follow->isLookingForFlProject(); }, 30000));
    facts = collectTolvenWindowFacts (*look.session, *look.follow, {});
    EXPECT_FALSE (facts.lookingForProject);
    EXPECT_FALSE (facts.projectLookStopped);
    EXPECT_EQ (look.link().projectFile(), look.mySong);
    notices = windowNotice (facts);
    said = noticeOf (notices, 40);
    EXPECT_TRUE (said == nullptr || !said->text.startsWith ("Looking for")) << listed (notices);
}
