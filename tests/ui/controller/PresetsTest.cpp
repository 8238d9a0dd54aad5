#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "tests/session/InstalledClasses.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/LoopingCopy.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/QuietPluginInstance.h"
#include "tests/support/TestGainStates.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <utility>

using namespace quorlin::tolven;
using quorlin::tolven::test::LoopingCopy;

namespace
{
juce::StringArray texts (std::initializer_list<juce::String> items)
{
    juce::StringArray list;
    for (const auto& item : items)
        list.add (item);
    return list;
}

/** One question the controller asked, with the callback that answers it. */
struct Asked
{
    juce::String title, text;
    std::function<void (bool, const juce::String&)> answer;
};

/** A controller over a real session whose armed "Vocal" plays a Test Gain copy read from its
    project, with a real preset library in the rig's data folder; the test answers the prompts
    and menus the controller opens. */
struct Presets : test::TestGainSession
{
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    std::deque<Asked> asked;
    std::vector<quorlin::platform::TolvenMenuItem> menu;
    std::function<void (int)> choose;
    ArmedTrack vocal = test::armedTrack ("Vocal");

    void SetUp() override
    {
        test::TestGainSession::SetUp();
        make();
        readChain->name = "Vocal";
        readChain->devices = {gainDevice (0.5f)};
        session->setArmedTracks ({vocal});
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));

        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        session->onFollowChange = nullptr;
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.askForText = [this] (const juce::String& title, const juce::String& text, const juce::String&,
                                   auto callback) {
            asked.push_back ({title, text, std::move (callback)});
        };
        setup.showMenu = [this] (std::vector<quorlin::platform::TolvenMenuItem> items, std::function<void (int)> chosen)
        {
            menu = std::move (items);
            choose = std::move (chosen);
        };
        adjustController (setup);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->refresh();
    }

    /** What a fixture adds to the controller's set-up before it is made. */
    virtual void adjustController (ui::TolvenController::Setup&) {}

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        test::TestGainSession::TearDown();
    }

    ui::TolvenFace& face() { return controller->windowFace(); }
    PresetLibrary& library() { return session->presets(); }

    /** Answers the oldest question; false when none was asked. */
    bool answer (bool ok, const juce::String& text)
    {
        if (asked.empty())
            return false;
        auto question = std::move (asked.front());
        asked.pop_front();
        question.answer (ok, text);
        return true;
    }

    juce::StringArray pageTitles()
    {
        juce::StringArray titles;
        if (face().shownPage().has_value())
            for (const auto& row : face().shownPage()->rows)
                titles.add (row.title);
        return titles;
    }

    /** The shown page's row of that title and kind. */
    std::optional<ListRow> pageRow (const juce::String& title, int kind = -1)
    {
        if (face().shownPage().has_value())
            for (const auto& row : face().shownPage()->rows)
                if (row.title == title && (kind < 0 || row.kind == kind))
                    return row;
        return std::nullopt;
    }

    void click (const ListRow& row, ui::TolvenFace::ListRowPart part = ui::TolvenFace::ListRowPart::name)
    {
        face().onListRowClicked (row, part, {});
    }

    void openPresetsFromSettings()
    {
        SettingRow presets;
        presets.id = 10;
        presets.title = "Presets";
        face().onSettingClicked (presets, {});
    }

    juce::StringArray menuTexts() const
    {
        juce::StringArray texts;
        for (const auto& item : menu)
            texts.add (item.separator ? juce::String ("-") : juce::String (item.text));
        return texts;
    }

    /** A preset made from the Vocal chain through the window: the "Save this chain as a preset"
        row, the name prompt and the name words prompt. */
    juce::String saveVocalAs (const juce::String& name, const juce::String& words)
    {
        ListRow save;
        save.kind = 4;
        save.action = 1;
        save.title = "Save this chain as a preset";
        save.pill.laneIndex = 0;
        face().onListRowClicked (save, ui::TolvenFace::ListRowPart::action, {});
        EXPECT_EQ (asked.size(), 1u);
        if (asked.empty())
            return {};
        EXPECT_EQ (asked.front().title, "New preset");
        const auto before = library().presets().size();
        answer (true, name);
        EXPECT_EQ (library().presets().size(), before + 1);
        if (library().presets().size() != before + 1)
            return {};
        const auto stem = library().presets().back().stem;
        // Which tracks get it is asked after the refresh that shows it.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !asked.empty(); }, 5000));
        if (!asked.empty())
        {
            EXPECT_EQ (asked.front().title, "Use for tracks named");
            answer (true, words);
        }
        return stem;
    }
};
/** The same with the window shown through a fake host, so an undo offer is kept for its time. */
struct PresetsShown : Presets
{
    juce::Rectangle<double> screen{0.0, 0.0, 1920.0, 1080.0};
    test::FakeWindowHost* host = nullptr;

    void adjustController (ui::TolvenController::Setup& setup) override
    {
        setup.screenArea = [this] { return screen; };
        setup.displayScale = [] { return 1.0; };
        setup.makeWindowHost = test::fakeHostMaker (screen, host);
    }
};

/** Beside Test Gain, Test Quirks too slow to monitor through and a plug-in the list has whose
    bundle holds no code, so the load can't open it. */
struct PresetsOfThreeKinds : Presets
{
    InstalledVst3Class quirks = test::classOfCodeFolder (HALVERIN_TEST_QUIRKS_CODE_FOLDER);
    InstalledVst3Class broken;

    void SetUp() override
    {
        ::setenv ("HALVERIN_TEST_QUIRKS", "slow", 1);
        ASSERT_TRUE (quirks.name.isNotEmpty());
        broken.name = "Shaper";
        broken.vendor = "Test";
        broken.classId.words[0] = 0x0b0c0d0e;
        adjustSetup = [this] (TolvenSession::Setup&)
        {
            const auto bundle = rig.home.home().getChildFile ("Shaper.vst3");
            ASSERT_TRUE (bundle.getChildFile ("Contents/x86_64-linux").createDirectory());
            broken.module = bundle.getFullPathName();
            ASSERT_TRUE (test::installClasses (rig.folder, {gain, quirks, broken}));
        };
        Presets::SetUp();
    }

    void TearDown() override
    {
        Presets::TearDown();
        ::unsetenv ("HALVERIN_TEST_QUIRKS");
    }

