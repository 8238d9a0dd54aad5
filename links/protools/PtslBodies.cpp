/*
 * Builds the JSON bodies of the requests and picks values out of the JSON answers. Bodies grow
 * through one chained builder and leave as compact text. The readers parse the whole answer, reach
 * into it with member and convert what they find, so an absent member comes back void and turns
 * into a default. Names and numbers of events, track types and states meet in fixed tables, which
 * are filled on first use and not changed afterwards. Nothing else is kept between calls.
 */
#include "links/protools/PtslBodies.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/platform/DrivePathMap.h"

namespace quorlin::tolven::ptsl
{
namespace
{
    constexpr int bodyDecimalPlaces = 15;

    // A chained builder for one JSON object. Properties come out in the order of the with calls,
    // and that gives each body its fixed member order. Using the same name twice replaces the
    // first value.
    struct Members
    {
        juce::DynamicObject::Ptr object = new juce::DynamicObject();

        Members& with (const char* name, const juce::var& value)
        {
            object->setProperty (name, value);
            return *this;
        }

        // Hands out a reference to the same counted object, not a copy, so the result stays valid
        // after a temporary Members has gone.
        juce::var value() const { return juce::var (object.get()); }
        juce::String text() const { return JsonWriter::compact (value(), bodyDecimalPlaces); }
    };

    // Serves both directions: readEvent looks up the number of a name, eventName the name of a
    // number. A new event needs a row here and an EventId with the same number.
    const NameTable& eventNames()
    {
        static const NameTable table{
            {"EId_SessionOpened", 1},         {"EId_SessionCreated", 2},
            {"EId_SessionClosed", 3},         {"EId_TrackRecordEnabledStateChanged", 4},
            {"EId_MenuItemSelected", 5},      {"EId_TrackInputMonitorStateChanged", 6},
            {"EId_TrackSoloStateChanged", 7}, {"EId_TrackMuteStateChanged", 8},
        };
        return table;
    }

    // Each type is listed under three spellings that share one number. The numbers are those of
    // the answers, not the kinds of ProToolsTrack: 11 and 12 still have to pass through kindOf.
    const NameTable& trackTypes()
    {
        static const NameTable table{
            {"Midi", 1},        {"TT_Midi", 1},        {"TType_Midi", 1},
            {"AudioTrack", 2},  {"TT_Audio", 2},       {"TType_Audio", 2},
            {"Aux", 3},         {"TT_Aux", 3},         {"TType_Aux", 3},
            {"VideoTrack", 4},  {"TT_Video", 4},       {"TType_Video", 4},
            {"Vca", 5},         {"TT_Vca", 5},         {"TType_Vca", 5},
            {"Instrument", 11}, {"TT_Instrument", 11}, {"TType_Instrument", 11},
            {"Master", 12},     {"TT_Master", 12},     {"TType_Master", 12},
        };
        return table;
    }

    // The order of the numbers matters: attributeOn takes 2 and above as on, so unknown (0) and
    // none (1) must stay below that.
    const NameTable& attributeStates()
    {
        static const NameTable table{
            {"TAState_Unknown", 0},
            {"None", 1},
            {"TAState_None", 1},
            {"SetExplicitly", 2},
            {"TAState_SetExplicitly", 2},
            {"SetImplicitly", 3},
            {"TAState_SetImplicitly", 3},
            {"SetExplicitlyAndImplicitly", 4},
            {"TAState_SetExplicitlyAndImplicitly", 4},
        };
        return table;
    }

    // Maps a type, sent as a name or a number, to a ProToolsTrack kind. "TT_Aux" gives 3 and stays
    // 3, "TT_Master" gives 12 and becomes 7.
    juce::int32 kindOf (const juce::var& type)
    {
        const int value = enumValue (type, trackTypes(), -1);

        // Only 0 to 5 mean the same on both sides. A type sent as the number 6 must not pass
        // through, since 6 is the instrument kind here; it ends as 8.
        if (value >= 0 && value <= 5)
            return value;
        if (value == 11)
            return ProToolsTrack::instrumentKind;
        if (value == 12)
            return 7;

        // No type at all is kind 0; a type that is there but not known is 8.
        return type.isVoid() ? 0 : 8;
    }

