/*
 * Turns the JSON messages of the DAW scripts into the program's own structs, and builds the track
 * object that goes into messages the other way. Each message reader checks the "event" or "cmd"
 * name first and gives back an empty or not valid result when it isn't its kind. The fields then
 * go through small lenient helpers, so a missing key or a wrong type costs one field its value and
 * not the whole message. Lists of devices, sends and parameters come as positional rows, and rows
 * that are too short are dropped. Nothing is kept between calls.
 */
#include "links/scripts/ScriptMessages.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"

#include <cmath>
#include <limits>

namespace quorlin::tolven
{
namespace
{
    // The reference points into the object itself, or to a shared void value when the key is
    // missing or the var is no object. It must not outlive the object. Since anything but an
    // object gives void, lookups can be nested without checks in between.
    const juce::var& member (const juce::var& object, const char* key)
    {
        static const juce::var none;

        if (auto* o = object.getDynamicObject())
            if (auto* value = o->getProperties().getVarPointer (juce::Identifier (key)))
                return *value;

        return none;
    }

    // Tells a key that is there with a void value from a missing key; member() gives void for
    // both.
    bool has (const juce::var& object, const char* key)
    {
        auto* o = object.getDynamicObject();
        return o != nullptr && o->hasProperty (juce::Identifier (key));
    }

    // Stricter than doubleOf: a boolean or a text such as "5" is not a number here.
    bool isNumber (const juce::var& value)
    {
        return value.isInt() || value.isInt64() || value.isDouble();
    }

    // The JSON way: a text reads as its number; anything without a number as fallback.
    double doubleOf (const juce::var& value, double fallback)
    {
        if (value.isVoid() || value.isUndefined())
            return fallback;

        if (value.isString())
            return leadingNumber (value.toString());

        if (isNumber (value) || value.isBool())
            return static_cast<double> (value);

        return fallback;
    }

    // A whole number outside int's range reads as the fallback: converting it would be undefined.
    int intOf (const juce::var& value, int fallback)
    {
        if (value.isInt())
            return static_cast<int> (value);

        if (value.isBool())
            return static_cast<bool> (value) ? 1 : 0;

        if (!isNumber (value) && !value.isString())
            return fallback;

        // A 64-bit value goes through double so that the range check below covers it too:
        // 3000000000 is above 2147483647 and reads as the fallback.
        const double d = value.isInt64() ? (double)static_cast<juce::int64> (value) : doubleOf (value, fallback);

        // Both ends of int are exact as doubles, so the smallest and the largest int still pass.
        // NaN would slip through the two comparisons, hence the isfinite.
        if (!std::isfinite (d) || d < (double)std::numeric_limits<int>::min() ||
            d > (double)std::numeric_limits<int>::max())
            return fallback;

        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return (int)d;
    }

    double doubleAt (const juce::var& object, const char* key, double fallback = 0.0)
    {
        return doubleOf (member (object, key), fallback);
    }

    int intAt (const juce::var& object, const char* key, int fallback = 0)
    {
        return intOf (member (object, key), fallback);
    }

    // Uses juce::var's own conversion: a missing key is false, a number is true unless it is 0,
    // and a text is true for "true", "yes" or a nonzero whole number.
    bool flagAt (const juce::var& object, const char* key)
    {
        return static_cast<bool> (member (object, key));
    }

    juce::String textAt (const juce::var& object, const char* key)
    {
        const auto& value = member (object, key);
        // An undefined var would otherwise turn into the text "undefined". Numbers become their
        // text, so an id sent as 12 reads as "12".
        return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
    }

    // Null when the key is missing or holds something else; an empty array is not null. Callers
    // rely on this to tell an empty list from one that wasn't sent.
    const juce::Array<juce::var>* listAt (const juce::var& object, const char* key)
    {
        return member (object, key).getArray();
    }

    // A positional item, or void when the array is too short.
    const juce::var& item (const juce::Array<juce::var>& array, int i)
    {
        static const juce::var none;
        // Only the upper end is checked, so i must not be negative; the callers pass constants.
        return i < array.size() ? array.getReference (i) : none;
    }

