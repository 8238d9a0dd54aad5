#pragma once

// A controller over a real session on the simulated interface that follows Live through the test's
// link, with the menus and prompts it opens answered by the test.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ArmingLiveLink.h"
#include "tests/ui/controller/OffScreenWindow.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"

namespace quorlin::tolven::test
{
/** A controller over a session that follows Live through the test's link; the menus and the
    plug-in prompt it opens are answered by the test. Babyface has four outputs. The window's
    settings, the follower's options and who hands Vocal its chain are the test's to change before
    start. */
struct FollowedLiveWindow : TestGainSession
{
    std::shared_ptr<ArmingLiveLink> link = std::make_shared<ArmingLiveLink>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    std::vector<quorlin::platform::TolvenMenuItem> menu;
    std::function<void (int)> choose;
    juce::StringArray promptChoices;
    std::function<void (int)> chooseInPrompt;
    double clockMs = 1000.0;
    // Set up, and the hint on hearing the input twice put away before.
    juce::String windowSettings = R"({"setUpDone": true, "monitoringHintDone": true})";
    std::function<void (TolvenFollow::Options&)> followOptions;
    juce::String dawId = "live"; // the DAW the session follows
    bool testLoadsVocal = true;  // false: Vocal's chain is the one the link hands

    void SetUp() override
    {
        TestGainSession::SetUp();
        auto babyface = device ("Babyface");
        babyface.outputNames = {"Output 1", "Output 2", "Output 3", "Output 4"};
        *rig.list = {babyface};
    }

    void TearDown() override
    {
        stop();
        TestGainSession::TearDown();
    }

    /** HALVERIN quits: its window, its follower and its session go. */
    void stop()
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** A start of HALVERIN: the session, its follower of Live and the window. */
    void start()
    {
        make();
        session->setDawLink (dawId);
        if (testLoadsVocal)
        {
            const auto copy = SessionRig::testGainCopy (*session, 1.0f);
            ASSERT_NE (copy, nullptr);
            rig.chains.load ("Vocal", {copy});
        }
        TolvenFollow::Options options;
        options.givenLink = link;
        options.clockMs = [this] { return (juce::uint32)clockMs; };
        if (followOptions)
            followOptions (options);
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->setFollowing (true);

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (windowSettings);
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.clock = [this] { return clockMs; };
        setup.processLookMs = 3600000;
        setup.liveScriptOnDisk = [this]
        { return TolvenScriptOnDisk{rig.home.home().getChildFile ("HALVERIN"), true, "tolven-0.15.2"}; };
        setup.showMenu = [this] (std::vector<quorlin::platform::TolvenMenuItem> items, std::function<void (int)> chosen)
        {
            menu = std::move (items);
            choose = std::move (chosen);
        };
        setup.askForChoice =
            [this] (const juce::String&, const juce::StringArray& choices, std::function<void (int)> chosen)
        {
            promptChoices = choices;
            chooseInPrompt = std::move (chosen);
        };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
        controller->refresh();
    }

    /** Settings' row of this id as the window shows it, clicked, and the menu row of this text
        chosen. */
    void chooseInSettings (int id, const juce::String& text)
    {
        controller->openSettings();
        controller->refresh();
        const SettingRow* shown = nullptr;
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id == id && row.setting.title.isNotEmpty())
                shown = &row.setting;
        ASSERT_NE (shown, nullptr) << "no settings row " << id;
        const auto clicked = *shown;
        menu.clear();
        controller->windowFace().onSettingClicked (clicked, {10, 10});
        juce::StringArray offered;
        for (const auto& item : menu)
        {
            offered.add (juce::String (item.text));
            if (juce::String (item.text) == text)
            {
                choose (item.id);
                controller->refresh();
                return;
            }
        }
        FAIL() << "no menu row " << text << " in " << offered.joinIntoString (" | ");
    }

    /** The menu of the face's row of that name opened, and its entry of that text chosen. */
    void pickOnRow (const juce::String& rowName, const juce::String& entry)
    {
        auto& face = controller->windowFace();
        const FaceRow* shown = nullptr;
        for (const auto& row : face.shownState().rows)
            if (row.name == rowName)
                shown = &row;
        ASSERT_NE (shown, nullptr) << "no row " << rowName;
        menu.clear();
        const auto row = *shown;
        face.onRowMenu (row, {20, 20});
        juce::StringArray offered;
        for (const auto& item : menu)
        {
            offered.add (juce::String (item.text));
            if (juce::String (item.text) == entry && item.enabled)
            {
                choose (item.id);
                return;
            }
        }
        FAIL() << "no entry " << entry << " on " << rowName << ": " << offered.joinIntoString (" | ");
    }

    /** The plug-in prompt answered with the plug-in of that name. */
    void pickInPrompt (const juce::String& name)
    {
        const auto at = promptChoices.indexOf (name);
        ASSERT_GE (at, 0) << promptChoices.joinIntoString (" | ");
        promptChoices.clear();
        chooseInPrompt (at + 1);
    }

    /** The interface's own figures as it reports them once a second. */
    void interfaceReports (const std::function<void (SourceFigures&)>& change)
    {
        auto figures = rig.source->figures();
        change (figures);
        rig.source->scriptFigures (figures);
    }

    bool refreshUntil (const std::function<bool()>& done)
    {
        return refreshWindowUntil (*controller, clockMs, done, 5000);
    }

    /** The chain Live's saved Set holds for that track, saved at that time, handed by the link. */
    void handSaved (const juce::String& track, std::vector<ChainDevice> devices, juce::Time savedAt)
    {
        ChainHandOver handOver;
        handOver.chain.name = track;
        handOver.chain.devices = std::move (devices);
        handOver.fileTime = savedAt;
        link->hand (track, std::move (handOver));
    }

    /** The window's lane of that track; null when it has none. */
    const LaneFacts* laneOf (const juce::String& track) const
    {
        for (const auto& lane : controller->windowFacts().lanes)
            if (lane.trackRef.name == track)
                return &lane;
        return nullptr;
    }

    const Notice* shownNotice (int id) const { return shownNoticeOf (*controller, id); }
    juce::String noticeList() const { return noticeListOf (*controller); }
};
} // namespace quorlin::tolven::test