    // Fills one track from one list element. An element that isn't an object gives void for each
    // member, so name and id stay empty and readTrackList drops the track.
    ProToolsTrack trackOf (const juce::var& element)
    {
        ProToolsTrack track;
        track.name = textOf (member (element, "name"));
        track.id = textOf (member (element, "id"));
        const auto index = member (element, "index");
        track.index = intOfNumber (index, -1);
        track.kind = kindOf (member (element, "type"));

        const auto format = member (element, "format");
        track.format = textOf (format);
        // The format may come as the number 2 or as either name; a missing or different one gives
        // mono. The text above is kept as sent, so a numeric format is stored as "2".
        track.stereo = enumValue (format, {{"TF_Stereo", 2}, {"TFormat_Stereo", 2}}, 0) == 2;

        const auto attributes = member (element, "track_attributes");
        // Without track_attributes all the lookups below give void, which reads as off. The first
        // three are read as plain flags, the other four may also be states such as
        // "TAState_SetImplicitly".
        track.armed = flagValue (member (attributes, "is_record_enabled"));
        track.muted = flagValue (member (attributes, "is_muted"));
        track.soloed = flagValue (member (attributes, "is_soloed"));
        track.inputMonitoringOn = attributeOn (member (attributes, "is_input_monitoring_on"));
        track.inactive = attributeOn (member (attributes, "is_inactive"));
        track.hidden = attributeOn (member (attributes, "is_hidden"));
        track.selected = attributeOn (member (attributes, "is_selected"));
        return track;
    }
} // namespace

juce::String registerConnectionBody (const juce::String& companyName, const juce::String& applicationName)
{
    return Members().with ("company_name", companyName).with ("application_name", applicationName).text();
}

// Asks for one page through a single filter that takes all tracks. The limit is sent twice, as
// page_limit and inside pagination_request, and both must carry the same number.
juce::String trackListBody (int offset, int limit)
{
    juce::Array<juce::var> filters;
    filters.add (Members().with ("filter", "TLFilter_All").with ("is_inverted", false).value());

    return Members()
        .with ("page_limit", limit)
        .with ("track_filter_list", filters)
        .with ("is_filter_list_additive", true)
        .with ("pagination_request", Members().with ("limit", limit).with ("offset", offset).value())
        .text();
}

// The body names neither the command nor the kind of state, so it fits the mute command as well as
// the input monitor one. Tracks are given by name only: for example
// {"track_names":["Kick"],"enabled":true}.
juce::String trackStateBody (const juce::StringArray& trackNames, bool enabled)
{
    juce::Array<juce::var> names;
    for (const auto& name : trackNames)
        names.add (name);

    return Members().with ("track_names", names).with ("enabled", enabled).text();
}

// The string output type brings the export back inside the answer, where readSessionText finds it
// under session_info. Only the plugin list and the track EDLs are asked for.
juce::String sessionTextBody()
{
    return Members()
        .with ("include_file_list", false)
        .with ("include_clip_list", false)
        .with ("include_markers", false)
        .with ("include_plugin_list", true)
        .with ("include_track_edls", true)
        .with ("show_sub_frames", false)
        .with ("include_user_timestamps", false)
        .with ("track_list_type", "TListType_AllTracks")
        .with ("fade_handling_type", "FHType_DontShowCrossfades")
        .with ("track_offset_options", "TOOptions_Samples")
        .with ("text_as_file_format", "TFFormat_UTF8")
        .with ("output_type", "ESIOType_String")
        .text();
}

// One list entry is made for each pair, in the order given and with duplicates kept.
juce::String subscribeBody (const std::vector<std::pair<EventId, juce::String>>& events)
{
    juce::Array<juce::var> list;

    for (const auto& [id, trackId] : events)
    {
        Members entry;
        entry.with ("event_id", eventName (id));

        // The event data is JSON written as text inside the JSON, so it needs text() and not
        // value(); readEvent undoes this with a second parse. An empty track id leaves the member
        // out.
        if (trackId.isNotEmpty())
            entry.with ("event_data_json", Members().with ("track_id", trackId).text());

        list.add (entry.value());
    }

    return Members().with ("events", list).text();
}

// A blank answer, or an object without the member, means not ready. No value is kept for an answer
// that isn't a JSON object, so a caller can tell the two apart.
std::optional<bool> readHostReady (const juce::String& answer)
{
    if (answer.trim().isEmpty())
        return false;

    const auto parsed = parseAnswer (answer);

    if (parsed.getDynamicObject() == nullptr)
        return std::nullopt;

    const auto ready = member (parsed, "is_host_ready");
    return ready.isVoid() ? false : flagValue (ready);
}

juce::String readSessionId (const juce::String& answer)
{
    return textOf (member (parseAnswer (answer), "session_id")).trim();
}

// The path sits one level down, as {"session_path":{"path":"..."}}. If session_path is plain text,
// the inner lookup finds nothing and the result is empty.
juce::String readSessionPath (const juce::String& answer)
{
    return textOf (member (member (parseAnswer (answer), "session_path"), "path")).trim();
}

juce::File sessionFileOf (const juce::String& path)
{
    const auto text = path.trim();

    if (text.isEmpty())
        return {};

    // The drive test has to come before the search for colons, since "C:/Song.ptx" has one too.
    // The length is checked first because the third character is read. "C:Song.ptx" is no drive
    // path and is split as volume "C".
    const bool drivePath = text.length() >= 3 && text[1] == ':' && (text[2] == '/' || text[2] == '\\');

    if (drivePath || text.startsWithChar ('/') || !text.containsChar (':') || text.containsChar ('/'))
        return platform::fileOfWindowsPath (text);

    // Blank pieces go; the others keep their blanks, which folder names may have.
    juce::StringArray pieces;
    pieces.addTokens (text, ":", {});
    pieces.removeEmptyStrings (true);

    // A volume alone, such as "Disk:", names no file. The check also guarantees that a piece is
    // left after the volume is removed.
    if (pieces.size() < 2)
        return {};

    const auto volume = pieces[0];
    pieces.remove (0);
    const auto relative = pieces.joinIntoString ("/");

    // pieces[0] is now the first folder below the volume. "Macintosh HD:Users:Shared:Song.ptx"
    // gives "/Users/Shared/Song.ptx" when "/Users" exists. "Disk:Song.ptx" gives
    // "/Volumes/Disk/Song.ptx", unless "/Song.ptx" is a folder.
    if (juce::File ("/" + pieces[0]).isDirectory())
        return juce::File ("/" + relative);

    return juce::File ("/Volumes/" + volume + "/" + relative);
}

// Unlike the id and the path, the text isn't trimmed: blank lines at its ends are passed on.
juce::String readSessionText (const juce::String& answer)
{
    return textOf (member (parseAnswer (answer), "session_info"));
}

std::optional<ProToolsTrackList> readTrackList (const juce::String& answer, juce::String* error)
{
    const auto parsed = parseAnswer (answer);

    if (parsed.getDynamicObject() == nullptr)
    {
        if (error != nullptr)
            *error = "GetTrackList's answer isn't JSON";
        return std::nullopt;
    }

    ProToolsTrackList list;
    const auto tracks = member (parsed, "track_list");

    // An absent list is accepted as an empty page; only a member of another type is an error.
    if (!tracks.isVoid() && !tracks.isArray())
    {
        if (error != nullptr)
            *error = "GetTrackList's answer has no track list";
        return std::nullopt;
    }

    if (tracks.isArray())
    {
        for (const auto& element : *tracks.getArray())
        {
            auto track = trackOf (element);

            // Entries with neither name nor id are left out, so the result can be shorter than the
            // list in the answer.
            if (track.name.isNotEmpty() || track.id.isNotEmpty())
                list.tracks.push_back (std::move (track));
        }
    }

    const auto pagination = member (parsed, "pagination_response");

    // Without pagination the total stays -1. A pagination block falls back to 0 instead, so the
    // two cases stay apart.
    if (!pagination.isVoid())
    {
        const auto total = member (pagination, "total");
        list.total = intOfNumber (total, 0);
    }

    return list;
}

bool attributeOn (const juce::var& value)
{
    if (value.isBool())
        return (bool)value;

    // States 2, 3 and 4 count as on. "None" is 1 and gives false, and so does a name outside the
    // table, through the fallback 0.
    return enumValue (value, attributeStates(), 0) >= 2;
}

// No value means that the answer holds no event object. An event with an unlisted name is still
// returned, with id unknown and its data.
std::optional<Event> readEvent (const juce::String& answer)
{
    const auto event = member (parseAnswer (answer), "event");

    if (event.getDynamicObject() == nullptr)
        return std::nullopt;

    Event result;
    // A number is cast without a table check, so an id may lie outside the named EventId values;
    // eventName then answers "EId_Unknown".
    result.id = (EventId)enumValue (member (event, "event_id"), eventNames(), 0);
    // The data is itself JSON in text form, hence the second parse. Without data this is void and
    // the track id below stays empty.
    result.data = parseAnswer (textOf (member (event, "event_data_json")));
    result.trackId = textOf (member (result.data, "track_id"));
    return result;
}

// The result points to a string literal: it is never null and must not be freed.
const char* eventName (EventId id)
{
    for (const auto& [name, number] : eventNames())
        if (number == (int)id)
            return name;

    return "EId_Unknown";
}

} // namespace quorlin::tolven::ptsl
