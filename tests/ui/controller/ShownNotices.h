#pragma once

// The notices a controller's window shows, as the window cases read them.

#include "ui/controller/TolvenController.h"

namespace quorlin::tolven::test
{
/** The notice of that id the window shows; null when it shows none. */
inline const Notice* shownNoticeOf (const ui::TolvenController& controller, int id)
{
    for (const auto& notice : controller.windowWords().notices)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

/** Every notice the window shows, a line each: its id and text. */
inline juce::String noticeListOf (const ui::TolvenController& controller)
{
    juce::StringArray lines;
    for (const auto& notice : controller.windowWords().notices)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    return lines.joinIntoString ("\n");
}
} // namespace quorlin::tolven::test
