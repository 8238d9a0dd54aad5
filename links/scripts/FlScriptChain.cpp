/*
 * Builds the chain of an FL Studio mixer track from the saved project and lays the script's live
 * on/off state and mix over it. readFlChainFromProject lists the project's tracks first, picks one
 * by number or name, and then reads that one in full. The slot functions translate between the
 * script's slots and the project's; those that pair them rest on flMatchFileSlots, which goes from
 * the strictest test to the loosest. Nothing is kept between calls, so the pairing is worked out
 * anew for each question.
 */
#include "links/scripts/FlScriptChain.h"

#include "model/records/TrackNameMatching.h"
#include "readers/ChainReaders.h"
#include "readers/FlProjectReader.h"
#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{
namespace
{
    constexpr int namedLength = 48;
    // From this mix on a slot counts as fully wet and its device carries no wet share.
    constexpr double fullyWet = 0.999;

    const juce::String settingsPage = juce::String ("Settings") + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "DAW";

    juce::String cut (const juce::String& name) { return name.substring (0, namedLength); }

    using SlotTest = std::function<bool (const FlSlot&, const FlFileSlot&)>;

    // Pairs two slots when the test leaves no doubt on either side: one free project slot fits the
    // live slot, and no other unmatched live slot fits that project slot. With two live "EQ" slots
    // and one "EQ" in the project, both stay at -1 rather than one being guessed.
    void uniquePass (const std::vector<FlSlot>& live, const std::vector<FlFileSlot>& file, std::vector<int>& result,
                     std::vector<bool>& taken, const SlotTest& test)
    {
        for (size_t i = 0; i < live.size(); ++i)
        {
            if (result[i] >= 0)
                continue;

            int candidates = 0, last = -1;

            for (size_t j = 0; j < file.size(); ++j)
                if (!taken[j] && test (live[i], file[j]))
                {
                    ++candidates;
                    last = (int)j;
                }

            if (last < 0 || candidates != 1)
                continue;

            int rivals = 0;

            // The loop counts the live slot itself too, so 1 means that it has no rival.
            for (size_t m = 0; m < live.size(); ++m)
                if (result[m] < 0 && test (live[m], file[(size_t)last]))
                    ++rivals;

            if (rivals == 1)
            {
                result[i] = last;
                taken[(size_t)last] = true;
            }
        }
    }
} // namespace

juce::String trackNameOrThisTrack (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("this track") : trimmed;
}

std::vector<int> flMatchFileSlots (const std::vector<FlSlot>& live, const std::vector<FlFileSlot>& file)
{
    std::vector<int> result (live.size(), -1);
    std::vector<bool> taken (file.size(), false);

    // First pass: same slot number and a fitting name. It runs before the others so that a plug-in
    // still in its place can't be claimed by a slot elsewhere; the break keeps a live slot to one
    // project slot.
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = 0; j < file.size(); ++j)
            if (!taken[j] && file[j].slot == live[i].slot && flSlotNameMatches (live[i], file[j].name, file[j].plugin))
            {
                result[i] = (int)j;
                taken[j] = true;
                break;
            }

    // Second pass: the slot number no longer counts, so a plug-in that was moved is found by its
    // name or its plug-in name. Blank plug-in names are left out, as two blanks would equal each
    // other.
    uniquePass (live, file, result, taken,
                [] (const FlSlot& a, const FlFileSlot& b)
                {
                    if (a.name.trim().equalsIgnoreCase (b.name.trim()))
                        return true;

                    const auto plugin = a.plugin.trim();
                    return plugin.isNotEmpty() && plugin.equalsIgnoreCase (b.plugin.trim());
                });

    // Last pass: the live name may be the end of a longer project name, after a space. "EQ" fits
    // "Studio EQ" but not "StudioEQ".
    uniquePass (live, file, result, taken,
                [] (const FlSlot& a, const FlFileSlot& b)
                {
                    const auto shortName = a.name.trim(), longName = b.name.trim();
                    return shortName.isNotEmpty() && shortName.length() < longName.length() &&
                           longName.endsWithIgnoreCase (" " + shortName);
                });

    return result;
}

int flFileSlotOfName (const std::vector<FlFileSlot>& file, const juce::String& name, int nth)
{
    int seen = 0;

    // The count goes up on name matches alone, because && skips seen++ otherwise. nth starts at 0,
    // so 1 asks for the second slot of that name.
    for (const auto& slot : file)
        if (cut (slot.name) == cut (name) && seen++ == nth)
            return slot.slot;

    return -1;
}

// The inverse of flFileSlotOfName. With "EQ" in slot 0, "Comp" in 3 and "EQ" in 5, slot 5 gives
// {"EQ", 1}, and asking for "EQ" with nth 1 leads back to slot 5. Both sides must cut names to the
// same length for this to hold.
std::optional<std::pair<juce::String, int>> flFileNameOf (const std::vector<FlFileSlot>& file, int slot)
{
    for (size_t j = 0; j < file.size(); ++j)
        if (file[j].slot == slot)
        {
            int earlier = 0;

            for (size_t k = 0; k < j; ++k)
                if (cut (file[k].name) == cut (file[j].name))
                    ++earlier;

            return std::make_pair (file[j].name, earlier);
        }

    return std::nullopt;
}