    static PresetPlugin pluginOf (const InstalledVst3Class& installed)
    {
        PresetPlugin plugin;
        plugin.name = installed.name;
        plugin.maker = installed.vendor;
        plugin.id = classIdToHex (installed.classId);
        plugin.module = installed.module;
        return plugin;
    }
};

/** The same, where the read of an armed "Bass" waits until the test lets it go, so the chain
    model's one job stays busy meanwhile. */
struct PresetsBesideALoad : PresetsOfThreeKinds
{
    std::atomic<bool> holding{false};
    juce::WaitableEvent letGo;

    void SetUp() override
    {
        *beforeRead = [this] (const TrackRef& ref)
        {
            if (ref.name == "Bass" && holding)
                letGo.wait (20000);
        };
        PresetsOfThreeKinds::SetUp();
    }

    void TearDown() override
    {
        letGo.signal();
        PresetsOfThreeKinds::TearDown();
    }
};
} // namespace

TEST_F (Presets, TheSettingsRowOpensThePresetsPageAndBackReturnsToTheSettings)
{
    openPresetsFromSettings();
    ASSERT_EQ (controller->pages().openPageNumber(), 1);
    ASSERT_TRUE (face().shownPage().has_value());
    EXPECT_EQ (face().shownPage()->title, "Presets");
    EXPECT_EQ (pageTitles(), texts ({"No presets yet", "New preset"}));

    // "New preset" with a name makes an empty preset and opens its page.
    click (*pageRow ("New preset"));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked.front().title, "New preset");
    answer (true, "  Clean  ");
    ASSERT_EQ (library().presets().size(), 1u);
    const auto stem = library().presets()[0].stem;
    EXPECT_EQ (library().presets()[0].name, "Clean");
    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_EQ (controller->pages().pagePreset(), stem);
    EXPECT_EQ (session->editedPresetKey(), stem);
    EXPECT_EQ (face().shownPage()->title, "Clean");
    EXPECT_EQ (pageTitles(), texts ({"Name", "Use for tracks named", "Default preset", "Plug-ins", "Add a plug-in"}));

    // Back: the list with the new preset, the edit ended; back again: the settings page.
    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 1);
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
    EXPECT_EQ (pageTitles(), texts ({"Clean", "New preset"}));
    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_FALSE (face().isPageOpen());
    EXPECT_TRUE (face().isSettingsOpen());

    // Asked for the settings page (a second start, "--settings"), an open preset page goes with
    // its edit.
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (session->editedPresetKey(), stem);
    controller->openSettings();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
    EXPECT_TRUE (face().isSettingsOpen());

    // A cancelled or empty "New preset" makes nothing.
    openPresetsFromSettings();
    click (*pageRow ("New preset"));
    answer (false, "Other");
    click (*pageRow ("New preset"));
    answer (true, "   ");
    EXPECT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (controller->pages().openPageNumber(), 1);
}

// A preset's row of the presets page opens the preset by its name; the row as a whole, as the
// keys or a screen reader may press it, opens nothing.
TEST_F (Presets, APresetsRowOpensThePresetByItsName)
{
    const auto stem = library().add ("Clean", {}, {});
    openPresetsFromSettings();
    ASSERT_EQ (controller->pages().openPageNumber(), 1);
    const auto row = pageRow ("Clean", 0);
    ASSERT_TRUE (row.has_value()) << pageTitles().joinIntoString (" | ");

    click (*row, ui::TolvenFace::ListRowPart::row);
    EXPECT_EQ (controller->pages().openPageNumber(), 1);
    click (*row, ui::TolvenFace::ListRowPart::name);
    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_EQ (controller->pages().pagePreset(), stem);
}

TEST_F (Presets, AChainSavedAsAPresetHoldsItsPluginAndShowsOnThePresetsPage)
{
    // A blank name names the preset after the track.
    const auto stem = saveVocalAs ("   ", "vox, lead vocal");
    ASSERT_TRUE (stem.isNotEmpty());
    const auto* preset = library().find (stem);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->name, "Vocal");
    ASSERT_EQ (preset->plugins.size(), 1u);
    EXPECT_EQ (preset->plugins[0].name, gain.name);
    EXPECT_EQ (preset->nameWords, texts ({"vox", "lead vocal"}));
    EXPECT_TRUE (preset->stem.isNotEmpty());
    EXPECT_TRUE (library().presetFolder().getChildFile (stem + ".json").existsAsFile());

    openPresetsFromSettings();
    EXPECT_EQ (pageTitles(), texts ({"Vocal", "New preset"}));

    // Its page lists the plug-in; the name words row shows the words.
    click (*pageRow ("Vocal", 0));
    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_TRUE (pageTitles().contains (gain.name));
    EXPECT_EQ (pageRow ("Use for tracks named")->value, "vox, lead vocal");

    // With the playing flag the new preset becomes the chain that plays; a cancelled name
    // prompt makes nothing and asks nothing more.
    face().onPageBack();
    face().onPageBack();
    face().onMakePreset();
    ASSERT_EQ (asked.size(), 1u);
    answer (false, {});
    test::runMessageLoopFor (50);
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (library().presets().size(), 1u);

    face().onMakePreset();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return !asked.empty();
        },
        30000));
    answer (true, "Vocal");
    ASSERT_EQ (library().presets().size(), 2u);
    const auto& made = library().presets().back();
    EXPECT_EQ (made.name, "Vocal 2") << "the library makes the name unique";
    EXPECT_EQ (session->settings().chainMode, ChainMode::preset);
    EXPECT_EQ (session->settings().chainPreset, made.stem);
}

