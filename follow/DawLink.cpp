/*
 * Gives DawLink's optional calls defaults that do nothing, so that a link overrides just those it
 * supports, and condenses a link's abilities into a short text for comparison. The default ask
 * calls set off no callback, so a caller must not count on an answer.
 */
#include "follow/DawLink.h"

namespace quorlin::tolven
{

juce::String LinkAbilities::text() const
{
    const bool flags[] = {tellsArmedTracks,
                          knowsProjectFile,
                          switchesInputMonitoring,
                          canMuteTracks,
                          tellsMonitorSetting,
                          readsChains,
                          followsSeveralTracks,
                          showsDevices,
                          tellsReturnTracks,
                          tellsAudioSettings,
                          namesOnly};
    // In the order of flags, one letter for each: an entry added to one list needs its partner at
    // the same place in the other. Case matters, as r and R are different flags.
    const char letters[] = "tpimrcsdRon";

    juce::String result;
    for (size_t i = 0; i < std::size (flags); ++i)
        if (flags[i])
            result << juce::String::charToString (static_cast<juce::juce_wchar> (letters[i]));

    // Written even when 0: armed tracks, muting and followed parameters alone give "tm0f".
    result << juce::String (nameLength);

    if (followsParameters)
        result << "f";
    if (reportsCompare)
        result << "C";
    if (tellsStoredDeviceValues)
        result << "F";

    return result;
}

void DawLink::tellAppState (std::vector<LinkTrack>, std::vector<LinkTrack>, juce::StringArray) {}

void DawLink::showDevice (const LinkTrack&, const juce::String&, int) {}

std::function<ChainHandOver (const TrackRef&)> DawLink::chainReader()
{
    return {};
}

void DawLink::askParams (const LinkTrack&, const juce::String&, int, int, bool) {}

void DawLink::askChunk (const LinkTrack&, const juce::String&, int) {}

void DawLink::setParameterFollow (bool) {}

void DawLink::setCompare (bool) {}

juce::String DawLink::otherCopyName() const
{
    return {};
}

void DawLink::reset() {}

DawLinkMember DawLink::member()
{
    return {};
}

} // namespace quorlin::tolven
