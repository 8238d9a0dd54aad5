#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "stockdevices/live/LiveSetValues.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Turns one of Live's own devices, as a Set stores it, into the own effect that plays it:
    the class's own effect and name, bypassed when the device is off, with the Set's values
    translated and the features the own effect does not follow in `ignored`. A class the
    tables do not hold gives kind none. Notes what it read, missed and could not use into
    `notes` when given. Never fails; any thread, several at once. */
LiveDeviceStandIn standInFromLiveSetDevice (const juce::XmlElement& device, double tempo, LiveSetReadNotes* notes);

/** Whether a Live device's translation may play in place of the device: its settings were
    read, it plays an own effect, nothing was unreadable, and nothing it needs was missing (a
    class whose reports Live's script can't fill in needs nothing). */
bool liveSetSettingsSuffice (const LiveDeviceStandIn& standIn, const juce::String& className,
                             const LiveSetReadNotes& notes);

/** A tone control of -1..1 (limited to it) as a low-pass frequency. */
float liveToneToHz (double tone);

} // namespace quorlin::tolven