TEST_F (Presets, APresetRequestWaitsForItsChainOrSaysWhyNoPresetWasMade)
{
    // Bass's chain is read from its Set, which isn't there: no prompt while it is read, then
    // the sentence, and the read is ended.
    auto bass = test::armedTrack ("Bass");
    controller->presets().requestPresetFrom (bass.track, false);
    EXPECT_TRUE (asked.empty());
    EXPECT_TRUE (controller->windowFacts().standInProblemText.isEmpty());
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().standInProblemText.isNotEmpty();
        },
        30000));
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (controller->windowFacts().standInProblemText,
               "HALVERIN couldn't read the plug-ins of Bass, so no preset was made. Save the project in Live, then "
               "try again.");
    EXPECT_EQ (session->trackChains().findEntry (TolvenSession::makePresetRef (bass.track)), nullptr);

    // An armed track whose chain holds nothing HALVERIN plays: the sentence, and no prompt.
    auto dry = test::armedTrack ("Dry");
    dry.inputChannel = 1;
    session->setArmedTracks ({vocal, dry});
    rig.chains.load (dry.track);
    controller->presets().requestPresetFrom (dry.track, false);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().standInProblemText.contains ("Dry");
        },
        30000));
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (controller->windowFacts().standInProblemText,
               "HALVERIN plays none of the plug-ins on Dry, so no preset was made. Add a plug-in HALVERIN can "
               "play to Dry in Live, save, then try again.");
    EXPECT_TRUE (library().presets().empty());
}

// A request for a track whose chain is still read, then one for a track that is ready: the name
// is asked for the second, and the first one's read ends with its request instead of keeping its
// copies for the rest of the run.
TEST_F (Presets, ARequestForAnotherTrackEndsTheReadOfTheOneBefore)
{
    auto bass = test::armedTrack ("Bass");
    controller->presets().requestPresetFrom (bass.track, false);
    ASSERT_NE (session->trackChains().findEntry (TolvenSession::makePresetRef (bass.track)), nullptr);

    controller->presets().requestPresetFrom (vocal.track, false);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked.front().title, "New preset");
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return session->trackChains().findEntry (TolvenSession::makePresetRef (bass.track)) == nullptr;
        },
        5000))
        << "Bass's read stays open with nobody waiting for it";
    EXPECT_TRUE (controller->windowFacts().standInProblemText.isEmpty()) << "nothing to say of a request given up";

    answer (false, {});
}

// "Make a preset and play it" for Vocal asks its name; before it is answered, a preset is asked
// of Bass, whose chain is still read. Vocal's answer still makes its preset the chain that plays.
TEST_F (Presets, APresetAskedToPlayStillPlaysWhenAnotherTracksRequestCameBeforeItsName)
{
    controller->presets().requestPresetFrom (vocal.track, true);
    ASSERT_EQ (asked.size(), 1u);
    controller->presets().requestPresetFrom (test::armedTrack ("Bass").track, false);

    ASSERT_TRUE (answer (true, "Lead"));
    ASSERT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (session->settings().chainMode, ChainMode::preset) << "the later request took the choice to play it";
    EXPECT_EQ (session->settings().chainPreset, library().presets().front().stem);
}

// A preset asked of Vocal while Bass's chain is still read for one ends Bass's read first. Ending
// it closes Bass's copies, whose code may run a loop of its own in which the user asks a preset of
// Keys, to play: that later request stands. Vocal's name isn't asked over it, and Vocal's preset
// can't take Keys' wish to play.
TEST_F (Presets, ARequestMadeWhileTheReadBeforeEndsStandsOverTheOneThatEndedIt)
{
    const auto bass = test::armedTrack ("Bass").track;
    const auto keys = test::armedTrack ("Keys").track;
    controller->presets().requestPresetFrom (bass, false);
    ASSERT_NE (session->trackChains().findEntry (TolvenSession::makePresetRef (bass)), nullptr);

    const auto told = session->onSessionChange;
    bool requested = false;
    session->onSessionChange = [&]
    {
        if (!std::exchange (requested, true))
            controller->presets().requestPresetFrom (keys, true);
        if (told)
            told();
    };
    controller->presets().requestPresetFrom (vocal.track, false);
    session->onSessionChange = told;

    ASSERT_TRUE (requested);
    EXPECT_TRUE (asked.empty()) << "Vocal's name was asked over the later request";

    // Keys' read ends with its chain: its name is asked, and its preset plays.
    const auto keysRef = TolvenSession::makePresetRef (keys);
    ASSERT_NE (session->trackChains().findEntry (keysRef), nullptr) << "Keys' read went with Vocal's request";
    TrackChain chain;
    chain.name = "Keys";
    chain.devices = {gainDevice (0.5f)};
    ChainRow row;
    row.text = row.deviceName = gain.name;
    row.kind = kindVst3;
    row.slot = test::SessionRig::testGainCopy (*session, 0.5f);
    ASSERT_NE (row.slot, nullptr);
    session->trackChains().putReadChain (keysRef, std::move (chain), {row}, true);
    controller->refresh();
    ASSERT_EQ (asked.size(), 1u);
    ASSERT_TRUE (answer (true, {}));
    ASSERT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (library().presets().front().name, "Keys");
    EXPECT_EQ (session->settings().chainMode, ChainMode::preset);
}

// Making the preset asks the track's copies for their states, which may run a loop of their own
// in which the user picks the source for every track: that later pick stands over "play it".
TEST_F (Presets, ASourcePickedWhileTheNewPresetIsMadeStandsOverPlayingIt)
{
    controller->presets().requestPresetFrom (vocal.track, true);
    ASSERT_EQ (asked.size(), 1u);

    const auto told = session->onSessionChange;
    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!std::exchange (picked, true))
            controller->windowFace().onSource (ui::FaceSource::vadav);
        if (told)
            told();
    };
    ASSERT_TRUE (answer (true, "Lead"));
    session->onSessionChange = told;

    ASSERT_TRUE (picked);
    ASSERT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (session->settings().chainMode, ChainMode::smart) << "the new preset took the place of the later pick";
}

/** The same with the window's own prompt, which asks one thing at a time. */
struct PresetsAskedInThePrompt : Presets
{
    void adjustController (ui::TolvenController::Setup& setup) override { setup.askForText = nullptr; }
};

