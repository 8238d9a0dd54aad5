/*
 * Keeps invisible child components in step with a list of descriptors and answers screen readers
 * from them. A sync pairs old zones with new descriptors by key, lets each zone compare the new
 * descriptor with its old one, and from that either drops the zone's handler or posts events.
 * Handlers and values read the zone's current descriptor and pass requests back to the face by
 * key. Announcements take a separate path, through two yes-or-no questions whose answers can be
 * replaced.
 */
#include "ui/facepieces/AccessibleZone.h"

#include "app/base/TextHash.h"
#include "app/platform/PlatformServices.h"
#include "ui/theme/AccessibilityPosts.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace quorlin::tolven::ui
{
namespace
{
    // A settable zone counts even when its text is empty. The handler's constructor and take()
    // both use this rule, so gaining or losing a value always leads to a new handler.
    bool hasValue (const ZoneDescriptor& d)
    {
        return d.valueText.isNotEmpty() || d.settable;
    }

    // Text from an accessibility client: read without the locale and without JUCE's exponent
    // overflow; a leading "+" is allowed, anything that is not a number gives nothing.
    std::optional<double> numberIn (const juce::String& text)
    {
        auto digits = text.trim().toStdString();
        // std::from_chars reads a leading minus but not a plus.
        if (!digits.empty() && digits.front() == '+')
            digits.erase (0, 1);
        double value = 0.0;
        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);
        // Only the start has to be a number, so "3.5 dB" gives 3.5. A number too large for a
        // double sets the error and gives nothing.
        if (error != std::errc() || end == digits.data())
            return std::nullopt;
        return value;
    }

    // The number after the last ':' of a key such as "explainer:1".
    std::optional<int> indexAfterColon (const juce::String& key)
    {
        const auto tail = key.fromLastOccurrenceOf (":", false, false);
        // At most six digits, so the conversion cannot overflow an int.
        if (tail.isEmpty() || !tail.containsOnly ("0123456789") || tail.length() > 6)
            return std::nullopt;
        return tail.getIntValue();
    }

    void readoutFocus (AccessibleZone& zone, ZoneActions& face)
    {
        // The key is set first, so the animation update and the repaint already run with it.
        face.setReaderKey (zone.descriptor().key);
        face.updateAnimation();
        face.repaintFace();
    }

    void explainerFocus (AccessibleZone& zone, ZoneActions& face)
    {
        const auto n = indexAfterColon (zone.descriptor().key);
        if (!n || (*n != 0 && *n != 1))
            return;
        // Focus landing again on an open explainer stops here and costs no new layout.
        if (!face.explainerShown (*n) || face.explainerOpen (*n))
            return;
        // Marked open before the layout, which could not make room for it otherwise. The index is
        // a copy, so nothing here reads the zone again after relayout().
        face.markExplainerOpen (*n);
        face.relayout();
        face.repaintFace();
    }

    struct Answers
    {
        std::function<bool()> platformAnnounces;
        std::function<bool()> screenReaderRuns;
    };

    // Built on first use and shared by the announcement functions below.
    Answers& answers()
    {
        static Answers kept;
        return kept;
    }
} // namespace

std::optional<ZoneDescriptor> textDescriptor (const juce::String& key, const juce::String& text,
                                              juce::Rectangle<float> bounds, bool clipped, float panelOffset)
{
    if (text.trim().isEmpty())
        return std::nullopt;

    // Role, focus and value keep their defaults, so such a zone gets no press action and no value
    // interface. A key such as "tuner" still earns it a focus action.
    ZoneDescriptor d;
    d.key = key;
    d.title = text.replace ("\n", " ");
    d.clipped = clipped;
    d.bounds = bounds.translated (0.0f, -panelOffset);
    return d;
}

