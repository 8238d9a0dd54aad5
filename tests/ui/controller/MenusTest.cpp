#include "effects/OwnEffectWords.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"
#include "ui/controller/ControllerMenus.h"
#include "ui/controller/PluginChoices.h"

#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::platform::TolvenKey;
using quorlin::platform::TolvenMenuItem;
using quorlin::platform::TolvenWindowHost;

namespace
{
TolvenMenuItem item (const char* text, int id)
{
    TolvenMenuItem row;
    row.text = text;
    row.id = id;
    return row;
}

struct MenusTest : ::testing::Test
{
    test::TemporaryHome home;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    std::vector<test::FakeWindowHost*> hosts;
    juce::Rectangle<double> screen{0.0, 0.0, 1280.0, 1000.0};
    std::vector<int> chosen;

    void SetUp() override
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (setup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});

        ui::TolvenController::Setup controllerSetup;
        controllerSetup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        controllerSetup.makeWindowHost = [this] (int w, int h, bool onTop, TolvenWindowHost::Callbacks callbacks)
        {
            auto host = std::make_unique<test::FakeWindowHost> (w, h, onTop, std::move (callbacks), screen);
            hosts.push_back (host.get());
            return std::unique_ptr<TolvenWindowHost> (std::move (host));
        };
        controllerSetup.screenArea = [this] { return screen; };
        controllerSetup.displayScale = [] { return 1.0; };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (controllerSetup));
        controller->showWindow (true);
        ASSERT_NE (controller->mainWindow().nativeHost(), nullptr);
        controller->mainWindow().nativeHost()->moveTo (0.0, 0.0);
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    std::function<void (int)> record()
    {
        return [this] (int id) { chosen.push_back (id); };
    }

    ui::TolvenController::PromptAnchor rowAt (float y) { return {{1.0f, y, 402.0f, 36.0f}, false}; }

    void open (ui::TolvenController::PromptAnchor anchor, std::vector<TolvenMenuItem> rows = {})
    {
        if (rows.empty())
            rows = {item ("Replace…", 1), item ("Remove", 2)};
        controller->popUps().showMenu (std::move (rows), {}, record(), anchor);
        test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000);
    }

    test::FakeWindowHost* popupHost() const
    {
        return static_cast<test::FakeWindowHost*> (controller->popUps().choicesWindowHost());
    }
};

} // namespace

