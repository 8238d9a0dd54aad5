#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven::ui
{

/** What the face works out for one element a screen reader reaches: a zone, or a plain text it
    shows. A value; the face passes title, value text and help through its spoken-text rule first. */
struct ZoneDescriptor
{
    juce::String key; // the zone's stable key ("settings", "tuner", "second:1", ...)
    juce::AccessibilityRole role = juce::AccessibilityRole::staticText;
    juce::String title;
    juce::String valueText;
    juce::String help;
    bool checkable = false;
    bool checked = false;
    bool settable = false;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 1.0;
    juce::Rectangle<float> bounds; // face coordinates
    bool clipped = false;          // lies in the face's scrolled band
    bool offView = false;          // its row is scrolled out of the band's view
    bool focusable = false;
    bool hasMenu = false;
};

/** A descriptor for a plain text the face shows: nothing when the text is blank; line breaks
    read as blanks; in panel mode the rectangle moves up by the panel offset. */
std::optional<ZoneDescriptor> textDescriptor (const juce::String& key, const juce::String& text,
                                              juce::Rectangle<float> bounds, bool clipped, float panelOffset);

/** The face's operations that its accessible zones call. The face implements them; the zones
    only decide when. Message thread. */
class ZoneActions
{
public:
    virtual ~ZoneActions() = default;

    virtual void pressZone (const juce::String& key) = 0;
    virtual void focusZone (const juce::String& key) = 0;
    virtual void showZoneMenu (const juce::String& key) = 0;
    /** Only finite values arrive; clamping to the zone's range is the face's. */
    virtual void setZoneValue (const juce::String& key, double value) = 0;

    /** The live readout a screen reader is on. */
    virtual void setReaderKey (const juce::String& key) = 0;
    virtual void updateAnimation() = 0;
    virtual void relayout() = 0;
    virtual void repaintFace() = 0;

    virtual bool explainerShown (int index) const = 0;
    virtual bool explainerOpen (int index) const = 0;
    virtual void markExplainerOpen (int index) = 0;
};

/** An invisible child of the face over one zone, standing in for it with screen readers. The
    face owns it and hands it a fresh descriptor at every layout; its handler reads the current
    descriptor at every call. Takes no mouse clicks and no keyboard focus. Message thread. */
class AccessibleZone : public juce::Component
{
public:
    explicit AccessibleZone (ZoneActions& face);

    /** What a new descriptor changed for the screen reader. */
    struct Change
    {
        bool handler = false; // role, focus, menu or having a value changed: a new element
        bool value = false;
        bool title = false;
    };

    /** Copies the descriptor and places the zone over its bounds, rounded outwards. */
    Change take (const ZoneDescriptor& descriptor);

    const ZoneDescriptor& descriptor() const { return current; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    class Handler;
    class Value;

private:
    ZoneActions& face;
    ZoneDescriptor current;
};

/** The zone's handler: its title, help and checkable state, and the actions its descriptor
    allows. */
class AccessibleZone::Handler : public juce::AccessibilityHandler
{
public:
    explicit Handler (AccessibleZone& zone);

    juce::String getTitle() const override;
    juce::String getHelp() const override;
    juce::AccessibleState getCurrentState() const override;

    /** Press, focus, menu; a later action of the same type replaces an earlier one. */
    static juce::AccessibilityActions actionsOf (AccessibleZone& zone);

private:
    AccessibleZone& zone;
};

/** The value of a zone that reads one or can be set. */
class AccessibleZone::Value : public juce::AccessibilityValueInterface
{
public:
    explicit Value (AccessibleZone& zone);

    bool isReadOnly() const override;
    double getCurrentValue() const override;
    juce::String getCurrentValueAsString() const override;
    /** A value that is not finite (NaN, infinity) is dropped: it would make the face's rounding
        undefined, or walk it step after step. */
    void setValue (double value) override;
    /** Text that does not read as a number is dropped. */
    void setValueAsString (const juce::String& text) override;
    AccessibleValueRange getRange() const override;

private:
    AccessibleZone& zone;
};

/** Brings the face's accessible zones in step with the descriptors, which are in reading order:
    a zone is reused by key, new ones are added to the face, a changed element gets a new handler,
    else its value and title changes are posted; zones no descriptor claims are removed. */
void syncAccessibleZones (juce::Component& face, ZoneActions& actions,
                          std::vector<std::unique_ptr<AccessibleZone>>& zones,
                          const std::vector<ZoneDescriptor>& descriptors);

/** The face's own handler: a group titled "HALVERIN", no actions, no interfaces. */
std::unique_ptr<juce::AccessibilityHandler> makeFaceAccessibilityHandler (juce::Component& face);

/** Tells screen readers a change no zone shows, when the text is not empty, the platform wants
    announcements and a screen reader runs; says whether it was posted. */
bool announceText (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority);

/** Whether a screen reader is said to run by a test's answer. The platform is not asked: on
    Linux that starts a process, too dear for every layout. */
bool screenReaderSaidToRun();

/** Tests answer the two platform questions themselves; empty functions put the platform back. */
void setAnnouncementAnswers (std::function<bool()> platformAnnounces, std::function<bool()> screenReaderRuns);

} // namespace quorlin::tolven::ui
