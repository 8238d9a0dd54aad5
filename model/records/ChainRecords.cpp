#include "model/records/ChainRecords.h"

#include "model/records/ChainHelpers.h"
#include "model/records/PluginIdentity.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    bool isMidiEffectByTag (const ChainDevice& device)
    {
        return device.kindTag.startsWith ("Midi") || device.kindTag == "MxDeviceMidiEffect";
    }

    // The top-level device that is or holds the instrument, or -1.
    int instrumentPosition (const std::vector<ChainDevice>& devices,
                            const std::function<bool (const ChainDevice&)>& isMidiEffect)
    {
        for (size_t i = 0; i < devices.size(); ++i)
        {
            if (!devices[i].isInstrument)
                continue;

            auto at = i;

            while (at > 0 && devices[at].rackDepth != 0)
                --at;

            return (int)at;
        }

        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].rackDepth == 0 && !(isMidiEffect && isMidiEffect (devices[i])))
                return (int)i;

        return -1;
    }
} // namespace

int TrackChain::instrumentIndex() const
{
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].role == roleInstrument)
            return (int)i;

    return -1;
}

bool isSameTrack (const TrackRef& a, const TrackRef& b)
{
    // Windows paths: letter case never tells two project files apart.
    if (!a.projectFile.getFullPathName().equalsIgnoreCase (b.projectFile.getFullPathName()))
        return false;

    if (a.isReturn != b.isReturn)
        return false;

    if (a.id.isNotEmpty() && b.id.isNotEmpty())
        return a.id == b.id;

    return a.index == b.index && a.name == b.name;
}

juce::String plugInKindName (int kind)
{
    switch (kind)
    {
    case kindVst3:
        return "VST3 plug-in";
    case kindAudioUnit:
        return "AU plug-in";
    case kindVst2:
        return "VST2 plug-in";
    case kindDawDevice:
        return "Live device";
    case kindMaxForLive:
        return "Max for Live device";
    case kindRack:
        return "rack";
    case kindUnknownPlugIn:
        return "unknown plug-in";
    case kindClap:
        return "CLAP plug-in";
    default:
        return "unknown";
    }
}

void markInstrumentRoles (TrackChain& chain)
{
    markInstrumentRoles (chain, isMidiEffectByTag);
}

void markInstrumentRoles (TrackChain& chain, const std::function<bool (const ChainDevice&)>& isMidiEffect)
{
    auto& devices = chain.devices;

    for (auto& device : devices)
        device.role = roleNone;

    if (!isMidiTrackKind (chain))
        return;

    const int position = instrumentPosition (devices, isMidiEffect);

    if (position < 0)
    {
        for (auto& device : devices)
            device.role = roleBeforeInstrument;

        return;
    }

    for (int i = 0; i < position; ++i)
        devices[(size_t)i].role = roleBeforeInstrument;

    devices[(size_t)position].role = roleInstrument;

    for (auto i = (size_t)position + 1; i < devices.size() && devices[i].rackDepth > 0; ++i)
        devices[i].role = roleInsideInstrumentRack;
}

std::vector<TrackSend> sendsOfChain (const TrackChain& chain)
{
    std::vector<TrackSend> sends;
    sends.reserve (chain.sends.size());

    for (const auto& send : chain.sends)
        sends.push_back ({send.targetId, send.targetName, send.isOn ? send.levelDb : -200.0, send.preFader, send.mark});

    return sends;
}

TrackRef returnTrackRef (const juce::File& projectFile, const TrackSend& send)
{
    TrackRef ref;
    ref.projectFile = projectFile;
    ref.name = send.targetName;
    ref.index = send.targetId;
    ref.isReturn = true;
    return ref;
}

bool isAudibleSend (const TrackSend& send)
{
    return send.levelDb > -100.0;
}

bool ChainDevice::isCopyablePlugin() const
{
    const bool loadableKind = kind == kindVst3 || kind == kindClap || (kind == kindAudioUnit && canHostAudioUnits());
    const bool copiedRole = role == roleNone || role == roleInstrument;
    return loadableKind && copiedRole && !isMakersPlugIn (name);
}

bool ChainDevice::sameSavedStates (const ChainDevice& other) const
{
    return processorState == other.processorState && controllerState == other.controllerState;
}

} // namespace quorlin::tolven
