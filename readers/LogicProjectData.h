#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** A Logic Pro "ProjectData" file in memory: the bytes belong to the caller and outlive the view.
    Every field read goes through `fits` first, so a damaged file is never read outside its bytes.
    All integers are little-endian. Any thread. */
class ProjectDataView
{
public:
    ProjectDataView (const void* data, size_t size);

    const std::uint8_t* data() const { return bytes; }
    std::uint64_t size() const { return length; }

    /** offset ≤ size and count ≤ size − offset. */
    bool fits (std::uint64_t offset, std::uint64_t count) const { return offset <= length && count <= length - offset; }

    // The caller has checked the range with fits.
    std::uint8_t u8At (std::uint64_t offset) const { return bytes[offset]; }
    std::uint16_t u16At (std::uint64_t offset) const;
    std::uint32_t u32At (std::uint64_t offset) const;

    /** A chunk tag: the four stored bytes in reverse order ("OCuA" stored reads "AuCO"). */
    juce::String tagAt (std::uint64_t offset) const;

    /** The bytes up to the first zero (or the range's end) as UTF-8 when they are valid UTF-8,
        else one character per byte. Every name of the project data is read so. */
    juce::String textAt (std::uint64_t offset, std::uint64_t count) const;

private:
    const std::uint8_t* bytes;
    std::uint64_t length;
};

/** One chunk of the project data, as offsets into the view's bytes. */
struct ProjectDataChunk
{
    juce::String tag;
    std::int32_t kindWord = 0;
    std::int32_t classWord = 0;
    std::int32_t objectNumber = 0;
    std::int32_t orderNumber = 0;
    std::uint64_t payloadOffset = 0;
    std::uint64_t payloadLength = 0;
};

/** The file header and the flat run of chunks after it. */
struct ProjectDataWalk
{
    juce::String error; // empty when the walk reached the end exactly
    int formatNumber = 0;
    std::vector<ProjectDataChunk> chunks;
};

/** Checks the header and lists every chunk in file order. */
ProjectDataWalk walkProjectData (const ProjectDataView& view);

/** A four-character code's text: its bytes from the most significant, ending early at a zero. */
juce::String fourCcText (std::uint32_t code);

/** A plug-in slot of a strip: offsets into the project data, never a copy. */
struct LogicSlot
{
    int slotNumber = 0;
    int unitArea = 0;
    bool front = false;
    std::uint64_t payloadOffset = 0;
    std::uint64_t payloadLength = 0;

    /** Signal order: area 2 first, then area 1's front slots, then the rest; by number within. */
    bool comesBefore (const LogicSlot& other) const;
};

/** A send of a strip to an aux bus. */
struct LogicSend
{
    int sendSlot = 0;
    int busNumber = 0;
    std::uint32_t levelValue = 0;
    bool preFader = false;
    bool on = false;
};

/** A channel strip of the mixer, joined from its "AuCO", its units and its environment name. */
struct LogicStrip
{
    int kindCode = 0;
    std::vector<LogicSlot> slots;
    juce::String name;
    bool nameGiven = false;
    bool usedByTrack = false;
    std::vector<LogicSend> sends;
    int busNumber = 0;
    std::uint32_t faderValue = 0;
    bool mixerValuesKnown = false;
    int panPosition = 64;
    bool mute = false;
};

/** The strips by number. */
using LogicStrips = std::map<int, LogicStrip>;

/** An object of Logic Pro's environment, which names strips and links tracks to them. */
struct LogicEnvObject
{
    std::uint32_t objectId = 0;
    int layer = 0;
    juce::String name;
    int stripNumber = -1;
};

} // namespace quorlin::tolven
