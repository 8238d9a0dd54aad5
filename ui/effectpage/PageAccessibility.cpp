/*
 * Turns the page's current layout into invisible child components, each with a role, texts, bounds
 * and sometimes a value, and carries a screen reader's press, focus and value requests back to the
 * page's hooks. A sync sets the present elements aside as old, walks the laid-out elements and
 * takes back an old one wherever key and role agree, then drops the leftovers and posts events for
 * changed texts. An element's key, such as "row:" plus a setting id, decides both what it shows
 * and what a request does, so building and handling must read keys alike. Actions raise a depth
 * counter, and a sync asked for meanwhile is put off until the outermost action returns, since a
 * sync could destroy the element being acted on.
 */
#include "ui/effectpage/PageAccessibility.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{

using namespace effectpage;

TolvenEffectPage::PageAccessibility::PageAccessibility (Context c) : page (std::move (c)) {}

//==============================================================================
// Screen readers

namespace
{
    /** A number a screen reader typed, or nothing when the text doesn't read as a finite one. */
    std::optional<double> readNumber (const juce::String& text)
    {
        // std::from_chars takes nothing but the ASCII hyphen as a minus, so the other character is
        // turned into one before parsing.
        const auto trimmed = text.trim().replace (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")), "-");
        const auto utf8 = trimmed.toStdString();
        if (utf8.empty())
            return std::nullopt;
        double value = 0.0;
        const auto* first = utf8.data();
        const auto* last = utf8.data() + utf8.size();
        // std::from_chars refuses a leading plus, so it is stepped over. The empty text was turned
        // away above, which makes reading the first character valid.
        if (*first == '+')
            ++first;
        // The parse ignores the locale and stops at the first character it can't use, so the end
        // is compared as well: "12 dB" stops at the space and gives nothing, while "12" gives 12.
        // The finite test is needed because "inf" and "nan" do parse.
        const auto [end, error] = std::from_chars (first, last, value);
        if (error != std::errc() || end != last || !std::isfinite (value))
            return std::nullopt;
        return value;
    }
} // namespace

// Reads title and help from the element at each ask, so a text changed by a sync is spoken without
// a new handler. The role and the value interface are fixed when the handler is made; a change in
// either needs a new element or a new handler.
class TolvenEffectPage::Element::Handler final : public juce::AccessibilityHandler
{
public:
    Handler (Element& e, juce::AccessibilityActions actions, Interfaces interfaces)
        : juce::AccessibilityHandler (e, (juce::AccessibilityRole)e.role, std::move (actions), std::move (interfaces)),
          element (e)
    {
    }

    juce::String getTitle() const override { return spokenText (element.title); }
    juce::String getHelp() const override { return spokenText (element.help); }

    // The actions hold the element by reference, which works because the handler made with them
    // belongs to that same component.
    static juce::AccessibilityActions actionsOf (Element& element)
    {
        juce::AccessibilityActions actions;
        actions.addAction (juce::AccessibilityActionType::focus,
                           [&element] { element.access.focusElement (element); });
        // Plain text can be focused but not pressed, so a screen reader isn't offered an action
        // that would do nothing.
        if (element.role != (std::int32_t)juce::AccessibilityRole::staticText)
            actions.addAction (juce::AccessibilityActionType::press,
                               [&element]
                               {
                                   // Focus comes first, so that the page scrolls to the element
                                   // before the press changes anything.
                                   element.access.focusElement (element);
                                   element.press();
                               });
        return actions;
    }

private:
    Element& element;
};

// The element's number as the screen reader sees it. Reads come straight from the fields the last
// sync filled in, and writes go to setElementValue, which turns them into a setting. The number
// may be a fraction from 0 to 1, a gain or a step, depending on the element.
class TolvenEffectPage::Element::Value final : public juce::AccessibilityValueInterface
{
public:
    explicit Value (Element& e) : element (e) {}