TEST (RepeatClickGuard, OnlyTheSameRowOfTheSameFaceWithinTwoSecondsIsHeldBack)
{
    const juce::Rectangle<float> row{1.0f, 300.0f, 402.0f, 36.0f};
    struct Case
    {
        const char* what;
        bool have;
        juce::Rectangle<float> wanted;
        bool second;
        juce::uint32 closedAt, now;
        bool held;
    } cases[] = {
        {"the same row at once", true, row, false, 1000, 1000, true},
        {"the same row 1999 ms on", true, row, false, 1000, 2999, true},
        {"the same row 2000 ms on", true, row, false, 1000, 3000, false},
        {"across the counter's wrap", true, row, false, 0xFFFFFF00u, 0x00000100u, true},
        {"another row", true, row.translated (0.0f, 36.0f), false, 1000, 1100, false},
        {"the other face", true, row, true, 1000, 1100, false},
        {"nothing closed", false, row, false, 1000, 1100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ui::isRepeatClick (c.have, row, false, c.wanted, c.second, c.closedAt, c.now), c.held) << c.what;
}

TEST_F (MenusTest, APressOutsideOnTheOpeningRowClosesAndTheClickDoesNotReopen)
{
    open (rowAt (300.0f));
    auto* host = popupHost();
    ASSERT_NE (host, nullptr);
    EXPECT_TRUE (host->keepOnTop) << "the pop-up host is the keep-on-top kind";
    EXPECT_TRUE (host->visible);

    // The press outside lands on the row that opened it: the pop-up goes, and the click's
    // menu doesn't bring it back.
    host->callbacks.onClickOutside();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));
    controller->popUps().showMenu ({item ("Replace…", 1)}, {}, record(), rowAt (300.0f));
    test::runMessageLoopFor (50);
    EXPECT_FALSE (controller->popUps().choicesOpen());

    // The guard holds once: the next click on the row opens it.
    open (rowAt (300.0f));
    EXPECT_TRUE (controller->popUps().choicesOpen());

    // The window may see the closing press only after the close was told: that press, where
    // the pointer was, keeps it.
    const auto pointer = juce::Desktop::getMousePosition();
    popupHost()->callbacks.onClickOutside();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));
    controller->notePressInWindow (pointer);
    controller->popUps().showMenu ({item ("Replace…", 1)}, {}, record(), rowAt (300.0f));
    test::runMessageLoopFor (50);
    EXPECT_FALSE (controller->popUps().choicesOpen());

    // Another press in the window while nothing is open forgets the close: elsewhere at once, or
    // at the same place later.
    for (const bool later : {false, true})
    {
        open (rowAt (300.0f));
        popupHost()->callbacks.onClickOutside();
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));
        if (later)
            test::runMessageLoopFor (600);
        controller->notePressInWindow (later ? pointer : pointer + juce::Point<int> (40, 0));
        open (rowAt (300.0f));
        EXPECT_TRUE (controller->popUps().choicesOpen()) << (later ? "later" : "elsewhere");
    }

    // Clicking the row again while its pop-up is open closes it: on X11 the release may come
    // before the press outside is told.
    controller->popUps().showMenu ({item ("Replace…", 1)}, {}, record(), rowAt (300.0f));
    test::runMessageLoopFor (50);
    EXPECT_FALSE (controller->popUps().choicesOpen());
    EXPECT_TRUE (chosen.empty());
}

TEST_F (MenusTest, TheChoiceArrivesInALaterMessageAfterThePopUpWent)
{
    bool openWhenCalled = true;
    std::optional<ui::TolvenController::PromptAnchor> anchorInCallback;
    controller->popUps().showMenu (
        {item ("Replace…", 1), item ("Remove", 2)}, {},
        [&] (int id)
        {
            chosen.push_back (id);
            openWhenCalled = controller->popUps().choicesOpen();
            anchorInCallback = controller->popUps().currentAnchor();
            // A menu opened from the choice stands at the first menu's row.
            controller->popUps().showMenu ({item ("Sure?", 7)}, {}, record(), controller->popUps().currentAnchor());
        },
        rowAt (420.0f));
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));

    auto& dropdown = controller->popUps().choicesDropdown();
    dropdown.moveMark (1);
    ASSERT_TRUE (dropdown.takeMarked());
    EXPECT_TRUE (chosen.empty()) << "not inside the dropdown's own call";
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !chosen.empty(); }, 10000));
    EXPECT_EQ (chosen, std::vector<int> ({2}));
    EXPECT_FALSE (openWhenCalled);
    ASSERT_TRUE (anchorInCallback.has_value());
    EXPECT_EQ (anchorInCallback->area.getY(), 420.0f);
    EXPECT_FALSE (controller->popUps().currentAnchor().has_value()) << "only while the callback runs";

    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));
    ASSERT_TRUE (controller->popUps().openChoicesAnchor().has_value());
    EXPECT_EQ (controller->popUps().openChoicesAnchor()->area.getY(), 420.0f);
}

