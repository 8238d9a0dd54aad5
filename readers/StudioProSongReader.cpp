/*
 * Reads a song's zip into a list of tracks with their devices and sends. readFile and read differ
 * in where the zip's bytes come from; both hand a StudioSongState to parse, which loads the mixer,
 * the song facts and the track list in that order. Audio tracks claim their mixer channels by uid,
 * unclaimed channels are appended as tracks of their own, and only then are the parked sends
 * routed. The mixer is required; a missing track list costs a note, and missing facts are passed
 * over. A track's index is its place in project.tracks throughout.
 */
#include "readers/StudioProSongReader.h"

#include "app/base/LinearBuild.h"
#include "app/base/TextHash.h"
#include "app/base/XmlParser.h"
#include "effects/NameFolding.h"
#include "readers/ByteText.h"
#include "readers/ProjectWords.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    const char* const notSong = "it is not a song Studio Pro saved, or the file is damaged";

    // The key under which entries of one name in another form are found: folded, ASCII only,
    // slashes one way, lower case.
    juce::String looseKeyOf (const juce::String& name)
    {
        // Gathered first: a JUCE text grown by one character copies itself each time.
        std::vector<juce::juce_wchar> key;
        // Characters still outside ASCII after folding are dropped, and a backslash becomes a
        // slash, so a path written with either separator gets the same key.
        for (auto c : foldName (name))
            if (c >= 1 && c <= 127)
                key.push_back (c == '\\' ? (juce::juce_wchar)'/' : c);
        return textOfCodePoints (key).toLowerCase();
    }

    // Once the song's track list has been read, an audio track channel that is still unclaimed
    // belongs to no listed track, hence "OtherChannel". Without that list the channel itself
    // stands in for the track.
    juce::String mixerChannelKind (const juce::String& tag, bool songTracksRead)
    {
        if (tag == "AudioTrackChannel")
            return songTracksRead ? "OtherChannel" : "AudioTrack";
        if (tag == "AudioGroupChannel")
            return "GroupChannel";
        if (tag == "AudioEffectChannel")
            return "FxChannel";
        if (tag == "AudioInputChannel")
            return "InputChannel";
        if (tag == "AudioOutputChannel")
            return "OutputChannel";
        return "OtherChannel";
    }

    juce::String songTrackKind (const juce::String& mediaType)
    {
        if (mediaType == "Audio")
            return "AudioTrack";
        if (mediaType == "Music")
            return "InstrumentTrack";
        return "OtherChannel";
    }

    juce::String uidWithId (const juce::XmlElement& element, const char* id)
    {
        const auto* uid = childWithId (element, "UID", id);
        return uid != nullptr ? uid->getStringAttribute ("uid") : juce::String();
    }

    void readSongFacts (StudioSongState& state, ProjectChains& project)
    {
        juce::String error;
        const auto meta = state.readXmlEntry ("metainfo.xml", error);

        // These facts are optional: without the entry the project keeps its defaults and the read
        // goes on, so the error text is not used.
        if (meta == nullptr)
            return;

        std::vector<const juce::XmlElement*> attributes;
        collectElements (*meta, "Attribute", attributes);

        for (const auto* attribute : attributes)
        {
            const auto id = attribute->getStringAttribute ("id");
            const auto value = attribute->getStringAttribute ("value");

            if (id == "Document:Generator")
                project.savedBy = value;
            else if (id == "Document:FormatVersion")
                project.formatVersion = value;
            else if (id == "Media:Tempo")
            {
                project.tempoKnown = true;

                // Text that is no number reads as 0 and fails the range, which leaves the
                // project's tempo as it was.
                if (const auto tempo = songNumber (value); tempo >= 5.0 && tempo <= 999.0)
                    project.tempo = tempo;
            }
        }
    }

    // Must run after every track is in the list, since a send may point to a channel that comes
    // later in the mixer.
    void routeSongChannels (StudioSongState& state, ProjectChains& project)
    {
        // Comes first because the loops below tell possible targets from other tracks by their
        // sendTargetId.
        numberFxAndGroupChannels (project);

        // A later channel of the same uid takes the entry over.
        std::map<juce::String, int> channelOfUid;
        for (const auto& track : project.tracks)
            if (track.sendTargetId >= 0)
                channelOfUid[track.dawId] = track.sendTargetId;

        for (auto& pending : state.pendingSends)
        {
            const auto target = channelOfUid.find (pending.destination);

            // A send whose uid belongs to no numbered channel is dropped. The range test guards
            // the index into tracks, as source is a plain number that defaults to -1.
            if (target != channelOfUid.end() && pending.source >= 0 && pending.source < (int)project.tracks.size())
            {
                pending.send.targetId = target->second;
                project.tracks[(size_t)pending.source].sends.push_back (std::move (pending.send));
            }
        }

        // Called only now that the tracks hold all their sends.
        project.resolveSends();

        // A numbered channel whose output runs into another numbered channel counts as having an
        // audible send: group A feeding group B is heard through B.
        for (auto& track : project.tracks)
        {
            if (track.sendTargetId < 0)
                continue;

            const auto destination = state.outputDestinations.find (track.index);

            if (destination != state.outputDestinations.end() && destination->second.isNotEmpty() &&
                channelOfUid.count (destination->second) > 0)
                track.hasAudibleSend = true;
        }
    }
} // namespace

