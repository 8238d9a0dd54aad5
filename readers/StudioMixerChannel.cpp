/*
 * Fills a track from one channel element of the mixer document: its inserts, its record input,
 * then its level, pan, mute and routing. Sends and outputs name their target by uid, and that
 * channel may not be listed as a track yet, so they are parked in the shared StudioSongState under
 * the track's index. The song reader resolves them once the track list is complete, so an index
 * must equal the track's place in that list.
 */
#include "app/base/XmlParser.h"
#include "readers/ProjectWords.h"
#include "readers/StudioProSongReader.h"

namespace quorlin::tolven
{

void StudioSongState::readChannel (const juce::XmlElement& channel, TrackChain& track)
{
    // The track's index and name must be set before this call, because the options are asked with
    // both.
    track.readInFull = asksForTrackInFull (options, track.index, track.name);

    // Folder order is device order: the devices ahead of the fader come first in the list, then
    // those after it.
    for (const auto* folder : {"Inserts", "PostFaderInserts"})
    {
        const auto* inserts = childWithId (channel, "Attributes", folder);

        if (inserts == nullptr)
            continue;

        for (const auto* insert : inserts->getChildIterator())
        {
            const auto id = insert->getStringAttribute ("x:id");

            // A run of text between the inserts is no insert.
            if (insert->isTextElement() || id == "Presets" || id == "Combinator")
                continue;

            auto device = studioInsertDevice (*this, *insert, track.readInFull);
            device.postFader = juce::String (folder) == "PostFaderInserts";
            track.devices.push_back (std::move (device));
        }
    }

    if (const auto* unit = childWithId (channel, "Attributes", "RecordUnit"))
    {
        if (const auto* port = childWithId (*unit, "Connection", "recordPort"))
        {
            track.recordInput = port->getStringAttribute ("friendlyName");

            if (const auto* data = childWithId (*port, "Attributes", "data"))
            {
                track.armed = data->getStringAttribute ("recordArmed") == "1";
                track.inputMonitoring = data->getStringAttribute ("monitorActive") == "1";
            }
        }
    }

    readStudioChannelMix (*this, channel, track);
}

void readStudioChannelMix (StudioSongState& state, const juce::XmlElement& channel, TrackChain& track)
{
    // An absent attribute leaves the track's own default. Without these tests a missing pan would
    // read as 0 and come out as -1.0, hard left.
    if (channel.hasAttribute ("gain"))
        track.volumeDb = gainToDecibels (songNumber (channel.getStringAttribute ("gain")));

    // The song counts from 0 to 1 with 0.5 as the centre: 0.25 gives -0.5, and 1.2 would give 1.4
    // but is held at 1.0.
    if (channel.hasAttribute ("pan"))
        track.pan = juce::jlimit (-1.0, 1.0, (songNumber (channel.getStringAttribute ("pan")) - 0.5) * 2.0);

    if (channel.hasAttribute ("mute"))
        track.muted = channel.getStringAttribute ("mute") == "1";

    state.outputDestinations[track.index] = outputDestinationOf (childWithId (channel, "Connection", "destination"));

    const auto* sends = childWithId (channel, "Attributes", "Sends");

    if (sends == nullptr)
        return;

    for (const auto* element : sends->getChildIterator())
    {
        // Elements with an "x:id" of their own are passed over; the sends are those without one.
        if (element->isTextElement() || element->hasAttribute ("x:id"))
            continue;

        StudioPendingSend pending;
        pending.source = track.index;
        pending.destination = outputDestinationOf (childWithId (*element, "Connection", "destination"));
        // A send without a written level counts as unity gain, not as silence.
        pending.send.levelDb =
            gainToDecibels (element->hasAttribute ("level") ? songNumber (element->getStringAttribute ("level")) : 1.0);
        pending.send.preFader = element->getStringAttribute ("prefader") == "1";
        pending.send.isOn = element->getStringAttribute ("bypass") != "1";

        // An empty destination is dropped here, or it could later match a channel whose own uid is
        // empty.
        if (pending.destination.isNotEmpty())
            state.pendingSends.push_back (std::move (pending));
    }
}

juce::String outputDestinationOf (const juce::XmlElement* connection)
{
    if (connection == nullptr)
        return {};

    // "{A1}/Input" gives "{A1}", while "{A1}/Output" gives empty text. The braces stay, so the
    // result compares directly with the channels' uids.
    const auto objectId = connection->getStringAttribute ("objectID");
    return objectId.contains ("}/Input") ? objectId.upToFirstOccurrenceOf ("/", false, false) : juce::String();
}

} // namespace quorlin::tolven