// A double click on a row, or two Returns, can both reach the drop-down before the first choice's
// message runs: the menu stays until then, and the choice must be carried out once.
TEST_F (MenusTest, ASecondTakeBeforeTheChoiceArrivedIsNotCarriedOutAgain)
{
    for (const bool searchable : {false, true})
    {
        chosen.clear();
        std::shared_ptr<const ui::TolvenDropdown::Search> search;
        if (searchable)
        {
            ui::TolvenDropdown::Search plugins;
            plugins.items = {{"EQ Six", "Acme", 200000, false}};
            search = std::make_shared<const ui::TolvenDropdown::Search> (std::move (plugins));
        }
        controller->popUps().showMenu ({item ("Replace…", 1), item ("Remove", 2)}, {}, record(),
                                       rowAt (searchable ? 500.0f : 300.0f), search);
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));

        auto& dropdown = controller->popUps().choicesDropdown();
        dropdown.markEdge (true);
        ASSERT_TRUE (dropdown.takeMarked());
        ASSERT_TRUE (dropdown.takeMarked());
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));
        test::runMessageLoopFor (50);
        EXPECT_EQ (chosen, std::vector<int> ({2})) << (searchable ? "searchable" : "plain");
    }
}

// A row's menu opened from a zone the face fires (the keys' Return on a row's menu button) opens
// what its choice asks (a stand-in's menu) under that row's whole band, not under a band around
// the menu's point below the zone, which cut through the next row's buttons.
TEST_F (MenusTest, AFiredRowsMenuOpensItsChoicesMenuUnderTheWholeRow)
{
    auto& face = controller->windowFace();
    const juce::Rectangle<float> row{1.0f, 320.0f, 402.0f, 40.0f};
    face.fireRowArea = row;
    controller->popUps().showMenu ({item ("Stand-in", 3)}, {19, 362},
                                   [this] (int) {
                                       controller->popUps().showMenuAtAnchor (
                                           {item ("Use another", 1), item ("Leave out", 2)}, {19, 362}, record());
                                   });
    face.fireRowArea = {};
    auto* main = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return main->menus == 1; }, 10000));
    ASSERT_TRUE (main->menuChoice);
    main->menuChoice (3);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));
    ASSERT_TRUE (controller->popUps().openChoicesAnchor().has_value());
    const auto anchor = controller->popUps().openChoicesAnchor()->area;
    EXPECT_EQ (anchor.getY(), row.getY());
    EXPECT_EQ (anchor.getBottom(), row.getBottom());
    EXPECT_TRUE (row.contains (anchor)) << "the anchor keeps to the row, inside the page's margins";
    ASSERT_NE (popupHost(), nullptr);
    EXPECT_NEAR (popupHost()->bounds.getY(), row.getBottom(), 1.0) << "the pop-up stands under the row";
}

// A menu a chain-list row opens (the headphones page's level field) stands against the band of
// the row the click came from, as the face hands it on while the click is handled: it was the
// system's menu at the point instead, and in the wide window the point was a column off.
TEST_F (MenusTest, AChainListRowsMenuStandsAgainstTheRowTheClickCameFrom)
{
    auto& face = controller->windowFace();
    auto& list = face.chainListChild();
    ASSERT_TRUE (list.onRowClicked);
    ListRow level;
    level.title = "Level";
    level.action = 11;
    list.onRowClicked (level, ui::TolvenChainList::RowPart::row, {40, 200});
    EXPECT_TRUE (face.anchorArea.isEmpty()) << "the band holds for the click's call only";

    auto* main = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return controller->popUps().choicesOpen() || main->menus > 0; }, 10000));
    EXPECT_EQ (main->menus, 0) << "not the system's menu at the point";
    ASSERT_TRUE (controller->popUps().choicesOpen());
    ASSERT_TRUE (controller->popUps().openChoicesAnchor().has_value());
    const auto anchor = controller->popUps().openChoicesAnchor()->area;
    // No row of the list lies under the point: the 40 px band that ends 2 px above it.
    const auto bandTop = (float)list.getY() + 200.0f - 42.0f;
    EXPECT_EQ (anchor.getY(), bandTop);
    EXPECT_EQ (anchor.getBottom(), bandTop + 40.0f);
    EXPECT_FALSE (controller->popUps().openChoicesAnchor()->inSecondFace);
}