//==============================================================================
StudioSongState::StudioSongState (juce::ZipFile& songZip, const ReadOptions& readOptions)
    : zip (songZip), options (readOptions)
{
}

void StudioSongState::indexEntries()
{
    // Built on the first look-up and kept for the whole read; later calls return at once.
    if (entriesIndexed)
        return;

    entriesIndexed = true;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        // The zip's own names come from the file as they are: made well-formed before they are
        // hashed or walked, which reads a broken one past its end. A well-formed name is itself.
        const auto& stored = zip.getEntry (i)->filename;
        const auto name = textOfUtf8Bytes (stored.toRawUTF8(), stored.getNumBytesAsUTF8());
        // try_emplace never overwrites, so of several entries with the same name the first in the
        // zip wins, here and in the case-blind map.
        entryByName.try_emplace (name, i);
        entryByCaseBlindName.try_emplace (name.toUpperCase(), i);

        const auto key = looseKeyOf (name);
        const auto [at, isNew] = entryByLooseKey.try_emplace (key, i);

        // A second entry with the same key makes the key ambiguous. It stays at -1 for a third one
        // too, because that insertion fails as well.
        if (!isNew)
            at->second = -1;
    }
}

// Gives -1 both when no entry has the key and when several share it, so the caller sees either as
// not found.
int StudioSongState::looseMatch (const juce::String& name) const
{
    // A name with a backslash never equals its key, which holds slashes only, so such a name does
    // go on to the loose look-up.
    const auto key = looseKeyOf (name);

    // A plain ASCII name is its own key: it takes exact or case-blind matches only.
    if (key.isEmpty() || key == name.toLowerCase())
        return -1;

    // One entry of that key only: of two or more, none is taken.
    const auto found = entryByLooseKey.find (key);
    return found != entryByLooseKey.end() ? found->second : -1;
}