AccessibleZone::AccessibleZone (ZoneActions& faceToCall) : face (faceToCall)
{
    // Clicks pass through the zone, and through any children, to what lies beneath.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

// Reports either a new element or the single changes, not both, because a new handler reads its
// value and title afresh.
AccessibleZone::Change AccessibleZone::take (const ZoneDescriptor& next)
{
    Change change;
    // The off-screen state is read with the handler: a row scrolled in or out is a new element.
    if (next.role != current.role || next.focusable != current.focusable || next.hasMenu != current.hasMenu ||
        next.offView != current.offView || hasValue (next) != hasValue (current))
    {
        change.handler = true;
    }
    else
    {
        // Only the spoken text and the tick count as a value change; a number that moves under the
        // same text reports nothing.
        change.value = next.valueText != current.valueText || next.checked != current.checked;
        change.title = next.title != current.title;
    }

    // Stored only now, as the comparisons above need the old descriptor.
    current = next;
    const auto& b = current.bounds;
    // The right and bottom edges are rounded up on their own and the size taken from them: x from
    // 10.4 to 20.2 becomes left 10 and width 11, where rounding the width of 9.8 would give 10 and
    // fall short.
    const auto left = static_cast<int> (std::floor (b.getX()));
    const auto top = static_cast<int> (std::floor (b.getY()));
    setBounds (left, top, static_cast<int> (std::ceil (b.getRight())) - left,
               static_cast<int> (std::ceil (b.getBottom())) - top);
    // A new zone is added to the face hidden and first shows here, with its bounds already set.
    setVisible (true);
    setAccessible (true);
    return change;
}

std::unique_ptr<juce::AccessibilityHandler> AccessibleZone::createAccessibilityHandler()
{
    return std::make_unique<Handler> (*this);
}

// Role, set of actions and value interface are fixed at construction, which is why take() asks for
// a new handler when one of them changes. Titles, help and states are read live and need none.
AccessibleZone::Handler::Handler (AccessibleZone& z)
    : juce::AccessibilityHandler (z, z.current.role, actionsOf (z),
                                  hasValue (z.current) ? Interfaces (std::make_unique<Value> (z)) : Interfaces()),
      zone (z)
{
}

juce::String AccessibleZone::Handler::getTitle() const
{
    return zone.current.title;
}

juce::String AccessibleZone::Handler::getHelp() const
{
    return zone.current.help;
}

juce::AccessibleState AccessibleZone::Handler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState();
    // A row scrolled out of the list stays in the tree: its focus brings it into view.
    if (zone.current.offView)
        state = state.withAccessibleOffscreen();
    if (zone.current.checkable)
    {
        state = state.withCheckable();
        if (zone.current.checked)
            state = state.withChecked();
    }
    return state;
}

juce::AccessibilityActions AccessibleZone::Handler::actionsOf (AccessibleZone& zone)
{
    // Every action reads the key when it runs: the zone is reused across layouts.
    auto* z = &zone;
    auto& face = zone.face;
    const auto& d = zone.current;
    juce::AccessibilityActions actions;

    if (d.role != juce::AccessibilityRole::staticText)
        actions.addAction (juce::AccessibilityActionType::press, [z, &face] { face.pressZone (z->current.key); });
    if (d.focusable)
        actions.addAction (juce::AccessibilityActionType::focus, [z, &face] { face.focusZone (z->current.key); });
    // Placed after the general focus action, so for these keys focus goes to the live readout even
    // when the zone is focusable.
    if (d.key == "hear" || d.key == "tuner" || d.key == "peak" || d.key.startsWith ("second:"))
        actions.addAction (juce::AccessibilityActionType::focus, [z, &face] { readoutFocus (*z, face); });
    if (d.hasMenu)
        actions.addAction (juce::AccessibilityActionType::showMenu, [z, &face] { face.showZoneMenu (z->current.key); });
    // Again replaces any focus action added above; explainerFocus() itself ignores indexes other
    // than 0 and 1.
    if (d.key.startsWith ("explainer:"))
        actions.addAction (juce::AccessibilityActionType::focus, [z, &face] { explainerFocus (*z, face); });
    return actions;
}

AccessibleZone::Value::Value (AccessibleZone& z) : zone (z) {}

bool AccessibleZone::Value::isReadOnly() const
{
    return !zone.current.settable;
}

double AccessibleZone::Value::getCurrentValue() const
{
    return zone.current.value;
}

juce::String AccessibleZone::Value::getCurrentValueAsString() const
{
    return zone.current.valueText;
}

void AccessibleZone::Value::setValue (double value)
{
    // Also stops what setValueAsString() passes on, since text such as "inf" or "nan" reads as a
    // number.
    if (!zone.current.settable || !std::isfinite (value))
        return;
    zone.face.setZoneValue (zone.current.key, value);
}

void AccessibleZone::Value::setValueAsString (const juce::String& text)
{
    if (const auto value = numberIn (text))
        setValue (*value);
}

juce::AccessibilityValueInterface::AccessibleValueRange AccessibleZone::Value::getRange() const
{
    // A default range is one JUCE regards as not valid, so a read-only value offers no limits.
    if (!zone.current.settable)
        return {};
    return {{zone.current.minimum, zone.current.maximum}, zone.current.step};
}