TEST_F (MenusTest, EscapeAndTheDropdownsOwnDismissCallNothing)
{
    open (rowAt (300.0f));
    EXPECT_TRUE (controller->popUps().popupKey (TolvenKey::escape, false));
    EXPECT_FALSE (controller->popUps().choicesOpen());
    EXPECT_TRUE (controller->windowFace().screenReaderFocusPending()) << "the face's zone takes the reader back";

    open (rowAt (340.0f));
    popupHost()->callbacks.onEscape();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));

    // Keys the pop-up doesn't take close it and go on to the window: the menu key's own menu
    // never opens beside the pop-up.
    auto* mainHost = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    for (const auto key : {TolvenKey::tab, TolvenKey::contextMenu})
    {
        open (rowAt (380.0f));
        EXPECT_FALSE (mainHost->callbacks.onKey (key, false));
        EXPECT_FALSE (controller->popUps().choicesOpen()) << (int)key;
    }
    test::runMessageLoopFor (50);
    EXPECT_TRUE (chosen.empty());

    // Return takes the marked row.
    open (rowAt (380.0f));
    EXPECT_TRUE (controller->popUps().popupKey (TolvenKey::down, false));
    EXPECT_TRUE (controller->popUps().popupKey (TolvenKey::returnKey, false));
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !chosen.empty(); }, 10000));
    EXPECT_EQ (chosen, std::vector<int> ({2}));
}

// The pop-up goes in a later message after an Escape or a press outside; a Return or a click on
// a row that came in behind it (the program was busy a moment) chooses nothing.
TEST_F (MenusTest, ATakeBehindTheCloseChoosesNothing)
{
    ui::TolvenDropdown::Search plugins;
    plugins.items = {{"EQ Six", "Acme", 200000, false}};
    const auto search = std::make_shared<const ui::TolvenDropdown::Search> (std::move (plugins));

    // Each at a row of its own: a closed row's next click within two seconds only closes.
    const std::pair<const char*, float> cases[] = {
        {"Escape to the pop-up's window", 300.0f}, {"a press outside", 380.0f}, {"Escape in the search field", 500.0f}};
    for (const auto& [how, y] : cases)
    {
        chosen.clear();
        const bool searchable = juce::String (how).contains ("search");
        controller->popUps().showMenu ({item ("Replace…", 1), item ("Remove", 2)}, {}, record(), rowAt (y),
                                       searchable ? search : nullptr);
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));

        auto& dropdown = controller->popUps().choicesDropdown();
        if (searchable)
            EXPECT_TRUE (dropdown.searchField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else if (juce::String (how).contains ("outside"))
            popupHost()->callbacks.onClickOutside();
        else
            popupHost()->callbacks.onEscape();

        dropdown.markEdge (true);
        dropdown.takeMarked();
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));
        test::runMessageLoopFor (50);
        EXPECT_TRUE (chosen.empty()) << how;
    }
}

TEST_F (MenusTest, ThePopUpStandsBelowAboveOrOnTheRoomierSide)
{
    std::vector<TolvenMenuItem> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back (item ("Row", i));

    struct Case
    {
        const char* what;
        float rowY;
        double screenHeight;
        int side; // 1 below the row, -1 above it, 0 against an edge of the screen
    } cases[] = {
        {"room below", 100.0f, 1000.0, 1},
        {"no room below, room above", 600.0f, 700.0, -1},
        {"room on neither side, more above", 300.0f, 420.0, 0},
    };

    for (const auto& c : cases)
    {
        screen = {0.0, 0.0, 1280.0, c.screenHeight};
        open (rowAt (c.rowY), many);
        auto* host = popupHost();
        ASSERT_NE (host, nullptr) << c.what;
        const auto top = host->bounds.getY(), bottom = host->bounds.getBottom();
        const auto rowTop = (double)c.rowY, rowBottom = rowTop + 36.0;
        if (c.side > 0)
            EXPECT_GE (top, rowBottom - 1.0) << c.what;
        else if (c.side < 0)
            EXPECT_LE (bottom, rowTop + 1.0) << c.what;
        else
            EXPECT_NEAR (top, 0.0, 1.0) << c.what;
        EXPECT_LE (bottom, c.screenHeight + 0.5) << c.what;
        controller->popUps().closePopups();
    }
}

