#pragma once

#include "model/records/ClassIdConversion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** Names one DAW track, or a chain that is no DAW track (its id then carries a key such as
    "preset-edit:<stem>"). A plain value, handed between threads only as a copy. */
struct TrackRef
{
    juce::File projectFile;
    juce::String name;
    int index = -1;
    juce::String id;
    bool isReturn = false;
};

/** What a device is. */
enum ChainDeviceKind : int
{
    kindVst3 = 0,
    kindAudioUnit = 1,
    kindVst2 = 2,
    kindDawDevice = 3, // one of the DAW's own devices
    kindMaxForLive = 4,
    kindRack = 5,
    kindUnknownPlugIn = 6,
    kindClap = 7,
};

/** A device's place around its track's instrument. */
enum DeviceRole : int
{
    roleNone = 0, // no MIDI or instrument track, or after the instrument
    roleBeforeInstrument = 1,
    roleInstrument = 2, // the top-level device that is or holds the instrument
    roleInsideInstrumentRack = 3,
};

/** One plug-in parameter as the project lists it; value normalised as stored. */
struct PluginParamValue
{
    juce::int64 id = 0;
    juce::String name;
    double value = 0.0;
};

/** One value of a DAW stock plug-in as the DAW tells it or its project stores it; `unit` is the
    one the DAW shows beside it ("dB", "Hz", "kHz", "ms", "s", "%"), or empty. */
struct StockParamValue
{
    juce::String name;
    double value = 0.0;
    juce::String text;
    juce::String unit;
};

/** One device of a chain, as a project reader or a DAW link tells it. A plain value; copies
    share the read-only tree of stock parameters. */
struct ChainDevice
{
    int kind = kindDawDevice;
    juce::String kindTag;
    juce::String name;
    juce::String userName;
    std::optional<bool> isOn;
    int rackDepth = 0;
    juce::StringArray rackPath;
    int chainInRack = -1;
    int chainCount = 0;
    std::optional<Vst3ClassId> classId;
    bool hasStates = false;
    juce::MemoryBlock processorState;
    juce::MemoryBlock controllerState;
    std::vector<PluginParamValue> pluginParams;
    // Shared by every copy of the device, so never changed once a reader has built it.
    std::shared_ptr<const juce::XmlElement> stockParamsXml;
    std::vector<StockParamValue> stockParams;
    bool lookUpByName = false;
    juce::String vendor;
    bool settingsMissing = false;
    juce::String settingsMissingReason;
    int settingsForm = 0;
    juce::String auType, auSubType, auManufacturer;
    juce::String maker;
    bool stateEmpty = false;
    juce::String vst2UniqueId;
    juce::String vst2File;
    juce::String clapId;
    std::optional<bool> bypassedInDaw;
    int slot = -1;
    bool postFader = false; // the device plays after the channel's fader
    std::optional<double> wetShare;
    juce::String note;
    int role = roleNone;
    bool isInstrument = false;
    juce::String ownSettings;
    int sourceIndex = -1;
    juce::String rowKey;
    bool addedByUser = false;
    bool madeByProgram = false; // made here for a device the DAW listed, not read from a project

    /** A plug-in the program can load that may be copied: VST3 or CLAP (Audio Units only where
        they can be hosted), not a MIDI effect before the instrument nor inside the instrument's
        rack, and not one of the maker's own plug-ins. */
    bool isCopyablePlugin() const;

    /** What the load sequence asks of each device: the same plug-ins as isCopyablePlugin. */
    bool isOpenablePlugIn() const { return isCopyablePlugin(); }

    /** Both saved states, processor and controller, are byte for byte the other's. */
    bool sameSavedStates (const ChainDevice& other) const;
};

/** One send of a track as the project or link tells it. */
struct ChainSend
{
    int targetId = -1;
    juce::String targetName;
    double levelDb = -200.0;
    std::optional<bool> preFader;
    bool mark = false;
    bool isOn = false;
};

