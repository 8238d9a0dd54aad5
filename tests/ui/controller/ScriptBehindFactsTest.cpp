// REAPER runs an earlier HALVERIN script: the window says what helps. When the script in REAPER's
// folder is earlier too, restarting won't do, so it asks to install it again; when the folder
// already holds the current one, a restart does. Made by its cause: REAPER's real script link
// over a channel whose script tells an earlier version, and the script file in the private home.

#include "follow/DawTable.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/ScriptDawLink.h"
#include "ui/controller/daw/DiskLook.h"
#include "ui/windowtexts/DawPage.h"

#include "tests/links/scripts/TellingScript.h"
#include "tests/ui/controller/OpenDawsRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
const char* const earlierReaper = "tolven-reaper-1.8.0";
const char* const earlierBitwig = "tolven-bitwig-1.13.0";

/** The DAW's script of an earlier HALVERIN: it answers every hello with its state and version. */
class EarlierScript final : public ScriptDawLink::Channel
{
public:
    explicit EarlierScript (juce::String v) : version (std::move (v)) {}
    bool open (juce::String&) override { return true; }
    void close() override {}
    void send (const juce::var& message) override
    {
        if (message["cmd"].toString() == "tolven_hello" && !(bool)message["bye"])
            due = true;
    }
    void receive (std::vector<juce::var>& messages) override
    {
        if (!due)
            return;
        due = false;
        auto* state = new juce::DynamicObject();
        state->setProperty ("event", "tolven_tracks");
        state->setProperty ("version", version);
        state->setProperty ("serial", ++serial);
        state->setProperty ("armed_count", 0);
        state->setProperty ("tracks", juce::JSON::parse (R"([{"index":0,"name":"Vox","armed":false}])"));
        messages.push_back (juce::var (state));
    }
    bool portTaken() const override { return false; }

private:
    juce::String version;
    bool due = false;
    int serial = 0;
};

struct ScriptBehindFacts : OpenDaws
{
    /** The step of that id on the set-up page the window shows; empty when it shows none. */
    SetUpStep shownStep (SetUpStep::Id id) const
    {
        for (const auto& step : controller->windowWords().steps)
            if (step.id == id)
                return step;
        return {};
    }

    static const Notice* noticeIn (const NoticeList& list, int id)
    {
        for (const auto& shown : list)
            if (shown.id == id)
                return &shown;
        return nullptr;
    }

    /** The DAW (REAPER or Bitwig Studio) followed through its real script link over a channel whose
        script tells the current version, with a guard that gives up after one change; the link is
        then told twice what HALVERIN monitors, as the follower tells it, so it gives up on Vocal. */
    ScriptDawLink* giveUpSwitchingVocal (const juce::String& dawId)
    {
        const bool isReaper = dawId == "reaper";
        auto script = std::make_shared<TellingScript>();
        script->say = [isReaper] (juce::DynamicObject& state, int)
        {
            state.setProperty ("version", isReaper ? scriptVersions::reaper : scriptVersions::bitwig);
            state.setProperty ("armed_count", 0);
            state.setProperty ("tracks", juce::JSON::parse (R"([{"index":0,"name":"Vocal","armed":false}])"));
        };
        link->id = dawId;
        link->name = isReaper ? "REAPER" : "Bitwig Studio";
        programs = {isReaper ? reaperPath : bitwigPath};
        followOptions = [script] (TolvenFollow::Options& options)
        {
            options.givenLink = nullptr;
            options.useStoredDaw = true;
            options.scriptChannelMaker = [script] (const juce::String&)
            { return std::make_unique<TellingScriptChannel> (script); };
            options.guardSet = true;
            options.guardWindowMs = 30000;
            options.guardMostChanges = 1;
        };
        start();
        look();
        auto* daw = follow->scriptDawLink();
        if (daw == nullptr || !runMessageLoopUntil (
                                  [&]
                                  {
                                      controller->refresh();
                                      return facts().linkState == (int)LiveLinkState::connected;
                                  },
                                  10000))
            return nullptr;
        if (notice (27) != nullptr)
            return nullptr;

        const LinkTrack vocal{0, "Vocal", {}, false};
        daw->tellAppState ({vocal}, {}, {});
        daw->tellAppState ({}, {}, {});
        controller->refresh();
        return daw;
    }