// Bass, not armed, has its chain read for a preset, and its name is asked; before it is answered,
// a preset of Vocal is asked for, whose chain plays: Vocal's name takes the prompt's place, and
// Bass's read ends with the question nobody can answer any more instead of keeping its copy for
// the rest of the run.
TEST_F (PresetsAskedInThePrompt, ANameAskedForAnotherTrackEndsTheReadOfTheOneItReplaces)
{
    const auto bass = test::armedTrack ("Bass");
    const auto bassRef = TolvenSession::makePresetRef (bass.track);
    const auto prompt = [&] { return controller->popUps().openPrompt(); };
    // Bass's chain as its read ends: its Test Gain, with a copy.
    TrackChain chain;
    chain.name = "Bass";
    chain.devices = {gainDevice (0.5f)};
    ChainRow row;
    row.text = row.deviceName = gain.name;
    row.kind = kindVst3;
    row.slot = test::SessionRig::testGainCopy (*session, 0.5f);
    ASSERT_NE (row.slot, nullptr);
    session->trackChains().putReadChain (bassRef, std::move (chain), {row}, true);

    controller->presets().requestPresetFrom (bass.track, false);
    ASSERT_NE (prompt(), nullptr);
    ASSERT_EQ (prompt()->textField().getText(), "Bass");

    controller->presets().requestPresetFrom (vocal.track, false);
    ASSERT_NE (prompt(), nullptr);
    EXPECT_EQ (prompt()->textField().getText(), "Vocal");
    EXPECT_EQ (session->trackChains().findEntry (bassRef), nullptr) << "Bass's read stays open with its question gone";

    prompt()->finish (true);
    ASSERT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (library().presets().front().name, "Vocal");
}

// Bass's name is asked; then a preset of Vocal, whose chain plays, takes the prompt's place and
// ends Bass's read. Closing Bass's copies runs their code, in whose loop the user asks a preset of
// Keys, whose chain is read: Keys' question is the later one and keeps the prompt, and Vocal's
// request, which no prompt answers any more, leaves no read behind.
TEST_F (PresetsAskedInThePrompt, ANameAskedWhileTheReadBeforeEndsKeepsThePrompt)
{
    const auto prompt = [&] { return controller->popUps().openPrompt(); };
    const auto readFor = [&] (const juce::String& name)
    {
        const auto track = test::armedTrack (name).track;
        TrackChain chain;
        chain.name = name;
        chain.devices = {gainDevice (0.5f)};
        ChainRow row;
        row.text = row.deviceName = gain.name;
        row.kind = kindVst3;
        row.slot = test::SessionRig::testGainCopy (*session, 0.5f);
        EXPECT_NE (row.slot, nullptr);
        session->trackChains().putReadChain (TolvenSession::makePresetRef (track), std::move (chain), {row}, true);
        return track;
    };
    const auto bass = readFor ("Bass");
    const auto keys = readFor ("Keys");

    controller->presets().requestPresetFrom (bass, false);
    ASSERT_NE (prompt(), nullptr);
    ASSERT_EQ (prompt()->textField().getText(), "Bass");

    const auto told = session->onSessionChange;
    bool requested = false;
    session->onSessionChange = [&]
    {
        if (!std::exchange (requested, true))
            controller->presets().requestPresetFrom (keys, false);
        if (told)
            told();
    };
    controller->presets().requestPresetFrom (vocal.track, false);
    session->onSessionChange = told;

    ASSERT_TRUE (requested);
    ASSERT_NE (prompt(), nullptr);
    EXPECT_EQ (prompt()->textField().getText(), "Keys") << "the earlier request took the later one's prompt";
    EXPECT_NE (session->trackChains().findEntry (TolvenSession::makePresetRef (keys)), nullptr);
    EXPECT_EQ (session->trackChains().findEntry (TolvenSession::makePresetRef (bass)), nullptr);

    prompt()->finish (true);
    ASSERT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (library().presets().front().name, "Keys");
    EXPECT_EQ (session->trackChains().findEntry (TolvenSession::makePresetRef (keys)), nullptr)
        << "a read stays open with its question gone";
}

TEST_F (Presets, ThePresetMenuRenamesDuplicatesSetsTheDefaultAndDeletes)
{
    const auto a = library().add ("Alpha", {}, {});
    const auto b = library().add ("Beta", {}, {});
    library().setDefault (a);
    openPresetsFromSettings();

    const auto openMenu = [&] (const juce::String& title)
    {
        menu.clear();
        click (*pageRow (title, 0), ui::TolvenFace::ListRowPart::menu);
        return menuTexts();
    };

    const auto dots = juce::String (juce::CharPointer_UTF8 ("Rename\xe2\x80\xa6"));
    EXPECT_EQ (openMenu ("Alpha"), texts ({dots, "Duplicate", "Not the default any more", "-", "Delete"}));
    choose (3);
    EXPECT_TRUE (library().defaultStem().isEmpty());
    EXPECT_EQ (openMenu ("Beta"), texts ({dots, "Duplicate", "Make it the default", "-", "Delete"}));
    choose (3);
    EXPECT_EQ (library().defaultStem(), b);

    // A rename with blanks changes nothing; a name renames.
    openMenu ("Beta");
    choose (1);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked.front().title, "Rename preset");
    answer (true, "   ");
    EXPECT_EQ (library().find (b)->name, "Beta");
    openMenu ("Beta");
    choose (1);
    answer (true, "Bright");
    EXPECT_EQ (library().find (b)->name, "Bright");
    EXPECT_TRUE (pageTitles().contains ("Bright"));

    openMenu ("Alpha");
    choose (2);
    EXPECT_EQ (library().presets().size(), 3u);
    EXPECT_EQ (pageTitles().size(), 4);

    // A delete takes the preset and its file; a dismissed menu changes nothing.
    const auto file = library().presetFolder().getChildFile (a + ".json");
    ASSERT_TRUE (file.existsAsFile());
    openMenu ("Alpha");
    choose (4);
    EXPECT_EQ (library().find (a), nullptr);
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_FALSE (pageTitles().contains ("Alpha"));
    openMenu ("Bright");
    choose (0);
    EXPECT_EQ (library().presets().size(), 2u);
}