bool StudioSongState::readEntry (const juce::String& name, juce::int64 limit, juce::MemoryBlock& bytes,
                                 juce::String& error)
{
    // Has to come before any look-up, as the maps are empty until then.
    indexEntries();
    // Gives -1 for a missing name, the same sign looseMatch uses, so one test after each step
    // decides whether to try the next, looser one.
    const auto first = [] (const TextMap<int>& entries, const juce::String& key)
    {
        const auto found = entries.find (key);
        return found != entries.end() ? found->second : -1;
    };

    // The first entry of the name, as the zip's own look-ups find it; upper-cased as JUCE
    // compares ignoring case.
    auto index = first (entryByName, name);

    if (index < 0)
        index = first (entryByCaseBlindName, name.toUpperCase());

    if (index < 0)
        index = looseMatch (name);

    if (index < 0)
    {
        error = "it is not in the song";
        return false;
    }

    // The size the zip states is checked before unpacking, so an entry that claims too much is
    // refused without taking memory for it.
    const auto size = zip.getEntry (index)->uncompressedSize;

    if (size < 0 || size > limit)
    {
        error = "it is too large";
        return false;
    }

    // createStreamForEntry hands over ownership, and the pointer frees the stream on every return
    // below.
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

    if (stream == nullptr)
    {
        error = "it can't be unpacked";
        return false;
    }

    // One byte more than promised: an entry that holds more than its size says is refused too.
    bytes.reset();
    const auto read = stream->readIntoMemoryBlock (bytes, (ssize_t)size + 1);

    // For a stated size of 100 the read asks for 101 bytes: 80 means the entry is cut short, 101
    // means it holds more than it says, and only 100 passes. The block is emptied on failure so
    // that no partial data reaches the caller.
    if ((juce::int64)read != size)
    {
        bytes.reset();
        error = "it is cut off";
        return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> StudioSongState::readXmlEntry (const juce::String& name, juce::String& error)
{
    juce::MemoryBlock bytes;

    if (!readEntry (name, StudioProSongReader::maxDocumentBytes, bytes, error))
        return nullptr;

    const auto* text = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // Skips a UTF-8 byte order mark, so the parser starts at the document itself. The size test
    // comes first because an entry may be shorter than three bytes or empty.
    if (size > 2 && (std::uint8_t)text[0] == 0xEF && (std::uint8_t)text[1] == 0xBB && (std::uint8_t)text[2] == 0xBF)
    {
        text += 3;
        size -= 3;
    }

    auto document = parseXml (textOfUtf8Bytes (text, size));

    if (document == nullptr)
        error = "it is not XML";

    return document;
}

//==============================================================================
StudioSongFile::StudioSongFile (const juce::File& file) : stream (file), songZip (stream)
{
}

//==============================================================================
ReadResult StudioProSongReader::readFile (const juce::File& file, const ReadOptions& options)
{
    if (!file.existsAsFile())
    {
        ReadResult result;
        result.error = "the file is not there";
        return result;
    }

    // Declared before the state, which keeps a reference to this song's zip, and so destroyed
    // after it.
    StudioSongFile song (file);
    StudioSongState state (song.zip(), options);
    return parse (state);
}

ReadResult StudioProSongReader::read (const void* data, size_t size, const ReadOptions& options)
{
    // No bytes behind a size is no song: the zip would read its directory through the null.
    juce::MemoryInputStream stream (data, data != nullptr ? size : 0, false);
    juce::ZipFile zip (stream);
    StudioSongState state (zip, options);
    return parse (state);
}

ReadResult StudioProSongReader::parse (StudioSongState& state)
{
    // The song's documents (its mixer, its presets) share one budget of names new to the pool.
    const NameBudget::Scope names;
    ReadResult result;

    // ZipFile reports no error for bytes that are no zip; it just has no entries. This test
    // therefore catches damaged files and foreign ones alike.
    if (state.zip.getNumEntries() == 0)
    {
        result.error = notSong;
        return result;
    }

    juce::String mixerError;
    // The document has to live until parse returns: groups and channels below hold bare pointers
    // into it.
    const auto mixer = state.readXmlEntry ("Devices/audiomixer.xml", mixerError);

    if (mixer == nullptr)
    {
        juce::Logger::writeToLog ("TOLVEN: a Studio Pro song whose mixer can't be read: " + mixerError);
        result.error = "its mixer can't be read";
        return result;
    }

    auto& project = result.project;
    readSongFacts (state, project);

    std::vector<StudioMixerChannel> channels;
    std::vector<const juce::XmlElement*> groups;
    collectElements (*mixer, "ChannelGroup", groups);

    // Elements only: a run of text between them is no channel.
    for (const auto* group : groups)
        for (const auto* element : group->getChildIterator())
            if (!element->isTextElement())
                channels.push_back (
                    {element, element->getStringAttribute ("label"), uidWithId (*element, "uniqueID"), false});

    juce::String songError;
    const auto song = state.readXmlEntry ("Song/song.xml", songError);

    // Without a track list no channel gets claimed, so the loop further down lists every one of
    // them as a track.
    if (song != nullptr)
    {
        std::vector<const juce::XmlElement*> mediaTracks;
        collectElements (*song, "MediaTrack", mediaTracks);

        // The last audio track channel of each uid, found by it rather than by going over every
        // channel for each track.
        TextMap<StudioMixerChannel*> audioChannelOfUid;
        // The map points into channels, which is complete by now and must not grow while the map
        // is in use. Empty uids are left out, so a track without a channel id can't match a
        // channel without a uid.
        for (auto& channel : channels)
            if (channel.uid.isNotEmpty() && hasExactTag (*channel.element, "AudioTrackChannel"))
                audioChannelOfUid[channel.uid] = &channel;

        for (const auto* mediaTrack : mediaTracks)
        {
            TrackChain track;
            // Taken before the track is appended, so it equals the place the track will get.
            // Routing later uses it to index the list.
            track.index = (int)project.tracks.size();
            track.name = mediaTrack->getStringAttribute ("name");
            track.dawId = mediaTrack->getStringAttribute ("trackID");
            const auto mediaType = mediaTrack->getStringAttribute ("mediaType");
            track.kind = songTrackKind (mediaType);

            // Only audio tracks look for a mixer channel here. Tracks of other media types keep
            // their trackID and get no devices from the mixer.
            if (mediaType == "Audio")
            {
                const auto found = audioChannelOfUid.find (uidWithId (*mediaTrack, "channelID"));
                auto* matched = found != audioChannelOfUid.end() ? found->second : nullptr;

                if (matched != nullptr)
                {
                    // Keeps the loop over the remaining channels from listing this one a second
                    // time.
                    matched->used = true;
                    // Sends and outputs name channels by uid, so the channel's uid replaces the
                    // song's own track id.
                    track.dawId = matched->uid;
                    if (track.name.isEmpty())
                        track.name = matched->label;
                    // Called after the name is settled, because readChannel uses it to decide
                    // whether the track is read in full.
                    state.readChannel (*matched->element, track);
                }
                else
                {
                    track.note = "The song's mixer has no channel for this track.";
                }
            }

            project.tracks.push_back (std::move (track));
        }
    }
    else
    {
        project.notes.add ("The song's track list can't be read (" + songError +
                           "). The mixer's channels are listed instead.");
    }

    // Adds the channels no track claimed, in the mixer's order and after the song's tracks: with
    // three song tracks at 0 to 2, the first channel listed here gets index 3.
    for (const auto& channel : channels)
    {
        if (channel.used)
            continue;

        TrackChain track;
        track.index = (int)project.tracks.size();
        track.name = channel.label;
        track.dawId = channel.uid;
        track.kind = mixerChannelKind (channel.element->getTagName(), song != nullptr);
        track.isMain = hasExactTag (*channel.element, "AudioOutputChannel");
        state.readChannel (*channel.element, track);
        project.tracks.push_back (std::move (track));
    }

    // Both loops must be done by now, so that every uid a send can name is in the list.
    routeSongChannels (state, project);
    project.notes.addArray (state.notes);
    result.ok = true;
    return result;
}

//==============================================================================
void collectElements (const juce::XmlElement& element, const juce::String& tag,
                      std::vector<const juce::XmlElement*>& found, int depth)
{
    for (const auto* child : element.getChildIterator())
    {
        // A match is still searched for further matches inside it, so nested elements of the same
        // tag are found as well.
        if (hasExactTag (*child, tag))
            found.push_back (child);

        // The first call looks at direct children with depth 1, and the call with depth 65 goes no
        // deeper. The bound keeps a deeply nested document from using up the stack.
        if (depth <= 64)
            collectElements (*child, tag, found, depth + 1);
    }
}

const juce::XmlElement* childWithId (const juce::XmlElement& parent, const char* tag, const char* id)
{
    // Looks at direct children only. The returned pointer belongs to the parent's document and is
    // valid only as long as that is.
    for (const auto* child : parent.getChildIterator())
        if (hasExactTag (*child, tag) && child->getStringAttribute ("x:id") == id)
            return child;

    return nullptr;
}

double songNumber (const juce::String& text)
{
    // Kept in a local because begin and end point into it.
    const auto utf8 = text.trim().toStdString();
    const auto* begin = utf8.data();
    const auto* end = begin + utf8.size();

    // from_chars takes no "+"; JUCE's reading did.
    if (begin != end && *begin == '+')
        ++begin;

    double value = 0.0;
    // from_chars ignores the locale, so "0.5" reads the same where a comma is the decimal sign. It
    // stops at the first character that doesn't fit: "0.75 x" gives 0.75.
    const auto [stop, error] = std::from_chars (begin, end, value);

    // Covers empty text, text that doesn't start with a number and numbers out of range. The
    // result is then 0, so callers that need another default must test for the attribute first.
    if (error != std::errc() || stop == begin || !std::isfinite (value))
        return 0.0;

    return value;
}

} // namespace quorlin::tolven
