#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace quorlin::tolven::test
{

// Live device elements in the form the Live Set reader keeps them: the device's class as the
// tag, each parameter a path of elements down to a "Manual" with its "Value".

/** A device element of the class with these parameters ("Bands.0/ParameterA/Freq", "880"). */
std::unique_ptr<juce::XmlElement> liveDeviceElement (const juce::String& className,
                                                     const std::vector<std::pair<juce::String, juce::String>>& values);

/** Sets one parameter's Manual value, making the path when it is not there. */
void setLiveDeviceValue (juce::XmlElement& device, const juce::String& path, const juce::String& value);

/** The element the reader keeps of a device as the Set stores it: every Manual two to four
    levels below the device, with its path, and Utility's two switches that carry their own
    "Value" ("LegacyMode", "MidSideBalanceOn") as they are. */
std::unique_ptr<juce::XmlElement> liveDeviceElementFromSet (const juce::XmlElement& setDevice);

/** A device element of the class holding every parameter its translation reads: the given
    values, the device switched on, and "0" for the rest. */
std::unique_ptr<juce::XmlElement>
completeLiveDeviceElement (const juce::String& className,
                           const std::vector<std::pair<juce::String, juce::String>>& values = {});

} // namespace quorlin::tolven::test