    // Unlike doubleAt, this converts nothing: a text or a boolean gives 0.0.
    double numberOf (const juce::var& object, const char* key)
    {
        const auto& value = member (object, key);
        return isNumber (value) ? static_cast<double> (value) : 0.0;
    }

    // A number taken only when it is one, finite and inside [low, high) (or (low, high)).
    double boundedNumber (const juce::var& object, const char* key, double fallback, double low, bool lowIncluded,
                          double high)
    {
        const auto& value = member (object, key);

        if (!isNumber (value))
            return fallback;

        const double d = static_cast<double> (value);

        // With the range 0 to 100000 and low included, a delay of 0 passes and 100000 doesn't.
        // With low excluded, as for the tempo, 0 gives the fallback too.
        if (!std::isfinite (d) || d >= high || (lowIncluded ? d < low : d <= low))
            return fallback;

        return d;
    }

    bool isEvent (const juce::var& message, const char* name)
    {
        return message.isObject() && textAt (message, "event") == name;
    }

    // Says only that this is the answer to the command; whether the command worked is in "ok",
    // which the callers read themselves.
    bool isAnswerTo (const juce::var& message, const char* name)
    {
        return message.isObject() && textAt (message, "cmd") == name;
    }

    // Each item of the list that is itself an array of at least minItems items, in order.
    template <typename Take>
    void forEachRow (const juce::var& list, int minItems, Take&& take)
    {
        // Rows that don't fit are skipped silently, so a position in the result need not be the
        // position in the list. take may read past minItems, because item() gives void beyond the
        // end.
        if (auto* entries = list.getArray())
            for (auto& entry : *entries)
                if (auto* items = entry.getArray(); items != nullptr && items->size() >= minItems)
                    take (*items);
    }

    std::vector<LiveDevice> readDevices (const juce::var& list)
    {
        std::vector<LiveDevice> devices;

        forEachRow (list, 4,
                    [&] (const juce::Array<juce::var>& items)
                    {
                        LiveDevice device;
                        device.name = item (items, 0).toString();
                        device.className = item (items, 1).toString();
                        device.on = static_cast<bool> (item (items, 2));
                        device.depth = intOf (item (items, 3), 0);
                        devices.push_back (std::move (device));
                    });

        return devices;
    }

    void readVolume (const juce::var& object, bool& known, double& volume, juce::String& text, double& pan)
    {
        // "vol" decides for the whole group: without it the pan and the volume text aren't read
        // either, and the caller's fields stay as they were.
        if (!has (object, "vol"))
            return;

        known = true;
        // The key is known to be there, so 0.85 stands in only for a value that can't be read as a
        // number, such as a null.
        volume = doubleAt (object, "vol", 0.85);
        text = textAt (object, "vol_db");
        pan = doubleAt (object, "pan", 0.0);
    }