void syncAccessibleZones (juce::Component& face, ZoneActions& actions,
                          std::vector<std::unique_ptr<AccessibleZone>>& zones,
                          const std::vector<ZoneDescriptor>& descriptors)
{
    std::vector<std::unique_ptr<AccessibleZone>> next;
    next.reserve (descriptors.size());

    // Most layouts give the same keys in the same order: each zone then takes its own descriptor.
    bool sameKeys = zones.size() == descriptors.size();
    // Stops at the first mismatch; the size test before it keeps descriptors[i] in range.
    for (size_t i = 0; sameKeys && i < zones.size(); ++i)
        sameKeys = zones[i] != nullptr && zones[i]->descriptor().key == descriptors[i].key;

    // The old zones by key, each key's places in order: a descriptor takes the last one left, and
    // any others go with the unclaimed ones. A map keeps hundreds of rows from comparing every
    // key with every other.
    TextMap<std::vector<size_t>> byKey;
    if (!sameKeys)
    {
        byKey.reserve (zones.size());
        for (size_t i = 0; i < zones.size(); ++i)
            if (zones[i] != nullptr)
                byKey[zones[i]->descriptor().key].push_back (i);
    }

    for (size_t d = 0; d < descriptors.size(); ++d)
    {
        const auto& descriptor = descriptors[d];
        std::unique_ptr<AccessibleZone> zone;
        if (sameKeys)
            zone = std::move (zones[d]);
        else if (const auto found = byKey.find (descriptor.key); found != byKey.end() && !found->second.empty())
        {
            // Taken from the back: with one key at places 2 and 5, the first descriptor of that
            // key gets zone 5, the second gets 2 and a third gets a new zone. The move leaves null
            // behind, which marks the old place as claimed.
            zone = std::move (zones[found->second.back()]);
            found->second.pop_back();
        }

        const bool fresh = zone == nullptr;
        if (fresh)
        {
            zone = std::make_unique<AccessibleZone> (actions);
            // The face does not own its child here; the unique_ptr in the list does.
            face.addChildComponent (*zone);
        }

        const auto change = zone->take (descriptor);
        // A fresh zone was compared with an empty descriptor, so its changes are nothing a reader
        // has met before.
        if (!fresh)
        {
            // Dropping the handler makes JUCE build another from the current descriptor when one
            // is next needed, so no event is posted for the old one.
            if (change.handler)
                zone->invalidateAccessibilityHandler();
            else if (auto* handler = zone->getAccessibilityHandler())
            {
                if (change.value)
                    postAccessibilityEvent (*handler, juce::AccessibilityEvent::valueChanged);
                if (change.title)
                    postAccessibilityEvent (*handler, juce::AccessibilityEvent::titleChanged);
            }
        }
        next.push_back (std::move (zone));
    }

    // What is still non-null was claimed by no descriptor. It leaves the face before the
    // assignment below destroys it.
    for (auto& old : zones)
        if (old != nullptr)
            face.removeChildComponent (old.get());

    // The list now has the descriptors' order, which the same-keys test of the next call relies
    // on.
    zones = std::move (next);
}

std::unique_ptr<juce::AccessibilityHandler> makeFaceAccessibilityHandler (juce::Component& face)
{
    struct FaceHandler : juce::AccessibilityHandler
    {
        explicit FaceHandler (juce::Component& c) : juce::AccessibilityHandler (c, juce::AccessibilityRole::group) {}
        juce::String getTitle() const override { return "HALVERIN"; }
    };
    return std::make_unique<FaceHandler> (face);
}

bool announceText (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority)
{
    if (text.isEmpty())
        return false;

    const auto& kept = answers();
    // An installed function settles the question alone, even when it says no.
    const bool wanted =
        kept.platformAnnounces ? kept.platformAnnounces() : quorlin::platform::platformSpeaksAnnouncements();
    if (!wanted)
        return false;

    // Asked only for an announcement that would be posted: the system's answer may take a
    // program of its own to find.
    const bool reader = kept.screenReaderRuns ? kept.screenReaderRuns() : quorlin::platform::screenReaderOn();
    if (!reader)
        return false;

    postAnnouncement (text, priority);
    return true;
}

bool screenReaderSaidToRun()
{
    const auto& kept = answers();
    // False when no function is installed, even while a screen reader is running.
    return kept.screenReaderRuns && kept.screenReaderRuns();
}

void setAnnouncementAnswers (std::function<bool()> platformAnnounces, std::function<bool()> screenReaderRuns)
{
    // Both are replaced together, so passing only one clears the other.
    answers() = {std::move (platformAnnounces), std::move (screenReaderRuns)};
}

} // namespace quorlin::tolven::ui
