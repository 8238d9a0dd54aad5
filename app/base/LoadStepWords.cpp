/*
 * Turns a loading step into words for the user, and a stored key back into its step by comparing
 * it with each step's stepWord.
 */
#include "app/base/LoadStepWords.h"

namespace quorlin::tolven
{

juce::String loadStepWords (crashmemory::Step step)
{
    using crashmemory::Step;

    switch (step)
    {
    case Step::create:
        return "loading it";
    case Step::settings:
        return "giving it its settings";
    case Step::prepare:
        return "getting it ready to play";
    case Step::firstBlocks:
        return "playing it for the first time";
    case Step::editor:
        return "opening its window";
    case Step::close:
        return "closing it";
    }

    // Reached when step holds a value outside the cases above, such as one cast from a number.
    return "loading it";
}

bool parseLoadStep (const juce::String& key, crashmemory::Step& step)
{
    // Relies on close having the highest value: a step numbered after it would not be found.
    for (int i = 0; i <= static_cast<int> (crashmemory::Step::close); ++i)
    {
        const auto candidate = static_cast<crashmemory::Step> (i);

        if (key == crashmemory::stepWord (candidate))
        {
            step = candidate;
            return true;
        }
    }

    return false;
}

} // namespace quorlin::tolven
