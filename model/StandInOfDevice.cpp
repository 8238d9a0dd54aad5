#include "model/StandInOfDevice.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/ReportedDevices.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
std::optional<LiveDeviceStandIn> standInOrWait (const ChainDevice& device, double tempo, bool& waitsForLive)
{
    waitsForLive = false;

    if (device.ownSettings.isNotEmpty())
    {
        if (device.kind == kindDawDevice)
            return settingsFromJson (device.ownSettings);

        return std::nullopt;
    }

    if (isFileDawDeviceKind (device.kindTag))
        return standInForFileDevice (device, tempo);

    if (device.kind != kindDawDevice || device.stockParamsXml == nullptr || device.role != roleNone)
        return std::nullopt;

    LiveSetReadNotes notes;
    auto standIn = standInFromLiveSetDevice (*device.stockParamsXml, tempo, &notes);
    const auto className = device.stockParamsXml->getTagName();
    if (liveSetSettingsSuffice (standIn, className, notes))
        return standIn;

    if (!standIn.settingsRead || effectiveKind (standIn) == OwnEffectKind::none)
        return std::nullopt;

    const auto unread =
        (notes.missing.joinIntoString (", ") + " " + notes.unreadable.joinIntoString (", ")).trim();

    // Live's reports of a class the class table lacks are never translated: nothing fills in
    // what the Set left unreadable, so the device stays out and is not counted as waiting.
    if (findLiveClass (className) == nullptr)
    {
        juce::Logger::writeToLog ("TOLVEN: Live's " + standIn.name + " in the Set has unreadable settings (" + unread +
                                  "); Live's reports of it are not read, so it stays out.");
        return std::nullopt;
    }

    // Half a device sounds wrong; the DAW's report of its values fills it in later.
    waitsForLive = true;
    juce::Logger::writeToLog ("TOLVEN: Live's " + standIn.name + " in the Set lacks or has unreadable settings (" +
                              unread + "); it waits for Live to tell them.");
    return std::nullopt;
}
} // namespace

std::optional<LiveDeviceStandIn> standInOfDevice (const ChainDevice& device, double tempo)
{
    bool waitsForLive = false;
    return standInOrWait (device, tempo, waitsForLive);
}

int playableDeviceCount (const TrackChain& chain)
{
    return (int)std::count_if (chain.devices.begin(), chain.devices.end(),
                               [&chain] (const ChainDevice& device)
                               {
                                   if (device.isCopyablePlugin())
                                       return true;

                                   // A Live device the Set left short, and a script DAW's stock
                                   // device, play once their DAW reports their values.
                                   bool waitsForLive = false;
                                   return standInOrWait (device, chain.tempo, waitsForLive).has_value() ||
                                          waitsForLive ||
                                          (device.role == roleNone && isScriptDawDeviceKind (device.kindTag) &&
                                           findDawDeviceMapping (device.kindTag, device.name) != nullptr);
                               });
}

} // namespace quorlin::tolven
