/*
 * Keeps a limited series of tries: start resets all of its state, and each call of next sets a due
 * time or ends the series.
 */
#include "model/RetrySchedule.h"

namespace quorlin::tolven
{

bool RetrySchedule::start (const juce::String& nameToWaitFor, const juce::String& textToKeep,
                           const juce::String& secondName)
{
    name = nameToWaitFor;
    names = juce::StringArray (nameToWaitFor);

    if (secondName.isNotEmpty() && secondName != nameToWaitFor)
        names.add (secondName);

    kept = textToKeep;
    nextTime = -1;
    count = 0;
    allPresent = false;
    active = nameToWaitFor.isNotEmpty();
    return active;
}

void RetrySchedule::next (juce::int64 nowMs)
{
    static constexpr juce::int64 delaysMs[] = {2000, 4000, 8000};

    ++count;

    // The fourth call stops here, before the index could pass the end of delaysMs; nextTime keeps
    // its last value.
    if (count > 3)
    {
        active = false;
        return;
    }

    nextTime = nowMs + delaysMs[count - 1];
}

} // namespace quorlin::tolven