    bool isReadOnly() const override { return !element.adjustable; }
    double getCurrentValue() const override { return element.value; }
    juce::String getCurrentValueAsString() const override { return spokenText (element.valueText); }
    void setValue (double v) override { element.setValue (v); }
    void setValueAsString (const juce::String& text) override
    {
        // Text that doesn't read as a number changes nothing, rather than counting as 0.
        if (const auto v = readNumber (text))
            element.setValue (*v);
    }
    AccessibleValueRange getRange() const override
    {
        // An element that can't be adjusted reports an empty range, in step with isReadOnly().
        if (!element.adjustable)
            return {};
        return {{element.minimum, element.maximum}, element.interval};
    }

private:
    Element& element;
};

TolvenEffectPage::Element::Element (PageAccessibility& owner) : access (owner)
{
    // The elements lie over the page's own drawing, so they let the mouse through and don't take
    // the keyboard focus; both stay with the page.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

TolvenEffectPage::Element::~Element() = default;

std::unique_ptr<juce::AccessibilityHandler> TolvenEffectPage::Element::createAccessibilityHandler()
{
    juce::AccessibilityHandler::Interfaces interfaces;
    // Remembers which kind of handler was made, with a value or without, so that
    // finishElementSync() can tell when the element has since changed kind.
    handlerValue = hasValue();
    if (*handlerValue)
        interfaces.value = std::make_unique<Value> (*this);
    return std::make_unique<Handler> (*this, Handler::actionsOf (*this), std::move (interfaces));
}

void TolvenEffectPage::Element::press()
{
    access.press (*this);
}

void TolvenEffectPage::Element::setValue (double v)
{
    access.setElementValue (*this, v);
}

// Uses the element's place in the layout, not its bounds: the bounds are already scrolled and
// clipped to the page, while top and height still tell where it belongs when it is out of sight.
void TolvenEffectPage::PageAccessibility::focusElement (const Element& element)
{
    page.scrollIntoView (element.top, element.height);
}

// Runs as each action ends. Actions may nest: at depth 2 the inner one lowers the count to 1 and
// returns, and the outer one then posts the update, if a sync was asked for in between.
void TolvenEffectPage::PageAccessibility::actionEnded()
{
    if (--actionDepth > 0 || !syncWanted)
        return;
    syncWanted = false;
    page.syncLater();
}

// Picks the page's hook from the key. A key that matches no branch, such as that of plain text,
// does nothing.
void TolvenEffectPage::PageAccessibility::press (const Element& element)
{
    // The depth is raised before any hook runs and lowered by the guard on every way out. Until
    // then syncElements() puts itself off, so the element and the reference to its key outlive a
    // hook that changes the page.
    ++actionDepth;
    const juce::ScopeGuard lower{[this] { actionEnded(); }};
    const auto& key = element.key;
    // The part after the first colon: "row:band1.hz" gives "band1.hz". A key without a colon, such
    // as "follow", gives an empty id, which is why those keys are compared whole.
    const auto id = keyId (key);
    if (key == "explainer")
        page.toggleExplainer();
    else if (key == "follow")
    {
        if (page.onFollow)
            page.onFollow();
    }
    else if (isActionKey (key))
        page.runAction (key);
    else if (key.startsWith ("point:"))
        page.resetEqPoint (id.getIntValue());
    else if (key.startsWith ("handle:"))
        page.resetHandle (id);
    else if (key.startsWith ("row:"))
        page.openRow (id);
    else if (key.startsWith ("fold:"))
        page.toggleFold (id, true);
}

// Undoes the mapping syncElements() used to fill in the element's value, then sets the setting
// behind it. The two must agree: a fraction shown there has to be read as a fraction here.
void TolvenEffectPage::PageAccessibility::setElementValue (const Element& element, double v)
{
    // A value that isn't a finite number is no request at all, not a step down.
    if (!element.adjustable || !std::isfinite (v))
        return;
    ++actionDepth;
    const juce::ScopeGuard lower{[this] { actionEnded(); }};
    const auto& key = element.key;
    // The numbers the screen reader was last given; the request is judged against them.
    const auto value = element.value, minimum = element.minimum, maximum = element.maximum;
    const auto id = keyId (key);

    if (key == "reverb")
    {
        // The reverb amount goes by direction alone: at 40, a request for 41 or for 90 is one step
        // up. A request for the present value does nothing.
        if (std::abs (v - value) > std::numeric_limits<double>::min())
            page.stepReverbAmount (v > value ? 1 : -1);
        return;
    }
    juce::String settingId;
    double target = v;
    if (key.startsWith ("point:"))
    {
        const int n = id.getIntValue();
        // A band with gain is shown in decibels, so the request is the gain itself, held to the
        // element's range. Other bands are shown as a fraction of the frequency's range and need
        // their row to turn it back.
        if (page.graph().bandHasGain (n))
        {
            settingId = page.graph().eqParamId (n, "gain");
            target = juce::jlimit (minimum, maximum, v);
        }
        else
        {
            settingId = page.graph().eqParamId (n, "hz");
            const auto* row = page.knobs().settingById (settingId);
            if (row == nullptr)
                return;
            target = valueFromFraction (*row, v);
        }
    }
    else if (key.startsWith ("handle:"))
    {
        const auto* handle = page.graph().handleByKey (id);
        if (handle == nullptr)
            return;
        // The vertical parameter if the handle has one, else the horizontal one: the same pick as
        // in syncElements(), so that the value spoken is the value changed.
        settingId = handle->yParam.isNotEmpty() ? handle->yParam : handle->xParam;
        const auto* row = page.knobs().settingById (settingId);
        if (row == nullptr)
            return;
        target = valueFromFraction (*row, v);
    }
    else
    {
        settingId = id;
        const auto* row = page.knobs().settingById (settingId);
        if (row == nullptr)
            return;
        // A choice is shown by its own number and goes to the nearest step, so 1.6 becomes 2.
        // Other rows are shown as a fraction.
        target = isChoice (*row) ? std::round (v) : valueFromFraction (*row, v);
    }
    // Adjustable keys that lead to no setting end here, before the page is asked to set anything.
    if (settingId.isEmpty() || page.knobs().settingById (settingId) == nullptr)
        return;
    page.setValue (settingId, target, true);
}

// The pointer lasts until a sync no longer finds a use for the element; don't hold it across one.
const TolvenEffectPage::Element*
TolvenEffectPage::PageAccessibility::screenReaderElement (const juce::String& key) const
{
    for (const auto& element : accessibleElements)
        if (element->key == key)
            return element.get();
    return nullptr;
}

// Gives back the element for this key, reused from the last sync where possible so that a screen
// reader keeps its place. Its fields are reset to plain defaults, and the caller fills in help,
// value and range through the returned reference.
TolvenEffectPage::Element& TolvenEffectPage::PageAccessibility::addElement (const juce::String& key, std::int32_t role,
                                                                            const juce::String& title,
                                                                            juce::Rectangle<float> bounds, float top,
                                                                            float height)
{
    std::unique_ptr<Element> kept;
    for (auto it = oldAccessibleElements.begin(); it != oldAccessibleElements.end();)
    {
        // The role has to match too, because the handler took it when it was made. With another
        // role, the old element stays in the old list and is dropped at the end of the sync.
        if ((*it)->key == key && (*it)->role == role)
        {
            // Should several old elements match, the last one wins and those before it leave the
            // page before they are destroyed.
            if (kept != nullptr)
                page.removeElementChild (kept.get());
            kept = std::move (*it);
            it = oldAccessibleElements.erase (it);
        }
        else
            ++it;
    }
    // The texts are noted before they are overwritten below, for finishElementSync() to compare. A
    // new element isn't noted, so it gets no change event.
    if (kept != nullptr)
        notedElements.push_back ({kept.get(), kept->title + "|" + kept->valueText});
    else
    {
        kept = std::make_unique<Element> (*this);
        kept->key = key;
    }

    auto& e = *kept;
    e.role = role;
    e.title = title;
    // A reused element still holds the last sync's state, so whatever the caller may leave unset
    // is cleared. The range of 0 to 1 in steps of 0.01 suits elements whose value is a fraction.
    e.help.clear();
    e.valueText.clear();
    e.adjustable = false;
    e.value = 0.0;
    e.minimum = 0.0;
    e.maximum = 1.0;
    e.interval = 0.01;
    e.top = top;
    e.height = height;
    const float pageHeight = (float)page.getHeight();
    // Top and bottom are each held to the page. Bounds from -10 to 20 become 0 to 20, and an
    // element scrolled away altogether shrinks to no height at the nearer edge, while staying in
    // the reading order.
    const float t = juce::jlimit (0.0f, pageHeight, bounds.getY());
    const float b = juce::jlimit (0.0f, pageHeight, bounds.getBottom());
    e.setBounds (juce::Rectangle<float> (bounds.getX(), t, bounds.getWidth(), juce::jmax (b - t, 0.0f))
                     .getSmallestIntegerContainer());
    // A reused element is already a child of the page, so it isn't added twice.
    if (e.getParentComponent() != &page.component)
    {
        page.addElementChild (e);
    }
    // Moving the pointer into the list leaves the element where it is, so the reference returned
    // stays good.
    accessibleElements.push_back (std::move (kept));
    return e;
}

// The second half of a sync. Leftovers go first, then handlers of the wrong kind, and events come
// after both, so that they are posted from the handler that will answer for the new value.
void TolvenEffectPage::PageAccessibility::finishElementSync()
{
    for (auto& old : oldAccessibleElements)
        page.removeElementChild (old.get());
    oldAccessibleElements.clear();

    // A handler made without a value, for an element that now has one, or the other way round,
    // is made again. JUCE makes it at the first ask, and a move asks in the middle of a sync.
    for (auto& element : accessibleElements)
        if (element->handlerValue.has_value() && *element->handlerValue != element->hasValue())
        {
            // Cleared as well as invalidated: if nobody asks for the handler before the next sync,
            // the old mark would otherwise count as a mismatch again.
            element->handlerValue.reset();
            element->invalidateAccessibilityHandler();
        }

    for (const auto& [element, before] : notedElements)
    {
        if (element->title + "|" + element->valueText == before)
            continue;
        if (auto* handler = element->getAccessibilityHandler())
            postAccessibilityEvent (*handler, element->hasValue() ? juce::AccessibilityEvent::valueChanged
                                                                  : juce::AccessibilityEvent::titleChanged);
    }
    notedElements.clear();

    // Stacking and focus order both follow the order in which the sync added the elements.
    // Counting starts at 1 because JUCE takes 0 as no explicit order.
    int order = 1;
    for (auto& element : accessibleElements)
    {
        element->toFront (false);
        element->setExplicitFocusOrder (order++);
    }
}

// Rebuilds the elements from the layout and the facts as they are now. An element that isn't added
// again here is taken off the page.
void TolvenEffectPage::PageAccessibility::syncElements()
{
    if (actionDepth > 0)
    {
        // Posted now, a plug-in's own loop inside the action would run the update over and over.
        syncWanted = true;
        return;
    }
    // This run does the work of an update still waiting, so that one is called off.
    syncWanted = false;
    page.cancelSyncLater();
    oldAccessibleElements = std::move (accessibleElements);
    accessibleElements.clear();
    // The guard completes the sync after the loop, and on any other way out, so old elements never
    // stay behind as children.
    const juce::ScopeGuard finish{[this] { finishElementSync(); }};

    const float w = page.pageWidth();
    constexpr auto button = (std::int32_t)juce::AccessibilityRole::button;
    constexpr auto slider = (std::int32_t)juce::AccessibilityRole::slider;
    constexpr auto staticText = (std::int32_t)juce::AccessibilityRole::staticText;
    const auto explainer = page.identity        ? juce::String()
                           : page.builtInReverb ? reverbSentence
                                                : effectExplainer (page.facts);

    for (const auto& le : page.layout().laidOut())
    {
        // Layout positions don't include scrolling. Bounds get this offset, while top and height
        // are passed on without it for focusElement().
        const float dy = -page.layout().scrollTop();
        switch (le.type)
        {
        case LaidElement::sentence:
            if (!page.sentenceFolded())
            {
                if (le.height > 0.0f)
                    addElement ("sentence", staticText, explainer, {18.0f, le.top + dy, w - 36.0f, le.height}, le.top,
                                le.height);
            }
            else
            {
                // When the sentence is folded away, the button's help still speaks it in full,
                // whether or not the panel is open.
                if (le.textBounds.getWidth() > 0.0f && le.textBounds.getHeight() > 0.0f)
                    addElement ("explainer", button, "About this page", le.textBounds.translated (0.0f, dy), le.top,
                                le.height)
                        .help = explainer;
                if (const auto panel = page.layout().explainerBounds(); !panel.isEmpty())
                    addElement ("sentence", staticText, explainer, panel, le.top, le.height);
            }
            break;
        case LaidElement::follow:
        {
            addElement ("changedhere", staticText, leadSentence,
                        {18.0f, le.top + dy + 10.0f, page.widthOf (leadSentence, 14.0f, 400), 20.0f}, le.top,
                        le.height);
            addElement ("follow", button, useSettingsText (page.facts.dawName), le.textBounds.translated (0.0f, dy),
                        le.top, le.height)
                .help = page.knobs().mouseHelp ("follow");
            break;
        }
        case LaidElement::graph:
        {
            for (const auto& handle : page.graph().shownGraph().handles)
            {
                const auto key = "handle:" + handle.key;
                auto& e = addElement (
                    key, slider, handle.title,
                    juce::Rectangle<float> (12.0f, 12.0f).withCentre (page.graph().handlePosition (handle.key)), le.top,
                    le.height);
                juce::StringArray texts;
                for (const auto& id : page.graph().paramsOfKey (key))
                    if (const auto* row = page.knobs().settingById (id))
                        texts.add (row->text);
                e.valueText = texts.joinIntoString (", ");
                e.help = handle.mouseHelp;
                // A handle may move two parameters, but a slider has one value: the vertical
                // parameter's if there is one. The value text above still speaks both. Without a
                // row the slider stays read-only.
                const auto param = handle.yParam.isNotEmpty() ? handle.yParam : handle.xParam;
                if (const auto* row = page.knobs().settingById (param))
                {
                    e.adjustable = true;
                    e.value = fractionFromValue (*row, row->value);
                }
            }
            for (const auto& p : page.graph().eqPoints())
            {
                // The key counts bands from 0 and the title from 1, so "point:2" is spoken as
                // "Band 3".
                const auto key = "point:" + juce::String (p.index);
                juce::String title;
                if (page.isThreeBand())
                    title = juce::String (p.index == 0 ? "Low" : p.index == 1 ? "Mid" : "High") + " band";
                else
                {
                    title = "Band " + juce::String (p.index + 1);
                    if (const auto* type = page.knobs().settingById (page.graph().eqParamId (p.index, "band")))
                        title << ", " << type->text;
                }
                auto& e = addElement (key, slider, title, juce::Rectangle<float> (14.0f, 14.0f).withCentre ({p.x, p.y}),
                                      le.top, le.height);
                e.help = page.knobs().mouseHelp (key);
                e.adjustable = true;
                juce::StringArray parts;
                for (const auto& what : {"hz", "gain", "q"})
                    if (const auto* row = page.knobs().settingById (page.graph().eqParamId (p.index, what)))
                        parts.add (juce::String (what) == "q" ? "Q " + row->text : row->text);
                e.valueText = parts.joinIntoString (", ");
                if (page.graph().bandHasGain (p.index))
                {
                    const auto* gain = page.knobs().settingById (page.graph().eqParamId (p.index, "gain"));
                    e.value = gain != nullptr ? gain->value : 0.0;
                    // The same limits as in dragEqPoint(), and setElementValue() holds requests to
                    // them. The interval equals the normal gain step of stepEqPoint().
                    e.minimum = page.isThreeBand() ? -60.0 : -15.0;
                    e.maximum = page.isThreeBand() ? 6.0 : 15.0;
                    e.interval = 0.5;
                }
                else if (const auto* hz = page.knobs().settingById (page.graph().eqParamId (p.index, "hz")))
                    e.value = fractionFromValue (*hz, hz->value);
            }
            break;
        }
        case LaidElement::settingRow:
        {
            const auto& s = page.facts.settings[(size_t)le.index];
            juce::String title = s.name;
            auto box = page.layout().rowHighlight (le).translated (0.0f, dy);
            if (le.hasControl)
            {
                juce::String field;
                const int band = parseBandSettingId (s.id, &field);
                if (band >= 0)
                    title = "Band " + juce::String (band + 1) + " " +
                            (field == "type"   ? "type"
                             : field == "hz"   ? "frequency"
                             : field == "gain" ? "gain"
                                               : "Q");
                box = box.getIntersection (le.controlBounds.translated (0.0f, dy));
            }
            // A choice is a button, so that a press opens it, yet it also carries a stepped value.
            // A number is a slider over the fraction of its range.
            const bool choice = isChoice (s);
            auto& e = addElement ("row:" + s.id, choice ? button : slider, title, box, le.top, le.height);
            e.valueText = s.text;
            e.help = choice ? choiceRowHelp : valueRowHelp;
            e.adjustable = true;
            if (choice)
            {
                e.value = std::round (s.value);
                e.minimum = s.low;
                e.maximum = s.high;
                e.interval = 1.0;
            }
            else
                e.value = fractionFromValue (s, s.value);
            break;
        }
        case LaidElement::fold:
        {
            auto& e = addElement ("fold:" + le.key, button, page.layout().foldLabel (le.key),
                                  page.layout().rowHighlight (le).translated (0.0f, dy), le.top, le.height);
            e.valueText = page.layout().foldOpen (le.key) ? "open" : "closed";
            e.help = page.knobs().mouseHelp ("fold:" + le.key);
            break;
        }
        case LaidElement::action:
        {
            const auto name = page.identity ? page.identity->title : page.facts.deviceName;
            const auto label = (le.key == "plays" && page.plays && name.isNotEmpty())
                                   ? "Stand-in for " + name
                                   : page.layout().actionLabel (le.key);
            juce::String title, valueText;
            if (page.layout().opensMenu (le.key))
                title = label, valueText = page.layout().actionButtonText (le.key);
            else if (le.key == "plays")
                title = label + ": Replace " + name;
            else if (le.key == "replace")
                title = "Replace " + name;
            else if (le.key == "remove")
                title = "Remove " + name;
            else
                title = page.layout().actionButtonText (le.key);
            auto& e = addElement (le.key, button, title, le.controlBounds.translated (0.0f, dy), le.top, le.height);
            e.valueText = valueText;
            e.help = page.knobs().mouseHelp (le.key);
            if (le.key == "reverb")
            {
                // A button that has a value too. Though the range is 0 to 100, setElementValue()
                // answers a new value with a single step.
                e.adjustable = true;
                e.value = page.builtInReverb.value_or (0);
                e.minimum = 0.0;
                e.maximum = 100.0;
                e.interval = 1.0;
            }
            break;
        }
        default:
            break;
        }
    }
}

// Detaches the elements from the page without destroying them; they go with this object.
void TolvenEffectPage::PageAccessibility::removeAll()
{
    for (auto& element : accessibleElements)
        page.removeElementChild (element.get());
}

// Moves the screen reader to the element of the key that has the page's focus. The move is posted,
// and the key is read when it arrives, so several asks in a row end in one move to the latest
// focus.
void TolvenEffectPage::PageAccessibility::askScreenReaderFocus()
{
    if (screenReaderFocusPending)
        return;
    screenReaderFocusPending = true;
    juce::WeakReference<PageAccessibility> weak (this);
    juce::MessageManager::callAsync (
        [weak]
        {
            // The page may have gone before the message arrives.
            auto* self = weak.get();
            if (self == nullptr)
                return;
            self->screenReaderFocusPending = false;
            for (const auto& element : self->accessibleElements)
                if (element->key == self->page.keys().focused())
                {
                    // A handler that already has the focus isn't told again.
                    if (auto* handler = element->getAccessibilityHandler())
                        if (!handler->hasFocus (false))
                            postAccessibilityFocus (*handler);
                    return;
                }
        });
}

} // namespace quorlin::tolven::ui
