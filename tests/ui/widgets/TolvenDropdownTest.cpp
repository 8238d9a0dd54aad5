/*
 * Exercises TolvenDropdown: marking and choosing rows by key and mouse, sub-menus, plug-in search
 * with its ranking, what a screen reader is told, and where the menu is placed. The fixture
 * collects chosen ids and escapes through the dropdown's callbacks, and type() runs the message
 * loop because the search field reports its changes in a later message. Some tests leave that loop
 * out on purpose, to show that keys act on the newest text. Tests that listen to accessibility
 * posts install a recorder shared by the whole program and must clear it before their locals go.
 * Placement is checked on static functions, with FaceDouble supplying the geometry.
 */
#include "ui/widgets/TolvenDropdown.h"

#include "tests/support/MessageLoop.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/theme/AccessibilityPosts.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using Item = TolvenDropdown::Item;

    // Id 0 serves for headings and for rows that only open a sub-menu, since such rows have
    // nothing to report to onChoose.
    Item item (const std::string& label, int id, std::vector<Item> children = {})
    {
        Item i;
        i.text = label;
        i.id = id;
        i.children = std::move (children);
        return i;
    }

    Item separator()
    {
        Item i;
        i.separator = true;
        return i;
    }

    const juce::KeyPress key (int code)
    {
        return juce::KeyPress (code);
    }

    // The row is used as an index without a check, so it must be one of those shown.
    juce::String labelOf (const TolvenDropdown& d, int row)
    {
        return juce::String (d.shownRows()[(size_t)row].text);
    }

    struct DropdownTest : ::testing::Test
    {
        DropdownTest()
        {
            dropdown.setSize (300, 400);
            dropdown.onChoose = [this] (int id) { chosen.push_back (id); };
            dropdown.onEscape = [this] { ++escapes; };
        }

        // Returns after the field's posted change note has been handled, so the rows already show
        // the results for the text.
        void type (const juce::String& text)
        {
            dropdown.searchField().setText (text, juce::sendNotification);
            test::runMessageLoopFor (30);
        }

        TolvenDropdown dropdown;
        std::vector<int> chosen;
        int escapes = 0;
    };

    // Selected search text stands in the background colour on a block of the text colour.
    TEST_F (DropdownTest, SelectedSearchTextReadsOnTheTextColour)
    {
        const auto colours = stockFaceColours (Appearance::dark);
        dropdown.setColours (colours);
        dropdown.setSearch ({});
        auto& field = dropdown.searchField();
        field.setText ("Pro-Q", juce::dontSendNotification);
        field.selectAll();
        const auto shot = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
        // Unfocused, the editor halves the highlight: still the text colour, half covering.
        int highlighted = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                // getPixelAt gives the colour without its alpha multiplied in, so a half-covering
                // highlight still has the text colour's channels. Its alpha is near 128, and 100
                // lets that through while the faint edges of glyphs stay out.
                const auto p = shot.getPixelAt (x, y);
                highlighted += p.getAlpha() >= 100 && std::abs (p.getRed() - colours.ink.getRed()) <= 3 &&
                                       std::abs (p.getGreen() - colours.ink.getGreen()) <= 3 &&
                                       std::abs (p.getBlue() - colours.ink.getBlue()) <= 3
                                   ? 1
                                   : 0;
            }
        EXPECT_GT (highlighted, 40);
    }

    // The marked row's edge reads at 3:1 against the menu, in both looks: its fill alone does not.
    TEST_F (DropdownTest, TheMarkedRowStandsOutFromTheMenu)
    {
        for (const auto look : {Appearance::dark, Appearance::light})
        {
            const auto colours = stockFaceColours (look);
            dropdown.setColours (colours);
            dropdown.setItems ({item ("One", 1), item ("Two", 2)}, 300);
            dropdown.setSize (300, (int)dropdown.contentHeight());
            // With false the mark goes to the first row that can be marked.
            dropdown.markEdge (false);
            ASSERT_EQ (dropdown.markedRow(), 0);
            const auto shot = dropdown.createComponentSnapshot (dropdown.getLocalBounds(), true, 1.0f);
            // A line across the middle of the row's width, above the label's middle.
            int lines = 0;
            // Two rows fill the picture, so the upper half is the marked row. The columns from 60
            // to 239 keep clear of its ends, and a line counts only if all of its pixels reach
            // 3:1.
            for (int y = 2; y < shot.getHeight() / 2; ++y)
            {
                bool whole = true;
                for (int x = 60; whole && x < 240; ++x)
                    whole = contrastRatio (shot.getPixelAt (x, y), colours.background) >= 3.0;
                lines += whole ? 1 : 0;
            }
            EXPECT_GT (lines, 0) << (look == Appearance::dark ? "dark" : "light");
        }
    }

    TEST_F (DropdownTest, EmptyMenusAreSmallAndInert)
    {
        dropdown.setItems ({}, 50);
        // An empty menu is 10 high, and the 50 asked for is raised to a least width of 140. The
        // search field adds 34 to the height, empty menu or not.
        EXPECT_EQ (dropdown.contentHeight(), 10.0f);
        EXPECT_EQ (dropdown.preferredWidth(), 140.0f);
        dropdown.markEdge (false);
        EXPECT_EQ (dropdown.markedRow(), -1);
        EXPECT_FALSE (dropdown.takeMarked());
        dropdown.setSearch ({});
        EXPECT_EQ (dropdown.contentHeight(), 44.0f);
    }

    TEST_F (DropdownTest, RowsWithoutIdAreNeverMarkedOrReported)
    {
        // The menu is disabled while its child is not, so openSubmenu has to look at the opener
        // itself.
        auto disabledMenu = item ("Closed", 5, {item ("Inside", 6)});
        disabledMenu.enabled = false;
        dropdown.setItems (
            {item ("Heading", 0), item ("First", 1), separator(), item ("Dead", -3), disabledMenu, item ("Last", 2)},
            200);

        dropdown.markEdge (false);
        EXPECT_EQ (dropdown.markedRow(), 1);
        dropdown.keyPressed (key (juce::KeyPress::upKey));
        EXPECT_EQ (dropdown.markedRow(), 1) << "no wrap, and the heading can't be marked";
        dropdown.keyPressed (key (juce::KeyPress::downKey));
        EXPECT_EQ (dropdown.markedRow(), 5) << "the dead row and the closed menu are skipped";
        // The call itself must refuse, not only the keys that skip the row.
        EXPECT_FALSE (dropdown.openSubmenu (4, true));
        dropdown.keyPressed (key (juce::KeyPress::downKey));
        EXPECT_EQ (dropdown.markedRow(), 5);
        dropdown.keyPressed (key (juce::KeyPress::returnKey));
        // What is reported is the row's id, 2, and not its index, 5.
        EXPECT_EQ (chosen, std::vector<int> ({2}));

        // The mouse: a press on the heading or the dead row reports nothing and marks nothing.
        for (const int row : {0, 3})
        {
            const auto at = dropdown.rowBounds (row).getCentre();
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &dropdown, &dropdown, juce::Time(), at, juce::Time(), 1, false);
            dropdown.mouseMove (e);
            // Moving onto a row that can't be marked also takes the mark off the row that had it.
            EXPECT_EQ (dropdown.markedRow(), -1);
            dropdown.mouseUp (e);
        }
        EXPECT_EQ (chosen, std::vector<int> ({2}));
    }

    TEST_F (DropdownTest, SubmenusOpenRightAndCloseLeftAndTheWidthNeverShrinks)
    {
        // Forty wide letters make the sub-menu broader than the top level, so the change in width
        // can be seen.
        const std::string wide (40, 'W');
        dropdown.setItems ({item ("Short", 1), item ("More", 0, {item ("A", 10), item (wide, 11)}), item ("End", 3)},
                           100);
        const auto topWidth = dropdown.preferredWidth();
        EXPECT_GE (topWidth, 140.0f);

        dropdown.markEdge (false);
        dropdown.moveMark (1);
        ASSERT_EQ (dropdown.markedRow(), 1);
        EXPECT_TRUE (dropdown.keyPressed (key (juce::KeyPress::rightKey)));
        // A sub-menu starts with two rows of its own: Back, which carries the opener's label, and
        // a rule. Its first item is therefore row 2.
        EXPECT_EQ (labelOf (dropdown, 0), "More");
        EXPECT_EQ (dropdown.markedRow(), 2) << "the sub-menu's first item, past Back and its rule";
        const auto subWidth = dropdown.preferredWidth();
        EXPECT_GT (subWidth, topWidth);

        EXPECT_TRUE (dropdown.keyPressed (key (juce::KeyPress::leftKey)));
        EXPECT_EQ (dropdown.markedRow(), 1) << "the opener is marked again";
        EXPECT_EQ (dropdown.preferredWidth(), topWidth) << "the top level measures from the caller's width";

        dropdown.openSubmenu (1, true);
        dropdown.markEdge (false);
        EXPECT_EQ (dropdown.markedRow(), 0);
        // Taking the Back row closes the sub-menu and reports no id. After it the top level is
        // shown, and closeSubmenu has nothing left to close.
        dropdown.takeMarked(); // Back
        EXPECT_EQ (dropdown.markedRow(), 1);
        EXPECT_FALSE (dropdown.closeSubmenu());
    }

    // The menu's own title follows the level shown, and the screen reader hears each change.
    TEST_F (DropdownTest, OpeningASubmenuRetitlesTheMenu)
    {
        dropdown.setItems ({item ("Short", 1), item ("More", 0, {item ("A", 10)}), item ("End", 3)}, 100);
        // JUCE gives a component an accessibility handler only while it is in a window, so the
        // dropdown must be on the desktop before the handler is fetched.
        dropdown.addToDesktop (0);
        auto* handler = dropdown.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        juce::StringArray told;
        // The recorder holds references to this test's locals, so it is cleared below before they
        // go out of scope.
        setAccessibilityRecorder (
            [&] (const AccessibilityPost& post)
            {
                if (post.handler == handler && post.event == juce::AccessibilityEvent::titleChanged)
                    told.add (post.handler->getTitle());
            });
        dropdown.openSubmenu (1, true);
        dropdown.markEdge (true);
        dropdown.closeSubmenu();
        // New items at the top level leave the title at "Choices", so no third change may be told.
        dropdown.setItems ({item ("Other", 4)}, 100);
        setAccessibilityRecorder ({});
        EXPECT_EQ (told, juce::StringArray ("More", "Choices")) << told.joinIntoString ("|");

        // A label for the eye is given as spoken.
        dropdown.setItems ({item ("Delay \xc2\xb7 ms", 0, {item ("A", 10)})}, 100);
        dropdown.openSubmenu (0, true);
        // The middle dot is for reading; in the spoken title it becomes a comma.
        EXPECT_EQ (handler->getTitle(), "Delay, ms");
        dropdown.removeFromDesktop();
    }

    // The reader's focus follows the keys' mark in a later message, once for a burst of keys,
    // and never to a row the mouse took the mark from meanwhile.
    TEST_F (DropdownTest, TheReadersFocusFollowsTheMarkOnceABurstEnds)
    {
        dropdown.setItems ({item ("One", 1), item ("Two", 2), item ("Three", 3), item ("Four", 4)}, 100);
        dropdown.addToDesktop (0);
        std::vector<const juce::AccessibilityHandler*> focused;
        setAccessibilityRecorder (
            [&] (const AccessibilityPost& post)
            {
                if (post.focus)
                    focused.push_back (post.handler);
            });
        const auto titleOf = [] (const juce::AccessibilityHandler* h)
        { return h != nullptr ? h->getTitle() : juce::String(); };

        // The mark lands on row 0 and two Down keys take it to row 2, "Three". That is three
        // moves, but only the last may reach the reader.
        dropdown.markEdge (false);
        for (int i = 0; i < 2; ++i)
            dropdown.keyPressed (key (juce::KeyPress::downKey));
        EXPECT_TRUE (focused.empty()) << "not inside the keys' own call";
        test::runMessageLoopFor (30);
        ASSERT_EQ (focused.size(), 1u);
        EXPECT_EQ (titleOf (focused[0]), "Three");

        // The key marks "Four" and leaves a focus change waiting. The mouse then marks "One"
        // before that message runs, so the waiting change must be dropped.
        dropdown.keyPressed (key (juce::KeyPress::downKey));
        const auto at = dropdown.rowBounds (0).getCentre();
        dropdown.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &dropdown, &dropdown, juce::Time(), at, juce::Time(), 1,
                                              false));
        test::runMessageLoopFor (30);
        EXPECT_EQ (focused.size(), 1u) << "the mouse moved the mark before the focus went";

        // Tab puts the keys on the list, a letter typed at once takes them back to the field: the
        // results come marked on their first row, and the reader stays in the field.
        TolvenDropdown::Search search;
        search.items = {{"Echo", "", 200000, false}, {"Eq", "", 200001, false}};
        dropdown.setItems ({item ("One", 1)}, 100);
        dropdown.setSearch (search);
        dropdown.searchField().keyPressed (key (juce::KeyPress::tabKey));
        // The letter goes on to the field although the list has the keys. Both names begin with
        // "e", so the results appear with row 0 marked.
        dropdown.keyPressed (juce::KeyPress ('e', {}, 'e'));
        EXPECT_EQ (dropdown.markedRow(), 0);
        test::runMessageLoopFor (30);
        setAccessibilityRecorder ({});
        dropdown.removeFromDesktop();
        EXPECT_EQ (focused.size(), 1u) << "the rows were built again after the announce";
    }

    // The order matters: findMatches names its results by index into this list, so EQ Six is 0 and
    // Aqua is 6.
    TolvenDropdown::Search plugins()
    {
        TolvenDropdown::Search search;
        int id = 200000;
        for (const auto& [name, vendor] : std::vector<std::pair<const char*, const char*>>{
                 {"EQ Six", "Quiet Art"},
                 {"Bright-Q 2", "Fabrik"},
                 {"Qube", "Other"},
                 {"Fabulous Verb", "Sonic"},
                 {"Tape", "Fab Labs"},
                 {"mid-fab", "Xyz"},
                 {"Aqua", "Studio"},
             })
            search.items.push_back ({name, vendor, id++, false});
        return search;
    }

    TEST_F (DropdownTest, MatchesRankByPrefixNameWordVendorWordThenRest)
    {
        dropdown.setItems ({}, 100);
        dropdown.setSearch (plugins());

        // "q": Qube by its name's start, Bright-Q 2 by a name word, EQ Six only by its maker's word.
        const auto q = dropdown.findMatches ("q");
        // At least three and not exactly three, because Aqua has a "q" inside its name as well and
        // may follow these.
        ASSERT_GE (q.size(), 3u);
        EXPECT_EQ (q[0].item, 2); // Qube
        EXPECT_EQ (q[1].item, 1); // Bright-Q 2: a name word begins with q
        EXPECT_EQ (q[2].item, 0); // EQ Six: only its maker's word does
        EXPECT_EQ (q[2].rank, 2);

        // "fab": Fabulous Verb by prefix, mid-fab by a name word, Bright-Q 2 and Tape by their makers,
        // the vendor ties in name order without case.
        const auto fab = dropdown.findMatches ("fab");
        ASSERT_EQ (fab.size(), 4u);
        // Fabulous Verb comes first by its start and mid-fab second by a word of its name. Fabrik
        // and Fab Labs tie as makers, so Bright-Q 2 goes before Tape by name.
        EXPECT_EQ (fab[0].item, 3);
        EXPECT_EQ (fab[1].item, 5);
        EXPECT_EQ (fab[2].item, 1);
        EXPECT_EQ (fab[3].item, 4);

        // Two words, each in the name or the maker.
        const auto two = dropdown.findMatches ("fab bri");
        ASSERT_EQ (two.size(), 1u);
        EXPECT_EQ (two[0].item, 1);

        // A hyphenated query word matches inside the name but never ranks 1 through a name word.
        const auto hyphen = dropdown.findMatches ("t-q");
        const auto brightQ = dropdown.findMatches ("ht-q");
        ASSERT_EQ (brightQ.size(), 1u);
        EXPECT_EQ (brightQ[0].rank, 3);
        EXPECT_TRUE (hyphen.size() == 1u && hyphen[0].rank == 3);
        // A query of white space holds no words and matches nothing, rather than everything.
        EXPECT_TRUE (dropdown.findMatches ("   ").empty());
    }

    TEST_F (DropdownTest, QForBrightBeforeEqInEitherOrder)
    {
        dropdown.setItems ({}, 100);
        // With the list in both orders, a pass can't come from the order the items were added in.
        for (const bool reversed : {false, true})
        {
            TolvenDropdown::Search search;
            search.items = {{"EQ Six", "Acme", 1, false}, {"Bright-Q 2", "Fabrik", 2, false}};
            if (reversed)
                std::swap (search.items[0], search.items[1]);
            dropdown.setSearch (search);
            const auto matches = dropdown.findMatches ("q");
            ASSERT_EQ (matches.size(), 2u);
            // The index refers to the list as it was handed over, so after the swap the name has
            // to be looked up through it.
            EXPECT_EQ (search.items[(size_t)matches[0].item].name, "Bright-Q 2");

            const auto fabBri = dropdown.findMatches ("fab bri");
            // "fab" is found at the start of the maker's name and "bri" at the start of the
            // plug-in's own. The rank follows the first query word, so it is 2 and not the better
            // one.
            ASSERT_EQ (fabBri.size(), 1u);
            EXPECT_EQ (fabBri[0].rank, 2) << "the maker's word begins with the first query word";
        }
    }

    TEST_F (DropdownTest, ResultRowsCountsAndWhatIsSaid)
    {
        std::vector<AccessibilityPost> posts;
        setAccessibilityRecorder (
            [&] (const AccessibilityPost& post)
            {
                // Posts without an announcement, such as focus or title changes, are left out of
                // the list compared at the end.
                if (post.announcement.isNotEmpty())
                    posts.push_back (post);
            });
        setAnnouncementAnswers ([] { return true; }, [] { return true; });

        TolvenDropdown::Search search;
        for (int i = 0; i < 11; ++i)
            search.items.push_back ({"Comp " + juce::String (10 + i), "Maker", 200000 + i, false});
        search.items.push_back ({"Verb", "Room Co", 300000, false});
        // The last two top-level items, the separator and "Own effects", are to stay on offer
        // below the results.
        search.keepLast = 2;
        dropdown.setItems ({item ("Dry", 1), separator(), item ("Own effects", 0, {item ("Gate", 40)})}, 100);
        dropdown.setSearch (search);

        type ("comp");
        // Eight of the eleven matches are shown, then a line for the 3 left over, a separator, and
        // the kept sub-menu.
        ASSERT_EQ (dropdown.shownRows().size(), 8u + 1u + 1u + 1u);
        EXPECT_EQ (labelOf (dropdown, 8), "And 3 more");
        EXPECT_FALSE (dropdown.isSelectable (8));
        EXPECT_TRUE (dropdown.shownRows()[9].separator);
        EXPECT_EQ (labelOf (dropdown, 10), "Own effects") << "the separator among the kept items is left out";
        EXPECT_EQ (dropdown.markedRow(), 0);

        // The kept item's sub-menu is its own, although it sits at row 10 of the results.
        EXPECT_TRUE (dropdown.openSubmenu (10, true));
        EXPECT_EQ (labelOf (dropdown, 0), "Own effects");
        EXPECT_EQ (labelOf (dropdown, 2), "Gate");
        dropdown.takeMarked();
        EXPECT_EQ (chosen, std::vector<int> ({40}));

        type ("  zzz ");
        ASSERT_GE (dropdown.shownRows().size(), 1u);
        // The message quotes the query without the spaces around it.
        EXPECT_EQ (labelOf (dropdown, 0),
                   juce::String (juce::CharPointer_UTF8 ("No plug-in called \xe2\x80\x9czzz\xe2\x80\x9d")));
        EXPECT_EQ (dropdown.markedRow(), -1);
        EXPECT_FALSE (dropdown.isSelectable (0));

        type ("verb");
        type ("verb"); // the same text again says nothing more
        // A shorter query with the same single result also repeats nothing, so these three entries
        // lead to one announcement.
        type ("ver");

        setAnnouncementAnswers ({}, {});
        setAccessibilityRecorder ({});
        juce::StringArray said;
        for (const auto& p : posts)
            said.add (p.announcement);
        const juce::String expected[] = {
            "11 plug-ins. Comp 10, Maker", "Gate",
            juce::String (juce::CharPointer_UTF8 ("No plug-in called \xe2\x80\x9czzz\xe2\x80\x9d")),
            "1 plug-in. Verb, Room Co"};
        // The count passed here must match the length of the array above.
        EXPECT_EQ (said, juce::StringArray (expected, 4)) << said.joinIntoString ("|");
    }

    TEST_F (DropdownTest, EscapeEmptiesTheFieldThenReachesOnEscape)
    {
        auto search = plugins();
        dropdown.setItems ({item ("Dry", 1), item ("Pick", 2)}, 100);
        dropdown.setSearch (search);
        const auto widthBefore = dropdown.preferredWidth();
        type ("fab");
        EXPECT_EQ (labelOf (dropdown, 0), "Fabulous Verb");
        EXPECT_GE (dropdown.preferredWidth(), widthBefore);

        auto& field = dropdown.searchField();
        // Left in the field belongs to the caret: if the key is taken at all, the four results
        // must still be there afterwards.
        EXPECT_FALSE (field.keyPressed (key (juce::KeyPress::leftKey)) && dropdown.shownRows().size() != 4u);
        // With text in the field, Escape only clears it and brings the menu's own rows back,
        // marked on the first. The next Escape finds the field empty and reaches onEscape.
        field.keyPressed (key (juce::KeyPress::escapeKey));
        test::runMessageLoopFor (30);
        EXPECT_TRUE (field.getText().isEmpty());
        EXPECT_EQ (labelOf (dropdown, 0), "Dry");
        EXPECT_EQ (dropdown.markedRow(), 0);
        EXPECT_EQ (escapes, 0);
        field.keyPressed (key (juce::KeyPress::escapeKey));
        EXPECT_EQ (escapes, 1);
    }

    // Keys that come in with the typing (the program was busy a moment) are handled before the
    // field's posted change note: Return and Down act on the results of everything typed, and
    // the late note leaves the mark where Down put it.
    TEST_F (DropdownTest, KeysRightAfterTypingActOnWhatWasTyped)
    {
        TolvenDropdown::Search search;
        // All three begin with "br" and Brass comes first, so it is marked after two letters. The
        // "i" removes it and leaves Bright-Q, id 2, ahead of Brightener, id 3. A Return that acted
        // on the old rows would report 1.
        search.items = {{"Brass", "", 1, false}, {"Bright-Q", "", 2, false}, {"Brightener", "", 3, false}};
        struct Case
        {
            const char* what;
            std::vector<int> keysAfterI;
            int taken;
        };
        const Case cases[] = {
            {"Return", {juce::KeyPress::returnKey}, 2},
            {"Down, Return", {juce::KeyPress::downKey, juce::KeyPress::returnKey}, 3},
        };
        for (const auto& c : cases)
        {
            chosen.clear();
            dropdown.setItems ({}, 200);
            // A new search starts with an empty field; otherwise the second case would type on
            // behind the text of the first.
            dropdown.setSearch (search);
            auto& field = dropdown.searchField();
            for (const auto ch : {'b', 'r'})
                field.keyPressed (juce::KeyPress (ch, {}, (juce::juce_wchar)ch));
            test::runMessageLoopFor (30);
            ASSERT_EQ (labelOf (dropdown, dropdown.markedRow()), "Brass") << c.what;
            field.keyPressed (juce::KeyPress ('i', {}, 'i'));
            for (const auto code : c.keysAfterI)
            {
                field.keyPressed (juce::KeyPress (code));
                // Lets the field's late note arrive between Down and Return. Were it to reset the
                // mark to the first row, Return would take 2 instead of 3.
                if (code == juce::KeyPress::downKey)
                    test::runMessageLoopFor (30);
            }
            test::runMessageLoopFor (30);
            EXPECT_EQ (chosen, std::vector<int>{c.taken}) << c.what;
        }
    }

    TEST_F (DropdownTest, AReleaseTakesOnlyTheRowsItWasPressedOn)
    {
        TolvenDropdown::Search search;
        search.items = {{"Brass", "", 1, false}, {"Bright-Q", "", 2, false}, {"Chorus", "", 3, false}};
        const auto menu = [] { return std::vector<Item>{item ("Plain", 7), item ("More", 0, {item ("Inner", 8)})}; };
        const auto click = [this] (int row, const std::function<void()>& between)
        {
            // The place is fixed before the press, so the release comes down on the same spot even
            // when other rows have moved there in between.
            const auto at = dropdown.rowBounds (row).getCentre();
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &dropdown, &dropdown, juce::Time(), at, juce::Time(), 1, false);
            dropdown.mouseDown (e);
            if (between)
                between();
            dropdown.mouseUp (e);
        };
        const auto left = [this] { dropdown.keyPressed (key (juce::KeyPress::leftKey)); };
        struct Case
        {
            const char* what;
            bool searching;
            bool inSubmenu;
            int row;
            std::function<void()> between;
            std::vector<int> taken;
        };
        // When the rows change between press and release, nothing may be taken, whichever row now
        // lies under the pointer. In the search case "Plain" is pressed and "Brass" stands there
        // at the release.
        const Case cases[] = {
            {"a plain click", false, false, 0, nullptr, {7}},
            {"the search narrowed under the press", true, false, 0, [this] { type ("br"); }, {}},
            // Pressed on Back; the top level's first row stands there after the close.
            {"Left closed the sub-menu under the press", false, true, 0, left, {}},
            {"a click in the sub-menu, past Back and its rule", false, true, 2, nullptr, {8}},
        };
        for (const auto& c : cases)
        {
            chosen.clear();
            dropdown.setItems (menu(), 200);
            if (c.searching)
                dropdown.setSearch (search);
            if (c.inSubmenu)
            {
                // Row 1 is "More", so its Back is row 0 and "Inner" is row 2.
                ASSERT_TRUE (dropdown.openSubmenu (1, true)) << c.what;
            }
            click (c.row, c.between);
            EXPECT_EQ (chosen, c.taken) << c.what;
        }
    }

    // A face with bands that an edge of the menu should not cut through, and with heights a test
    // can set.
    struct FaceDouble : FaceGeometry
    {
        std::vector<std::pair<float, float>> zones; // top, bottom
        float height = 760, content = 759;

        // Moves y out of any zone it falls in: with a zone from 400 to 430, 410 becomes 430 going
        // down and 400 going up. An edge within half a unit of a zone's end counts as clear.
        float clearEdge (float y, bool down) const override
        {
            auto at = y;
            // Leaving one zone can land in another, so the search goes round again until nothing
            // moves. The count bounds it should zones keep passing the edge on.
            for (int round = 0; round < 12; ++round)
            {
                bool moved = false;
                for (const auto& [top, bottom] : zones)
                    if (top < at - 0.5f && bottom > at + 0.5f)
                    {
                        at = down ? bottom : top;
                        moved = true;
                    }
                if (!moved)
                    break;
            }
            at = std::clamp (at, 0.0f, height);
            // An edge that would have to travel more than 48 is left where it was.
            return std::abs (at - y) > 48.0f ? y : at;
        }
        bool cutsZone (float y) const override
        {
            for (const auto& [top, bottom] : zones)
                if (top < y - 0.5f && bottom > y + 0.5f)
                    return true;
            return false;
        }
        float contentHeight() const override { return content; }
        float faceHeight() const override { return height; }
    };

    TEST (DropdownPlacementTest, OnScreen)
    {
        using R = juce::Rectangle<double>;
        const R area (0, 0, 1000, 800);
        // An empty area sets no limits, so the menu simply hangs from the anchor's bottom left
        // corner.
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 100, 50, 20}, 200, 300, {}), R (100, 120, 200, 300));
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 100, 50, 20}, 200, 300, area), R (100, 120, 200, 300));
        // Below it would end at 920, past 800, so it goes above: 600 - 300 = 300.
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 600, 50, 20}, 200, 300, area), R (100, 300, 200, 300));
        // Neither side has room for 700. The larger one wins and the height is cut to it: 530
        // below against 250 above here, and 500 above against 280 below in the next.
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 250, 50, 20}, 200, 700, area), R (100, 270, 200, 530));
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 500, 50, 20}, 200, 700, area), R (100, 0, 200, 500));
        // A width beyond the area is cut to 1000 and starts at 0. One that fits is only moved
        // left, so that 950 becomes 800.
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({950, 100, 50, 20}, 2000, 100, area), R (0, 120, 1000, 100));
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({950, 100, 50, 20}, 200, 100, area), R (800, 120, 200, 100));
        // Above first: above wherever the area has room there, else as below.
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 400, 50, 20}, 200, 300, area, true), R (100, 100, 200, 300));
        EXPECT_EQ (TolvenDropdown::placeOnScreen ({100, 100, 50, 20}, 200, 300, area, true), R (100, 120, 200, 300));
    }

    TEST (DropdownPlacementTest, BesideTheFace)
    {
        using R = juce::Rectangle<float>;
        FaceDouble face;
        // The first case with a hanging menu ends at 410, inside the first zone, and is taken to
        // 430 and one further. The second ends at 710 and moves to 740; only 20 would be left, so
        // it runs on to the face's bottom at 760.
        face.zones = {{400, 430}, {700, 740}};
        const R anchor (20, 100, 300, 30);

        struct Case
        {
            const char* what;
            R rect;
            R placed;
            float inset;
        };
        const Case cases[] = {
            {"empty stays", {}, {}, 0},
            {"above the face stays", {20, -1, 300, 100}, {20, -1, 300, 100}, 0},
            {"below the face's bottom stays", {20, 200, 300, 561}, {20, 200, 300, 561}, 0},
            {"hanging: a bottom inside a zone goes to its end, one more when clear",
             {20, 130, 300, 280},
             {20, 130, 300, 301},
             0},
            {"hanging: fewer than 64 left reaches the bottom", {20, 130, 300, 580}, {20, 130, 300, 630}, 0},
            {"above the anchor: a top within 64 of the face's top starts at 0",
             {20, 40, 300, 60},
             {20, 0, 300, 100},
             40},
            {"above the anchor: a top in a zone moves to the zone's top", {20, 410, 300, 100}, {20, 400, 300, 110}, 10},
        };
        // Serves menus that stand above their anchor. There the bottom stays and the top moves up,
        // with topInset telling by how much: from 410 to 400 the height grows from 100 to 110 and
        // the inset is 10.
        const R lowAnchor (20, 600, 300, 30);
        for (const auto& c : cases)
        {
            // The anchor is chosen by the words in the case's name, so a case for a menu above its
            // anchor must contain "above the anchor" exactly, and no other case may.
            const auto& a = std::string (c.what).find ("above the anchor") != std::string::npos ? lowAnchor : anchor;
            const auto placed = TolvenDropdown::placeBesideFace (c.rect, a, face);
            EXPECT_EQ (placed.rect, c.placed) << c.what;
            EXPECT_EQ (placed.topInset, c.inset) << c.what;
        }
    }

} // namespace
} // namespace quorlin::tolven::ui
