/*
 * Checks what the chain list offers to screen readers: the titles and help of its elements, the
 * event posted when a title changes, and how the reader's focus and the list's own focus follow
 * each other. Titles can be read from a list that is not on screen, so that test uses ListFixture.
 * The others need accessibility handlers, which JUCE makes only for a component in a window, so
 * they use DesktopList. Focus requests are posted, so they take effect only once the message loop
 * runs.
 */
#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    TEST_F (ListFixture, StepsAreTitledForScreenReaders)
    {
        list.setSize (360, 400);
        list.setRows ({stepRow ("Open Live", false), stepRow ("Pick the surface", true), stepRow ("Done", false)});

        juce::StringArray titles;
        for (auto* element : list.elements())
            titles.add (element->title);
        // The number and the total come from the run of step rows, and the open step adds its
        // state. It also has no help text, since a press would not open it.
        EXPECT_EQ (titles[1], "Step 2 of 3: Pick the surface, open");
        EXPECT_EQ (list.elements()[0]->help, "Opens this step.");
        EXPECT_EQ (list.elements()[1]->help, "");
    }

    TEST_F (DesktopList, AReusedElementTellsItsNewTitle)
    {
        auto device = deviceRow ("Pro-Q 3");
        list.setRows ({device});
        auto* element = list.elements().front();
        auto* handler = element->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), "Pro-Q 3");

        // Screen readers get the spoken form.
        device.title = juce::String (juce::CharPointer_UTF8 ("Pro-Q 4 \xc2\xb7 EQ"));
        list.setRows ({device});
        // The second setRows() keeps the element and its handler. A reader that holds the handler
        // would go on saying the old title without the event checked below.
        ASSERT_EQ (list.elements().front(), element);
        EXPECT_EQ (element->getAccessibilityHandler(), handler);
        // The middle dot (the UTF-8 bytes c2 b7) is spoken as a comma.
        EXPECT_EQ (handler->getTitle(), "Pro-Q 4, EQ");
        ASSERT_FALSE (events.empty());
        EXPECT_EQ (events.back().first, handler);
        EXPECT_EQ (events.back().second, juce::AccessibilityEvent::titleChanged);
    }

    // A screen reader moving to a row below the list's end scrolls that row into view; moving
    // back to the first row brings the list back to its top.
    TEST_F (DesktopList, AScreenReadersFocusScrollsItsRowIntoView)
    {
        std::vector<ListRow> rows;
        for (int i = 1; i <= 12; ++i)
            rows.push_back (deviceRow ("Plug-in " + juce::String (i)));
        list.setBounds (0, 0, 360, 120);
        list.setRows (std::move (rows));
        ASSERT_FALSE (list.elements().empty());
        const auto focus = [] (TolvenChainList::Element* element)
        {
            auto* handler = element->getAccessibilityHandler();
            // False when the element has no handler or the handler offers no focus action, so the
            // assertions below also cover a missing action.
            return handler != nullptr && handler->getActions().invoke (juce::AccessibilityActionType::focus);
        };

        auto* last = list.elements().back();
        // Row positions count from the top of the content and don't move with the scroll. The view
        // shows getScroll() to getScroll() + 120, so a row ending at 480 needs a scroll of at
        // least 359.5 with the half pixel allowed below.
        const auto& row = laid (last->row);
        ASSERT_GT (row.y + row.height, 120.0f) << "the last row starts out of view";
        ASSERT_TRUE (focus (last));
        EXPECT_GT (list.getScroll(), 0.0f);
        EXPECT_LE (row.y + row.height, list.getScroll() + 120.0f + 0.5f);

        ASSERT_TRUE (focus (list.elements().front()));
        EXPECT_EQ (list.getScroll(), 0.0f);
    }

    TEST_F (DesktopList, FocusMovesInOneTurnAskOnce)
    {
        list.setRows ({deviceRow ("One"), deviceRow ("Two"), deviceRow ("Three")});
        int asked = 0;
        // The first row and two steps down make three moves before the loop gets a turn, so the
        // requests for One and Two must be dropped in favour of Three.
        list.focusFirst();
        list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        // One posted call: it gives the third row's element the screen reader's focus.
        test::runMessageLoopFor (50);
        for (auto* element : list.elements())
        {
            // `false` leaves out focus held by a child, so an element counts only when it has the
            // focus itself.
            if (auto* handler = element->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
            {
                ++asked;
                EXPECT_EQ (element->title, "Three");
            }
        }
        EXPECT_EQ (asked, 1);

        // None reaches a list that went.
        auto gone = std::make_unique<TolvenChainList>();
        gone->setRows ({deviceRow ("One")});
        gone->focusFirst();
        // Deleted while its request is still waiting. Running the loop afterwards is the check:
        // the posted call must notice that its list has gone.
        gone.reset();
        test::runMessageLoopFor (20);
    }

} // namespace
} // namespace quorlin::tolven::ui