TEST_F (MenusTest, WithoutAnAnchorTheSystemsMenuShowsAndNoPopUpOpens)
{
    controller->popUps().showMenu ({item ("One", 1)}, {20, 30}, record());
    auto* main = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return main->menus == 1; }, 10000));
    EXPECT_FALSE (controller->popUps().choicesOpen());

    // Nothing opens for no rows, and the callback is dropped.
    controller->popUps().showMenu ({}, {}, record(), rowAt (300.0f));
    test::runMessageLoopFor (50);
    EXPECT_FALSE (controller->popUps().choicesOpen());
}

TEST_F (MenusTest, ThePluginChoiceOpensSearchableAtTheFiredRowAndReportsTheCallersIds)
{
    const std::vector<ui::TolvenDropdown::Search::Entry> plugins = {
        {"Bright-Q 2", "Fabrik", 1, false}, {"EQ Six", "Quiet Art", 2, false}, {"Tape", "", 3, false}};

    // Declined without a row to stand at, and for no plug-in.
    EXPECT_FALSE (controller->popUps().pluginChoices (plugins, true, false, false, record()));
    auto& face = controller->windowFace();
    face.fireRowArea = {1.0f, 320.0f, 402.0f, 36.0f};
    EXPECT_FALSE (controller->popUps().pluginChoices ({}, true, false, false, record()));
    face.fireRowArea = {};

    auto& dropdown = controller->popUps().choicesDropdown();
    // Types into the search of a fresh choice and takes the first result: its row, or nothing
    // when the window went first. On this shared display another test's window may take the
    // focus, which closes the choice as it should; then it asks again.
    const auto chooseBySearch = [&] (const juce::String& typed) -> std::optional<TolvenMenuItem>
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            chosen.clear();
            face.fireRowArea = {1.0f, 320.0f, 402.0f, 36.0f};
            const bool shown = controller->popUps().pluginChoices (plugins, true, false, false, record());
            face.fireRowArea = {};
            EXPECT_TRUE (shown);
            if (!test::runMessageLoopUntil ([this] { return controller->popUps().searchChoicesWindow() != nullptr; },
                                            10000))
                continue;
            EXPECT_EQ (controller->popUps().choicesWindowHost(), nullptr) << "the search has a window of its own";
            EXPECT_EQ (dropdown.getParentComponent(), controller->popUps().searchChoicesWindow());
            EXPECT_EQ (controller->popUps().openChoicesAnchor()->area.getY(), 320.0f);

            dropdown.searchField().setText (typed, juce::sendNotification);
            test::runMessageLoopUntil ([&] { return dropdown.shownRows().size() > 0 && dropdown.markedRow() >= 0; },
                                       10000);
            if (controller->popUps().searchChoicesWindow() == nullptr)
                continue;
            dropdown.markEdge (false);
            const auto row = dropdown.shownRows().front();
            if (!dropdown.takeMarked())
                continue;
            if (test::runMessageLoopUntil ([this] { return !chosen.empty(); }, 10000))
                return row;
        }
        return {};
    };

    const auto plugin = chooseBySearch ("fab");
    ASSERT_TRUE (plugin.has_value());
    EXPECT_EQ (plugin->text, "Bright-Q 2");
    EXPECT_EQ (chosen, std::vector<int> ({1})) << "the caller's own id";
    EXPECT_EQ (controller->popUps().searchChoicesWindow(), nullptr);

    // An own effect found by typing reports 100000 plus its word index.
    const auto& words = ownEffectWords();
    const auto own = chooseBySearch (words.front().second);
    ASSERT_TRUE (own.has_value());
    ASSERT_EQ (chosen.size(), 1u);
    EXPECT_EQ (chosen.front(), own->id);
    ASSERT_GE (own->id, ui::ownEffectChoiceBase);
    ASSERT_LT (own->id - ui::ownEffectChoiceBase, (int)words.size());
    EXPECT_EQ (words[(size_t)(own->id - ui::ownEffectChoiceBase)].second, juce::String (own->text));

    // A plain menu after the search shows its rows in the holder again.
    open (rowAt (300.0f));
    EXPECT_NE (controller->popUps().choicesWindowHost(), nullptr);
    EXPECT_NE (dropdown.getParentComponent(), controller->popUps().searchChoicesWindow());
    EXPECT_NE (dropdown.getParentComponent(), nullptr);
}

