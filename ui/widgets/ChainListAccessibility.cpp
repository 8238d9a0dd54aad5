/*
 * Gives screen readers something to find in a list that paints its rows itself: transparent child
 * components, one for each spoken part of a row. syncElements builds them from the laid-out rows
 * and reuses those whose row, part and role still match, so it has to run again when rows, layout
 * or scroll offset change. An action from the reader goes from the element's handler to
 * focusElement or pressElement and on to the list's hooks. The other way round,
 * askScreenReaderFocus moves the reader to the part that ChainListKeys has focused.
 */
#include "ui/widgets/ChainListAccessibility.h"

#include "ui/facepieces/Icons.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/widgets/ChainListKeys.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListScroll.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListAccessibility::ChainListAccessibility (Context c) : list (std::move (c)) {}

//==============================================================================
TolvenChainList::Element::Element (ChainListAccessibility& owner, int laidRow, Part p, juce::AccessibilityRole r)
    : access (owner), row (laidRow), part (p), role (r)
{
    // Elements lie over the painted rows, so clicks have to pass through them to the list.
    // Keyboard focus stays out of them too, as ChainListKeys tracks the focused part.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

std::unique_ptr<juce::AccessibilityHandler> TolvenChainList::Element::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    // An action may be called after syncElements has dropped the element; the safe pointer is null
    // by then and the call does nothing.
    const juce::Component::SafePointer<Element> self (this);

    actions.addAction (juce::AccessibilityActionType::focus,
                       [self]
                       {
                           if (self != nullptr)
                               self->access.focusElement (*self);
                       });

    if (role != juce::AccessibilityRole::staticText)
        actions.addAction (juce::AccessibilityActionType::press,
                           [self]
                           {
                               if (self != nullptr)
                                   self->access.pressElement (*self);
                           });

    // Reads the element's fields at each query rather than copying them, so syncElements can
    // change a reused element without building a new handler.
    struct Handler final : juce::AccessibilityHandler
    {
        Handler (Element& e, juce::AccessibilityActions a)
            : juce::AccessibilityHandler (e, e.role, std::move (a)), element (e)
        {
        }

        juce::String getTitle() const override { return spokenText (element.title); }
        juce::String getHelp() const override { return spokenText (element.help); }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = juce::AccessibilityHandler::getCurrentState();
            if (element.checkable)
                state = state.withCheckable();
            if (element.checkable && element.checked)
                state = state.withChecked();
            return state;
        }

        Element& element;
    };

    return std::make_unique<Handler> (*this, std::move (actions));
}

// Posts the move instead of making it at once. The focused row and part are read when the call
// runs, so several focus moves before that end in one jump to the last of them.
void TolvenChainList::ChainListAccessibility::askScreenReaderFocus()
{
    // The key is kept before the pending check, so it follows each focus move even when no new
    // call is posted.
    list.keepFocusKey();

    if (readerFocusPending)
        return;

    readerFocusPending = true;
    juce::WeakReference<ChainListAccessibility> weak (this);

    juce::MessageManager::callAsync (
        [weak]
        {
            auto* self = weak.get();

            if (self == nullptr)
                return;

            // Cleared ahead of the early returns below; left set, it would block later requests.
            self->readerFocusPending = false;
            const auto& keys = self->list.keys();

            if (keys.focusedRow() < 0)
                return;

            for (auto& element : self->elementList)
            {
                // Elements with no part stand for a row's text and match whichever part is
                // focused. The first match wins: a failure's text is made before its button, so
                // the reader lands on the text.
                if (element->row == keys.focusedRow() &&
                    (element->part == keys.focusedPart() || element->part == Part::none))
                {
                    if (auto* handler = element->getAccessibilityHandler())
                        handler->grabFocus();
                    return;
                }
            }
        });
}

void TolvenChainList::ChainListAccessibility::focusElement (const Element& element)
{
    list.scrollRowIntoView (element.row);
}

