#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorlin::tolven::ui
{

/** One thing the window tells screen readers: an event of a handler, the reader's focus moved to
    a handler, or an announcement. */
struct AccessibilityPost
{
    const juce::AccessibilityHandler* handler = nullptr;
    std::optional<juce::AccessibilityEvent> event;
    juce::String announcement;
    bool focus = false;
};

/** Every accessibility event, announcement and focus move of the window passes these, so that
    tests can record them (JUCE 7 on Linux drops announcements). An announcement reaches JUCE
    only where the platform speaks announcements itself. Message thread. */
void postAccessibilityEvent (const juce::AccessibilityHandler& handler, juce::AccessibilityEvent event);
void postAnnouncement (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority);
/** Moves the screen reader's focus to the handler, which the reader then reads out. */
void postAccessibilityFocus (juce::AccessibilityHandler& handler);

/** Tests set a recorder; an empty one ends the recording. */
void setAccessibilityRecorder (std::function<void (const AccessibilityPost&)> recorder);

} // namespace quorlin::tolven::ui
