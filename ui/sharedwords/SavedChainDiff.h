#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/LiveArmReport.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

// A reported track's devices held against the chain of the saved project: which were added or
// removed since the last save, or moved. The same entries make the match keys of
// DeviceMatchKeys, so the two never judge a device differently. Pure; message thread.

/** One device as the comparison sees it. */
struct DeviceEntry
{
    juce::String key; // "p:" a plug-in's folded name, "o:" an FL Studio or Bitwig device's, "c:" a class
    juce::String shownName;
    bool loose = false; // compared only when the comparison is complete
};

/** What the report holds that the saved chain doesn't, and the other way round. */
struct SavedChainDiff
{
    juce::StringArray added;   // in report order
    juce::StringArray removed; // in saved order
    bool reordered = false;    // the same devices in another order
};

/** REAPER's own effects and containers: never compared. */
bool isReaperStockKind (const juce::String& kindTag);

/** FL Studio's and Bitwig Studio's own devices (and an empty tag): compared by name. */
bool isFlOrBitwigStockKind (const juce::String& kindTag);

/** The name shown for one of Live's device classes: its table name, Live's own name, a rack's
    name, the fallback, else the class made readable ("MidiArpeggiatorRack": "Arpeggiator Rack"). */
juce::String liveRackKindName (const juce::String& className, const juce::String& fallback);

/** The entry of a saved device; none for a device that isn't compared. */
std::optional<DeviceEntry> chainDeviceEntry (const ChainDevice& device);

/** The entry of a reported device; none for a device that isn't compared. */
std::optional<DeviceEntry> reportedDeviceEntry (const LiveDevice& device);

/** The key by which a saved device matches a reported one: names compare without case. */
juce::String looseDeviceKey (const DeviceEntry& entry);

/** The saved chain against the devices reported on the track now. */
SavedChainDiff compareWithSavedChain (const TrackChain& saved, const std::vector<LiveDevice>& reported);

/** True when every compared device of the saved chain is missing from the report: the saved
    project holds no track like it yet. */
bool hasUnsavedDevices (const TrackChain& saved, const std::vector<LiveDevice>& reported);

/** The window's sentences for a difference; empty for none. */
juce::String unsavedDevicesText (const SavedChainDiff& diff);

/** A Cubase track's inserts as reported devices, in order. */
std::vector<LiveDevice> cubaseInsertsOf (const LiveTrack& track);

} // namespace quorlin::tolven
