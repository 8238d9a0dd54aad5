/*
 * Installs a recorder, sends one event and one announcement through the posting functions, and
 * checks that both arrive in order with their contents.
 */
#include "ui/theme/AccessibilityPosts.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (AccessibilityPostsTest, EventsAndAnnouncementsAreRecordedInOrder)
    {
        std::vector<AccessibilityPost> posts;
        setAccessibilityRecorder ([&] (const AccessibilityPost& post) { posts.push_back (post); });

        juce::Component component;
        component.setTitle ("Level");
        // A handler of its own: JUCE makes a component's handler only once it is on screen.
        const juce::AccessibilityHandler ownHandler (component, juce::AccessibilityRole::label);
        const auto* handler = &ownHandler;

        postAccessibilityEvent (*handler, juce::AccessibilityEvent::valueChanged);
        postAnnouncement ("Monitoring on", juce::AccessibilityHandler::AnnouncementPriority::medium);
        // The recorder holds posts by reference, so it must be removed before the test returns.
        // The announcement after it shows that an empty function stops the recording, which is why
        // the count below stays at two.
        setAccessibilityRecorder ({});
        postAnnouncement ("not recorded", juce::AccessibilityHandler::AnnouncementPriority::low);

        ASSERT_EQ (posts.size(), 2u);
        EXPECT_EQ (posts[0].handler, handler);
        EXPECT_EQ (posts[0].event, juce::AccessibilityEvent::valueChanged);
        // An announcement carries no event, and that tells the two kinds of post apart.
        EXPECT_FALSE (posts[1].event.has_value());
        EXPECT_EQ (posts[1].announcement, "Monitoring on");
    }

} // namespace
} // namespace quorlin::tolven::ui
