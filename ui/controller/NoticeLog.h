#pragma once

#include "app/base/LifetimeToken.h"
#include "ui/sharedwords/WindowRecords.h"

#include <functional>
#include <vector>

namespace quorlin::tolven::ui
{

/** Writes the window's notices to the program's log when they change. A line waits its delay
    first and is dropped when another took its place meanwhile, so a set that flickers and comes
    back leaves no trace and one that stays is written once. Message thread. */
class NoticeLog
{
public:
    /** Runs a function after the delay (the controller's clock); the log's own token guards it. */
    using Later = std::function<void (double delayMs, std::function<void()>)>;

    static constexpr double programDelayMs = 1000.0;
    static constexpr const char* logKey = "window notices";

    NoticeLog (Later later, double delayMs);

    /** Only while the program's log is open. */
    void log (const std::vector<Notice>& notices);

    /** The one line a notice list makes: take notices (id 53) and empty texts are left out, and
        line breaks become blanks so a name the DAW told can't start a log line of its own. */
    static juce::String lineOf (const std::vector<Notice>& notices);

private:
    Later later;
    double delayMs;
    juce::String lastQueued;
    int counter = 0;
    LifetimeToken alive;
};

} // namespace quorlin::tolven::ui