    // Builds one track of a state message. The Told flags keep "the script sent an empty list"
    // apart from "the script sent no list": "devices": [] sets devicesTold and leaves devices
    // empty, while a missing key leaves devicesTold untouched.
    LiveTrack readTrack (const juce::var& object)
    {
        LiveTrack track;
        track.index = intAt (object, "index", -1);
        track.name = textAt (object, "name");
        track.id = textAt (object, "id");
        track.armed = flagAt (object, "armed");
        track.inputType = textAt (object, "in_type");
        track.inputCategory = textAt (object, "in_cat");
        track.inputChannel = textAt (object, "in_ch");
        track.stereo = flagAt (object, "stereo");
        track.monitor = textAt (object, "monitor");
        track.selected = flagAt (object, "selected");
        track.muted = flagAt (object, "mute");
        track.solo = flagAt (object, "solo");
        track.midiTrack = textAt (object, "kind") == "midi";
        readVolume (object, track.volumeKnown, track.volume, track.volumeText, track.pan);
        track.devicesCut = flagAt (object, "devices_cut");

        const double delay = boundedNumber (object, "delay_ms", -1.0, 0.0, true, 100000.0);
        // -1 means no usable delay. The bounds above keep the cast within int: 12.9 gives 12 and 0
        // stays 0, while a missing, negative or too large value gives -1.
        track.delayMs = delay < 0.0 ? -1 : (int)delay;

        if (listAt (object, "devices") != nullptr)
        {
            track.devicesTold = true;
            track.devices = readDevices (member (object, "devices"));
        }

        if (listAt (object, "inserts") != nullptr)
        {
            track.insertsTold = true;
            track.insertsFromSelected = textAt (object, "inserts_from") == "selected";

            // Four items are enough although five are read: without the fifth, item() gives void
            // and flagB becomes false.
            forEachRow (member (object, "inserts"), 4,
                        [&] (const juce::Array<juce::var>& items)
                        {
                            LiveInsert insert;
                            insert.number = intOf (item (items, 0), 0);
                            insert.name = item (items, 1).toString();
                            insert.text = item (items, 2).toString();
                            insert.flagA = static_cast<bool> (item (items, 3));
                            insert.flagB = static_cast<bool> (item (items, 4));
                            track.inserts.push_back (std::move (insert));
                        });
        }

        if (listAt (object, "sends") != nullptr)
        {
            track.sendsTold = true;

            // The first four items must be there; the fifth and sixth are optional flags.
            forEachRow (member (object, "sends"), 4,
                        [&] (const juce::Array<juce::var>& items)
                        {
                            LiveSend send;
                            send.returnIndex = intOf (item (items, 0), -1);
                            send.returnName = item (items, 1).toString();
                            send.amount = doubleOf (item (items, 2), 0.0);
                            send.amountText = item (items, 3).toString();

                            // Taken only when it is a real boolean, so a 0 or 1 doesn't count.
                            // flagAGiven lets the reader of the struct tell a sent false from a
                            // flag that wasn't sent.
                            if (item (items, 4).isBool())
                            {
                                send.flagA = static_cast<bool> (item (items, 4));
                                send.flagAGiven = true;
                            }

                            // flagB has no such mark: when it isn't sent it keeps the struct's
                            // default.
                            if (item (items, 5).isBool())
                                send.flagB = static_cast<bool> (item (items, 5));

                            track.sends.push_back (std::move (send));
                        });
        }

        return track;
    }

    LiveReturn readReturn (const juce::var& object)
    {
        LiveReturn entry;
        // -1 marks a return without a readable index; readArmReport drops those.
        entry.index = intAt (object, "index", -1);
        entry.id = textAt (object, "id");
        entry.name = textAt (object, "name");
        entry.muted = flagAt (object, "mute");
        entry.sendsOn = flagAt (object, "sends_on");

        // Only a real boolean counts, and preGiven tells a sent false from a missing value.
        if (member (object, "pre").isBool())
        {
            entry.pre = flagAt (object, "pre");
            entry.preGiven = true;
        }

        readVolume (object, entry.volumeKnown, entry.volume, entry.volumeText, entry.pan);
        entry.devicesCut = flagAt (object, "devices_cut");

        if (listAt (object, "devices") != nullptr)
        {
            entry.devicesTold = true;
            entry.devices = readDevices (member (object, "devices"));
        }

        return entry;
    }

    LiveHeldTrack readHeldTrack (const juce::var& object)
    {
        LiveHeldTrack held;
        // A held track whose index stays -1 is matched by its name alone in isHeldTrack.
        held.index = intAt (object, "index", -1);
        held.name = textAt (object, "name");
        held.former = textAt (object, "was");
        held.compare = flagAt (object, "compare");
        return held;
    }

    // Fills change and returns true only for an object with "vol"; on false the caller must drop
    // change, which is still untouched then.
    bool readMixTrack (const juce::var& object, bool isReturn, LiveMixChange& change)
    {
        if (!object.isObject() || !has (object, "vol"))
            return false;

        change.id = textAt (object, "id");
        change.index = intAt (object, "index", -1);
        change.volume = doubleAt (object, "vol", 0.85);
        change.volumeText = textAt (object, "vol_db");
        change.pan = doubleAt (object, "pan", 0.0);
        change.isReturn = isReturn;

        // Sends are read for tracks only; a return's own sends are ignored here. sendsGiven is set
        // for an empty list too.
        if (!isReturn && listAt (object, "sends") != nullptr)
        {
            change.sendsGiven = true;

            // These rows have no return name, unlike those of a state message, so the amount is
            // item 1 and its text item 2, not 2 and 3.
            forEachRow (member (object, "sends"), 3,
                        [&] (const juce::Array<juce::var>& items)
                        {
                            LiveSend send;
                            send.returnIndex = intOf (item (items, 0), -1);
                            send.amount = doubleOf (item (items, 1), 0.0);
                            send.amountText = item (items, 2).toString();
                            change.sends.push_back (std::move (send));
                        });
        }

        return true;
    }