TEST_F (Presets, OnAPresetsPageItsRowsRenameSetTheDefaultAndMoveAndRemoveItsPlugins)
{
    const auto stem = library().add ("Three", {}, {});
    for (const auto* word : {"compressor", "delay", "reverb"})
        ASSERT_TRUE (session->addOwnEffectToPreset (stem, word));
    const auto other = library().add ("Other", {}, {});
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (controller->pages().openPageNumber(), 2);

    const auto names = [&]
    {
        juce::StringArray list;
        for (const auto& plugin : library().find (stem)->plugins)
            list.add (plugin.name);
        return list;
    };
    const auto before = names();

    // The list's drag moves a plug-in; a row's remove takes it out.
    face().onListRowMoved (0, 2);
    EXPECT_EQ (names(), texts ({before[1], before[2], before[0]}));
    face().onListRowMoved (-1, 0);
    EXPECT_EQ (names(), texts ({before[1], before[2], before[0]}));
    click (*pageRow (before[2], 0), ui::TolvenFace::ListRowPart::remove);
    EXPECT_EQ (names(), texts ({before[1], before[0]}));

    click (*pageRow ("Default preset"));
    EXPECT_EQ (library().defaultStem(), stem);
    EXPECT_EQ (pageRow ("Default preset")->value, "Yes");
    click (*pageRow ("Default preset"));
    EXPECT_TRUE (library().defaultStem().isEmpty());

    click (*pageRow ("Name"));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked.front().title, "Rename preset");
    answer (true, " Two ");
    EXPECT_EQ (library().find (stem)->name, "Two");
    EXPECT_EQ (face().shownPage()->title, "Two");

    click (*pageRow ("Use for tracks named"));
    answer (true, "gtr, djent guitar");
    EXPECT_EQ (library().find (stem)->nameWords, texts ({"gtr", "djent guitar"}));

    // On the presets page a drag reorders the library.
    face().onPageBack();
    ASSERT_EQ (controller->pages().openPageNumber(), 1);
    face().onListRowMoved (1, 0);
    EXPECT_EQ (library().presets()[0].stem, other);
    EXPECT_EQ (pageTitles(), texts ({"Other", "Two", "New preset"}));
}

// Each of a preset's settings says under its value what a click on it does there: the sentence
// stands in the list's laid rows, not only in the screen readers' help.
TEST_F (Presets, APresetsPageSaysUnderEachSettingWhatItDoes)
{
    const auto stem = library().add ("Clean", {}, {});
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (controller->pages().openPageNumber(), 2);
    ASSERT_TRUE (face().shownPage().has_value());

    const auto& rows = face().shownPage()->rows;
    const auto& laid = face().chainListChild().laidRows();
    ASSERT_EQ (laid.size(), rows.size());
    const auto under = [&] (const juce::String& title)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == 5 && rows[i].title == title)
                return laid[i].thirdLines.joinIntoString (" ");
        return juce::String ("no such setting");
    };

    EXPECT_EQ (under ("Name"), "Click to rename it.");
    EXPECT_EQ (under ("Use for tracks named"), "A track with one of these in its name gets this preset.");
    EXPECT_EQ (under ("Default preset"),
               "The default plays where a track has no plug-ins and no preset is set for its name.");
}

TEST_F (Presets, AnOwnEffectOpenedFromAPresetsPageGoesBackThereWhileThePresetLives)
{
    const auto stem = library().add ("Echo", {}, {});
    ASSERT_TRUE (session->addOwnEffectToPreset (stem, "delay"));
    controller->pages().openPresetPage (stem);

    // The page's row opens once the preset's copies are loaded.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            const auto row = face().shownPage().has_value() && face().shownPage()->rows.size() > 4
                                 ? std::optional<ListRow> (face().shownPage()->rows[4])
                                 : std::nullopt;
            if (!row.has_value() || !row->canOpen)
                return false;
            click (*row);
            return controller->pages().openPageNumber() == 5;
        },
        30000));
    EXPECT_EQ (session->editedPresetKey(), stem) << "the effect page keeps the preset's edit";

    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_EQ (controller->pages().pagePreset(), stem);
    EXPECT_EQ (session->editedPresetKey(), stem);

    // The preset deleted while its effect page shows: the page closes to the main face.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            click (face().shownPage()->rows[4]);
            return controller->pages().openPageNumber() == 5;
        },
        30000));
    // Its copies go with it, so the next rebuild already finds the effect gone.
    library().remove (stem);
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
    EXPECT_FALSE (face().isSettingsOpen());
}

TEST_F (Presets, TheChoosePresetButtonOpensTheDefaultPresetAndAsksItsTracks)
{
    // No preset: the presets page.
    face().onChoosePreset();
    EXPECT_EQ (controller->pages().openPageNumber(), 1);
    face().onPageBack();

    const auto first = library().add ("First", {}, {});
    const auto second = library().add ("Second", {}, {});
    face().onChoosePreset();
    EXPECT_EQ (controller->pages().pagePreset(), first) << "without a default, the first preset";
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked.front().title, "Use for tracks named");
    answer (true, "bass");
    EXPECT_EQ (library().find (first)->nameWords, texts ({"bass"}));

    library().setDefault (second);
    face().onChoosePreset();
    EXPECT_EQ (controller->pages().pagePreset(), second);
}

// The preset chooser belongs to the main window: the drop-down's link is left without it, so a
// click there opens no page behind the folded window.
TEST_F (Presets, OnlyTheMainFaceOpensTheDefaultPreset)
{
    library().add ("First", {}, {});
    auto& dropDown = controller->dropDownFace();
    EXPECT_FALSE ((bool)dropDown.onChoosePreset);
    ASSERT_TRUE ((bool)face().onChoosePreset);
    face().onChoosePreset();
    EXPECT_EQ (controller->pages().openPageNumber(), 2);
}

TEST_F (PresetsShown, ADeletedPresetIsHiddenWhileItCanBeTakenBackAndTheRowsCountPastIt)
{
    controller->showWindow (true);
    ASSERT_NE (host, nullptr);
    const auto a = library().add ("Alpha", {}, {});
    const auto b = library().add ("Beta", {}, {});
    const auto c = library().add ("Gamma", {}, {});
    controller->pages().openPresetsPage();

    click (*pageRow ("Beta", 0), ui::TolvenFace::ListRowPart::menu);
    choose (4);
    ASSERT_EQ (controller->undoOffer().offered().kind, 2) << "the offer isn't kept while the window shows";
    EXPECT_NE (library().find (b), nullptr) << "kept until the offer ends";
    EXPECT_EQ (pageTitles(), texts ({"Alpha", "Gamma", "New preset"}));

    // Gamma's row is the second shown, the third in the library.
    const auto gamma = *pageRow ("Gamma", 0);
    EXPECT_EQ (gamma.number, 1);
    click (gamma);
    EXPECT_EQ (controller->pages().pagePreset(), c);

    // Another page makes the deletion final.
    EXPECT_EQ (library().find (b), nullptr);
    EXPECT_FALSE (library().presetFolder().getChildFile (b + ".json").existsAsFile());
    EXPECT_NE (library().find (a), nullptr);
}