    /** REAPER (kind 0) or Bitwig Studio (kind 1) open and followed through its own link, running
        an earlier script; its folder holds the script of that tag. */
    void startWithScriptOnDisk (const juce::String& tag, int kind = 0)
    {
        const auto folder = ui::dawScriptFolder (kind);
        const auto file = quorlin::platform::scriptTargetFile (kind, folder);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ((kind == 0 ? "local VERSION = \"" : "var VERSION = \"") + tag + "\"\n");
        if (kind == 0)
        {
            folder.getChildFile ("Scripts").createDirectory();
            folder.getChildFile ("Scripts/__startup.lua")
                .replaceWithText ("dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/HALVERIN.lua\")\n");
        }

        link->id = kind == 0 ? "reaper" : "bitwig";
        link->name = kind == 0 ? "REAPER" : "Bitwig Studio";
        programs = {kind == 0 ? reaperPath : bitwigPath};
        const juce::String running = kind == 0 ? earlierReaper : earlierBitwig;
        followOptions = [running] (TolvenFollow::Options& options)
        {
            options.givenLink = nullptr;
            options.useStoredDaw = true;
            options.scriptChannelMaker = [running] (const juce::String&)
            { return std::make_unique<EarlierScript> (running); };
        };
        start();
        look();
        ASSERT_NE (follow->scriptDawLink(), nullptr);
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                return facts().linkState == (int)LiveLinkState::otherScriptVersion;
            },
            10000));
    }
};
} // namespace

// The window shows the set-up page while REAPER's script doesn't answer as it should: its step
// says what to do. The notice it gives on the main page says the same.
TEST_F (ScriptBehindFacts, AnEarlierScriptInTheFolderTooIsToBeInstalledAgain)
{
    startWithScriptOnDisk (earlierReaper);
    EXPECT_TRUE (facts().scriptOldMarker);
    EXPECT_EQ (controller->windowWords().page, 0);
    const auto step = shownStep (SetUpStep::Id::DawLink);
    EXPECT_EQ (step.title, "Install the script again");
    EXPECT_EQ (step.text, "It runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed.");
    EXPECT_EQ (step.button, "Install again");

    const auto notices = windowNotice (facts());
    const auto* said = noticeIn (notices, 10);
    ASSERT_NE (said, nullptr);
    EXPECT_EQ (said->text, "REAPER runs an earlier HALVERIN script, so nothing plays here. Press Show the steps and "
                           "install it again.");
    EXPECT_EQ (said->button, "Show the steps");
}

TEST_F (ScriptBehindFacts, TheCurrentScriptInTheFolderNeedsOnlyARestart)
{
    startWithScriptOnDisk (scriptVersions::reaper);
    EXPECT_FALSE (facts().scriptOldMarker);
    EXPECT_EQ (controller->windowWords().page, 0);
    const auto step = shownStep (SetUpStep::Id::DawLink);
    EXPECT_EQ (step.title, "Restart REAPER");
    EXPECT_EQ (step.text, "It still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed.");

    const auto notices = windowNotice (facts());
    const auto* said = noticeIn (notices, 10);
    ASSERT_NE (said, nullptr);
    EXPECT_EQ (said->text, "REAPER still runs an earlier HALVERIN script, so nothing plays here. Restart REAPER once.");
}

// Bitwig Studio loads a controller's script again when the controller is switched on again: with the
// current script in its folder, the notice says that, not to restart it.
TEST_F (ScriptBehindFacts, BitwigStudioTakesUpTheCurrentScriptWhenItsControllerIsSwitchedOnAgain)
{
    startWithScriptOnDisk (scriptVersions::bitwig, 1);
    EXPECT_FALSE (facts().scriptOldMarker);

    const auto notices = windowNotice (facts());
    const auto* said = noticeIn (notices, 10);
    ASSERT_NE (said, nullptr);
    EXPECT_EQ (said->text, juce::String (juce::CharPointer_UTF8 (
                               "Bitwig Studio still runs an earlier HALVERIN script, so nothing plays here. Switch "
                               "HALVERIN off and on again in Bitwig Studio's Settings \xe2\x80\xba Controllers, "
                               "and it loads the new one.")));

    // The set-up page's step, the DAW page's script row and the settings page's word say the same.
    const juce::String switchOnAgain (juce::CharPointer_UTF8 (
        "Bitwig Studio still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed. "
        "Switch HALVERIN off and on again in Bitwig Studio's Settings \xe2\x80\xba Controllers, and it loads the "
        "new one."));
    EXPECT_EQ (controller->windowWords().page, 0);
    const auto step = shownStep (SetUpStep::Id::DawLink);
    EXPECT_EQ (step.title, "Switch HALVERIN off and on");
    EXPECT_EQ (step.text, switchOnAgain);

    const auto page = controller->dawScriptStatus ("bitwig");
    const auto content = dawPageContent (page);
    ASSERT_EQ (content.scriptRows.size(), 1u);
    EXPECT_EQ (content.scriptRows[0].value, "Switch HALVERIN off and on");
    EXPECT_EQ (content.scriptRows[0].text, switchOnAgain);
    EXPECT_EQ (scriptStatusWords (page).words, "Switch HALVERIN off and on");
}


