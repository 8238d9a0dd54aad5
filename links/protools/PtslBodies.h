#pragma once

#include "links/protools/PtslMessages.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** One track of Pro Tools' track list. kind: 0 none, 1 MIDI, 2 audio, 3 aux, 4 video, 5 VCA,
    6 instrument, 7 master, 8 other. */
struct ProToolsTrack
{
    juce::String name;
    juce::String id;
    juce::int32 index = -1;
    juce::int32 kind = 0;
    bool stereo = false;
    juce::String format;
    bool armed = false;
    bool inputMonitoringOn = false;
    bool muted = false;
    bool soloed = false;
    bool inactive = false;
    bool hidden = false;
    bool selected = false;

    static constexpr juce::int32 midiKind = 1;
    static constexpr juce::int32 audioKind = 2;
    static constexpr juce::int32 instrumentKind = 6;
};

/** A page of the track list; total is -1 when the answer has no pagination. */
struct ProToolsTrackList
{
    std::vector<ProToolsTrack> tracks;
    juce::int32 total = -1;
};

namespace ptsl
{

    /** The PTSL events by this system's numbers; 0 for a name outside the table. */
    enum class EventId : juce::int32
    {
        unknown = 0,
        sessionOpened = 1,
        sessionCreated = 2,
        sessionClosed = 3,
        trackRecordEnabledStateChanged = 4,
        menuItemSelected = 5,
        trackInputMonitorStateChanged = 6,
        trackSoloStateChanged = 7,
        trackMuteStateChanged = 8,
    };

    struct Event
    {
        EventId id = EventId::unknown;
        juce::String trackId;
        juce::var data;
    };

    /** The JSON bodies the link sends, each as one line with its members in a fixed order, and
        the readers of the answers. Pure functions: any thread (sessionFileOf asks the file system
        whether a folder exists). */
    juce::String registerConnectionBody (const juce::String& companyName, const juce::String& applicationName);
    juce::String trackListBody (int offset, int limit);
    juce::String trackStateBody (const juce::StringArray& trackNames, bool enabled);
    juce::String sessionTextBody();
    juce::String subscribeBody (const std::vector<std::pair<EventId, juce::String>>& events);

    std::optional<bool> readHostReady (const juce::String& answer);
    juce::String readSessionId (const juce::String& answer);
    juce::String readSessionPath (const juce::String& answer);

    /** The file behind the path Pro Tools reports: a Windows path through the drive map, a POSIX
        path as it is, a volume path (Volume:Folder:File) under "/" or "/Volumes"; an empty file
        when none can be made. */
    juce::File sessionFileOf (const juce::String& path);

    juce::String readSessionText (const juce::String& answer);

    /** A page of tracks; no value with *error set when the answer isn't JSON or its track list
        isn't a list. */
    std::optional<ProToolsTrackList> readTrackList (const juce::String& answer, juce::String* error);

    /** A track attribute: a boolean, or a state set explicitly, implicitly or both. */
    bool attributeOn (const juce::var& value);

    std::optional<Event> readEvent (const juce::String& answer);
    const char* eventName (EventId id);

} // namespace ptsl
} // namespace quorlin::tolven
