// The chain drop-down's row menu, on the screen: the window folded to its strip, the strip's chain
// zone opens the drop-down under it, a right-click on Test Gain's row there opens the row's menu
// under that row (not on the folded main window), and the item chosen in it is carried out. A
// row's name clicked there unfolds the window to the row's page, and the Input tab's print line
// to the settings page at the print row. The drop-down is walked by the keys, too, and Escape
// closes it.

#include "tests/userroad/LiveRoadFixture.h"

namespace quorlin::tolven::test::userroad
{
namespace
{
    const juce::Colour background (0xff060606), ink (0xffffffff);

    /** A window of the program's other than the main one, mapped now; empty when none is. */
    juce::String otherWindowOf (pid_t program, const juce::StringArray& known)
    {
        for (const auto& line : juce::StringArray::fromLines (
                 tool ({"xdotool", "search", "--onlyvisible", "--pid", juce::String ((int)program)})))
            if (const auto id = line.trim(); id.isNotEmpty() && !known.contains (id))
                return id;
        return {};
    }

    /** The place of an X window on the screen. */
    juce::Rectangle<int> placeOf (const juce::String& id)
    {
        FaceWindow window;
        window.id = id;
        return window.geometry();
    }

    /** Moves the real pointer to a screen point and clicks that button there. */
    void clickAt (juce::Point<int> screenPoint, int button = 1)
    {
        tool ({"xdotool", "mousemove", "--sync", juce::String (screenPoint.x), juce::String (screenPoint.y)});
        juce::Thread::sleep (300);
        tool ({"xdotool", "click", juce::String (button)});
    }

    /** The whole window's place, the strip's, and the drop-down opened under the strip. */
    struct Folded
    {
        juce::Rectangle<int> whole, strip, panel;
        FaceWindow dropdown;
    };

    struct DropdownMenuOnScreen : LiveRoad
    {
        /** Folds the window to its strip by the header's third button, and opens the drop-down
            by the strip's chain zone, 84 from its right end; the drop-down's id is empty, with a
            failure, when either never came. */
        Folded foldAndOpenDropdown (const FaceWindow& window, pid_t program)
        {
            Folded folded;
            folded.whole = window.settledGeometry();
            window.click ({336, 25});
            if (!waitFor ([&] { return window.settledGeometry().getHeight() < folded.whole.getHeight() / 2; }, 30000))
            {
                ADD_FAILURE() << "the window never folded\n" << log();
                return folded;
            }
            folded.strip = window.settledGeometry();
            window.activate();
            clickAt ({folded.strip.getRight() - 84, folded.strip.getY() + 25});
            juce::String id;
            if (!waitFor (
                    [&]
                    {
                        id = otherWindowOf (program, {window.id});
                        return id.isNotEmpty();
                    },
                    30000))
            {
                ADD_FAILURE() << "the drop-down never opened\n" << log();
                return folded;
            }
            folded.dropdown.id = id;
            folded.panel = folded.dropdown.settledGeometry();
            return folded;
        }