// A rename asked from a preset's menu whose preset went before the answer renames nothing, and
// leaves the deletion still offered back as it was: committing it would lose that preset too.
TEST_F (PresetsShown, ARenameAnsweredAfterItsPresetWentLeavesTheOfferedDeletion)
{
    controller->showWindow (true);
    ASSERT_NE (host, nullptr);
    const auto a = library().add ("Alpha", {}, {});
    const auto b = library().add ("Beta", {}, {});
    controller->pages().openPresetsPage();

    click (*pageRow ("Beta", 0), ui::TolvenFace::ListRowPart::menu);
    choose (4);
    ASSERT_EQ (controller->undoOffer().offered().kind, 2);

    click (*pageRow ("Alpha", 0), ui::TolvenFace::ListRowPart::menu);
    choose (1);
    ASSERT_EQ (asked.size(), 1u);
    ASSERT_TRUE (library().remove (a));
    answer (true, "Bright");

    EXPECT_EQ (controller->undoOffer().offered().kind, 2) << "the offer to take Beta back was ended";
    EXPECT_NE (library().find (b), nullptr) << "Beta was deleted for good";
    for (const auto& preset : library().presets())
        EXPECT_NE (preset.name, "Bright");
}

TEST_F (Presets, ARowOfAPlayingPresetMovesWithinThePresetFromItsContextMenu)
{
    const auto stem = library().add ("Two", {}, {});
    for (const auto* word : {"compressor", "delay"})
        ASSERT_TRUE (session->addOwnEffectToPreset (stem, word));
    const auto before = library().find (stem)->plugins;
    // The window plays one chain for every track.
    session->setChainMode (2, stem);

    // The face shows the preset's rows in its stored order.
    std::vector<FaceRow> rows;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            rows.clear();
            for (const auto& row : face().shownState().rows)
                if (row.inStoredOrder)
                    rows.push_back (row);
            return face().shownState().presetPlays && rows.size() == 2;
        },
        30000))
        << face().shownState().presetName << " " << face().shownState().rows.size();
    EXPECT_EQ (face().shownState().presetName, "Two");

    face().onRowContextMenu (rows[0], {});
    const auto items = menuTexts();
    ASSERT_TRUE (items.contains ("Move up") && items.contains ("Move down")) << items.joinIntoString (", ");
    const auto up = std::find_if (menu.begin(), menu.end(), [] (const auto& item) { return item.id == 5; });
    const auto down = std::find_if (menu.begin(), menu.end(), [] (const auto& item) { return item.id == 6; });
    ASSERT_TRUE (up != menu.end() && down != menu.end());
    EXPECT_FALSE (up->enabled) << "the first row can't move up";
    EXPECT_TRUE (down->enabled);
    choose (6);

    const auto& after = library().find (stem)->plugins;
    ASSERT_EQ (after.size(), 2u);
    EXPECT_EQ (after[0].name, before[1].name);
    EXPECT_EQ (after[1].name, before[0].name);
}

TEST_F (Presets, ThePresetsMenuListsThePresetsTicksThePlayingOneAndPlaysTheChoice)
{
    const auto a = library().add ("Alpha", {}, {});
    const auto b = library().add ("Beta", {}, {});
    const auto c = library().add ("Gamma", {}, {});
    controller->refresh();
    face().onSource (ui::FaceSource::preset);
    ASSERT_EQ (session->settings().chainPreset, a);
    ASSERT_TRUE (face().onPresetsMenu) << "the middle of the preset bar opens nothing";

    const auto ticked = [this]
    {
        juce::StringArray names;
        for (const auto& item : menu)
            if (item.checked)
                names.add (juce::String (item.text));
        return names;
    };
    const auto openMenu = [this]
    {
        menu.clear();
        face().onPresetsMenu ({40, 300});
        return menuTexts();
    };

    EXPECT_EQ (openMenu(), texts ({"Alpha", "Beta", "Gamma"}));
    for (const auto& item : menu)
        EXPECT_TRUE (item.enabled) << item.text;
    EXPECT_EQ (ticked(), texts ({"Alpha"}));

    // The choice plays for the track and shows in the bar.
    choose (3);
    EXPECT_EQ (session->settings().chainPreset, c);
    EXPECT_EQ (session->chainSourceOf (vocal.track).presetStem, c);
    const auto& shown = face().shownState();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return shown.presetName == "Gamma"; }, 10000))
        << shown.sourceKind << " " << shown.sourceItem << " " << shown.presetName;
    EXPECT_EQ (shown.sourceKind, 2);
    openMenu();
    EXPECT_EQ (ticked(), texts ({"Gamma"}));

    // The arrows step from the chosen preset, round the list.
    face().onSourceStep (1);
    EXPECT_EQ (session->settings().chainPreset, a);
    face().onSourceStep (-1);
    face().onSourceStep (-1);
    EXPECT_EQ (session->settings().chainPreset, b);

    // A dismissed menu, or an id out of the list, changes nothing.
    openMenu();
    choose (0);
    choose (4);
    EXPECT_EQ (session->settings().chainPreset, b);
}

TEST_F (Presets, WithNoChainPresetTheOpenChainsPresetIsTheOneTickedAndSteppedFrom)
{
    const auto a = library().add ("Alpha", {}, {});
    const auto b = library().add ("Beta", {}, {});
    library().add ("Gamma", {}, {});
    ASSERT_EQ (library().find (session->settings().chainPreset), nullptr);
    auto* entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);

    const auto tickedAfter = [&] (const std::function<void()>& change)
    {
        change();
        controller->refresh();
        menu.clear();
        face().onPresetsMenu ({40, 300});
        juce::StringArray names;
        for (const auto& item : menu)
            if (item.checked)
                names.add (juce::String (item.text));
        return names;
    };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        juce::StringArray ticked;
    };
    const Case cases[] = {
        {"the track's own plug-ins play", [] {}, {}},
        {"its loaded chain plays the preset found by its name",
         [&]
         {
             entry->origin.kind = ChainOrigin::byName;
             entry->origin.presetStem = a;
             entry->origin.presetName = "Alpha";
         },
         texts ({"Alpha"})},
    };
    for (const auto& one : cases)
        EXPECT_EQ (tickedAfter (one.change), one.ticked) << one.what;

    // The arrows count from it.
    face().onSourceStep (1);
    EXPECT_EQ (session->settings().chainPreset, b);
}