/** A track's send as the chain model keeps it and the session passes it on. */
struct TrackSend
{
    int targetId = -1;
    juce::String targetName;
    double levelDb = -200.0;
    std::optional<bool> preFader;
    bool mark = false;
};

/** One track's chain as a project or a link tells it: its devices in playing order (racks
    flattened), its sends, and what the project says of the track. A plain value. */
struct TrackChain
{
    int index = -1;
    juce::String kind;
    juce::String dawId;
    juce::String name;
    juce::String otherName;
    juce::String parentId;
    double tempo = 120.0;
    bool tempoKnown = false;
    int sendTargetId = -1;
    bool isMain = false;
    bool readInFull = false;
    std::vector<ChainDevice> devices;
    std::optional<bool> armed;
    std::optional<bool> inputMonitoring;
    juce::String recordInput;
    juce::String inputDetail;
    juce::String note; // shown for the whole track: what the reader could not take over
    std::vector<ChainSend> sends;
    bool sendsResolved = false;
    std::optional<double> volumeDb;
    std::optional<double> pan;
    std::optional<bool> muted;
    bool hasAudibleSend = false;

    /** The first device whose role is the instrument, or -1. */
    int instrumentIndex() const;
};

/** What a project reader learned of the whole project. Its look-ups and the completing of
    sends belong to the project readers (readers/ProjectChains.cpp). */
struct ProjectChains
{
    juce::String savedBy;
    juce::String formatVersion;
    std::vector<TrackChain> tracks;
    juce::StringArray notes;
    std::vector<bool> returnSendsPre;
    double tempo = 120.0;
    bool tempoKnown = false;

    /** The track of that name (or second name), else the one at the index; null when neither
        is there. The note says when the choice was not plain; it is cleared first. */
    TrackChain* findTrack (const juce::String& name, int index, juce::String* note = nullptr);
    const TrackChain* findTrack (const juce::String& name, int index, juce::String* note = nullptr) const;

    /** As findTrack, among the send targets, with their send-target id as the place. */
    TrackChain* findReturnTrack (const juce::String& name, int returnIndex, juce::String* note = nullptr);
    const TrackChain* findReturnTrack (const juce::String& name, int returnIndex, juce::String* note = nullptr) const;

    /** Drops sends to nowhere and to the track itself, fills empty target names, merges sends
        that are one, orders them by target; marks the send targets that send on audibly. */
    void resolveSends();
};

/** The result of one project read. */
struct ReadResult
{
    bool ok = false;
    juce::String error;
    ProjectChains project;
};

/** What a chain reader hands over for one track: its chain, or why it can't be copied. */
struct ChainHandOver
{
    juce::String message;
    TrackChain chain;
    juce::String projectTrackName;
    /** The file's time taken before the first read: a save during the reads leaves it older than
        the file, so the tick reads the file again. */
    juce::Time fileTime;
    bool returnSendsPreFader = false;
    bool noDeviceList = false;
};

/** Whether the two refs name one track: same project file (letter case ignored), same Return
    flag, and equal ids where both have one, else equal index and name. */
bool isSameTrack (const TrackRef& a, const TrackRef& b);

/** "VST3 plug-in", "AU plug-in", ... for a ChainDeviceKind; "unknown" for other values. */
juce::String plugInKindName (int kind);

/** Sets every device's role around the instrument. MIDI effects are told by their kind tag
    (beginning "Midi", or "MxDeviceMidiEffect"); the second form takes the caller's test, and
    an empty test counts no device as a MIDI effect. */
void markInstrumentRoles (TrackChain& chain);
void markInstrumentRoles (TrackChain& chain, const std::function<bool (const ChainDevice&)>& isMidiEffect);

/** The chain's sends as the chain model keeps them; a send that is off is silent (-200 dB). */
std::vector<TrackSend> sendsOfChain (const TrackChain& chain);

/** The Return track that the send feeds, in the given project. */
TrackRef returnTrackRef (const juce::File& projectFile, const TrackSend& send);

/** A send above -100 dB: a quieter one feeds nothing worth copying. */
bool isAudibleSend (const TrackSend& send);

} // namespace quorlin::tolven
