/*
 * Turns the FL Studio script's JSON messages into the link's state and builds the messages sent
 * back. readFlMessage is the way in: it drops what is meant for another run, notes the sign of
 * life, and hands the rest to a reader by kind. The property helpers give a fallback for a missing
 * or unfit value, so a malformed message can't stop the reading. A hello should come before the
 * track lists, because its version decides how their slot flags are read. The serials kept from
 * the messages go back out in flHelloMessage.
 */
#include "links/scripts/FlScriptMessages.h"

#include "app/base/JsonParser.h"
#include "follow/LinkHelpers.h"

#include <limits>

namespace quorlin::tolven
{
namespace
{
    bool isWholeNumber (const juce::var& value) { return value.isInt() || value.isInt64(); }

    // Gives a void value when the key holds no array, and getArray() on that is null, so the
    // callers' loops are skipped. JUCE shares arrays between vars by reference count, so the
    // pointer taken from the returned copy stays valid while the message still holds the array.
    juce::var arrayOf (const juce::var& object, const juce::Identifier& key)
    {
        const auto value = object.getProperty (key, {});
        return value.isArray() ? value : juce::var();
    }

    FlTrack readFlTrack (const juce::var& object, bool early)
    {
        FlTrack track;
        track.index = intProperty (object, "i", -1);
        track.name = textProperty (object, "name");
        track.armed = boolProperty (object, "arm", false);
        track.selected = boolProperty (object, "sel", false);
        track.muted = boolProperty (object, "mute", false);
        track.solo = boolProperty (object, "solo", false);
        track.volume = doubleProperty (object, "vol", 0.8);
        track.volumeText = textProperty (object, "db");
        track.pan = juce::jlimit (-1.0, 1.0, doubleProperty (object, "pan", 0.0));
        track.effectsOn = boolProperty (object, "fx", true);
        track.held = boolProperty (object, "held", false);
        track.was = boolProperty (object, "was", false);

        if (const auto* slots = arrayOf (object, "slots").getArray())
            for (const auto& element : *slots)
            {
                FlSlot slot;
                slot.slot = intProperty (element, "s", -1);
                slot.name = textProperty (element, "n");
                slot.plugin = textProperty (element, "u");
                slot.nth = intProperty (element, "nth", 0);
                // The early scripts send this flag the other way round, and != turns it: true from
                // an early script gives off, true from a later one gives on.
                slot.on = boolProperty (element, "on", true) != early;
                slot.mix = juce::jlimit (0.0, 1.0, doubleProperty (element, "mix", 1.0));

                // A slot without a number or a name is dropped, since the matching with the
                // project needs both.
                if (slot.slot >= 0 && slot.name.isNotEmpty())
                    track.slots.push_back (slot);
            }

        return track;
    }

    std::vector<LiveParamRow> readFlParams (const juce::var& message)
    {
        std::vector<LiveParamRow> rows;

        if (const auto* list = arrayOf (message, "p").getArray())
            for (const auto& element : *list)
            {
                LiveParamRow row;

                if (readFlParam (element, row))
                    rows.push_back (row);
            }

        return rows;
    }

    void readProject (FlScriptState& state, const juce::var& message)
    {
        // Built from nothing, so insert names from an earlier message don't linger when the new
        // one leaves them out.
        FlProjectFacts facts;
        facts.known = true;
        facts.windowTitle = textProperty (message, "prog");
        facts.projectTitle = textProperty (message, "title");
        facts.changed = intProperty (message, "changed", -1);
        facts.insertCount = juce::jmax (0, intProperty (message, "count", 0));
        facts.loads = intProperty (message, "loads", -1);

        if (const auto* named = arrayOf (message, "named").getArray())
            for (const auto& element : *named)
            {
                const auto* pair = element.getArray();

                // An entry must be a pair of a whole number and a name; one that isn't is skipped
                // and the rest still count. 1.0 as a double isn't accepted as a number here.
                if (pair == nullptr || pair->size() != 2 || !isWholeNumber ((*pair)[0]))
                    continue;

                // Read at 64 bits and checked against int's range first, as a straight cast could
                // turn a huge number into some other insert's.
                const auto number = (juce::int64)(*pair)[0];

                if (number >= 0 && number <= std::numeric_limits<int>::max())
                    facts.insertNames[(int)number] = (*pair)[1].toString();
            }

        // The order matters: flTakeProjectName works only once the project is known, and it reads
        // the program title set on the next line.
        state.project = std::move (facts);
        state.programTitle = textProperty (message, "prog");
        flTakeProjectName (state);
        // A message without a serial leaves the last one standing.
        state.projectSerial = intProperty (message, "serial", state.projectSerial);
    }

