#pragma once

#include "model/records/LiveArmReport.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** What the control-surface link last reported, as the text of what that report said, and the
    serial of its reports. The link and each side report through one of these, so a report that
    says nothing new never goes out and every one that does takes the next serial. Owned by the
    link; message thread only. */
class ReportSignature
{
public:
    /** True when the report's text differs from the last one reported: it becomes the last, and
        the serial steps on for it. */
    bool takeNew (const juce::String& text)
    {
        if (text == last)
            return false;

        last = text;
        ++serialNow;
        return true;
    }

    /** The serial of the last report that went out. */
    int serial() const noexcept { return serialNow; }
    /** The next report goes out whatever it says. */
    void forget() { last.clear(); }

private:
    juce::String last;
    int serialNow = 0;
};

/** The text of what a strips' report says, for its signature: the project, the strip names
    when there is a project, each track's state, the held tracks and the set-up line. */
juce::String stripsReportText (const LiveArmReport& report, const juce::StringArray& names,
                               const juce::String& setUpLine);

} // namespace quorlin::tolven
