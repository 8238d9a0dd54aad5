#include "links/scripts/ScriptDawLink.h"

namespace quorlin::tolven
{

namespace
{
    constexpr int reaperKind = 0, bitwigKind = 1;
} // namespace

ScriptDawLink::ScriptDawLink (int kind, Options options) : linkKind (kind), theOptions (std::move (options)) {}

ScriptDawLink::~ScriptDawLink()
{
    stop();
}

juce::String ScriptDawLink::dawId() const
{
    return linkKind == reaperKind ? "reaper" : linkKind == bitwigKind ? "bitwig" : "cubase";
}

juce::String ScriptDawLink::dawName() const
{
    return linkKind == reaperKind ? "REAPER" : linkKind == bitwigKind ? "Bitwig Studio" : "Cubase";
}

LinkAbilities ScriptDawLink::abilities() const
{
    const bool reaper = linkKind == reaperKind;
    const bool bitwig = linkKind == bitwigKind;

    LinkAbilities a;
    a.tellsArmedTracks = true;
    a.knowsProjectFile = reaper || (bitwig && bitwigProject != juce::File());
    a.switchesInputMonitoring = reaper;
    a.canMuteTracks = true;
    a.tellsMonitorSetting = true;
    a.readsChains = linkKind == 2 ? false : a.knowsProjectFile;
    a.followsSeveralTracks = true;
    a.showsDevices = reaper || bitwig;
    a.tellsReturnTracks = reaper;
    a.followsParameters = true;
    a.reportsCompare = true;
    a.tellsStoredDeviceValues = linkKind == 2;
    a.givesPluginStates = reaper;
    return a;
}

void ScriptDawLink::setBitwigProjectFile (const juce::File& file)
{
    if (linkKind == bitwigKind)
        bitwigProject = file;
}

} // namespace quorlin::tolven
