/*
 * Drives a real TolvenPrompt through text questions and searchable choice lists, and checks its
 * sizes, ranking, marking, scrolling, accessibility and placement. The fixture holds one prompt
 * whose onDone appends to a list of answers, so a test can ask, type or press keys, and then count
 * what was reported. Typed text reaches the list through posted change notes, so most tests run
 * the message loop before they look at rows or marks. Tests that read accessibility handlers open
 * the prompt in a window first. Tests that install the accessibility recorder or the announcement
 * answers clear them again, because these are set through free functions and not on a prompt.
 */
#include "ui/widgets/TolvenPrompt.h"

#include "ui/facepieces/AccessibleZone.h"
#include "ui/theme/AccessibilityPosts.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // One onDone call, with members in the order of its parameters, because the callbacks fill it
    // by position with {ok, text, id}.
    struct Answer
    {
        bool ok;
        juce::String text;
        // The id of the taken choice, not its row; a text question reports 0.
        int id;
    };

    struct PromptTest : ::testing::Test
    {
        PromptTest()
        {
            prompt.onDone = [this] (bool ok, const juce::String& text, int id) { answers.push_back ({ok, text, id}); };
        }

        // Sets the whole text rather than adding to it, so a second call replaces the first query.
        // The change note is posted, and without the loop run the rows and the mark would still
        // belong to the earlier text. It works on the fixture's prompt only.
        void type (const juce::String& text)
        {
            prompt.textField().setText (text, juce::sendNotification);
            test::runMessageLoopFor (30);
        }

        // visibleRows() gives indices into the list passed to askChoice, in shown order, so the
        // caller must pass that same list, in the same order, to get the right names.
        juce::StringArray shownNames (const std::vector<TolvenPrompt::Choice>& choices) const
        {
            juce::StringArray names;
            for (const auto i : prompt.visibleRows())
                names.add (choices[(size_t)i].name);
            return names;
        }

        TolvenPrompt prompt;
        std::vector<Answer> answers;
    };

    TEST_F (PromptTest, SizesOfTextQuestions)
    {
        prompt.askText ("New preset", "", "Vocals");
        EXPECT_EQ (prompt.getWidth(), 320);
        EXPECT_EQ (prompt.getHeight(), 128);
        EXPECT_EQ (prompt.textField().getY(), 46);
        // 320 is the least width: asking for 200 leaves it there, while 400 is taken as given. The
        // take button then ends 12 pixels short of the right edge, 400 - 12 = 388.
        prompt.setWidth (200);
        EXPECT_EQ (prompt.getWidth(), 320);
        prompt.setWidth (400);
        EXPECT_EQ (prompt.getWidth(), 400);
        EXPECT_EQ (prompt.takeButtonArea().getRight(), 388.0f);

        // Two words of 25 wide letters don't fit side by side at width 320, so the message takes
        // two lines and the height grows from 128 to 176.
        const juce::String word (std::string (25, 'm').c_str());
        prompt.setWidth (320);
        prompt.askText ("Rename preset", word + " " + word, "");
        EXPECT_EQ (prompt.getHeight(), 176);

        // The same prompt can be asked again with another kind of question. With no choices the
        // list shows the caller's own message, and the count stays empty instead of reading "0 of
        // 0".
        prompt.askChoice ("Add a plug-in", {}, "Add", "You have no plug-ins.");
        EXPECT_EQ (prompt.getHeight(), 382);
        EXPECT_EQ (prompt.listMessageText(), "You have no plug-ins.");
        EXPECT_TRUE (prompt.countText().isEmpty());
    }

    // The message keeps its spaces as given: a value as the DAW writes it may hold two in a row.
    TEST_F (PromptTest, TheMessageKeepsItsSpaces)
    {
        prompt.askText ("Rate", "For example 1/4  dotted.", "");
        EXPECT_EQ (prompt.shownMessageLines(), juce::StringArray ("For example 1/4  dotted."));
        // The words are parted by two spaces and wrap between them. The first space stays at the
        // end of line one and the second is used up by the break, so line two starts with the word
        // itself.
        const juce::String word (std::string (25, 'm').c_str());
        prompt.askText ("Rate", word + "  " + word, "");
        EXPECT_EQ (prompt.shownMessageLines(), juce::StringArray (word + " ", word))
            << "a line broken at two spaces ends in the one before the break";
    }

    // What the screen reader is given of the question reads as it is meant: the example of a
    // value may hold a minus sign, "ms" or a no-break space.
    TEST_F (PromptTest, TheQuestionIsGivenAsSpoken)
    {
        // Built from code points, so the test doesn't depend on how the compiler reads non-ASCII
        // characters in the source.
        const juce::String nbsp = juce::String::charToString ((juce::juce_wchar)0x00a0);
        const juce::String minus = juce::String::charToString ((juce::juce_wchar)0x2212);
        prompt.askText ("Gain" + nbsp + "dB", "As Live writes it, for example " + minus + "3.0 dB or 10 ms.", "");
        // JUCE gives a component an accessibility handler only once it has a native window, so
        // this must come before getAccessibilityHandler().
        prompt.openInWindow ({100, 100, 320, 156}, 1.0f);
        EXPECT_EQ (prompt.textField().getTitle(), "Gain dB");
        EXPECT_EQ (prompt.textField().getDescription(),
                   "As Live writes it, for example minus 3.0 dB or 10 milliseconds.");
        ASSERT_NE (prompt.getAccessibilityHandler(), nullptr);
        EXPECT_EQ (prompt.getAccessibilityHandler()->getTitle(), "Gain dB");
        // A second question in the open prompt must replace the field's spoken title; a choice
        // question also adds ", search" to it.
        prompt.askChoice ("Plug-ins" + nbsp + "here", {}, "Add", "");
        EXPECT_EQ (prompt.textField().getTitle(), "Plug-ins here, search");
    }

    TEST_F (PromptTest, RankingAndMarking)
    {
        // Both list orders must rank alike, or the result for "q" could come from the input order
        // alone. "Bright-Q 2" leads because its Q starts a word, while the one in "EQ Six" stands
        // inside a word.
        for (const bool reversed : {false, true})
        {
            std::vector<TolvenPrompt::Choice> choices{{"EQ Six", "Acme", 1}, {"Bright-Q 2", "Fabrik", 2}};
            if (reversed)
                std::swap (choices[0], choices[1]);
            prompt.askChoice ("Add a plug-in", choices, "Add", "");
            EXPECT_EQ (prompt.markedRow(), -1) << "an empty query marks nothing";
            EXPECT_FALSE (prompt.takeEnabled());
            prompt.handleKey (juce::KeyPress (juce::KeyPress::returnKey));
            EXPECT_FALSE (prompt.isFinished()) << "Return without a mark leaves it open";

            type ("q");
            EXPECT_EQ (shownNames (choices), juce::StringArray ({"Bright-Q 2", "EQ Six"}));
            EXPECT_EQ (prompt.markedRow(), 0);
            prompt.handleKey (juce::KeyPress (juce::KeyPress::upKey));
            EXPECT_EQ (prompt.markedRow(), 0);

            // Each word of the query may match a different part of an entry: "fab" is found in the
            // maker Fabrik and "bri" in the name Bright-Q 2.
            type ("fab bri");
            EXPECT_EQ (shownNames (choices), juce::StringArray ({"Bright-Q 2"}));
            EXPECT_EQ (prompt.countText(), "1 of 2");
            type ("zzz");
            EXPECT_EQ (prompt.listMessageText(), "No plug-in with that name.");
            EXPECT_EQ (prompt.countText(), "0 of 2");
        }
        // Covers the Return pressed without a mark as well as the second askChoice: replacing an
        // unanswered question reports nothing.
        EXPECT_TRUE (answers.empty());
    }

    TEST_F (PromptTest, TwentyRowsScroll)
    {
        std::vector<TolvenPrompt::Choice> choices;
        for (int i = 0; i < 20; ++i)
            choices.push_back ({"Plug-in " + juce::String (i), "Maker", i + 1});
        prompt.askChoice ("Add a plug-in", choices, "Use it", "");
        // The figures fit rows 30 high in a view of 240, which is eight rows: 20 * 30 - 240 = 360
        // to scroll, and a thumb of 240 * 240 / 600 = 96.
        EXPECT_EQ (prompt.maxScroll(), 360.0f);
        EXPECT_EQ (prompt.thumbLength(), 96.0f);
        EXPECT_EQ (prompt.countText(), "20 plug-ins");

        // From no mark, the first Down goes to row 0, so ten more end on row 10. Its lower edge is
        // at 11 * 30 = 330, and the list scrolls just far enough to show it: 330 - 240 = 90.
        prompt.handleKey (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_EQ (prompt.markedRow(), 0);
        for (int i = 0; i < 10; ++i)
            prompt.handleKey (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_EQ (prompt.markedRow(), 10);
        EXPECT_EQ (prompt.scrollPosition(), 90.0f);
        prompt.handleKey (juce::KeyPress (juce::KeyPress::pageDownKey));
        prompt.handleKey (juce::KeyPress (juce::KeyPress::pageDownKey));
        EXPECT_EQ (prompt.markedRow(), 19) << "past the end stops on the last row";

        prompt.handleKey (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_EQ (answers.size(), 1u);
        EXPECT_TRUE (answers[0].ok);
        // Ids were given as i + 1, so row 19 answers with 20; a mix-up of row and id would show
        // here.
        EXPECT_EQ (answers[0].id, 20);
    }

    TEST_F (PromptTest, DoneOnceOnEveryPath)
    {
        // Calls the mouse handlers directly, with down and up at the centre of the area, in the
        // prompt's own coordinates. The two button paths capture this by reference, so it has to
        // outlive the table below.
        const auto press = [] (TolvenPrompt& p, const juce::Rectangle<float>& area)
        {
            const auto at = area.getCentre();
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &p, &p, juce::Time(), at, juce::Time(), 1, false);
            p.mouseDown (e);
            p.mouseUp (e);
        };

        // One way to end the prompt, with the ok value it must report.
        struct Path
        {
            const char* what;
            std::function<void (TolvenPrompt&)> act;
            bool ok;
        };
        const Path paths[] = {
            {"Escape", [] (TolvenPrompt& p) { p.handleKey (juce::KeyPress (juce::KeyPress::escapeKey)); }, false},
            {"Return", [] (TolvenPrompt& p) { p.handleKey (juce::KeyPress (juce::KeyPress::returnKey)); }, true},
            {"Cancel button", [&] (TolvenPrompt& p) { press (p, p.cancelButtonArea()); }, false},
            {"OK button", [&] (TolvenPrompt& p) { press (p, p.takeButtonArea()); }, true},
            {"a click outside the window",
             [] (TolvenPrompt& p)
             {
                 // ASSERT in a lambda leaves only the lambda, not the test; the checks in the loop
                 // below still run.
                 ASSERT_NE (p.window(), nullptr);
                 p.window()->inputAttemptWhenModal();
             },
             false},
        };

        for (const auto& path : paths)
        {
            // A finished prompt ignores further input, so each path needs a new one.
            TolvenPrompt p;
            std::vector<Answer> got;
            p.onDone = [&] (bool ok, const juce::String& text, int id) { got.push_back ({ok, text, id}); };
            p.askText ("New preset", "Its name.", "  Vocals  ");
            p.openInWindow ({100, 100, 320, 136}, 1.0f);
            path.act (p);
            // The repeat, the Return and finish (true) all come after the prompt has ended. None
            // may add an answer or turn a cancelled one into ok.
            path.act (p);
            p.handleKey (juce::KeyPress (juce::KeyPress::returnKey));
            p.finish (true);
            ASSERT_EQ (got.size(), 1u) << path.what;
            EXPECT_EQ (got[0].ok, path.ok) << path.what;
            // The text is trimmed at both ends, and is handed over on the cancelling paths too.
            EXPECT_EQ (got[0].text, "Vocals") << path.what;
            EXPECT_EQ (got[0].id, 0) << path.what;
            // The window object outlives the answer and is only hidden, so window() can still be
            // dereferenced here.
            EXPECT_FALSE (p.window()->isVisible()) << path.what;
            EXPECT_FALSE (p.handleKey (juce::KeyPress (juce::KeyPress::escapeKey))) << "keys after it are ignored";
        }
    }

    TEST_F (PromptTest, AnAccessibilityPressTakesTheMarkedEntry)
    {
        prompt.askChoice ("Add a plug-in", {{"Comp", "Acme", 7}, {"Verb", "Acme", 8}}, "Add", "");
        prompt.openInWindow ({100, 100, 320, 382}, 1.0f);
        type ("verb");
        // The button is found by its spoken title, which is the take label given to askChoice. The
        // handler belongs to its component, so the pointer is dropped once the press has ended the
        // prompt.
        juce::AccessibilityHandler* take = nullptr;
        for (auto* child : prompt.getChildren())
            if (auto* h = child->getAccessibilityHandler(); h != nullptr && h->getTitle() == "Add")
                take = h;
        ASSERT_NE (take, nullptr);
        EXPECT_TRUE (take->getActions().invoke (juce::AccessibilityActionType::press));
        take = nullptr;
        ASSERT_EQ (answers.size(), 1u);
        EXPECT_TRUE (answers[0].ok);
        EXPECT_EQ (answers[0].id, 8);
    }

    // What a screen reader hears as the user types: the count and the marked entry, and a search
    // that leaves nothing says so, as the list does.
    TEST_F (PromptTest, WhatIsSaidWhileTyping)
    {
        std::vector<AccessibilityPost> posts;
        setAccessibilityRecorder (
            [&] (const AccessibilityPost& post)
            {
                // Posts without announcement text, such as title changes, are passed over, so only
                // spoken lines are compared.
                if (post.announcement.isNotEmpty())
                    posts.push_back (post);
            });
        setAnnouncementAnswers ([] { return true; }, [] { return true; });

        prompt.askChoice ("Add a plug-in", {{"Comp", "Acme", 7}, {"Verb", "Room Co", 8}}, "Add", "");
        type ("comp");
        type ("compz");
        type ("verb");
        // type() would write to the fixture's prompt, so this one sets its field and runs the loop
        // itself. With no choices at all, the search repeats the caller's message rather than "No
        // plug-in with that name."
        TolvenPrompt none;
        none.askChoice ("Add a plug-in", {}, "Add", "You have no plug-ins.");
        none.textField().setText ("x", juce::sendNotification);
        test::runMessageLoopFor (30);

        // Cleared before the checks, because the recorder refers to the local posts and must not
        // outlive them.
        setAnnouncementAnswers ({}, {});
        setAccessibilityRecorder ({});
        juce::StringArray said;
        for (const auto& p : posts)
            said.add (p.announcement);
        const juce::String expected[] = {"1 of 2. Comp, Acme", "No plug-in with that name.", "1 of 2. Verb, Room Co",
                                         "You have no plug-ins."};
        EXPECT_EQ (said, juce::StringArray (expected, 4)) << said.joinIntoString ("|");
    }

    // Keys that come in together (the program was busy a moment) are handled before the field's
    // posted change notes: Return and Down act on the list of everything typed, and the late
    // note leaves the mark where Down put it.
    TEST_F (PromptTest, KeysRightAfterTypingActOnWhatWasTyped)
    {
        // The makers are blank, so matches come from the names alone. "br" fits all three with
        // Brass first; adding "i" drops Brass.
        const std::vector<TolvenPrompt::Choice> plugins{{"Brass", "", 1}, {"Bright-Q", "", 2}, {"Brightener", "", 3}};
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
            TolvenPrompt p;
            std::vector<Answer> got;
            p.onDone = [&] (bool ok, const juce::String& text, int id) { got.push_back ({ok, text, id}); };
            p.askChoice ("Add a plug-in", plugins, "Add", "");
            auto& field = p.textField();
            for (const auto ch : {'b', 'r'})
                field.keyPressed (juce::KeyPress (ch, {}, (juce::juce_wchar)ch));
            test::runMessageLoopFor (30);
            ASSERT_EQ (p.markedRow(), 0) << "Brass, for br";
            // No loop run follows this key, so its change note is still waiting when the next key
            // arrives. A Return acting on the old list would take Brass, id 1, instead of
            // Bright-Q, id 2.
            field.keyPressed (juce::KeyPress ('i', {}, 'i'));
            for (const auto code : c.keysAfterI)
            {
                field.keyPressed (juce::KeyPress (code));
                // Lets the late note arrive between Down and Return. If it marked the first row
                // again, Return would take id 2 instead of Brightener, id 3.
                if (code == juce::KeyPress::downKey)
                    test::runMessageLoopFor (30);
            }
            test::runMessageLoopFor (30);
            ASSERT_EQ (got.size(), 1u) << c.what;
            EXPECT_TRUE (got[0].ok) << c.what;
            EXPECT_EQ (got[0].text, "bri") << c.what;
            EXPECT_EQ (got[0].id, c.taken) << c.what;
        }
    }

    // A narrowing that keeps as many rows moves other entries under the screen reader's kept
    // row elements: each one whose entry changed is retitled, and the others stay quiet.
    TEST_F (PromptTest, KeptRowElementsAreRetitled)
    {
        prompt.askChoice ("Add a plug-in", {{"Verb Alpha", "", 1}, {"Alpha Verb", "", 2}}, "Add", "");
        prompt.openInWindow ({100, 100, 320, 382}, 1.0f);
        // Reads the titles afresh from the row elements at each call, in child order, which here
        // matches the order of the rows.
        const auto rowTitles = [this]
        {
            juce::StringArray titles;
            for (auto* child : prompt.getChildren())
                if (auto* h = child->getAccessibilityHandler();
                    h != nullptr && h->getRole() == juce::AccessibilityRole::listItem)
                    titles.add (h->getTitle());
            return titles;
        };
        ASSERT_EQ (rowTitles(), juce::StringArray ("Verb Alpha", "Alpha Verb"));

        int retitled = 0;
        setAccessibilityRecorder (
            [&] (const AccessibilityPost& post)
            {
                if (post.event == juce::AccessibilityEvent::titleChanged)
                    ++retitled;
            });
        // Both entries still match, but the one that begins with "alpha" moves up. The two swap
        // places while the row count stays at 2.
        type ("alpha");
        EXPECT_EQ (rowTitles(), juce::StringArray ("Alpha Verb", "Verb Alpha"));
        EXPECT_EQ (retitled, 2) << "both rows show another entry";
        // The trailing space changes the text but not the result, so the total must stay at 2 and
        // not reach 4.
        type ("alpha ");
        EXPECT_EQ (retitled, 2) << "the same list tells nothing";
        setAccessibilityRecorder ({});
    }

    // The rows' elements cover the rows as drawn, not the scroll bar's strip beside them.
    TEST_F (PromptTest, RowElementsLeaveTheScrollBarOut)
    {
        // Three rows fit without a scroll bar and are 318 wide; twenty need one, which takes 8
        // pixels and leaves 310. Elements exist only for rows in view, so 20 choices still give 8.
        for (const int count : {3, 20})
        {
            std::vector<TolvenPrompt::Choice> choices;
            for (int i = 0; i < count; ++i)
                choices.push_back ({"Plug-in " + juce::String (i), "", i + 1});
            TolvenPrompt p;
            p.askChoice ("Add a plug-in", choices, "Add", "");
            p.openInWindow ({100, 100, 320, 382}, 1.0f);
            int rows = 0;
            for (auto* child : p.getChildren())
                if (auto* h = child->getAccessibilityHandler();
                    h != nullptr && h->getRole() == juce::AccessibilityRole::listItem)
                {
                    ++rows;
                    EXPECT_EQ (child->getWidth(), count > 8 ? 310 : 318) << count;
                }
            EXPECT_EQ (rows, std::min (count, 8));
        }
    }

    TEST (PromptPlacementTest, PlaceNear)
    {
        using R = juce::Rectangle<int>;
        // The area spans x 8 to 1272 and y 8 to 1016; the limit ends at y 760.
        const R area (8, 8, 1264, 1008), limit (100, 0, 404, 760);
        const juce::Point<int> size (320, 136);
        // Below the anchor with a gap of 2, the top is 102. With the anchor at 700 the prompt
        // would end at 702 + 136 = 838, past 760, so it moves to the fallback top of 52.
        EXPECT_EQ (TolvenPrompt::placeNear ({100, 100, 404, 0}, size, 120, limit, 52, area, 2), R (120, 102, 320, 136));
        EXPECT_EQ (TolvenPrompt::placeNear ({100, 700, 404, 0}, size, 120, limit, 52, area, 2), R (120, 52, 320, 136));
        // An x of 1200 is pulled back to 1272 - 320 = 952. The fallback top of 700 would also end
        // past 760, so the prompt stays below the anchor at 702, which the area still has room
        // for.
        EXPECT_EQ (TolvenPrompt::placeNear ({100, 700, 404, 0}, size, 1200, limit, 700, area, 2),
                   R (952, 702, 320, 136));
        // Nothing fits: as low as the area allows, never above the fallback top.
        EXPECT_EQ (TolvenPrompt::placeNear ({100, 950, 404, 0}, size, 0, R (100, 0, 404, 100), 52, area, 2),
                   R (8, 880, 320, 136));
    }

} // namespace
} // namespace quorlin::tolven::ui
