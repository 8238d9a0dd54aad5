/*
 * Turns a reported track's sends and devices into the records the session's requests carry. A mix
 * change is written into the track first by takeSendLevels, so a later chainSendsOf on that track
 * reads the new levels.
 */
#include "follow/ReportedChain.h"

#include "ui/sharedwords/TrackGains.h"

namespace quorlin::tolven
{

std::vector<ChainSend> chainSendsOf (const LiveTrack& track)
{
    std::vector<ChainSend> sends;

    for (const auto& send : track.sends)
    {
        ChainSend s;
        s.targetId = send.returnIndex;
        s.targetName = send.returnName;
        s.levelDb = ui::parseDbText (send.amountText, send.amount);
        // When the report doesn't give the flag, preFader keeps ChainSend's own default.
        if (send.flagAGiven)
            s.preFader = send.flagA;
        s.isOn = send.flagB;
        sends.push_back (std::move (s));
    }

    return sends;
}

std::vector<ReportedDevice> reportedDevicesOf (const LiveTrack& track)
{
    std::vector<ReportedDevice> devices;

    for (const auto& device : track.devices)
        devices.push_back (
            {device.name, device.className, (uint8_t)(device.on ? 1 : 0), device.depth, device.pluginName});

    return devices;
}

void takeSendLevels (LiveTrack& track, const LiveMixChange& change)
{
    // Sends pair up by return index, not by place; a changed send whose return the track lacks is
    // dropped, never added.
    for (const auto& send : change.sends)
        for (auto& own : track.sends)
            if (own.returnIndex == send.returnIndex)
            {
                own.amount = send.amount;
                own.amountText = send.amountText;
            }
}

} // namespace quorlin::tolven
