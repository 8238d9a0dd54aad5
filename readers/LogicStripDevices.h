#pragma once

#include "model/records/ChainRecords.h"
#include "readers/LogicProjectData.h"
#include "readers/ReadOptions.h"

#include <optional>

namespace quorlin::tolven
{

/** The devices of a Logic Pro channel strip: its plug-in slots gathered from the project data,
    put in signal order, and each made into a stock effect ("LogicPlugin") or an Audio Unit whose
    saved property list must name the slot's own codes. Stateless; any thread. */

/** Gathers every plug-in slot ("AuCU" of unit area 1 or 2) into its strip, in file order. An error
    text when a slot is cut off or two slots of one strip share a number and area; else empty. */
juce::String gatherLogicSlots (const ProjectDataView& view, const std::vector<ProjectDataChunk>& chunks,
                               LogicStrips& strips);

/** Whether the track's devices are read with their states: never when listing, always when
    every track is read, else the asked track by index or by name. */
bool readsTrackInFull (const ReadOptions& options, const TrackChain& track);

/** Sets the track's full-read flag and appends one device per slot of the strip, in slot order. */
void addLogicStripDevices (TrackChain& track, const LogicStrip& strip, const ReadOptions& options,
                           const ProjectDataView& view);

/** The device of one slot. */
ChainDevice logicSlotDevice (const ProjectDataView& view, const LogicSlot& slot, bool readInFull);

/** Where in the project data the slot's state keeps its property list (offset and length), or none. */
struct ByteRange
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
std::optional<ByteRange> findAuStatePlist (const ProjectDataView& view, const LogicSlot& slot);

/** The codes an Audio Unit's saved property list names. */
struct AuCodes
{
    juce::String type, subtype, manufacturer;
};
std::optional<AuCodes> auCodesOfStatePlist (const void* data, size_t size);

/** Exactly four characters, each in 32..126. */
bool isPrintableFourCc (const juce::String& code);

} // namespace quorlin::tolven