TEST_F (Presets, APresetDeletedFromTheWindowNoLongerPlaysForTheTracksThatGotItByThemselves)
{
    // The window lets each track's name or the default choose its preset.
    session->setChainMode ((int)ChainMode::smart, {});
    const auto originOfVocal = [&]
    {
        for (const auto& row : session->laneRows())
            if (row.track.name == "Vocal" && row.playing != nullptr)
                if (const auto* entry = session->trackChains().findEntry (row.track);
                    entry != nullptr && entry->state == TrackChainEntry::loaded)
                    return entry->origin;
        return ChainOrigin{};
    };

    struct Case
    {
        const char* how;
        int kind;
    };
    for (const auto& c :
         {Case{"by the track's name", ChainOrigin::byName}, Case{"as the default", ChainOrigin::byDefault}})
    {
        SCOPED_TRACE (c.how);
        const auto stem = library().add ("Lead", {}, {});
        ASSERT_TRUE (session->addOwnEffectToPreset (stem, "delay"));
        if (c.kind == ChainOrigin::byName)
            library().setNameWords (stem, {"vocal"});
        else
            library().setDefault (stem);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                return originOfVocal().kind == c.kind && originOfVocal().presetStem == stem;
            },
            30000))
            << originOfVocal().kind;

        openPresetsFromSettings();
        click (*pageRow ("Lead", 0), ui::TolvenFace::ListRowPart::menu);
        choose (4);
        ASSERT_EQ (library().find (stem), nullptr);
        EXPECT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                const auto now = originOfVocal();
                return now.kind == ChainOrigin::dry && now.presetStem.isEmpty();
            },
            30000))
            << "still " << originOfVocal().kind << " " << originOfVocal().presetStem;
        controller->pages().closePresetEdit();
    }
}

TEST_F (Presets, TheEditOfAPresetThatGoesEndsWithIt)
{
    const auto stem = library().add ("Lead", {}, {});
    ASSERT_TRUE (session->addOwnEffectToPreset (stem, "delay"));
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (session->editedPresetKey(), stem);

    // Gone from the library, as the window's delete takes it.
    ASSERT_TRUE (library().remove (stem));
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
    for (const auto& entry : session->trackChains().getEntries())
        EXPECT_FALSE (entry->ref.id.startsWith ("preset-edit:")) << entry->ref.id;
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 1) << "its page gives way to the list";
}

TEST_F (PresetsShown, TheTraysInstallWhileATrackPlaysShowsTheUpdatesDetailsFirst)
{
    ASSERT_TRUE (controller->anyTrackPlaying());
    EXPECT_FALSE (controller->settingsOpen());
    controller->controllerCommand (9);
    EXPECT_TRUE (controller->windowVisible());
    EXPECT_TRUE (controller->settingsOpen()) << "the details, as the notification's own command shows them";
}

// A preset's page says of each plug-in what its copy does: one too slow to monitor through is
// left out while recording, with its delay; one the crash guard keeps out didn't load and is
// tried again from its row; one that only didn't open offers nothing to try.
TEST_F (PresetsOfThreeKinds, APresetsPageTellsALeftOutPluginFromOneThatDidntLoadOrDidntOpen)
{
    session->crashGuard().leaveOut (classIdToHex (gain.classId).toLowerCase(),
                                    "Halverin Test Gain crashed while it was loading.");
    const auto stem = library().add ("Three", {pluginOf (quirks), pluginOf (gain), pluginOf (broken)}, {});
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (controller->pages().openPageNumber(), 2);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            const auto row = pageRow (quirks.name, 0);
            return row.has_value() && row->text != "Getting ready";
        },
        20000))
        << pageRow (quirks.name, 0)->text;

    const auto slow = *pageRow (quirks.name, 0);
    EXPECT_EQ (slow.text, juce::String (juce::CharPointer_UTF8 ("Left out while you record \xc2\xb7 10.0 ms")));
    EXPECT_EQ (slow.pillState, 0);
    EXPECT_TRUE (slow.canOpen && slow.attention);

    const auto guarded = *pageRow (gain.name, 0);
    EXPECT_EQ (guarded.text, "Didn't load");
    EXPECT_EQ (guarded.pillState, 2);
    EXPECT_TRUE (guarded.canRetry && guarded.attention);

    const auto shaper = *pageRow ("Shaper", 0);
    EXPECT_EQ (shaper.text, "Didn't open");
    EXPECT_EQ (shaper.pillState, 2);
    EXPECT_TRUE (shaper.attention);
    EXPECT_FALSE (shaper.canRetry) << "Try again loads only what the crash guard keeps out";

    // Its row's Try again loads Test Gain, which then plays.
    click (guarded, ui::TolvenFace::ListRowPart::action);
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return pageRow (gain.name, 0)->pillState == 0;
        },
        20000))
        << pageRow (gain.name, 0)->text;
    EXPECT_FALSE (session->crashGuard().find (classIdToHex (gain.classId).toLowerCase()).has_value());
}

