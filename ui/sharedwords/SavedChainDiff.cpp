/*
 * Reduces the saved chain and the reported devices to keyed entries and takes one list from the
 * other. chainDeviceEntry and reportedDeviceEntry must give the same device the same key, because
 * compare matches keys as plain text. It first judges whether both sides are complete, leaves out
 * the loose entries if not, and then fills in what was added, removed or reordered.
 * hasUnsavedDevices builds on that result, and unsavedDevicesText puts it into sentences.
 */
#include "ui/sharedwords/SavedChainDiff.h"

#include "effects/NameFolding.h"
#include "model/records/PluginIdentity.h"
#include "readers/LiveSetReader.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "ui/sharedwords/FollowPlanner.h"

namespace quorlin::tolven
{

namespace
{
    juce::String folded (const juce::String& name)
    {
        return foldName (name).trim();
    }

    bool isPluginKind (int kind)
    {
        return kind == kindVst3 || kind == kindAudioUnit || kind == kindVst2 || kind == kindUnknownPlugIn ||
               kind == kindClap;
    }

    // Not loose, so a plug-in is compared even when the comparison is incomplete.
    DeviceEntry pluginEntry (const juce::String& name)
    {
        return {"p:" + folded (name), name, false};
    }

    // "ArpeggiatorRack" reads "Arpeggiator Rack": a blank before each capital that follows a
    // letter that isn't one.
    juce::String readableClass (const juce::String& className)
    {
        // The prefix test minds case and cuts four characters. A run of capitals stays together,
        // so "EQEight" comes out unchanged.
        const auto text = className.startsWith ("Midi") ? className.substring (4) : className;
        juce::String readable;
        // 0 stands for no character read yet and keeps a blank from the front of the text.
        juce::juce_wchar previous = 0;

        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (previous != 0 && juce::CharacterFunctions::isUpperCase (c) &&
                !juce::CharacterFunctions::isUpperCase (previous))
                readable << ' ';

            readable << juce::String::charToString (c);
            previous = c;
        }

        // A class that was only its prefix keeps its own text rather than none.
        return readable.isNotEmpty() ? readable : className;
    }

    /** The comparison counts every entry when it is complete, else only those that aren't loose. */
    bool isComplete (const TrackChain& saved, const std::vector<LiveDevice>& reported)
    {
        // A single device outside racks with this placeholder name makes the whole comparison
        // incomplete, since the text can't be matched to a real name.
        for (const auto& device : saved.devices)
            if (device.kind == kindDawDevice && device.rackDepth == 0 && device.name.trim() == "a Bitwig device")
                return false;

        // Devices inside racks don't count towards the limit: 15 on the track itself are complete,
        // 16 are not.
        int onTrack = 0;
        for (const auto& device : reported)
            onTrack += device.depth == 0 ? 1 : 0;

        // A long report may be cut by the DAW's script: only the plug-ins are sure.
        return onTrack < 16;
    }

    bool counts (const std::optional<DeviceEntry>& entry, bool complete)
    {
        return entry.has_value() && (complete || !entry->loose);
    }

    // Carries the completeness along with the difference, so hasUnsavedDevices can count entries
    // by the same rule.
    struct Compared
    {
        SavedChainDiff diff;
        bool complete = true;
    };

    Compared compare (const TrackChain& saved, const std::vector<LiveDevice>& reported)
    {
        Compared result;
        result.complete = isComplete (saved, reported);

        // Keys and names run parallel on each side; whatever is added to or removed from one must
        // be done to the other.
        juce::StringArray savedKeys, savedNames, reportedKeys, reportedNames;

        for (const auto& device : saved.devices)
            if (const auto entry = chainDeviceEntry (device); counts (entry, result.complete))
            {
                savedKeys.add (entry->key);
                savedNames.add (entry->shownName);
            }

        for (const auto& device : reported)
            if (const auto entry = reportedDeviceEntry (device); counts (entry, result.complete))
            {
                reportedKeys.add (entry->key);
                reportedNames.add (entry->shownName);
            }

        // Equal keys in equal order mean no difference, and the empty diff is returned. From here
        // on the two lists are known to differ.
        if (savedKeys == reportedKeys)
            return result;

        auto& diff = result.diff;

        for (int i = 0; i < reportedKeys.size(); ++i)
        {
            // Each reported device uses up one saved key, so duplicates are counted. Saved A, A, B
            // against reported B, A, C: B and A are used up, C is added and one A is left as
            // removed.
            const auto at = savedKeys.indexOf (reportedKeys[i]);

            if (at >= 0)
            {
                savedKeys.remove (at);
                savedNames.remove (at);
            }
            else
            {
                diff.added.add (reportedNames[i]);
            }
        }

        diff.removed = savedNames;
        // The lists differ at this point, so with nothing added or removed the order is all that
        // can have changed.
        diff.reordered = diff.added.isEmpty() && diff.removed.isEmpty();
        return result;
    }
} // namespace

