#include "follow/LinkHelpers.h"

#include <random>

namespace quorlin::tolven
{

juce::String newRunId()
{
    // The system's generator, not a seeded one: two program copies must not share run ids.
    std::random_device device;
    const auto value = ((static_cast<uint64_t> (device()) << 32) ^ static_cast<uint64_t> (device())) | 1u;
    return juce::String::toHexString (static_cast<juce::uint64> (value));
}

juce::String appFileName()
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFileName();
}

} // namespace quorlin::tolven