TEST_F (MenusTest, TheChainDropdownOpensOnlyFromTheStripAndTheClosingClickDoesNotReopenIt)
{
    controller->chainPanel().toggle (true);
    EXPECT_FALSE (controller->chainPanel().isOpen()) << "the unfolded window has no drop-down";

    controller->foldToStrip (true);
    controller->chainPanel().toggle (true);
    ASSERT_TRUE (controller->chainPanel().isOpen());
    auto* host = static_cast<test::FakeWindowHost*> (controller->chainPanel().windowHost());
    EXPECT_TRUE (host->keepOnTop);
    EXPECT_TRUE (host->visible);
    EXPECT_TRUE (controller->dropDownFace().isPanelMode());

    // A press outside on the chain zone closes it; that click's toggle only ends the close.
    host->callbacks.onClickOutside();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->chainPanel().isOpen(); }, 10000));
    controller->chainPanel().toggle (true);
    EXPECT_FALSE (controller->chainPanel().isOpen());
    controller->chainPanel().toggle (true);
    EXPECT_TRUE (controller->chainPanel().isOpen()) << "the next click opens it";
    controller->chainPanel().toggle (true);
    EXPECT_FALSE (controller->chainPanel().isOpen()) << "a click while it is open closes it";

    // Unfolding closes it.
    controller->chainPanel().toggle (true);
    ASSERT_TRUE (controller->chainPanel().isOpen());
    controller->foldToStrip (false);
    EXPECT_FALSE (controller->chainPanel().isOpen());
}

// The drop-down's rows and its chain's menus open their menus on the drop-down's window, at the
// point of the drop-down's face where they were clicked, whatever the main face did before.
TEST_F (MenusTest, MenusFromTheDropdownsRowsOpenOnTheDropdownsWindow)
{
    controller->foldToStrip (true);
    controller->chainPanel().open();
    auto* panel = static_cast<test::FakeWindowHost*> (controller->chainPanel().windowHost());
    ASSERT_NE (panel, nullptr);
    auto* main = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    auto& face = controller->dropDownFace();

    FaceRow removable;
    removable.name = "Pro-Q 3";
    removable.look = 6;
    removable.pill.laneIndex = 0;
    removable.pill.row = 0;
    FaceRow send;
    send.name = "Send A";
    send.ownSendIndex = 0;
    send.pill.commands = {{PillCommand::removeReplacement, "Remove"}};
    FaceRow input;
    input.name = "Gate";
    input.inputEffectIndex = 0;
    const struct
    {
        const char* what;
        std::function<void (juce::Point<int>)> click;
    } cases[] = {
        {"a row's context menu", [&] (juce::Point<int> at) { face.onRowContextMenu (removable, at); }},
        {"an own send's menu", [&] (juce::Point<int> at) { face.onRowMenu (send, at); }},
        {"an input effect's menu", [&] (juce::Point<int> at) { face.onRowMenu (input, at); }},
        {"the presets menu", [&] (juce::Point<int> at) { face.onPresetsMenu (at); }},
    };
    const auto scale = (float)controller->mainWindow().scaleInForce();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The main face's last action was its own.
        controller->windowFace().onRowMenu (send, {300, 20});
        test::runMessageLoopFor (20);
        const int mainBefore = main->menus, panelBefore = panel->menus;

        c.click ({40, 150});
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return panel->menus > panelBefore; }, 10000))
            << "no menu on the drop-down's window";
        EXPECT_EQ (main->menus, mainBefore) << "the menu stands on the other window";
        EXPECT_EQ (panel->menuAt, juce::Point<float> (40.0f * scale, 150.0f * scale));
    }
}

