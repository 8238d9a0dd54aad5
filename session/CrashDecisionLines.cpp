/*
 * Builds readable text from the crash guard's records, one line per record in the order given,
 * then at most one more for a crash without a blamed plug-in.
 */
#include "session/CrashDecisionLines.h"

#include "app/base/LocalTimeText.h"

namespace quorlin::tolven
{

juce::StringArray crashDecisionLines (const std::vector<CrashGuard::LeftOut>& decided,
                                      const juce::String& unblamedCrashCode)
{
    juce::StringArray lines;

    for (const auto& entry : decided)
    {
        juce::String line ("TOLVEN: the last run ended in ");
        line << (entry.name.isNotEmpty() ? entry.name : juce::String ("no plug-in")) << " (" << entry.key << "), "
             << leftOutReason (entry);
        line << (entry.code.isNotEmpty() ? ", code " + entry.code : juce::String (", no crash file"));

        // Zero counts as no time known; without this check the line would show a date around 1970.
        if (entry.time != 0)
            line << ", " << localDateTimeText (juce::Time (entry.time));

        line << ": left out until Try again";
        lines.add (line);
    }

    // Independent of the loop above: no records and an empty code give an empty list.
    if (unblamedCrashCode.isNotEmpty())
        lines.add ("TOLVEN: the last run closed unexpectedly (code " + unblamedCrashCode +
                   ") in no plug-in step, and no plug-in was on the crashed thread: nothing is left out");

    return lines;
}

} // namespace quorlin::tolven
