#pragma once

#include <functional>

namespace quorlin::platform
{

/** Keeps the function that a platform event calls to bring the main window up; an empty
    function clears it. Message thread. */
void setShowWindowCallback (std::function<void()> callback);

/** Calls the kept show-window function, if any. Message thread. */
void showWindowNow();

/** Whether the program starts with its window closed on this platform. */
bool platformStartsHidden();

/** Whether a quit that the system asks for is first put to the controller. */
bool platformQuitAsksFirst();

/** Asks for access to the microphone; the answer always comes later on the message thread,
    never inside this call. This platform asks nothing, so the answer is yes. */
void askForMicrophone (std::function<void (bool granted)> answer);

} // namespace quorlin::platform