// The wheel over the header or the level slider scrolls nothing: an open row menu stays by its
// row. Over the set-up walk it scrolls what is under the menu: the menu goes.
TEST_F (MenusTest, OnlyAWheelTurnThatScrollsClosesAnOpenMenu)
{
    auto& face = controller->windowFace();
    auto* main = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_TRUE ((bool)main->callbacks.onWheel);
    // The host reports the turn; the pointer stands at the face point (the window is at 0, 0).
    const auto turnAt = [main] (juce::Point<float> at)
    {
        main->cursor = at.toDouble();
        main->callbacks.onWheel (-40.0f);
    };

    ASSERT_FALSE (face.shownState().steps.empty()) << "a first start shows the set-up walk";
    open (rowAt (300.0f));
    ASSERT_TRUE (controller->popUps().choicesOpen());
    turnAt ({200.0f, 25.0f});
    EXPECT_TRUE (controller->popUps().choicesOpen()) << "the header scrolls nothing";
    turnAt ({200.0f, 400.0f});
    EXPECT_FALSE (controller->popUps().choicesOpen()) << "the walk scrolled under the menu";

    // The walk done, the main page shows its level slider under the list.
    auto state = face.shownState();
    state.steps.clear();
    face.showState (state);
    open (rowAt (300.0f));
    ASSERT_TRUE (controller->popUps().choicesOpen());
    turnAt ({200.0f, 25.0f});
    EXPECT_TRUE (controller->popUps().choicesOpen()) << "the header scrolls nothing";
    const auto level = face.zoneBounds ("level");
    ASSERT_FALSE (level.isEmpty());
    turnAt (level.getCentre());
    EXPECT_TRUE (controller->popUps().choicesOpen()) << "the level slider scrolls nothing";
    EXPECT_TRUE (chosen.empty());
}

// A press that begins to drag the window leaves no menu standing at its old place.
TEST_F (MenusTest, DraggingTheWindowClosesAnOpenMenu)
{
    open (rowAt (300.0f));
    ASSERT_TRUE (controller->popUps().choicesOpen());
    controller->windowFace().onWindowDrag (ui::TolvenFace::WindowDrag::begin);
    EXPECT_FALSE (controller->popUps().choicesOpen());
    EXPECT_TRUE (chosen.empty());
}