        /** Clicks the drop-down at a point of its face: the window is to unfold to its whole
            height, and the drop-down to go with the strip. */
        void clickUnfolds (const FaceWindow& window, const Folded& folded, juce::Point<float> at)
        {
            clickAt (at.toInt().translated (folded.panel.getX(), folded.panel.getY()));
            EXPECT_TRUE (
                waitFor ([&] { return window.settledGeometry().getHeight() == folded.whole.getHeight(); }, 30000))
                << "the window stayed folded: " << window.settledGeometry().toString() << "\n"
                << log();
            EXPECT_TRUE (waitFor ([&] { return !folded.dropdown.isMapped(); }, 10000)) << "the drop-down stayed open";
        }
    };
} // namespace

TEST_F (DropdownMenuOnScreen, TheDropdownsRowMenuOpensUnderItsRowAndItsItemIsCarriedOut)
{
    auto run = startWithTestGain();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;
    auto& script = *run.script;
    const auto whole = window.settledGeometry();

    // The header's third button folds the window to its strip.
    window.click ({336, 25});
    ASSERT_TRUE (waitFor ([&] { return window.settledGeometry().getHeight() < whole.getHeight() / 2; }, 30000))
        << "the window never folded\n"
        << log();
    const auto strip = window.settledGeometry();
    grabWhen (window, "d1-folded-to-the-strip", [] (const Grab&) { return true; });

    // The strip's chain zone, 84 from its right end: the drop-down opens under the strip.
    window.activate();
    clickAt ({strip.getRight() - 84, strip.getY() + 25});
    juce::String dropdownId;
    ASSERT_TRUE (waitFor (
        [&]
        {
            dropdownId = otherWindowOf (program->processId(), {window.id});
            return dropdownId.isNotEmpty();
        },
        30000))
        << "the drop-down never opened\n"
        << log();
    FaceWindow dropdown;
    dropdown.id = dropdownId;
    const auto panel = dropdown.settledGeometry();
    std::cout << "[ user road ] strip " << strip.toString() << ", drop-down " << panel.toString() << std::endl;
    // Test Gain's row drawn in the drop-down, its name in ink.
    const auto rowName = juce::Rectangle<float> (57, 126, 160, 20);
    const auto shown = grabWhen (dropdown, "d2-dropdown-open",
                                 [&] (const Grab& g) { return g.pixelsOtherThan (rowName, background, 40) > 40; });
    ASSERT_GT (shown.pixelsOtherThan (rowName, background, 40), 40) << "the drop-down shows no row";

    // A right-click on Test Gain's row in the drop-down: its menu opens where the row was clicked.
    const juce::Point<int> rowPoint (panel.getX() + 100, panel.getY() + 136);
    clickAt (rowPoint, 3);
    juce::String menuId;
    ASSERT_TRUE (waitFor (
        [&]
        {
            menuId = otherWindowOf (program->processId(), {window.id, dropdownId});
            return menuId.isNotEmpty();
        },
        30000))
        << "no menu opened\n"
        << log();
    const auto menu = placeOf (menuId);
    std::cout << "[ user road ] menu " << menu.toString() << std::endl;
    keepScreen ("d3-row-menu-under-its-row");
    // The menu opens under the row, leaving its name whole.
    const auto under = screen ("d3-row-menu-under-its-row");
    const auto nameOnScreen = rowName.toNearestInt().translated (panel.getX(), panel.getY());
    EXPECT_GE (pixelsNear (under, nameOnScreen, ink, 90), shown.pixelsNear (rowName, ink, 90) * 9 / 10)
        << "the menu covers its row's name: " << menu.toString();
    EXPECT_LT (std::abs (menu.getX() - rowPoint.x), 40) << "the menu opened away from its row: " << menu.toString();
    EXPECT_LT (std::abs (menu.getY() - rowPoint.y), 40) << "the menu opened away from its row: " << menu.toString();
    EXPECT_TRUE (panel.contains (menu.getPosition())) << "the menu isn't on the drop-down: " << menu.toString();

    // Its second item, "Show in Live" after "Replace…", chosen by the pointer: Live is asked to
    // show Test Gain.
    const juce::Point<int> showInLive (menu.getCentreX(), menu.getY() + menu.getHeight() / 2);
    const auto asked = [&] { return !script.receivedNamed ("tolven_show_device").isEmpty(); };
    clickAt (showInLive);
    // A busy machine may drop a click on a menu that has only just shown: clicked once more only
    // while the menu still stands and nothing was asked.
    if (!waitFor (asked, 10000) && otherWindowOf (program->processId(), {window.id, dropdownId}) == menuId)
    {
        std::cout << "[ user road ] the menu's item was clicked again: the first click did nothing" << std::endl;
        clickAt (showInLive);
    }
    EXPECT_TRUE (waitFor (asked, 30000)) << "Live was never asked to show the device\n"
                                         << script.received().joinIntoString ("\n");
    EXPECT_TRUE (waitFor (
        [&] {
            return otherWindowOf (program->processId(), {window.id, dropdownId}).isEmpty();
        }))
        << "the menu stayed open";
    screen ("d4-menu-gone-live-asked");
    keepScreen ("d4-menu-gone-live-asked");

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// A row's name clicked in the drop-down: the strip shows no page, so the window unfolds to
// its whole height and shows Test Gain's page, and the drop-down is gone.
TEST_F (DropdownMenuOnScreen, ARowsNameInTheDropdownUnfoldsTheWindowToTheRowsPage)
{
    auto run = startWithTestGain();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;
    // Test Gain's row on the whole window's chain, under the ring.
    const auto chain = grabWhen (window, "d11-whole-window-chain",
                                 [] (const Grab& g) { return g.pixelsNear ({57, 402, 160, 20}, ink, 60) > 40; });

    const auto folded = foldAndOpenDropdown (window, program->processId());
    ASSERT_TRUE (folded.dropdown.id.isNotEmpty());
    const auto& dropdown = folded.dropdown;
    const auto rowName = juce::Rectangle<float> (57, 126, 160, 20);
    const auto shown = grabWhen (dropdown, "d12-dropdown-open",
                                 [&] (const Grab& g) { return g.pixelsOtherThan (rowName, background, 40) > 40; });
    ASSERT_GT (shown.pixelsOtherThan (rowName, background, 40), 40) << "the drop-down shows no row";

    clickUnfolds (window, folded, rowName.getCentre());
    // The page's title, Test Gain's name, stands in ink over where the chain's ring was; its
    // "Plays" button reads "Your plug-in".
    const juce::Rectangle<float> title (130, 62, 150, 22), plays (287, 144, 98, 30);
    const auto page = grabWhen (window, "d13-the-rows-page", [&] (const Grab& g)
                                { return g.pixelsNear (title, ink, 60) > 60 && g.pixelsNear (plays, ink, 60) > 100; });
    EXPECT_LT (chain.pixelsNear (title, ink, 60), 10) << "the chain's own grab has ink where the title goes";
    EXPECT_GT (page.pixelsNear (title, ink, 60), 60) << "no page title: the window shows its chain, not the row's page";
    EXPECT_GT (page.pixelsNear (plays, ink, 60), 100) << "the row's page has no \"Plays\" button";
    keepScreen ("d14-the-rows-page-beside-its-plugin-window");

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The drop-down's Input tab says where its effects go; that line clicked there unfolds the
// window, which opens its settings page with the print row lit, as the window's own line does.
TEST_F (DropdownMenuOnScreen, ThePrintLineInTheDropdownOpensTheSettingsOnTheWholeWindow)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
    addInputEffectOnFirstInput (0.5f);
    auto run = startWithTestGain();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;

    const auto folded = foldAndOpenDropdown (window, program->processId());
    ASSERT_TRUE (folded.dropdown.id.isNotEmpty());
    const auto& dropdown = folded.dropdown;
    const auto panel = folded.panel;
    // The Input tab, third at the top of the drop-down: its first line says where the effects go.
    const juce::Rectangle<float> printLine (19, 68, 250, 18);
    clickAt ({panel.getX() + 337, panel.getY() + 23});
    const auto inputTab = grabWhen (dropdown, "d15-dropdown-input-tab",
                                    [&] (const Grab& g) { return g.pixelsOtherThan (printLine, background, 40) > 40; });
    ASSERT_GT (inputTab.pixelsOtherThan (printLine, background, 40), 40) << "the drop-down's Input tab has no print line";

    clickUnfolds (window, folded, printLine.getCentre());
    pointerAway (window);
    // The settings page's title in the page's header, and its print row brought into view at
    // the page's foot and lit: a lighter shade than the plain row above it.
    const juce::Rectangle<float> settingsTitle (150, 62, 104, 22), printTitle (32, 612, 180, 20);
    const auto lit = [] (const Grab& g) { return !near (g.at (300, 622), g.at (300, 582), 4); };
    const auto settings = grabWhen (window, "d16-settings-at-the-print-row",
                                    [&] (const Grab& g)
                                    {
                                        return g.pixelsNear (settingsTitle, ink, 60) > 40 &&
                                               g.pixelsNear (printTitle, ink, 60) > 40 && lit (g);
                                    });
    EXPECT_GT (settings.pixelsNear (settingsTitle, ink, 60), 40) << "the whole window shows no settings page";
    EXPECT_GT (settings.pixelsNear (printTitle, ink, 60), 40) << "the print row isn't at the page's foot";
    EXPECT_TRUE (lit (settings)) << "the print row isn't lit";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The drop-down walked by the keys: with it open under the strip, Tab walks the strip's zones to
// "chain" and on into the drop-down's face, whose zones then take the focus ring; Shift+Tab on its
// first zone brings the ring back to "chain", Tab past its last leaves it, and Escape closes it.
TEST_F (DropdownMenuOnScreen, TheDropdownIsWalkedByTheKeysAndEscapeClosesIt)
{
    auto run = startWithTestGain();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;
    const auto whole = window.settledGeometry();

    window.click ({336, 25});
    ASSERT_TRUE (waitFor ([&] { return window.settledGeometry().getHeight() < whole.getHeight() / 2; }, 30000))
        << "the window never folded\n"
        << log();
    const auto strip = window.settledGeometry();
    window.activate();
    clickAt ({strip.getRight() - 84, strip.getY() + 25});
    juce::String dropdownId;
    ASSERT_TRUE (waitFor (
        [&]
        {
            dropdownId = otherWindowOf (program->processId(), {window.id});
            return dropdownId.isNotEmpty();
        },
        30000))
        << "the drop-down never opened\n"
        << log();
    FaceWindow dropdown;
    dropdown.id = dropdownId;
    dropdown.settledGeometry();
    // The pointer rests off both windows, so no hover lights a zone.
    tool ({"xdotool", "mousemove", "--sync", "5", "1000"});
    const auto wholePanel = juce::Rectangle<float> (0, 0, 404, 383);
    const auto rowName = juce::Rectangle<float> (57, 126, 160, 20);
    const auto unfocused = grabWhen (dropdown, "d5-dropdown-open-for-keys",
                                     [&] (const Grab& g) { return g.pixelsOtherThan (rowName, background, 40) > 40; });
    ASSERT_GT (unfocused.pixelsOtherThan (rowName, background, 40), 40) << "the drop-down shows no row";
    // The strip's chain zone, 84 pixels from its right end, and what lies round it, where its
    // focus ring is drawn; in face units, as a grab of the strip reads them.
    const auto toFace = (float)window.scale();
    const auto chainBand =
        juce::Rectangle<float> ((float)strip.getWidth() - 84 - 36, 0, 72, (float)strip.getHeight()) / toFace;
    const auto stripUnfocused = grabWhen (window, {}, [] (const Grab&) { return true; });
    const auto ringInPanel = [&] (const Grab& g) { return differing (g, unfocused, wholePanel) > 60; };
    const auto ringOnChain = [&] (const Grab& g) { return differing (g, stripUnfocused, chainBand) > 30; };

    // Tab until the ring reaches "chain"; the next Tab goes on into the drop-down.
    Grab onChain;
    bool reached = false;
    for (int tab = 0; tab < 20 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached = ringOnChain (onChain = grabWhen (window, {}, ringOnChain, 600));
    }
    ASSERT_TRUE (reached) << "Tab never reached the strip's chain zone\n" << log();
    grabWhen (window, "d6-strip-chain-focused", ringOnChain);
    EXPECT_FALSE (ringInPanel (grabWhen (dropdown, {}, [] (const Grab&) { return true; })))
        << "the drop-down shows a focus while the strip's chain zone has it";

    ASSERT_TRUE (window.keys ({"Tab"}));
    const auto firstZone = grabWhen (dropdown, "d7-dropdown-first-zone-by-tab", ringInPanel);
    ASSERT_TRUE (ringInPanel (firstZone)) << "Tab from chain didn't move the focus into the drop-down\n" << log();
    ASSERT_TRUE (dropdown.isMapped()) << "Tab closed the drop-down";

    // Shift+Tab on its first zone: back to "chain", the drop-down without a ring.
    ASSERT_TRUE (window.keys ({"shift+Tab"}));
    const auto back = grabWhen (window, "d8-back-on-chain-by-shift-tab", ringOnChain);
    EXPECT_TRUE (ringOnChain (back)) << "Shift+Tab didn't bring the focus back to chain";
    EXPECT_FALSE (ringInPanel (grabWhen (dropdown, {}, [&] (const Grab& g) { return !ringInPanel (g); }, 3000)))
        << "the drop-down kept its ring after Shift+Tab left it";

    // In again, and through its zones: each Tab moves the ring in the drop-down until one leaves it.
    ASSERT_TRUE (window.keys ({"Tab"}));
    auto last = grabWhen (dropdown, {}, ringInPanel);
    ASSERT_TRUE (ringInPanel (last)) << "Tab from chain again didn't move the focus into the drop-down";
    int zones = 1;
    bool left = false;
    for (int tab = 0; tab < 30 && !left; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        const auto now = grabWhen (
            dropdown, {}, [&] (const Grab& g) { return differing (g, last, wholePanel) > 60; }, 1500);
        if (!ringInPanel (now))
            left = true;
        else if (differing (now, last, wholePanel) > 60)
        {
            ++zones;
            last = now;
        }
    }
    ASSERT_TRUE (left) << "Tab never left the drop-down's last zone";
    std::cout << "[ user road ] the drop-down's zones walked by Tab: " << zones << std::endl;
    EXPECT_GE (zones, 2) << "Tab didn't walk the drop-down's zones";
    keepScreen ("d9-tab-past-the-last-zone");
    ASSERT_TRUE (dropdown.isMapped()) << "Tab out of the drop-down closed it";

    // Escape closes it.
    ASSERT_TRUE (window.keys ({"Escape"}));
    EXPECT_TRUE (waitFor ([&] { return otherWindowOf (program->processId(), {window.id}).isEmpty(); }, 10000))
        << "Escape left the drop-down open";
    keepScreen ("d10-escape-closed-the-dropdown");

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

} // namespace quorlin::tolven::test::userroad