void TolvenChainList::ChainListAccessibility::pressElement (const Element& element)
{
    // Row and part are copied first, so that the element is not read once the hooks run: a sync
    // they lead to may delete it.
    const int row = element.row;
    const auto part = element.part;
    // The centre is in content coordinates, which scrolling does not change. The offset is read
    // after the scroll, so the pressed point is where the part now stands in the view.
    const auto centre = list.rowLayout().partRect (row, part).getCentre();
    list.scrollRowIntoView (row);
    list.pressPart (row, part, centre.translated (0.0f, -list.scroller().offset()), false);
}

void TolvenChainList::ChainListAccessibility::removeAll()
{
    for (auto& element : elementList)
        list.removeElementChild (element.get());
}

//==============================================================================
std::vector<TolvenChainList::Element*> TolvenChainList::ChainListAccessibility::elements() const
{
    std::vector<Element*> all;
    for (const auto& element : elementList)
        all.push_back (element.get());
    return all;
}

void TolvenChainList::ChainListAccessibility::syncElements()
{
    // The former elements wait in old while the new list is built. Each make call may take one
    // back; what is left at the end is no longer shown.
    auto old = std::move (elementList);
    elementList.clear();

    const float h = (float)list.getHeight();
    int stepCount = 0;
    for (const auto& row : list.listRows)
        stepCount += row.kind == step ? 1 : 0;
    int stepNumber = 0;

    const auto make = [&] (int index, Part part, juce::AccessibilityRole role, const juce::String& title,
                           const juce::String& help, bool checkable = false, bool checked = false)
    {
        std::unique_ptr<Element> element;

        for (auto& candidate : old)
        {
            // Taken elements leave a null behind, hence the null check. Reuse keeps the component
            // and its accessibility handler alive, so a reader that stands on it does not lose its
            // place.
            if (candidate != nullptr && candidate->row == index && candidate->part == part && candidate->role == role)
            {
                element = std::move (candidate);
                break;
            }
        }

        const bool reused = element != nullptr;
        if (!reused)
            element = std::make_unique<Element> (*this, index, part, role);

        const bool changed = element->title != title || element->help != help || element->checked != checked;
        element->title = title;
        element->help = help;
        element->checkable = checkable;
        element->checked = checked;
        element->setTitle (spokenText (title));

        const auto& r = list.rowLayout().laidOut()[(size_t)index];
        auto box =
            part == Part::none
                ? juce::Rectangle<float> (list.ML, r.y, list.rowLayout().listWidth() - list.ML - list.MR, r.height)
                : list.rowLayout().partRect (index, part);
        if (part == Part::toggle || r.closedNote)
            box = atLeast30 (box);
        box = box.translated (0.0f, -list.scroller().offset());
        // Elements outside the view stay as children with zero height at the nearer edge, and
        // partly visible ones are cut to it. With h = 300, a box from 280 to 310 becomes 280 to
        // 300, and one from 320 to 350 lands at 300 with height 0.
        if (box.getBottom() <= 0.0f)
            box = box.withY (0.0f).withHeight (0.0f);
        else if (box.getY() >= h)
            box = box.withY (h).withHeight (0.0f);
        else
            box = box.getIntersection ({box.getX(), 0.0f, box.getWidth(), h});
        element->setBounds (box.getSmallestIntegerContainer());

        if (element->getParentComponent() != &list.component)
            list.addElementChild (*element);

        // A new element has no earlier state to correct, so events are posted for reused ones. A
        // switch reports a changed value for any of these changes, a new title included.
        if (reused && changed)
            if (auto* handler = element->getAccessibilityHandler())
                postAccessibilityEvent (*handler, role == juce::AccessibilityRole::toggleButton
                                                      ? juce::AccessibilityEvent::valueChanged
                                                      : juce::AccessibilityEvent::titleChanged);

        elementList.push_back (std::move (element));
    };

    using Role = juce::AccessibilityRole;

    for (int i = 0; i < (int)list.rowLayout().laidOut().size(); ++i)
    {
        const auto& r = list.rowLayout().laidOut()[(size_t)i];
        const auto& row = list.listRows[(size_t)r.index];

        if (row.kind == note && row.foldable && row.folded)
        {
            // The note's button is named after the nearest titled setting above it, and the search
            // stops at another note: below a setting titled Size it says "About Size". With none
            // found it keeps the general name. The note's own title becomes the help text.
            juce::String about = "About this page";
            for (int k = r.index - 1; k >= 0; --k)
            {
                if (list.listRows[(size_t)k].kind == note)
                    break;
                if (list.listRows[(size_t)k].kind == setting && list.listRows[(size_t)k].title.isNotEmpty())
                {
                    about = "About " + list.listRows[(size_t)k].title;
                    break;
                }
            }
            make (i, Part::row, Role::button, about, row.title);
        }
        else if (row.kind == device)
        {
            // The parts come from ChainListKeys, so the reader and the Tab key meet the same ones
            // in the same order.
            for (const auto part : list.keys().keyboardParts (i))
            {
                switch (part)
                {
                case Part::toggle:
                    make (i, part, Role::toggleButton, row.title, {}, true, row.switchOn);
                    break;
                case Part::name:
                    make (i, part, Role::button, row.title, row.text);
                    break;
                case Part::open:
                    make (i, part, Role::button, "Open " + row.title, {});
                    break;
                case Part::action:
                    make (i, part, Role::button, "Try again, " + row.title, {});
                    break;
                case Part::remove:
                    make (i, part, Role::button, "Remove " + row.title, {});
                    break;
                case Part::menu:
                    make (i, part, Role::button, "More for " + row.title, {});
                    break;
                default:
                    break;
                }
            }
        }
        else if (row.kind == heading && row.action == 22)
        {
            make (i, Part::row, Role::button, row.title + (row.value == "open" ? ", open" : ", closed"), row.hint);
        }
        else if (row.kind == picture)
        {
            if (r.height > 0.0f)
                make (i, Part::row, Role::button,
                      (row.number >= 1 ? "Picture of step " + juce::String (row.number)
                                       : juce::String ("Picture of this step")) +
                          ", open it larger",
                      row.value);
        }
        else if (row.kind == failure)
        {
            if (!r.button.isEmpty())
            {
                make (i, Part::none, Role::staticText,
                      row.text + (row.linkLabel.isNotEmpty() ? " " + row.linkLabel : juce::String()), {});
                make (i, Part::row, Role::button, row.value, {});
                if (!r.folder.isEmpty())
                    make (i, Part::folder, Role::button, "Show folder", {});
            }
            else if (row.title.isNotEmpty())
            {
                make (i, Part::none, Role::staticText, row.text.isNotEmpty() ? row.title + ", " + row.text : row.title,
                      {});
            }
        }
        else if (row.kind == step)
        {
            // stepNumber counts laid-out steps, while stepCount comes from all the rows. The
            // second of three, both done and current, reads "Step 2 of 3: ", its title, then ",
            // done, open".
            ++stepNumber;
            make (i, Part::row, Role::button,
                  "Step " + juce::String (stepNumber) + " of " + juce::String (stepCount) + ": " + row.title +
                      (row.done ? ", done" : "") + (row.current ? ", open" : ""),
                  row.current ? juce::String() : juce::String ("Opens this step."));
        }
        else if (list.keys().isFocusable (i))
        {
            const auto title = row.value.isNotEmpty()  ? row.title + ", " + row.value
                               : row.text.isNotEmpty() ? row.title + ", " + row.text
                                                       : row.title;
            make (i, Part::row, Role::button, title, row.hint);
        }
        else if (row.title.isNotEmpty())
        {
            make (i, Part::none, Role::staticText, row.text.isNotEmpty() ? row.title + ", " + row.text : row.title, {});
        }
    }

    for (auto& element : old)
        if (element != nullptr)
            list.removeElementChild (element.get());

    old.clear();

    // Child order and focus order are both set to the row order, since reused and new elements
    // were added at different times. Counting starts at 1 because JUCE takes 0 as no explicit
    // order.
    int order = 1;
    for (auto& element : elementList)
    {
        element->toFront (false);
        element->setExplicitFocusOrder (order++);
    }
}

} // namespace quorlin::tolven::ui
