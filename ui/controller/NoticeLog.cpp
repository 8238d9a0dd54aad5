#include "ui/controller/NoticeLog.h"

#include "app/base/TolvenLog.h"

namespace quorlin::tolven::ui
{

NoticeLog::NoticeLog (Later laterToUse, double delay) : later (std::move (laterToUse)), delayMs (delay) {}

juce::String NoticeLog::lineOf (const std::vector<Notice>& notices)
{
    juce::StringArray texts;
    for (const auto& notice : notices)
        if (notice.id != 53 && notice.text.isNotEmpty())
            texts.add (notice.text.replaceCharacters ("\r\n", "  "));

    if (texts.isEmpty())
        return "TOLVEN: window: no notice";
    return "TOLVEN: window says: " + texts.joinIntoString (" | ");
}

void NoticeLog::log (const std::vector<Notice>& notices)
{
    if (currentTolvenLog() == nullptr)
        return;

    const auto line = lineOf (notices);
    if (line == lastQueued)
        return;
    lastQueued = line;
    const auto queued = ++counter;

    if (delayMs <= 0.0 || !later)
    {
        logOnChange (logKey, line);
        return;
    }
    later (delayMs,
           [this, token = alive.watch(), queued, line]
           {
               if (token && counter == queued)
                   logOnChange (logKey, line);
           });
}

} // namespace quorlin::tolven::ui
