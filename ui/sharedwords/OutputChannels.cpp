/*
 * Reads a stereo pair from a track's routing texts, giving up at the first test that fails: "3/4"
 * gives 2 on an interface with 4 outputs and nothing on one with 3.
 */
#include "ui/sharedwords/OutputChannels.h"

namespace quorlin::tolven::ui
{
namespace
{
    std::optional<int> channelNumber (const juce::String& text)
    {
        // Four digits at most stay well inside int, and the digit test refuses signs and a second
        // slash, as in "1/2/3".
        if (text.isEmpty() || text.length() > 4 || !text.containsOnly ("0123456789"))
            return std::nullopt;

        return text.getIntValue();
    }
} // namespace

std::optional<int> outputChannelsOf (const juce::String& kindText, const juce::String& channelText, int outputCount)
{
    if (kindText.trim() != "Ext. Out")
        return std::nullopt;

    const auto channels = channelText.trim();

    if (!channels.contains ("/"))
        return std::nullopt;

    const auto a = channelNumber (channels.upToFirstOccurrenceOf ("/", false, false).trim());
    const auto b = channelNumber (channels.fromFirstOccurrenceOf ("/", false, false).trim());

    if (!a || !b || *a <= 0 || *a % 2 == 0 || *b != *a + 1)
        return std::nullopt;

    // The pair's second output, a counted from 0, must be one the interface has.
    if (*a >= outputCount)
        return std::nullopt;

    return *a - 1;
}

} // namespace quorlin::tolven::ui