    FlMessageKind readMoved (FlScriptState& state, const juce::var& message)
    {
        // Cleared first, so a refused message can't leave the previous move's devices behind.
        state.moved = {};
        state.movedSlot = intProperty (message, "s", -1);
        state.moved.index = intProperty (message, "i", -1);
        state.moved.id = flSlotKey (state.moved.index);

        LiveParamDevice device;
        device.name = textProperty (message, "n");
        device.nth = intProperty (message, "nth", 0);
        device.rows = readFlParams (message);

        // A move needs a track, a plug-in name and at least one readable parameter. Otherwise the
        // message counts as nothing, though the slot and track number are already stored.
        if (state.moved.index < 0 || device.name.isEmpty() || device.rows.empty())
            return flNothing;

        state.moved.devices.push_back (std::move (device));
        return flMoved;
    }

    void readParamsAnswer (FlScriptState& state, const juce::var& message)
    {
        auto& answer = state.params;
        answer = {};
        state.paramsSlot = intProperty (message, "s", -1);
        // `valid` says that an answer came, `ok` whether the script found the plug-in; a refusal
        // is valid with ok false.
        answer.valid = true;
        answer.ok = boolProperty (message, "ok", false);
        answer.trackIndex = intProperty (message, "i", -1);
        answer.trackId = flSlotKey (answer.trackIndex);
        answer.device = textProperty (message, "n");
        answer.nth = intProperty (message, "nth", 0);
        answer.from = intProperty (message, "from", 0);
        answer.count = intProperty (message, "count", 0);
        answer.next = intProperty (message, "next", -1);

        // The answer carries the track's number alone, so its name comes from the last track list.
        // It stays empty when that list doesn't hold the track.
        for (const auto& track : state.tracks)
            if (track.index == answer.trackIndex)
                answer.trackName = flSlotName (track);

        if (!answer.ok)
            answer.error = "FL Studio has no such plug-in on this track any more.";

        answer.rows = readFlParams (message);
    }
} // namespace

//==============================================================================
int intProperty (const juce::var& object, const juce::Identifier& key, int fallback)
{
    const auto value = object.getProperty (key, {});

    // A bool counts as 1 or 0 here, unlike in doubleProperty.
    if (value.isInt() || value.isBool())
        return (int)value;

    if (value.isInt64())
    {
        const auto n = (juce::int64)value;
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? (int)n : fallback;
    }

    if (value.isDouble())
    {
        // Out of range (or not finite), a cast would be undefined.
        const auto d = (double)value;
        // The bounds lie one outside int's range because the cast cuts off the fraction:
        // 2147483647.5 still becomes 2147483647, while 2147483648.0 gives the fallback.
        // Not-a-number fails both comparisons and gives it too.
        return d > (double)std::numeric_limits<int>::min() - 1.0 && d < (double)std::numeric_limits<int>::max() + 1.0
                   ? (int)d
                   : fallback;
    }

    return fallback;
}

double doubleProperty (const juce::var& object, const juce::Identifier& key, double fallback)
{
    const auto value = object.getProperty (key, {});
    // Text isn't parsed, so "0.5" in quotes gives the fallback.
    return value.isInt() || value.isInt64() || value.isDouble() ? (double)value : fallback;
}

bool boolProperty (const juce::var& object, const juce::Identifier& key, bool fallback)
{
    const auto value = object.getProperty (key, {});

    // Numbers count as true when they aren't zero; text such as "true" gives the fallback.
    if (value.isBool())
        return (bool)value;

    if (value.isInt() || value.isInt64())
        return (juce::int64)value != 0;

    if (value.isDouble())
        return (double)value != 0.0;

    return fallback;
}

juce::String textProperty (const juce::var& object, const juce::Identifier& key)
{
    const auto value = object.getProperty (key, {});
    // The test is needed because JUCE writes an undefined value as the word "undefined". Numbers
    // come through as their text.
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}

juce::String flSlotKey (int index) { return "fl:" + juce::String (index); }

// Undoes flSlotKey: "fl:7" gives 7. A sign isn't a digit, so the key of track -1 gives -1 through
// the digit test.
int flSlotIndexOfKey (const juce::String& key)
{
    if (!key.startsWith ("fl:"))
        return -1;

    const auto digits = key.substring (3);

    if (digits.isEmpty() || !digits.containsOnly ("0123456789"))
        return -1;

    // Past int's range the number is no track's.
    const auto trimmed = digits.trimCharactersAtStart ("0");

    // Without leading zeros, ten-digit numbers sort as text just as they do as numbers, so the
    // limit is checked before any conversion: "fl:2147483648" gives -1.
    if (trimmed.length() > 10 || (trimmed.length() == 10 && trimmed.compare ("2147483647") > 0))
        return -1;

    // "fl:000" is trimmed to nothing, which reads as 0, the right track.
    return (int)trimmed.getLargeIntValue();
}

juce::String flSlotName (const FlTrack& track)
{
    const auto name = track.name.trim();

    if (name.isNotEmpty())
        return name;

    // A track without a name is called by its number: 0 is "Master", 3 is "Insert 3".
    return track.index == 0 ? juce::String ("Master") : "Insert " + juce::String (track.index);
}

bool FlScriptState::isAnswering (juce::uint32 now, int timeoutMs) const
{
    // The unsigned difference stays right when the millisecond counter wraps: a last time of
    // 4294967290 and a now of 10 are 16 apart. A goodbye ends the answering at once, without
    // waiting for the timeout.
    return answering && !bye && (juce::uint32)(now - lastTime) <= (juce::uint32)juce::jmax (0, timeoutMs);
}

bool FlScriptState::setWindowTitle (const juce::String& title)
{
    // The result says whether the project's title changed through this, not whether the window
    // title did.
    windowTitle = title;
    return flTakeProjectName (*this);
}

void flClearTracks (FlScriptState& state)
{
    // The serial goes back to -1 along with the list, so the next hello doesn't claim a list that
    // is gone. The project's facts stay.
    state.tracks.clear();
    state.tracksLoads = -1;
    state.tracksSerial = -1;
    state.trackCount = 0;
    state.selected = -1;
    state.recording = false;
}

void flResetState (FlScriptState& state)
{
    FlScriptState fresh;
    // Only the run's id survives. readFlMessage compares it with a message's "to", so without it
    // the messages addressed to this run would be dropped.
    fresh.runId = state.runId;
    state = std::move (fresh);
}

bool flTitleIsUntitled (const FlScriptState& state)
{
    // Untitled means that the script's title holds no project name while a window title is there
    // to use in its place.
    return state.project.known && state.windowTitle.isNotEmpty() &&
           flProjectNameOfTitle (state.programTitle).isEmpty();
}

bool flTakeProjectName (FlScriptState& state)
{
    if (!state.project.known)
        return false;

    // The script's title is kept apart in programTitle, so the choice can be made afresh on each
    // call even after project.windowTitle was overwritten by the window's.
    const auto title = flTitleIsUntitled (state) ? state.windowTitle : state.programTitle;

    if (title == state.project.windowTitle)
        return false;

    state.project.windowTitle = title;
    return true;
}

bool flScriptVersionNumbers (const juce::String& tag, int& a, int& b, int& c)
{
    const juce::String prefix = "tolven-fl-";

    if (!tag.startsWith (prefix))
        return false;

    const auto parts = juce::StringArray::fromTokens (tag.substring (prefix.length()), ".", "");

    if (parts.size() != 3)
        return false;

    // Checked for all three parts before anything is written, so a, b and c keep their values when
    // the tag doesn't fit.
    for (const auto& part : parts)
        if (part.isEmpty() || !part.containsOnly ("0123456789"))
            return false;

    const auto number = [] (const juce::String& digits)
    {
        const auto trimmed = digits.trimCharactersAtStart ("0");
        // More than nine digits are capped at 999999999, which keeps the number within int. "007"
        // gives 7, and "0" is trimmed to nothing and reads as 0.
        return trimmed.length() > 9 ? 999999999 : trimmed.getIntValue();
    };

    a = number (parts[0]);
    b = number (parts[1]);
    c = number (parts[2]);
    return true;
}

bool isEarlyFlScript (const juce::String& tag)
{
    int a = 0, b = 0, c = 0;
    // Covers 0.1.x, 0.2.x and 0.3.0; 0.3.1 is already a later one. A tag that can't be read isn't
    // early.
    return flScriptVersionNumbers (tag, a, b, c) && a == 0 && (b == 1 || b == 2 || (b == 3 && c == 0));
}

bool readFlParam (const juce::var& element, LiveParamRow& row)
{
    const auto* values = element.getArray();

    // The name stands at position 1, the value at 2 and an optional text at 3; position 0 isn't
    // used here.
    if (values == nullptr || values->size() < 3)
        return false;

    const auto& value = (*values)[2];
    row = {};
    row.name = (*values)[1].toString();
    // A value sent as text is read by its leading number. The result is held to 0 to 1, in line
    // with the fixed min and max below.
    row.value = juce::jlimit (0.0, 1.0,
                              value.isInt() || value.isInt64() || value.isDouble() || value.isBool()
                                  ? (double)value
                                  : leadingNumber (value.toString()));

    if (values->size() > 3)
        row.text = (*values)[3].toString();

    row.min = 0.0;
    row.max = 1.0;
    // A row without a name is refused, but `row` has been overwritten by then, so callers must go
    // by the result.
    return row.name.isNotEmpty();
}

FlMessageKind readFlMessage (FlScriptState& state, const juce::var& message, juce::uint32 now)
{
    const auto kind = textProperty (message, "t");

    if (kind.isEmpty())
        return flNothing;

    // A message without "to" is taken by whichever run gets it. This stands before the state is
    // touched, so another run's messages don't count as a sign of life.
    if (const auto to = textProperty (message, "to"); to.isNotEmpty() && to != state.runId)
        return flNothing;

    // Unknown kinds count as a sign of life too, since this comes before the kind is looked at.
    state.answering = true;
    state.lastTime = now;

    if (kind == "busy")
    {
        // Stays set until a hello clears it. The return comes before `bye` is reset, so a busy
        // script doesn't undo a goodbye.
        state.busy = true;
        state.busyFor = textProperty (message, "fa");
        return flBusy;
    }

    if (kind == "bye")
    {
        state.bye = true;
        flClearTracks (state);
        return flBye;
    }

    // Whatever follows a goodbye, other than busy or another bye, means that the script is back.
    state.bye = false;

    if (kind == "hello")
    {
        state.busy = false;
        state.busyFor.clear();
        state.version = textProperty (message, "v");
        state.api = intProperty (message, "api", 0);

        // A different serial means that the list held here is out of date: with 4 held, a hello
        // carrying 5 empties it. A hello without a serial leaves it alone, and an unreadable one
        // falls back to the held value and so changes nothing.
        if (message.hasProperty ("serial") && intProperty (message, "serial", state.tracksSerial) != state.tracksSerial)
            flClearTracks (state);

        return flHello;
    }

    if (kind == "tracks")
    {
        state.tracksSerial = intProperty (message, "serial", state.tracksSerial);
        state.trackCount = intProperty (message, "count", 0);
        state.selected = intProperty (message, "sel", -1);
        state.recording = boolProperty (message, "rec", false);
        state.tracksLoads = intProperty (message, "loads", -1);
        state.tracks.clear();
        // Taken from the version in the last hello; while none has come the list is read as a
        // later script's.
        const bool early = isEarlyFlScript (state.version);

        if (const auto* list = arrayOf (message, "tracks").getArray())
            for (const auto& element : *list)
                if (auto track = readFlTrack (element, early); track.index >= 0)
                    state.tracks.push_back (std::move (track));

        return flTracks;
    }

    if (kind == "project")
    {
        readProject (state, message);
        return flProject;
    }

    if (kind == "moved")
        return readMoved (state, message);

    if (kind == "params")
    {
        readParamsAnswer (state, message);
        return flParams;
    }

    return flNothing;
}

//==============================================================================
namespace
{
    juce::DynamicObject::Ptr messageOf (const char* kind)
    {
        // The Ptr holds the object while it is filled. The juce::var made from it by the builders
        // below adds its own reference, so the object outlives the local Ptr.
        juce::DynamicObject::Ptr object = new juce::DynamicObject();
        object->setProperty ("t", kind);
        return object;
    }
} // namespace

juce::var flHelloMessage (const FlScriptState& state)
{
    auto object = messageOf ("hello");
    object->setProperty ("v", flScriptVersion);
    // The serials of the last track list and project taken in; the first is -1 after
    // flClearTracks.
    object->setProperty ("seen", state.tracksSerial);
    object->setProperty ("pseen", state.projectSerial);

    // Without a run id both fields are left out rather than sent empty.
    if (state.runId.isNotEmpty())
    {
        object->setProperty ("r", state.runId);
        object->setProperty ("a", appFileName());
    }

    return juce::var (object.get());
}

juce::var flAskMessage (int track, const juce::String& name, int nth, int from)
{
    // Uses the same keys as the answer that readParamsAnswer reads, so track, name, nth and start
    // can be held against each other.
    auto object = messageOf ("ask");
    object->setProperty ("i", track);
    object->setProperty ("n", name);
    object->setProperty ("nth", nth);
    object->setProperty ("from", from);
    return juce::var (object.get());
}

juce::var flByeMessage() { return juce::var (messageOf ("bye").get()); }

} // namespace quorlin::tolven