    std::vector<LiveParamRow> readParamRows (const juce::var& list)
    {
        std::vector<LiveParamRow> rows;

        forEachRow (list, 4,
                    [&] (const juce::Array<juce::var>& items)
                    {
                        LiveParamRow row;
                        row.name = item (items, 0).toString();
                        row.value = doubleOf (item (items, 1), 0.0);
                        row.min = doubleOf (item (items, 2), 0.0);
                        // A void slot gives value 0, min 0 or max 1, so a row that carries only
                        // its name and voids gets the range 0 to 1.
                        row.max = doubleOf (item (items, 3), 1.0);
                        row.text = item (items, 4).isVoid() ? juce::String() : item (items, 4).toString();
                        row.originalName = item (items, 5).isVoid() ? juce::String() : item (items, 5).toString();

                        // A row without a name is dropped, so there can be fewer rows than the
                        // list has items.
                        if (row.name.isNotEmpty())
                            rows.push_back (std::move (row));
                    });

        return rows;
    }

    // Reads rows of a parameter id and a value from 0 to 1. Min, max and text aren't sent in this
    // form and keep the struct's defaults.
    std::vector<LiveParamRow> readVst3Rows (const juce::var& list)
    {
        std::vector<LiveParamRow> rows;

        forEachRow (list, 2,
                    [&] (const juce::Array<juce::var>& items)
                    {
                        // Checked before the conversion, which would otherwise turn a text or a
                        // boolean into an id or a value.
                        if (!isNumber (item (items, 0)) || !isNumber (item (items, 1)))
                            return;

                        const double id = static_cast<double> (item (items, 0));
                        const double value = static_cast<double> (item (items, 1));

                        // Written as "not inside" so that NaN is refused as well. The id must be
                        // whole and fit 32 bits, which keeps the cast below defined: 3.5, -1 and
                        // 4294967296 are all dropped.
                        if (!(id >= 0.0 && id <= 4294967295.0 && id == std::floor (id)) ||
                            !(value >= 0.0 && value <= 1.0))
                            return;

                        LiveParamRow row;
                        row.paramId = (uint32_t)id;
                        row.hasParamId = true;
                        // Such a row comes without a name, so one is made from the id: 42 becomes
                        // "PID 42". With that, rows of both forms have a name.
                        row.name = "PID " + juce::String (row.paramId);
                        row.value = value;
                        rows.push_back (std::move (row));
                    });

        return rows;
    }

    // Keeps what rows already holds in front and adds the others behind it in their order, moving
    // them out of the by-value list.
    void appendRows (std::vector<LiveParamRow>& rows, std::vector<LiveParamRow> more)
    {
        for (auto& row : more)
            rows.push_back (std::move (row));
    }