bool isReaperStockKind (const juce::String& kindTag)
{
    return kindTag == "ReaperFx" || kindTag == "ReaPlug" || kindTag == "VIDEO_EFFECT" || kindTag == "CONTAINER";
}

bool isFlOrBitwigStockKind (const juce::String& kindTag)
{
    return kindTag.isEmpty() || kindTag == "FlEffect" || kindTag == "FlWrapper" || kindTag == "BitwigDevice" ||
           kindTag == "BitwigPlugin";
}

juce::String liveRackKindName (const juce::String& className, const juce::String& fallback)
{
    // Sources are tried from the surest to the crudest; the first that gives a proper name wins.
    if (const auto* row = findLiveDeviceClass (className))
        return row->displayName;

    // A name equal to the class name counts as no answer, so the search goes on.
    if (const auto shown = liveDeviceDisplayName (className); shown.isNotEmpty() && shown != className)
        return shown;

    static const std::pair<const char*, const char*> racks[] = {
        {"AudioEffectGroupDevice", "Audio Effect Rack"},
        {"MidiEffectGroupDevice", "MIDI Effect Rack"},
        {"InstrumentGroupDevice", "Instrument Rack"},
        {"DrumGroupDevice", "Drum Rack"},
    };

    for (const auto& [rack, name] : racks)
        if (className == rack)
            return name;

    // A fallback that merely repeats the class is passed over, as the readable form serves better.
    if (fallback.isNotEmpty() && fallback != className)
        return fallback;

    return readableClass (className);
}

std::optional<DeviceEntry> chainDeviceEntry (const ChainDevice& device)
{
    const auto name = device.name.trim();

    // Stands before the rack test, so a plug-in inside a rack is compared while the DAW's own
    // devices there are not.
    if (isPluginKind (device.kind) && !isMakersPlugIn (name))
        return pluginEntry (name);

    // Must come before the next test, which turns away the "ReaPlug" tag. A VST2 id and a name
    // beginning with "Rea" mark a device that is compared like any plug-in.
    if (device.kindTag == "ReaPlug" && device.rackDepth == 0 && device.vst2UniqueId.isNotEmpty() &&
        name.startsWith ("Rea"))
        return pluginEntry (name);

    if (isMakersPlugIn (name) || device.rackDepth != 0 || device.kindTag == "TolvenOwnEffect" ||
        isReaperStockKind (device.kindTag))
        return std::nullopt;

    // Keyed by class, not by name, so a renamed rack still matches.
    if (device.kind == kindRack)
        return DeviceEntry{"c:" + device.kindTag, liveRackKindName (device.kindTag, {}), true};

    // FL Studio and Bitwig devices are told apart by name, others by their class. An empty tag
    // goes the first way and gets an "o:" key.
    if (device.kind == kindDawDevice && device.kindTag != "CubaseDevice")
        return isFlOrBitwigStockKind (device.kindTag)
                   ? DeviceEntry{"o:" + folded (name), name, true}
                   : DeviceEntry{"c:" + device.kindTag, liveRackKindName (device.kindTag, name), true};

    // Of the DAW devices, those tagged "CubaseDevice" are left here. They get a plug-in key to
    // match the "CubaseInsert" devices of a report; channel strip parts and "Channel EQ" get no
    // entry.
    if (device.kind == kindDawDevice && !name.endsWith (" (strip)") && name != "Channel EQ")
        return pluginEntry (name);

    return std::nullopt;
}

