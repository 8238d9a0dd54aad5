/*
 * Hands each post to an optional recorder before JUCE, so a recorder also sees announcements that
 * the platform check holds back. The recorder sits in one function-local static, which
 * setAccessibilityRecorder replaces.
 */
#include "ui/theme/AccessibilityPosts.h"

#include "app/platform/PlatformServices.h"

namespace quorlin::tolven::ui
{
namespace
{
    std::function<void (const AccessibilityPost&)>& recorder()
    {
        static std::function<void (const AccessibilityPost&)> kept;
        return kept;
    }
} // namespace

void postAccessibilityEvent (const juce::AccessibilityHandler& handler, juce::AccessibilityEvent event)
{
    if (auto& record = recorder())
        record ({&handler, event, {}});

    handler.notifyAccessibilityEvent (event);
}

void postAnnouncement (const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority)
{
    if (auto& record = recorder())
        record ({nullptr, std::nullopt, text});

    if (quorlin::platform::platformSpeaksAnnouncements())
        juce::AccessibilityHandler::postAnnouncement (text, priority);
}

void postAccessibilityFocus (juce::AccessibilityHandler& handler)
{
    // The handler goes out as a bare pointer; the true marks a focus move, since event and text
    // stay empty.
    if (auto& record = recorder())
        record ({&handler, std::nullopt, {}, true});

    handler.grabFocus();
}

void setAccessibilityRecorder (std::function<void (const AccessibilityPost&)> kept)
{
    recorder() = std::move (kept);
}

} // namespace quorlin::tolven::ui