TEST_F (MenusTest, AChoiceFromTheDropdownKeepsItOpenAndGoesWithIt)
{
    controller->foldToStrip (true);
    auto* main = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    main->moveTo (500.0, 300.0);
    controller->chainPanel().open();
    auto* panel = static_cast<test::FakeWindowHost*> (controller->chainPanel().windowHost());
    ASSERT_NE (panel, nullptr);

    // Under the strip, its right edge on the strip's; placeAt puts it above at the screen's end.
    const auto scale = controller->mainWindow().scaleInForce();
    EXPECT_NEAR (panel->bounds.getY(), 300.0 + std::round (50.0 * scale) + 4.0, 0.01);
    EXPECT_NEAR (panel->bounds.getX(), 500.0 + std::round ((controller->windowFace().getWidth() - 404) * scale), 0.01);

    // A row menu of the panel face stands over the panel, its anchor's width inside the panel's
    // margins (19 to 385).
    controller->popUps().showMenu ({item ("Replace…", 1), item ("Remove", 2)}, {}, record(),
                                   ui::TolvenController::PromptAnchor{{10.0f, 120.0f, 200.0f, 36.0f}, true});
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));
    ASSERT_TRUE (controller->popUps().openChoicesAnchor().has_value());
    EXPECT_TRUE (controller->popUps().openChoicesAnchor()->inSecondFace);
    EXPECT_EQ (controller->popUps().openChoicesAnchor()->area.getX(), 19.0f);
    EXPECT_EQ (controller->popUps().openChoicesAnchor()->area.getWidth(), 191.0f);
    EXPECT_GE (popupHost()->bounds.getY(), panel->bounds.getY() + 120.0 * scale + 36.0 * scale - 1.0);

    // A press outside the panel while the choice is open leaves the panel; the choice goes by
    // its own rule.
    panel->callbacks.onClickOutside();
    popupHost()->callbacks.onClickOutside();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !controller->popUps().choicesOpen(); }, 10000));
    test::runMessageLoopFor (50);
    EXPECT_TRUE (controller->chainPanel().isOpen());

    // Closing the panel closes a choice opened from it.
    controller->popUps().showMenu ({item ("Remove", 2)}, {}, record(),
                                   ui::TolvenController::PromptAnchor{{10.0f, 200.0f, 200.0f, 36.0f}, true});
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 10000));
    controller->chainPanel().close();
    EXPECT_FALSE (controller->popUps().choicesOpen());
    EXPECT_TRUE (chosen.empty());
}

// The window's own pop-up is as wide as what it opens from, inside the page's margins (19 to 385
// in the narrow window), and never narrower than 140; its window takes that width.
TEST_F (MenusTest, APopUpTakesItsAnchorsWidthInsideThePagesMargins)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<float> anchor;
        float x, width;
    } cases[] = {
        {"a row across the column", {1.0f, 300.0f, 402.0f, 36.0f}, 19.0f, 366.0f},
        {"a stepper inside the margins", {19.0f, 300.0f, 366.0f, 30.0f}, 19.0f, 366.0f},
        {"a narrow button near the right", {300.0f, 300.0f, 40.0f, 30.0f}, 245.0f, 140.0f},
        {"a narrow one past the left margin", {10.0f, 300.0f, 60.0f, 30.0f}, 19.0f, 140.0f},
    };
    for (const auto& c : cases)
    {
        open ({c.anchor, false});
        ASSERT_TRUE (controller->popUps().openChoicesAnchor().has_value()) << c.what;
        const auto area = controller->popUps().openChoicesAnchor()->area;
        EXPECT_EQ (area.getX(), c.x) << c.what;
        EXPECT_EQ (area.getWidth(), c.width) << c.what;
        ASSERT_NE (popupHost(), nullptr) << c.what;
        EXPECT_NEAR (popupHost()->bounds.getX(), c.x, 1.0) << c.what;
        EXPECT_NEAR (popupHost()->bounds.getWidth(), c.width, 1.0) << c.what;
        controller->popUps().closePopups();
        test::runMessageLoopFor (20);
    }
}

// A screen reader presses the ring colour's row while a menu stands: the menu goes before the
// picker opens, so the picker never opens under it.
TEST_F (MenusTest, OpeningTheColourPickerClosesAStandingMenu)
{
    open (rowAt (300.0f));
    ASSERT_TRUE (controller->popUps().choicesOpen());

    controller->windowFace().onPickColour (ui::TolvenFace::ColourTarget::ownAccent, {19.0f, 300.0f, 366.0f, 30.0f});
    EXPECT_FALSE (controller->popUps().choicesOpen());
    EXPECT_TRUE (chosen.empty()) << "closing is no choice";
    controller->look().closeColourPicker();
}
