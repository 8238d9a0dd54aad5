#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace quorlin::tolven
{

struct ChainDevice;

// Turning a DAW's stock device into the own-effect settings that play in its place. Until the
// stock-device tables are built, no device has a table row: the translation gives settings
// without the table-row flag and the file-read DAWs' devices map to nothing. Message thread.

/** The settings of one translated Live device, with what the translation read, what the saved
    device lacked and which values it could not use ("name = value (of n)"). */
struct LiveDeviceTranslation
{
    LiveDeviceStandIn settings;
    juce::StringArray read, missing, unreadable;
};

/** Translates a Live stock device's saved parameters; the settings' fromTable flag is the
    table-row flag (a class the program plays). */
LiveDeviceStandIn standInFromLiveSetDevice (const juce::XmlElement& device, double tempo, juce::StringArray& read,
                                            juce::StringArray& missing, juce::StringArray& unreadable);

/** Live's device classes whose stand-in is wrong without every one of their settings. */
bool needsEverySetting (const juce::String& liveClassName);

/** The kind tags of the DAWs whose projects are read from files. */
bool isFileDawDeviceKind (const juce::String& kindTag);

/** The own-effect settings for a stock device of a DAW read from files; nothing when no
    mapping fits. */
std::optional<LiveDeviceStandIn> standInForFileDevice (const ChainDevice& device, double tempo);

/** Puts a translator in place of the built-in one (an empty function restores it), so that the
    stock-device tables plug in here once they exist. Message thread, before any translation. */
using LiveDeviceTranslator = std::function<LiveDeviceTranslation (const juce::XmlElement&, double)>;
void setLiveDeviceTranslator (LiveDeviceTranslator translator);

} // namespace quorlin::tolven
