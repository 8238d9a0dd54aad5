#pragma once

#include "app/base/TextHash.h"
#include "model/records/ChainRecords.h"
#include "readers/LiveTrackNames.h"
#include "readers/ReadOptions.h"
#include "readers/XmlTagReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorlin::tolven
{

/** Reads a Live Set (".als", gzip-compressed XML or plain XML) into its tracks: names, ids,
    groups, the Return tracks as send targets, the main track, the tempo, which Returns take
    their sends before the fader, and each track's devices with racks flattened behind the rack.
    It streams the document and keeps only the open element names, the track being read and one
    frame per open device; plug-in states are decoded from their hex text as it streams past,
    for the tracks read in full only. One reader serves one read on the caller's thread.

    The values of Live's own devices. A Live device (kind 3) of a track read in full keeps its
    values in ChainDevice::stockParamsXml, a tree built by one rule that the Live device
    translation relies on:
    - the root element is named after the device's class, its kind tag ("Reverb", "StereoGain");
    - each element named "Manual" two to four levels below the device element adds the path of
      elements from the device down to the Manual's parent (one child per level, the first child
      of that name reused) and under it a new <Manual Value="..."/> with the Manual's value text,
      so <Decay><Manual Value="1.2"/></Decay> becomes <Decay><Manual Value="1.2"/></Decay>;
    - each direct child of the device element that carries a "Value" attribute of its own
      ("LegacyMode", "MidSideBalanceOn") becomes a child of that name with that "Value" (the first
      child of that name reused), so <LegacyMode Value="true"/> is kept as it is.
    Elements deeper down that carry a "Value" without a "Manual" are not copied. A device with
    no such element has no tree. A value whose path needs a new element name once the Set's
    values use maxValueNames names is left out, with one note in the project's notes. */
/** The names of the open elements, outermost first. Each depth has a slot of its own, as long as
    the longest name the XML reader passes, so walking a long document copies each name into memory
    it already has instead of allocating per element. */
class OpenElementNames
{
public:
    size_t size() const noexcept { return used; }
    bool empty() const noexcept { return used == 0; }
    // Views, so that a comparison with a name looks at the lengths first.
    std::string_view operator[] (size_t i) const noexcept { return {slots.data() + i * slotBytes, lengths[i]}; }
    std::string_view back() const noexcept { return (*this)[used - 1]; }

    void push_back (std::string_view name)
    {
        if (used == lengths.size())
        {
            lengths.push_back (0);
            slots.resize (lengths.size() * slotBytes);
        }

        const auto length = std::min (name.size(), slotBytes);
        copyName (slots.data() + used * slotBytes, name.data(), length);
        lengths[used++] = length;
    }

    void pop_back() noexcept { --used; }

private:
    // Most names are a few bytes: copied by two overlapping fixed-size moves rather than a call,
    // never reading past the name.
    static void copyName (char* into, const char* from, size_t length) noexcept
    {
        if (length >= 8 && length <= 16)
        {
            std::memcpy (into, from, 8);
            std::memcpy (into + length - 8, from + length - 8, 8);
        }
        else if (length >= 4 && length < 8)
        {
            std::memcpy (into, from, 4);
            std::memcpy (into + length - 4, from + length - 4, 4);
        }
        else if (length < 4)
        {
            for (size_t i = 0; i < length; ++i)
                into[i] = from[i];
        }
        else
        {
            std::memcpy (into, from, length);
        }
    }

    static constexpr size_t slotBytes = XmlTagReader::maxNameBytes;
    std::vector<char> slots;
    std::vector<size_t> lengths;
    size_t used = 0;
};

/** The first child of each name under each element of a device's values, found by the name
    upper-cased character by character, which is how JUCE's look-up by name compares names.
    Open addressing in one array: a device's values are almost all new names, and each is looked
    for once without building a key or allocating per ASCII name. */
class ValueIndex
{
public:
    /** The name's hash under that parent, upper-cased; the same for names JUCE takes as equal. */
    static std::uint64_t hashOf (const juce::XmlElement* parent, std::string_view name);

    juce::XmlElement* find (std::uint64_t hash, const juce::XmlElement* parent, std::string_view name) const;
    /** Adds the child unless one of its name under the parent is already there. */
    void add (std::uint64_t hash, const juce::XmlElement* parent, std::string_view name, juce::XmlElement* child);

private:
    struct Slot
    {
        std::uint64_t hash = 0;
        const juce::XmlElement* parent = nullptr;
        juce::XmlElement* child = nullptr;
    };

    std::vector<Slot> slots;
    size_t used = 0;
};

class LiveSetChainReader
{
public:
    /** More than this many unpacked bytes is refused: large Sets unpack to some hundreds of MiB,
        which the streamed walk reads in flat memory and linear time, and the bound keeps a small
        damaged or hostile file from feeding a reader without end. */
    static constexpr juce::int64 maxSetBytes = (juce::int64)2 * 1024 * 1024 * 1024;

    static constexpr size_t maxOpenElements = 400;

    /** The element names the stock devices' values of one Set may use, all devices together:
        real Sets hold some twelve hundred element names in all, and each new name costs JUCE's
        name pool a move of every name it holds. */
    static constexpr size_t maxValueNames = 4096;

    /** Reads the Set from the stream, unpacking it when it is gzip-compressed. The unpacking runs
        on a thread of its own, a few pieces ahead of the walk, which stays on the caller's
        thread; the stream is read on that thread only, and is done with when this returns. */
    static ReadResult readBytes (std::unique_ptr<juce::InputStream> stream, const ReadOptions& options,
                                 juce::int64 maxBytes = maxSetBytes);

    LiveSetChainReader (juce::InputStream& xmlStream, const ReadOptions& options);
    LiveSetChainReader (XmlBlockSource& xmlBlocks, const ReadOptions& options);

    /** Walks the whole document once. */
    ReadResult readDocument();

private:
    // One device element now open; racks keep theirs open while their chains' devices are read.
    struct DeviceFrame
    {
        size_t level = 0;
        size_t device = 0;
        bool sawPluginDesc = false;
        bool notedDescription = false; // an unknown plug-in description has its note
        bool sawProcessorState = false;
        bool sawControllerState = false;
        juce::int64 uid[4] = {};
        bool uidSeen[4] = {};
        bool uidBad = false;
        std::unique_ptr<HexSink> processorSink;
        std::unique_ptr<HexSink> controllerSink;
        int chainCount = 0;
        juce::String chainName;
        // This rack's part of its devices' rack path, and what it was made from.
        juce::String pathPart, pathChainName, pathRackName;
        int pathChainCount = -1;
        bool inParameter = false;
        juce::int64 parameterId = -1;
        juce::String parameterName;
        double parameterValue = 0.0;
        bool idKnown = false;
        bool valueKnown = false;
        std::unique_ptr<juce::XmlElement> values;
        // The last path into values, one step per level; steps past valueSteps are kept only for
        // their memory, so that walking on to a new path allocates nothing.
        struct ValueStep
        {
            std::string name;
            juce::XmlElement* element = nullptr;
        };
        std::vector<ValueStep> valuePath;
        size_t valueSteps = 0;
        ValueIndex index;
        // The values made from a first automation event, which a Manual after them replaces.
        std::unordered_set<const juce::XmlElement*> eventValues;
        bool onEventSeen = false; // the device's on state was read from its first event
    };

    void elementOpened();
    void elementClosed();
    void beginTrack (bool isMain);
    void readDevice();
    void elementInDevice();
    void readPluginInfo (DeviceFrame& frame, ChainDevice& device, size_t depth);
    void readParameterValues (DeviceFrame& frame, size_t depth);
    void keepDeviceValue (DeviceFrame& frame, const ChainDevice& device, size_t depth);
    void finishDevice (DeviceFrame& frame, ChainDevice& device);
    void decideAskedTrack();
    bool isAskedTrack() const;
    /** The open element at that index is the open track's own chain, right inside the track. */
    bool isTrackChain (size_t at) const;
    /** The open element is an event of a parameter's arranger automation in the open device. */
    bool isFirstValueEvent (size_t depth) const;
    /** The names of the open elements from the index to the innermost, joined by "/", are the path
        (or start with it); compared in place. */
    bool pathIs (size_t from, std::string_view path) const;
    bool pathStartsWith (size_t from, std::string_view prefix) const;
    ReadResult failed (const juce::String& error) const;
    /** The name as a JUCE identifier; null for a new name once maxValueNames are taken. */
    const juce::Identifier* tagNameOf (std::string_view bytes);

    XmlTagReader xml;
    const ReadOptions& options;
    ProjectChains project;
    OpenElementNames openElements;
    bool rootSeen = false;
    int trackCount = 0;
    int returnCount = 0;
    int numberedTracks = 0; // tracks begun so far that Live numbers: neither a Return nor the main one
    bool inTrack = false;
    bool askedDecided = false;
    size_t trackLevel = 0;
    std::vector<size_t> deviceLists;
    std::vector<DeviceFrame> deviceFrames;
    bool effectiveNameSeen = false;
    LiveInstrumentNaming instrumentNaming;
    bool manualTempoSeen = false;
    std::optional<double> firstTempoEvent; // Live 8 keeps the tempo only as its arranger automation
    std::unordered_map<std::string, juce::Identifier, TextHash, std::equal_to<>> tagNames;
    bool valueNamesFull = false; // a value was left out for its name: noted once
};

/** Reads the Live Set at the file: the file checks, then LiveSetChainReader::readBytes. */
ReadResult readLiveSet (const juce::File& file, const ReadOptions& options);

/** The name Live shows for one of its device classes ("OriginalSimpler" is "Simpler",
    "StereoGain" is "Utility"); a class it doesn't rename keeps its class name. */
juce::String liveDeviceDisplayName (const juce::String& liveClass);

/** An Audio Unit code from the decimal number Live stores: four printable characters, else "0x"
    and eight lower-case hex digits of its low 32 bits; empty when the text is no whole number. */
juce::String auCodeText (const juce::String& value);

/** True for Live's MIDI effects: a kind tag that starts with "Midi", or "MxDeviceMidiEffect". */
bool isLiveMidiEffect (const ChainDevice& device);

} // namespace quorlin::tolven
