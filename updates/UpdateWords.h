#pragma once

#include "updates/UpdateStatus.h"

#include <cstdint>

namespace quorlin::updates
{

/** The maker's web page, named where an update's own download page is not known. */
inline constexpr const char* makerWebAddress = "https://quorlin.audio/halverin";

/** The update row of the settings page: its state, button and explanation. A plain value. */
struct UpdateWords
{
    juce::String status;
    juce::String button; // empty: no button
    bool busy = false;
    bool warning = false;
    bool testBuild = false;
    juce::String detail;
    int32_t action = 0; // 0 nothing, 1 check now, 2 install (or install when ready), 3 install anyway,
                        // 4 open the download page
};

/** The words of the system notification that a checked installer is ready. */
struct UpdateNotice
{
    juce::String title;
    juce::String text;
    juce::String firstButton;
    juce::String secondButton;
};

/** What the controller does while the user waits to install: keep waiting, or open the
    installer now. */
struct UpdateAttention
{
    bool keepWaiting = false;
    bool installNow = false;
};

// Pure words over an UpdateStatus; message thread.

/** The update row; onWindows names "this PC" rather than "this Mac". */
UpdateWords updateStatusText (const UpdateStatus& status, bool onWindows);

/** The sentence of a failed update (empty for any other kind), naming the caller's retry button. */
juce::String updateFailedText (const UpdateStatus& status, const juce::String& button);

UpdateNotice updateReadyNotice (const UpdateStatus& status);

/** waiting: the user asked to install as soon as the download is checked. */
UpdateAttention updateAttention (const UpdateStatus& status, bool waiting);

} // namespace quorlin::updates
