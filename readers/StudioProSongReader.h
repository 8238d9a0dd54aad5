#pragma once

#include "app/base/TextHash.h"
#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

/** A send of a song's mixer channel before its target channel is known: the uid it feeds. */
struct StudioPendingSend
{
    int source = -1;
    juce::String destination;
    ChainSend send;
};

/** One channel of the song's mixer document, in document order. */
struct StudioMixerChannel
{
    const juce::XmlElement* element = nullptr; // owned by the mixer document of the read
    juce::String label;
    juce::String uid;
    bool used = false; // a song track has claimed it
};

/** The working state of one song read: the song's zip, the sends and output destinations that
    wait for every track to exist, the options and the notes to hand on. Entry names are only
    ever looked up in the zip's own list, never turned into paths. One per read, on the caller's
    stack. */
class StudioSongState
{
public:
    StudioSongState (juce::ZipFile& songZip, const ReadOptions& readOptions);

    /** Reads the named entry (exact name, then ignoring case, then the one entry whose folded
        key matches) into `bytes` when its unpacked size is at most `limit`. A short or long read
        is refused, so a damaged zip can't yield a truncated entry. False with `error` set. */
    bool readEntry (const juce::String& name, juce::int64 limit, juce::MemoryBlock& bytes, juce::String& error);

    /** Reads an entry of at most 256 MiB and parses it with the project's safe XML parse. */
    std::unique_ptr<juce::XmlElement> readXmlEntry (const juce::String& name, juce::String& error);

    /** Fills the track from its mixer channel: full-read flag, inserts, input unit and mix. */
    void readChannel (const juce::XmlElement& channel, TrackChain& track);

    juce::ZipFile& zip;
    std::vector<StudioPendingSend> pendingSends;
    std::map<int, juce::String> outputDestinations;
    ReadOptions options;
    juce::StringArray notes;

private:
    // The entries by name, by name upper-cased and by folded key (-1 for a key of more than one
    // entry), made at the first read: a song of many inserts must not go over every entry for each.
    void indexEntries();
    int looseMatch (const juce::String& name) const;

    bool entriesIndexed = false;
    TextMap<int> entryByName, entryByCaseBlindName, entryByLooseKey;
};

/** A song file held open once for a whole read. The zip's own file form opens the file again for
    every entry, so a save that replaced the song meanwhile handed out the new file's bytes at
    the old directory's offsets; one open file keeps every entry to the save it was opened at. */
class StudioSongFile
{
public:
    explicit StudioSongFile (const juce::File& file);

    juce::ZipFile& zip() { return songZip; }

private:
    juce::FileInputStream stream;
    juce::ZipFile songZip;
};

/** Reads the songs that Studio One and Studio Pro save (".song", a zip of XML documents): who
    saved it and its tempo, the song's tracks matched to their mixer channels, the channels no
    track claims, their inserts, mix and sends. Preset entries are opened only for the tracks
    read in full. Stateless; any thread. */
class StudioProSongReader
{
public:
    static constexpr juce::int64 maxDocumentBytes = (juce::int64)256 * 1024 * 1024;

    /** Opens the file as a zip and parses it. */
    static ReadResult readFile (const juce::File& file, const ReadOptions& options);

    /** The same over bytes in memory, which are not copied and must outlive the call. */
    static ReadResult read (const void* data, size_t size, const ReadOptions& options);

    static ReadResult parse (StudioSongState& state);
};

/** Appends every descendant of `element` with that tag, parents before their children, down
    to 65 levels below it. */
void collectElements (const juce::XmlElement& element, const juce::String& tag,
                      std::vector<const juce::XmlElement*>& found, int depth = 1);

/** The first direct child of that tag whose "x:id" is `id`; null when there is none. */
const juce::XmlElement* childWithId (const juce::XmlElement& parent, const char* tag, const char* id);

/** A song's number text: a decimal number at its start, else 0. Texts such as "nan", "inf" or
    "1e999", which give no finite number, read as 0 too. */
double songNumber (const juce::String& text);

/** Reads the channel's volume, pan and mute, where its output goes and its sends. */
void readStudioChannelMix (StudioSongState& state, const juce::XmlElement& channel, TrackChain& track);

/** The uid of the channel a "Connection" feeds: its "objectID" cut before the first "/" when
    that holds "}/Input"; empty otherwise or for no element. */
juce::String outputDestinationOf (const juce::XmlElement* connection);

/** One insert of a channel's insert folder as a device: one of Studio One's own effects, a VST3
    plug-in or an Audio Unit; the settings come from its preset entry when read in full. */
ChainDevice studioInsertDevice (StudioSongState& state, const juce::XmlElement& insert, bool readInFull);

/** The class text as 32 upper-case hex digits once braces, dashes and blanks are dropped; empty
    when it is not that. */
juce::String normalizedClassHex (const juce::String& classText);

/** An Audio Unit's type, subtype and manufacturer codes from the class id that a song writes
    for it (16 bytes ending 42 41 4C 4B); false for any other class text. */
bool auCodesOfSongClassId (const juce::String& classText, juce::String& type, juce::String& subtype,
                           juce::String& manufacturer);

} // namespace quorlin::tolven