// A plug-in moved on a preset's page while another track's chain loads waits for the preset's
// copies to load again in the new order: the copies loaded in the old order say nothing of the
// plug-ins now in their places.
TEST_F (PresetsBesideALoad, APlugInMovedWhileAnotherChainLoadsIsGettingReadyUntilThePresetLoadsAgain)
{
    const auto stem = library().add ("Three", {pluginOf (quirks), pluginOf (gain), pluginOf (broken)}, {});
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (controller->pages().openPageNumber(), 2);
    const auto settled = [&]
    {
        return test::runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                return pageRow ("Shaper", 0)->text == "Didn't open" && pageRow (quirks.name, 0)->attention;
            },
            20000);
    };
    ASSERT_TRUE (settled()) << pageRow ("Shaper", 0)->text;

    holding = true;
    auto bass = test::armedTrack ("Bass");
    bass.inputChannel = 1;
    session->setArmedTracks ({vocal, bass});
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (bass.track);
            return entry != nullptr && entry->state == TrackChainEntry::reading;
        },
        10000));

    // Shaper to the top: the copy in that place is still Test Quirks.
    face().onListRowMoved (2, 0);
    ASSERT_EQ (library().find (stem)->plugins[0].name, "Shaper");
    controller->refresh();
    for (const auto& name : {juce::String ("Shaper"), quirks.name, gain.name})
    {
        const auto row = pageRow (name, 0);
        ASSERT_TRUE (row.has_value()) << name;
        EXPECT_EQ (row->text, "Getting ready") << name;
        EXPECT_EQ (row->pillState, 1) << name;
        EXPECT_FALSE (row->canOpen || row->canRetry) << name;
    }

    holding = false;
    letGo.signal();
    EXPECT_TRUE (settled()) << pageRow ("Shaper", 0)->text;
    EXPECT_EQ (pageRow ("Shaper", 0)->number, 0);
}

// A preset's page asked for from the folded window unfolds it first. The unfold's refresh goes on
// with a preset request whose chain is ready now, and reads the chain's copies: one runs a loop of
// its own in which the user picks another preset's page. That later pick stands; the page asked
// first doesn't cover it.
TEST_F (Presets, APresetsPagePickedWhileTheUnfoldReadsAPresetRequestsChainStands)
{
    auto& presets = library();
    const auto first = presets.add ("Asked", {}, {});
    const auto picked = presets.add ("Picked", {}, {});
    ASSERT_TRUE (first.isNotEmpty() && picked.isNotEmpty());

    controller->foldToStrip (true);
    ASSERT_TRUE (controller->mainWindow().strip());

    // Asked while Vocal's chain is still being read: the request waits for a later refresh.
    auto* entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->state, TrackChainEntry::loaded);
    entry->state = TrackChainEntry::reading;
    controller->presets().requestPresetFrom (vocal.track, false);
    entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    entry->state = TrackChainEntry::loaded;
    ASSERT_TRUE (session->makePresetStatus (vocal.track).ready);

    auto* shown = controller.get();
    int looped = -1;
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> (
            [shown, picked, &looped]
            {
                looped = shown->pages().openPageNumber();
                shown->pages().openPresetPage (picked);
            }),
        "Looping");

    controller->pages().openPresetPage (first);

    EXPECT_EQ (looped, 0) << "the chain's copy was asked in the unfold's refresh";
    EXPECT_FALSE (controller->mainWindow().strip());
    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_EQ (controller->pages().pagePreset(), picked) << "the page asked first covered the one picked since";
    EXPECT_EQ (session->editedPresetKey(), picked);
}

// Keys' chain is read and its copy is asked for its state before its name is asked. That copy
// runs a message loop of its own, in which the user asks a preset of Vocal, whose chain plays:
// Vocal's question is the later one and keeps the prompt, and Keys' read ends unasked.
TEST_F (PresetsAskedInThePrompt, ANameAskedWhileTheCopyTellsItsStateKeepsThePrompt)
{
    const auto prompt = [&] { return controller->popUps().openPrompt(); };
    const auto keys = test::armedTrack ("Keys").track;
    const auto keysRef = TolvenSession::makePresetRef (keys);
    bool requested = false;
    TrackChain chain;
    chain.name = "Keys";
    chain.devices = {gainDevice (0.5f)};
    ChainRow row;
    row.text = row.deviceName = gain.name;
    row.kind = kindVst3;
    row.slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                  [&]
                                                  {
                                                      requested = true;
                                                      controller->presets().requestPresetFrom (vocal.track, false);
                                                  }),
                                              "Looping");
    session->trackChains().putReadChain (keysRef, std::move (chain), {row}, true);

    controller->presets().requestPresetFrom (keys, false);

    ASSERT_TRUE (requested);
    ASSERT_NE (prompt(), nullptr);
    EXPECT_EQ (prompt()->textField().getText(), "Vocal") << "the earlier request took the later one's prompt";
    EXPECT_EQ (session->trackChains().findEntry (keysRef), nullptr) << "a read stays open with its question gone";

    prompt()->finish (true);
    ASSERT_EQ (library().presets().size(), 1u);
    EXPECT_EQ (library().presets().front().name, "Vocal");
}

// A refusal told in the window refreshes it, and that refresh goes on with a preset request whose
// chain is ready now: its copy, asked for its state, runs a loop of its own in which a plug-in
// that isn't ready yet is told. That later sentence stays until the user does something about it;
// the 8 seconds of the one told first don't take it away.
struct PresetsOnAClock : Presets
{
    double nowMs = 1000.0;
    void adjustController (ui::TolvenController::Setup& setup) override
    {
        setup.clock = [this] { return nowMs; };
    }
};

TEST_F (PresetsOnAClock, ANotReadyPlugInToldWhileAnEarlierRefusalRefreshesStaysNamed)
{
    const juce::String notReady = "Vocal isn't ready yet, so Comp 2 wasn't added. The chain plays as it did.";
    const auto problem = [&] { return controller->windowFacts().standInProblemText; };

    // Asked while Vocal's chain is still being read: the request waits for a later refresh.
    auto* entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->state, TrackChainEntry::loaded);
    entry->state = TrackChainEntry::reading;
    controller->presets().requestPresetFrom (vocal.track, false);
    entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    entry->state = TrackChainEntry::loaded;
    ASSERT_TRUE (session->makePresetStatus (vocal.track).ready);

    bool looped = false;
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [&]
                                                             {
                                                                 looped = true;
                                                                 controller->standIns().tellStandInProblem (notReady);
                                                             }),
                                                         "Looping");

    controller->standIns().tellStandInProblem ("Comp 3 didn't open in HALVERIN, so Vocal plays as it did.");
    ASSERT_TRUE (looped) << "the chain's copy was asked in the refusal's refresh";
    EXPECT_EQ (problem(), notReady);

    nowMs += 8100.0;
    // The delayed calls look at the clock at least every 10 ms.
    test::runMessageLoopFor (60);
    EXPECT_EQ (problem(), notReady) << "the earlier sentence's time took the later one away";
}