// The mirror of chainDeviceEntry: a change to the keys or exclusions on one side has to be made on
// the other, or unchanged devices show up as added and removed.
std::optional<DeviceEntry> reportedDeviceEntry (const LiveDevice& device)
{
    const auto name = device.name.trim();
    const auto& c = device.className;

    if ((c == "PluginDevice" || c == "AuPluginDevice" || c == "CubaseInsert") && !isMakersPlugIn (name))
        return pluginEntry (name);

    // Lets REAPER's "Rea" plug-ins through before the stock test drops their class; the saved side
    // does the same for "ReaPlug".
    if (c == "ReaperFx" && device.depth == 0 && name.startsWith ("Rea"))
        return pluginEntry (name);

    // An empty class has to be dropped here, because isFlOrBitwigStockKind would accept it.
    if (isMakersPlugIn (name) || device.depth != 0 || c.startsWith ("Mx") || c.isEmpty() || isReaperStockKind (c))
        return std::nullopt;

    if (isFlOrBitwigStockKind (c))
        return DeviceEntry{"o:" + folded (name), name, true};

    // The shown name is the device's own, while the saved side shows a name for the class; that is
    // harmless, as matching uses the key.
    return DeviceEntry{"c:" + c, name, true};
}

juce::String looseDeviceKey (const DeviceEntry& entry)
{
    const auto& key = entry.key;

    // Folds plug-in and own-device keys into one space, so "p:Echo" and "o:echo" both become
    // "d:echo". Class keys keep their prefix and case.
    if (key.startsWith ("p:") || key.startsWith ("o:"))
        return "d:" + key.substring (2).toLowerCase();

    return key;
}

SavedChainDiff compareWithSavedChain (const TrackChain& saved, const std::vector<LiveDevice>& reported)
{
    return compare (saved, reported).diff;
}

bool hasUnsavedDevices (const TrackChain& saved, const std::vector<LiveDevice>& reported)
{
    const auto result = compare (saved, reported);

    // Also ends here for a saved chain without compared devices, as nothing can be missing from
    // it.
    if (result.diff.removed.isEmpty())
        return false;

    // Counts saved entries by the rule compare used; another rule would make the two totals
    // incomparable. With three compared, three missing give true and two give false.
    int compared = 0;
    for (const auto& device : saved.devices)
        compared += counts (chainDeviceEntry (device), result.complete) ? 1 : 0;

    return compared > 0 && compared == result.diff.removed.size();
}

juce::String unsavedDevicesText (const SavedChainDiff& diff)
{
    juce::String text;

    if (!diff.added.isEmpty())
    {
        const bool one = diff.added.size() == 1;
        text << ui::joinWithAnd (diff.added) << (one ? " was" : " were")
             << " added in Live after the last save, so you don't hear " << (one ? "it" : "them")
             << " here yet. Save the Set in Live.";
    }

    // May follow the sentence on added devices, hence the leading blank when there is text
    // already.
    if (!diff.removed.isEmpty())
    {
        const bool one = diff.removed.size() == 1;
        text << (text.isNotEmpty() ? " " : "") << ui::joinWithAnd (diff.removed) << (one ? " is" : " are")
             << " no longer on the track in Live, and you still hear " << (one ? "it" : "them")
             << " here until the Set is saved.";
    }

    // Stands alone, since compare sets the flag only when nothing was added or removed.
    if (diff.reordered)
        text << "The plug-ins are in another order in Live than in the saved Set. Save the Set in Live to hear the "
                "new order.";

    return text;
}

std::vector<LiveDevice> cubaseInsertsOf (const LiveTrack& track)
{
    std::vector<LiveDevice> devices;

    for (const auto& insert : track.inserts)
    {
        LiveDevice device;
        device.name = insert.name;
        // This class name makes reportedDeviceEntry treat the insert as a plug-in.
        device.className = "CubaseInsert";
        device.depth = 0;
        // An insert plays when it is switched on and not bypassed.
        device.on = insert.flagA && !insert.flagB;
        devices.push_back (device);
    }

    return devices;
}

} // namespace quorlin::tolven