int flFileSlotOfLiveSlot (const FlTrack& track, const std::vector<FlFileSlot>& file, int slot)
{
    // The matches are positions in `file`, not slot numbers, hence the second lookup before the
    // return.
    const auto matches = flMatchFileSlots (track.slots, file);

    for (size_t i = 0; i < track.slots.size(); ++i)
        if (track.slots[i].slot == slot)
            return matches[i] >= 0 ? file[(size_t)matches[i]].slot : -1;

    return -1;
}

// The pointer leads into track.slots, so it holds only as long as the track lives and its slots
// aren't changed.
const FlSlot* flLiveSlotOfFileSlot (const FlTrack& track, const std::vector<FlFileSlot>& file, int slot)
{
    const auto matches = flMatchFileSlots (track.slots, file);

    for (size_t i = 0; i < track.slots.size(); ++i)
        if (matches[i] >= 0 && file[(size_t)matches[i]].slot == slot)
            return &track.slots[i];

    return nullptr;
}

//==============================================================================
ChainHandOver readFlChainFromProject (const TrackRef& ref, const FlTrack* live, const juce::String& dawName,
                                      const ProjectReader& givenReader)
{
    const ProjectReader reader = givenReader ? givenReader : ProjectReader (&FlProjectReader::readFile);
    const auto daw = dawName.isEmpty() ? juce::String ("FL Studio") : dawName;

    if (ref.isReturn)
        return returnChainFromProjectFile (ref, reader, daw, "project");

    const auto& file = ref.projectFile;
    const auto project = file.getFullPathName();

    ChainHandOver handOver;
    // An early return with a message hands back these values, index -1 and tempo 120, together
    // with the file time.
    handOver.chain.index = -1;
    handOver.chain.tempo = 120.0;
    handOver.fileTime = projectModificationTime (file);

    if (!projectFileExists (file))
    {
        handOver.message = project + " isn't there any more. Choose the project again in " + settingsPage + ".";
        return handOver;
    }

    // This first read only lists the tracks; the picked one is read in full further down, once it
    // is known which it is.
    ReadOptions listing;
    listing.mode = ReadOptions::listTracks;
    const auto first = reader (file, listing);

    if (!first.ok)
    {
        handOver.message = "HALVERIN couldn't read " + project + " (" + first.error + "). Save the project in " + daw +
                           " again, or choose another in " + settingsPage + ".";
        return handOver;
    }

    // A track that still carries its default name is known by its number alone.
    const auto name = ref.name.trim();
    const bool byName = name.isNotEmpty() && name != flInsertName (ref.index);
    const TrackChain* byIndex = nullptr;
    const TrackChain* nameMatch = nullptr;
    int nameMatches = 0;

    // nameMatch holds the last hit, which is why it is used only when the count is exactly 1.
    for (const auto& track : first.project.tracks)
    {
        if (track.index == ref.index)
            byIndex = &track;

        if (byName && sameTrackName (track.name, name))
        {
            ++nameMatches;
            nameMatch = &track;
        }
    }

    // The number decides unless exactly one track carries the name and sits elsewhere. For number
    // 5 "Bass", a project with "Drums" at 5 and "Bass" at 7 gives 7; with "Bass" at both 7 and 8
    // it stays at 5.
    const TrackChain* pick = byIndex;

    if (nameMatches == 1 && byIndex != nameMatch)
        pick = byIndex != nullptr && sameTrackName (byIndex->name, name) ? byIndex : nameMatch;

    // Reached when no track has the number and the name is a default one, empty, missing or on
    // several tracks.
    if (pick == nullptr)
    {
        handOver.message = "HALVERIN found no track called " + (name.isEmpty() ? juce::String ("this track") : name) +
                           " in " + project + ". If the track is new, save the project in " + daw + ".";
        return handOver;
    }

    if (pick->kind != "AudioTrack")
    {
        handOver.message = trackNameOrThisTrack (pick->name) + " isn't an audio track in " + project +
                           ", so HALVERIN doesn't copy its plug-ins. Arm an insert to hear its own plug-ins.";
        return handOver;
    }

    if (!readPickedTrackInFull (reader, file, *pick, project, daw, true, handOver))
        return handOver;

    // Where the number won over the name, the hand-over also carries the project's own name for
    // the track, so the difference can be seen. The chain's name is there to compare only after
    // the full read.
    if (name.isNotEmpty() && !sameTrackName (name, handOver.chain.name))
        handOver.projectTrackName = handOver.chain.name;

    // Without a live track the states saved in the project stand.
    if (live != nullptr)
        for (auto& device : handOver.chain.devices)
        {
            // `name` is the plug-in's own name, so a slot renamed in FL still meets its device.
            for (const auto& slot : live->slots)
                if (slot.slot == device.slot && flSlotNameMatches (slot, device.name, device.name))
                {
                    device.isOn = slot.on;

                    // The live mix replaces the saved one in both directions: 0.4 is taken over,
                    // and a full mix clears a share that came from the project.
                    if (slot.mix < fullyWet)
                        device.wetShare = slot.mix;
                    else
                        device.wetShare.reset();
                }

            // What FL's mixer shows now holds over the effects switch saved with the project.
            if (!live->effectsOn)
                device.isOn = false;
            else
                device.bypassedInDaw.reset();
        }

    return handOver;
}

} // namespace quorlin::tolven