    // Appends to changes and clears nothing, so the tracks and the returns of one message can go
    // into the same list, told apart by isReturn. A list that is missing or no array adds nothing.
    void readDeviceParams (const juce::var& list, bool isReturn, std::vector<LiveParamChange>& changes)
    {
        auto* entries = list.getArray();

        if (entries == nullptr)
            return;

        for (auto& entry : *entries)
        {
            auto* devices = entry.isObject() ? listAt (entry, "devices") : nullptr;

            if (devices == nullptr)
                continue;

            LiveParamChange change;
            change.id = textAt (entry, "id");
            change.index = intAt (entry, "index", -1);
            change.isReturn = isReturn;

            for (auto& d : *devices)
            {
                LiveParamDevice device;
                device.name = textAt (d, "name");
                device.nth = intAt (d, "nth", 0);
                device.rows = readParamRows (member (d, "params"));
                // Rows of both forms end up in one list, the named ones first.
                appendRows (device.rows, readVst3Rows (member (d, "vst3")));
                device.vst3Class = textAt (d, "class");
                device.first = flagAt (d, "first");
                // A negative count becomes 0.
                device.count = juce::jmax (0, intAt (d, "count", 0));

                // A device needs a name and at least one row that survived the checks above.
                if (device.name.isNotEmpty() && !device.rows.empty())
                    change.devices.push_back (std::move (device));
            }

            // A track whose devices were all dropped is left out too, so each change handed on has
            // something to apply.
            if (!change.devices.empty())
                changes.push_back (std::move (change));
        }
    }
} // namespace

// The take readers keep this text in their message field, so a change to how it is written also
// changes what they hand on.
juce::String messageText (const juce::var& message)
{
    return JsonWriter::compact (message, messageDecimalPlaces);
}

juce::var trackReferenceObject (const LinkTrack& track, bool withReturn)
{
    // The object is reference counted and has no owner until the var in the return statement takes
    // it, so don't leave the function in between.
    auto* object = new juce::DynamicObject();
    object->setProperty ("index", track.index);
    object->setProperty ("name", track.name);

    // An empty id is left out instead of being sent as an empty text.
    if (track.id.isNotEmpty())
        object->setProperty ("id", track.id);

    // The key is written only for a return, never as false.
    if (withReturn && track.isReturn)
        object->setProperty ("return", true);

    return juce::var (object);
}

// Reads the full state of the tracks. A message that isn't a state gives the default report with
// valid unset; once valid is set, unreadable fields fall back one by one and don't undo it.
LiveArmReport readArmReport (const juce::var& message)
{
    LiveArmReport report;

    // A state comes as an event of its own or inside the answer to a hello, and then only when
    // that answer says ok.
    const bool isState =
        isEvent (message, "tolven_tracks") || (isAnswerTo (message, "tolven_hello") && flagAt (message, "ok"));

    // The tracks may be an empty list but must be a list; for the serial it is enough that the key
    // is there.
    if (!isState || listAt (message, "tracks") == nullptr || !has (message, "serial"))
        return report;

    report.valid = 1;
    report.serial = intAt (message, "serial", 0);
    report.project = textAt (message, "set");
    report.audioTrackCount = intAt (message, "audio_tracks", 0);
    report.armedCount = intAt (message, "armed_count", 0);

    // A track without a readable index stays in the report with index -1, unlike a return.
    for (auto& entry : *listAt (message, "tracks"))
        if (entry.isObject())
            report.tracks.push_back (readTrack (entry));

    if (auto* returns = listAt (message, "returns"))
    {
        for (auto& entry : *returns)
        {
            if (!entry.isObject())
                continue;

            auto r = readReturn (entry);

            if (r.index >= 0)
                report.returns.push_back (std::move (r));
        }
    }

    // "held" may be a list or a single object; both end up in heldTracks. When the key is missing,
    // neither branch runs.
    const auto& held = member (message, "held");

    if (auto* list = held.getArray())
    {
        for (auto& entry : *list)
            if (entry.isObject())
                report.heldTracks.push_back (readHeldTrack (entry));
    }
    else if (held.isObject())
    {
        report.heldTracks.push_back (readHeldTrack (held));
    }

    // The single held fields repeat the first entry of the list, so this must run after the list
    // is filled.
    if (!report.heldTracks.empty())
    {
        report.held = true;
        report.heldIndex = report.heldTracks.front().index;
        report.heldName = report.heldTracks.front().name;
        report.heldFormer = report.heldTracks.front().former;
    }

    report.scriptVersion = textAt (message, "version");
    report.selectedIndex = intAt (message, "selected", -1);
    report.cut = flagAt (message, "cut");
    report.compare = flagAt (message, "compare");
    // -1 means the script didn't tell the count, which 0 would hide.
    report.mainTrackCount = intAt (message, "main_tracks", -1);
    // Kept with its fraction, while a track's own delay is cut to whole milliseconds. -1 again
    // means no usable value.
    report.delayMs = boundedNumber (message, "set_delay_ms", -1.0, 0.0, true, 100000.0);
    report.tempo = boundedNumber (message, "tempo", 0.0, 0.0, false, 10000.0);

    const auto& mainOut = member (message, "main_out");

    if (mainOut.isObject())
    {
        report.mainOutputType = textAt (mainOut, "type");
        report.mainOutputChannel = textAt (mainOut, "ch");
    }

    if (auto* gone = listAt (message, "gone"))
        for (auto& name : *gone)
            report.goneNames.add (name.toString());

    return report;
}

std::vector<LiveMixChange> readMixChanges (const juce::var& message)
{
    std::vector<LiveMixChange> changes;
    // The tracks list must be there, even if empty, for the returns below to be read.
    auto* tracks = isEvent (message, "tolven_mix") ? listAt (message, "tracks") : nullptr;

    if (tracks == nullptr)
        return changes;

    // Each entry gets a fresh change, so nothing of a refused or moved one carries over to the
    // next.
    for (auto& entry : *tracks)
        if (LiveMixChange change; readMixTrack (entry, false, change))
            changes.push_back (std::move (change));

    if (auto* returns = listAt (message, "returns"))
        for (auto& entry : *returns)
            if (LiveMixChange change; readMixTrack (entry, true, change))
                changes.push_back (std::move (change));

    return changes;
}

// Either list may be missing here: a message with only "returns" still gives its changes, after
// any from the tracks.
std::vector<LiveParamChange> readParamChanges (const juce::var& message)
{
    std::vector<LiveParamChange> changes;

    if (isEvent (message, "tolven_params"))
    {
        readDeviceParams (member (message, "tracks"), false, changes);
        readDeviceParams (member (message, "returns"), true, changes);
    }

    return changes;
}

LiveParamAnswer readParamAnswer (const juce::var& message)
{
    LiveParamAnswer answer;

    if (!isAnswerTo (message, "tolven_params"))
        return answer;

    // valid says that this is the answer, ok that the request worked: a refused request gives a
    // valid answer with ok false and its error.
    answer.valid = true;
    answer.ok = flagAt (message, "ok");
    answer.error = textAt (message, "error");
    answer.device = textAt (message, "device");
    answer.nth = intAt (message, "nth", 0);
    answer.from = intAt (message, "from", 0);
    answer.count = intAt (message, "count", 0);
    // -1 when the message names no next position.
    answer.next = intAt (message, "next", -1);

    const auto& track = member (message, "track");

    if (track.isObject())
    {
        answer.trackId = textAt (track, "id");
        answer.trackName = textAt (track, "name");
        answer.trackIndex = intAt (track, "index", -1);
        answer.trackIsReturn = flagAt (track, "return");
    }

    answer.rows = readParamRows (member (message, "params"));
    appendRows (answer.rows, readVst3Rows (member (message, "vst3")));
    answer.vst3Class = textAt (message, "class");
    // Any nonempty text sets this; the text itself isn't kept.
    answer.notFollowed = textAt (message, "not_followed").isNotEmpty();
    return answer;
}

LiveTake readTake (const juce::var& message)
{
    LiveTake take;

    // A take without its id is refused as a whole, before any field is filled.
    if (!isEvent (message, "tolven_take") || textAt (message, "take").isEmpty())
        return take;

    take.take = textAt (message, "take");

    const auto& track = member (message, "track");

    if (track.isObject())
    {
        take.trackIndex = intAt (track, "index", -1);
        take.trackId = textAt (track, "id");
        take.trackName = textAt (track, "name");
    }

    take.inSession = textAt (message, "kind") == "session";
    // The slot counts only for a session take; for another kind it is -1 even when the message
    // carries one.
    take.slot = take.inSession ? intAt (message, "slot", -1) : -1;
    take.name = textAt (message, "name");
    take.file = textAt (message, "file");
    take.fileTooLong = flagAt (message, "file_too_long");
    // These must be real numbers; a text such as "4" gives 0 and isn't converted.
    take.start = numberOf (message, "start");
    take.end = numberOf (message, "end");
    take.length = numberOf (message, "length");
    take.rate = numberOf (message, "rate");

    // Past int64's range the conversion would be undefined.
    const double samples = numberOf (message, "samples");
    // 9.0e18 lies just below int64's largest value, about 9.22e18. A count at or beyond it reads
    // as 0, and a fraction is cut off.
    take.samples = std::isfinite (samples) && std::abs (samples) < 9.0e18 ? (juce::int64)samples : 0;

    take.warping = flagAt (message, "warping");
    take.message = messageText (message);
    take.valid = true;
    return take;
}

// Reads the answers to both the swap and the restore command; isRestore tells which one it was.
LiveTakeAnswer readTakeAnswer (const juce::var& message)
{
    LiveTakeAnswer answer;
    const bool isRestore = isAnswerTo (message, "tolven_take_restore");

    if (!isRestore && !isAnswerTo (message, "tolven_take_swap"))
        return answer;

    answer.valid = true;
    answer.isRestore = isRestore;
    answer.ok = flagAt (message, "ok");
    answer.take = textAt (message, "take");
    answer.file = textAt (message, "file");
    answer.original = textAt (message, "original");
    answer.swapped = flagAt (message, "swapped");
    answer.error = textAt (message, "error");
    answer.text = textAt (message, "text");
    answer.id = has (message, "id") ? intAt (message, "id", -1) : -1;
    answer.message = messageText (message);

    if (auto* notKept = listAt (message, "not_kept"))
        for (auto& entry : *notKept)
            answer.notKept.add (entry.toString());

    // The script's own wording is replaced by a fixed word callers can compare with; the original
    // text remains in answer.message.
    if (answer.error.startsWith ("unknown cmd"))
        answer.error = "old_script";

    // Makes sure an answer that isn't ok has an error: ok false with no error text becomes
    // "failed".
    if (!answer.ok && answer.error.isEmpty())
        answer.error = "failed";

    return answer;
}

LiveTakeChange readTakeChange (const juce::var& message)
{
    LiveTakeChange change;

    if (!isEvent (message, "tolven_take_changed"))
        return change;

    change.take = textAt (message, "take");
    change.file = textAt (message, "file");
    change.fileTooLong = flagAt (message, "file_too_long");
    change.swapped = flagAt (message, "swapped");
    change.message = messageText (message);
    // Unlike in readTake, the other fields are filled even when the id is empty, so valid must be
    // checked first.
    change.valid = change.take.isNotEmpty();
    return change;
}

// True only when the script refuses the hello as a command it doesn't know; a hello that fails
// with another error gives false. A missing "ok" counts as not ok.
bool helloUnknownToScript (const juce::var& message)
{
    return isAnswerTo (message, "tolven_hello") && !flagAt (message, "ok") &&
           textAt (message, "error").startsWith ("unknown cmd");
}

bool isScriptDawId (const juce::String& dawId)
{
    // Exact, case-sensitive comparison: "Live" gives false.
    return dawId == "live" || dawId == "reaper" || dawId == "bitwig";
}

// Returns copies in the report's order, so the result may outlive the report.
std::vector<LiveTrack> armedTracks (const LiveArmReport& report)
{
    std::vector<LiveTrack> armed;

    for (auto& track : report.tracks)
        if (track.armed)
            armed.push_back (track);

    return armed;
}

// The pointer leads into report.tracks: it is good only while the report lives and its list isn't
// changed, so don't pass a temporary. Null when no track is selected.
const LiveTrack* firstSelectedTrack (const LiveArmReport& report)
{
    for (auto& track : report.tracks)
        if (track.selected)
            return &track;

    return nullptr;
}

bool isHeldTrack (const LiveArmReport& report, const juce::String& name, int index)
{
    for (auto& held : report.heldTracks)
        if (held.name == name && (index < 0 || held.index < 0 || held.index == index))
            return true;

    return false;
}

// Order counts: the same tracks in another order are a different list.
bool sameTrackLists (const std::vector<LinkTrack>& a, const std::vector<LinkTrack>& b)
{
    // Must come first, since the loop uses a's size to index b.
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].index != b[i].index || a[i].name != b[i].name || a[i].id != b[i].id || a[i].isReturn != b[i].isReturn)
            return false;

    return true;
}

} // namespace quorlin::tolven