// Live is installed while HALVERIN runs, and Bitwig Studio starts: the look that follows puts
// HALVERIN's script for Live in place on the message thread (no background runner), and the
// window reads Live's script again at once. Before, its settings page asked to install it.
TEST_F (ScriptBehindFacts, AScriptPutInPlaceOnTheMessageThreadIsReadAgainAtOnce)
{
    const auto userLibrary = rig.home.home().getChildFile ("Live User Library");
    const auto program = rig.home.home().getChildFile ("program/HALVERIN");
    ASSERT_TRUE (program.createDirectory());
    ASSERT_TRUE (program.getChildFile ("__init__.py").replaceWithText ("VERSION = \"tolven-0.15.2\"\n"));
    setupChange = [userLibrary, program] (ui::TolvenController::Setup& s)
    {
        s.liveScriptOnDisk = [userLibrary] { return quorlin::platform::liveScriptOnDisk (userLibrary); };
        s.dawScriptPlaces = [places = s.dawScriptPlaces, userLibrary, program]
        {
            auto given = places();
            given.liveUserLibrary = userLibrary;
            given.liveScript = program;
            return given;
        };
    };
    // The settings page's row of Live's script, as the face shows it.
    const auto scriptRow = [&]
    {
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id == 5)
                return row.title + ": " + row.text;
        return juce::String ("no script row");
    };
    start();
    look();
    EXPECT_FALSE (facts().liveScriptInstalled) << "Live isn't installed yet";
    EXPECT_EQ (scriptRow(), "In Live: Install the script");

    ASSERT_TRUE (userLibrary.createDirectory());
    programs = {bitwigPath};
    look();
    EXPECT_TRUE (userLibrary.getChildFile ("Remote Scripts/HALVERIN/__init__.py").existsAsFile());
    EXPECT_TRUE (facts().liveScriptInstalled);
    EXPECT_TRUE (facts().liveScriptCurrent);
    // Bitwig Studio, the one DAW open, is followed by now.
    EXPECT_EQ (follow->activeLink().dawId(), "bitwig");
}

// REAPER kept flipping Vocal's monitoring, so its script link stopped switching it: the window
// says so and why the input may be heard twice, and after "Got it" it stays away. REAPER's real
// link over a channel whose script tells the current version; the link is told what HALVERIN
// monitors as the follower tells it.
TEST_F (ScriptBehindFacts, AScriptLinkThatGaveUpSwitchingMonitoringSaysSo)
{
    auto* reaper = giveUpSwitchingVocal ("reaper");
    ASSERT_NE (reaper, nullptr) << noticeIds();
    const LinkTrack vocal{0, "Vocal", {}, false};
    ASSERT_EQ (reaper->muteWarningText(), "Vocal");
    const auto* said = notice (27);
    ASSERT_NE (said, nullptr) << noticeIds();
    EXPECT_EQ (said->text, "Vocal kept changing in REAPER while HALVERIN turned its monitoring off, so HALVERIN stops "
                           "switching monitoring there until you quit and open HALVERIN again. Check the monitoring of "
                           "Vocal in REAPER, and turn it off yourself if you hear yourself twice.");
    EXPECT_EQ (said->button, "Got it");

    controller->windowFace().onNotice (*said);
    controller->refresh();
    EXPECT_EQ (notice (27), nullptr) << noticeIds();
    EXPECT_TRUE (reaper->muteWarningPutAway());
    reaper->tellAppState ({vocal}, {}, {});
    controller->refresh();
    EXPECT_EQ (notice (27), nullptr) << "it came back";
}

// Bitwig Studio's script mutes the track it plays, so the same give-up says it muted Vocal and what
// to check is its Mute.
TEST_F (ScriptBehindFacts, BitwigStudiosLinkThatGaveUpMutingSaysItMutedTheTrack)
{
    auto* bitwig = giveUpSwitchingVocal ("bitwig");
    ASSERT_NE (bitwig, nullptr) << noticeIds();
    ASSERT_EQ (bitwig->muteWarningText(), "Vocal");
    const auto* said = notice (27);
    ASSERT_NE (said, nullptr) << noticeIds();
    EXPECT_EQ (said->text, "Vocal kept changing in Bitwig Studio while HALVERIN muted it, so HALVERIN stops muting "
                           "tracks there until you quit and open HALVERIN again. Check the Mute of Vocal in Bitwig "
                           "Studio, and mute it yourself if you hear yourself twice.");
    EXPECT_EQ (said->button, "Got it");
}

} // namespace quorlin::tolven::test
