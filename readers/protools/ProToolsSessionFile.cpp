/*
 * Unscrambles the bytes of a Pro Tools session, parses the body into a tree of nested blocks and
 * collects the plug-in list and the tracks with their inserts, faders and sends.
 * openProToolsSessionBytes has to run first, because all later steps read restored bytes;
 * SessionReader then works on a pointer to those bytes and the file's byte order. Plug-ins and the
 * map from ids to names are gathered before the tracks, since reading a track looks up both. A
 * session that can't be used comes back with a text in `error`, while a smaller gap leaves a field
 * at its default or drops the item.
 */
#include "readers/protools/ProToolsSessionFile.h"
#include "app/base/Utf8Text.h"
#include "readers/ProjectFileLoad.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

namespace quorlin::tolven
{
namespace
{
    // restoreBody leaves these bytes as they are, and the block walk starts right after them.
    constexpr size_t headerSize = 20;
    // The header plus the nine bytes walkSessionBlocks needs to look at one block: 20 + 9.
    constexpr size_t smallestFile = 29;
    // Bounds the recursion of the walk: a block found at depth 40 is kept, but its content isn't
    // searched for children.
    constexpr int deepestBlock = 40;
    // Each block is held as a record of about 56 bytes while the session is read: packed empty
    // blocks would make a file of the largest size hold some 2 GB. Real sessions hold thousands.
    constexpr size_t mostBlocks = 2'000'000;
    constexpr std::uint32_t longestCountedString = 4096;
    // Stands in the four bytes right before an eight-byte id; ids are found by searching for it.
    constexpr std::uint32_t idMarker = 42;
    constexpr int mostSends = 10;
    // In tenths of a decibel, so -144.0 dB; a level at or below it is reported as -200.
    constexpr std::int32_t silentTenths = -1440;

    // The nesting the reader expects: a track block holds the name holder with the name block, the
    // insert list, and level blocks with their values and send target. A filled slot holds insert
    // data, which holds the plug-in index block and the state holder with the state. A type that
    // isn't listed still becomes a node of the tree, so blocks inside it are reached.
    enum BlockType : std::uint16_t
    {
        pluginListBlock = 0x1018,
        pluginEntryBlock = 0x1017,
        namedIdBlock = 0x251A,
        trackBlock = 0x261B,
        trackNameHolderBlock = 0x102D,
        trackNameBlock = 0x2619,
        insertListBlock = 0x2627,
        filledSlotBlock = 0x2616,
        emptySlotBlock = 0x2625,
        insertDataBlock = 0x2615,
        pluginIndexBlock = 0x2626,
        stateHolderBlock = 0x2613,
        stateBlock = 0x1038,
        levelBlock = 0x260D,
        levelValuesBlock = 0x1029,
        sendTargetBlock = 0x260E,
    };

    // One block, by offsets into the restored bytes; nothing is copied until a value is taken.
    struct SessionBlock
    {
        std::uint16_t type = 0;
        // `start` is the marker byte, `content` the first byte after the type, `end` one past the
        // last. A block at 20 with length 10 has content 29 and end 37, as the length counts from
        // the type at 27.
        size_t start = 0, content = 0, end = 0;
        std::vector<SessionBlock> children;
    };

    // Looks at direct children only, in file order. The pointer is into the tree and lasts as long
    // as the tree does.
    const SessionBlock* firstChild (const SessionBlock& block, std::uint16_t type)
    {
        for (const auto& child : block.children)
            if (child.type == type)
                return &child;
        return nullptr;
    }

    // A block comes before its children and siblings keep their file order, which is what puts the
    // tracks in the result in the order of the file.
    template <typename Visit>
    void visitDepthFirst (const std::vector<SessionBlock>& blocks, Visit&& visit)
    {
        for (const auto& block : blocks)
        {
            visit (block);
            visitDepthFirst (block.children, visit);
        }
    }

    bool isNameCharacter (std::uint8_t c)
    {
        static const char* const allowed =
            " !#&'()+,-./0123456789:;=@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
        // strchr also finds the terminating zero of `allowed`, so a zero byte has to be ruled out
        // first.
        return c != 0 && std::strchr (allowed, c) != nullptr;
    }

    // Offsets are 64-bit and every test adds to the offset rather than subtracting from a limit,
    // so a length near 2^32 can never wrap a bound and read outside the file.
    class SessionReader
    {
    public:
        // The bytes aren't copied: they must already be restored and must outlive the reader.
        SessionReader (const std::uint8_t* bytesIn, size_t sizeIn, bool bigEndianIn)
            : bytes (bytesIn), size (sizeIn), bigEndian (bigEndianIn)
        {
        }

        // Every block of the body, nested ones as children; nothing when there are more than
        // mostBlocks of them.
        std::optional<std::vector<SessionBlock>> walkAllBlocks() const
        {
            // One count is shared by all levels of the recursion. A session of exactly mostBlocks
            // blocks ends with 0 left and passes; only a further block sets the tooManyBlocks
            // mark, a value the countdown itself can't reach.
            size_t left = mostBlocks;
            auto blocks = walkSessionBlocks (headerSize, size, 0, left);
            if (left == tooManyBlocks)
                return std::nullopt;
            return blocks;
        }

    private:
        static constexpr size_t tooManyBlocks = ~size_t (0);

        // `left` counts down the blocks still allowed, and becomes tooManyBlocks past the last.
        std::vector<SessionBlock> walkSessionBlocks (size_t start, size_t end, int depth, size_t& left) const
        {
            std::vector<SessionBlock> blocks;

            // Nine bytes are the marker, a 16-bit number, the 32-bit length and the type, so the
            // reads below stay before `end`.
            for (size_t a = start; a + 9 <= end;)
            {
                if (bytes[a] == 0x5A && read16 (a + 1) < 256)
                {
                    const std::uint64_t length = read32 (a + 3);
                    // The length covers the two bytes of the type, so anything under 2 would put
                    // `content` past `end`. A length that runs past the parent means that this
                    // 0x5A was ordinary data.
                    if (length >= 2 && a + 7 + length <= end)
                    {
                        if (left == 0)
                        {
                            left = tooManyBlocks;
                            return {};
                        }
                        --left;

                        SessionBlock block;
                        block.type = read16 (a + 7);
                        block.start = a;
                        block.content = a + 9;
                        block.end = static_cast<size_t> (a + 7 + length);
                        // Children are searched only within this block's content, so a child can't
                        // reach past its parent.
                        if (depth < deepestBlock)
                        {
                            block.children = walkSessionBlocks (block.content, block.end, depth + 1, left);
                            if (left == tooManyBlocks)
                                return {};
                        }
                        // Continues behind the whole block; its inside was the recursive call's to
                        // search.
                        a = block.end;
                        blocks.push_back (std::move (block));
                        continue;
                    }
                }
                // Not a block here: moving on by a single byte finds the next one behind loose
                // data of unknown length.
                ++a;
            }

            return blocks;
        }

    public:
        // Gives an empty entry rather than nothing when the block can't be read, because inserts
        // refer to plug-ins by position in the list.
        ProToolsSessionFile::PluginEntry readPluginEntry (const SessionBlock& block) const
        {
            size_t nameEnd = 0;
            const auto name = readCountedString (block.content + 1, block.end, nameEnd);
            // Twelve bytes must follow the name, though only the first eight, the two codes, are
            // taken.
            if (!name || nameEnd + 12 > size || nameEnd + 12 > block.end)
                return {};

            return {name->trim(), fourCharCode (nameEnd), fourCharCode (nameEnd + 4)};
        }

        void collectTrackNames (const SessionBlock& block, std::map<juce::String, juce::String>& names) const
        {
            size_t nameEnd = 0;
            const auto name = readCountedString (block.content + 2, block.end, nameEnd);
            if (!name || name->isEmpty())
                return;

            const auto id = sessionIdAfter (nameEnd, block);
            if (id.isNotEmpty())
                names.emplace (id, *name); // the first name of an identifier stays
        }

        // Nothing when the block lacks a readable name or an insert list; a missing target, fader
        // or send only leaves its field empty.
        std::optional<ProToolsSessionFile::Track>
        readSessionTrack (const SessionBlock& block, const std::vector<ProToolsSessionFile::PluginEntry>& plugins,
                          const std::map<juce::String, juce::String>& names) const
        {
            const auto* holder = firstChild (block, trackNameHolderBlock);
            const auto* nameBlock = holder != nullptr ? firstChild (*holder, trackNameBlock) : nullptr;
            const auto* insertList = firstChild (block, insertListBlock);
            if (nameBlock == nullptr || insertList == nullptr)
                return {};

            size_t nameEnd = 0;
            const auto name = readCountedString (nameBlock->content, nameBlock->end, nameEnd);
            if (!name)
                return {};

            ProToolsSessionFile::Track track;
            track.name = *name;
            // Without an id the lookup is for an empty text, which collectTrackNames never stores
            // as a key, so the name in the track block stays.
            const auto mapped = names.find (sessionIdAfter (nameEnd, *nameBlock));
            if (mapped != names.end())
                track.name = mapped->second;

            // Empty slots advance the count too: filled, empty, filled gives inserts with slots 0
            // and 2.
            int slot = 0;
            for (const auto& child : insertList->children)
            {
                if (child.type == emptySlotBlock)
                    ++slot;
                else if (child.type == filledSlotBlock)
                    track.inserts.push_back (readInsert (child, slot++, plugins));
            }

            trackTargetOf (block, track.targetName, track.targetId);
            readTrackLevels (block, track);
            return track;
        }

    private:
        const std::uint8_t* bytes;
        size_t size;
        bool bigEndian;

        // Neither this nor read32 checks bounds; the caller has to have tested that the bytes are
        // there.
        std::uint32_t read16 (size_t at) const
        {
            return bigEndian ? (std::uint32_t (bytes[at]) << 8) | bytes[at + 1]
                             : (std::uint32_t (bytes[at + 1]) << 8) | bytes[at];
        }

        std::uint32_t read32 (size_t at) const
        {
            std::uint32_t value = 0;
            // Takes the most significant byte first: index 0 to 3 in a big-endian session, 3 to 0
            // otherwise, so the bytes 2A 00 00 00 read as 42 in a little-endian one.
            for (int i = 0; i < 4; ++i)
                value = (value << 8) | bytes[at + (bigEndian ? size_t (i) : size_t (3 - i))];
            return value;
        }

        // A 32-bit length and that many bytes as UTF-8, all before `limit`.
        std::optional<juce::String> readCountedString (size_t at, size_t limit, size_t& end) const
        {
            // The four length bytes are tested before they are read, and the text again once its
            // length is known. On failure `end` keeps its old value, so callers use it only after
            // a result.
            if (at + 4 > limit || at + 4 > size)
                return {};
            const std::uint64_t length = read32 (at);
            if (length > longestCountedString || at + 4 + length > limit)
                return {};

            end = static_cast<size_t> (at + 4 + length);
            return textOfUtf8Bytes (bytes + at + 4, static_cast<size_t> (length));
        }

        juce::String fourCharCode (size_t at) const
        {
            const auto value = read32 (at);
            juce::String code;
            for (int shift = 24; shift >= 0; shift -= 8)
            {
                const auto c = static_cast<char> ((value >> shift) & 0xff);
                // Bytes outside printable ASCII become "?", so the code has four characters
                // whatever was stored.
                code += (c >= 0x20 && c <= 0x7e) ? juce::String::charToString (c) : juce::String ("?");
            }
            return code;
        }

        // Sixteen digits in file order, whatever the session's byte order. Tracks and sends both
        // take their ids through here, which is what makes the texts comparable.
        juce::String hexId (size_t at) const { return juce::String::toHexString (bytes + at, 8, 0); }

        // Tries 16 starting positions, as the marker needn't follow directly. Each needs 12 bytes
        // inside the block, four for the marker and eight for the id; empty when none fits.
        juce::String sessionIdAfter (size_t from, const SessionBlock& block) const
        {
            for (size_t i = from; i < from + 16 && i + 12 <= size && i + 12 <= block.end; ++i)
                if (read32 (i) == idMarker)
                    return hexId (i + 4);
            return {};
        }

        // A filled slot gives an insert even when parts of it are missing: without insert data it
        // carries just its slot number.
        ProToolsSessionFile::Insert readInsert (const SessionBlock& slotBlock, int slot,
                                                const std::vector<ProToolsSessionFile::PluginEntry>& plugins) const
        {
            ProToolsSessionFile::Insert insert;
            insert.slot = slot;

            const auto* data = firstChild (slotBlock, insertDataBlock);
            if (data == nullptr)
                return insert;

            // The flag is the byte right behind the data block, so it exists only if the slot
            // block goes on past that.
            insert.switchedOff = data->end < slotBlock.end && bytes[data->end] != 0;

            // The position in the plug-in list is two bytes behind the index block, not inside it.
            // One past the list leaves the plug-in empty.
            if (const auto* index = firstChild (*data, pluginIndexBlock);
                index != nullptr && index->end + 2 <= data->end)
            {
                const auto position = read16 (index->end);
                if (position < plugins.size())
                    insert.plugin = plugins[position];
            }

            if (const auto* holder = firstChild (*data, stateHolderBlock))
                if (const auto* state = firstChild (*holder, stateBlock);
                    state != nullptr && state->content + 8 <= state->end)
                {
                    const std::uint64_t length = read32 (state->content + 4);
                    // The chunk follows four skipped bytes and its length. A length that overruns
                    // the block leaves the state empty, never cut short.
                    if (state->content + 8 + length <= state->end)
                        insert.state.append (bytes + state->content + 8, static_cast<size_t> (length));
                }

            return insert;
        }

        bool nameAt (size_t at, size_t length) const
        {
            for (size_t i = 0; i < length; ++i)
                if (!isNameCharacter (bytes[at + i]))
                    return false;
            return length > 0;
        }

        // Finds the first run of length, name, four zero bytes, marker and id in the block's own
        // bytes, the gaps between its children. `p` is at the zero bytes, and the name is found by
        // working backwards. Both texts stay as they were when no run fits.
        void trackTargetOf (const SessionBlock& block, juce::String& name, juce::String& id) const
        {
            size_t gapStart = block.content;

            // Runs once more than there are children, for the gap from the last child to the end
            // of the block.
            for (size_t child = 0; child <= block.children.size(); ++child)
            {
                const auto gapEnd = child < block.children.size() ? block.children[child].start : block.end;

                // Starts four bytes in to leave room for the name's length, and needs 16 bytes
                // from `p`: zeros, marker and an eight-byte id.
                for (size_t p = gapStart + 4; p + 16 <= gapEnd; ++p)
                {
                    if (read32 (p) != 0 || read32 (p + 4) != idMarker)
                        continue;

                    // The name's length isn't known from this side, so each is tried until the
                    // number in front agrees: for five characters the name starts at p - 5 and the
                    // number at p - 9 must be 5.
                    for (size_t length = 1; length <= 64 && gapStart + length + 4 <= p; ++length)
                        if (read32 (p - length - 4) == length && nameAt (p - length, length))
                        {
                            name = textOfUtf8Bytes (bytes + p - length, length);
                            id = hexId (p + 8);
                            return;
                        }
                }

                if (child < block.children.size())
                    gapStart = block.children[child].end;
            }
        }

        // Here the id comes before the name. Only the first marker counts, and the id is kept even
        // when no name is found in the 32 starting positions after it.
        void sendTargetOf (const SessionBlock& block, juce::String& name, juce::String& id) const
        {
            for (size_t i = block.content; i < block.content + 16 && i + 12 <= size && i + 12 <= block.end; ++i)
            {
                if (read32 (i) != idMarker)
                    continue;

                id = hexId (i + 4);
                for (size_t p = i + 12; p < i + 44 && p + 4 <= block.end; ++p)
                {
                    const std::uint64_t length = read32 (p);
                    if (length >= 1 && length <= 255 && p + 4 + length <= block.end && nameAt (p + 4, length))
                    {
                        name = textOfUtf8Bytes (bytes + p + 4, static_cast<size_t> (length));
                        return;
                    }
                }
                return;
            }
        }

        void readTrackLevels (const SessionBlock& block, ProToolsSessionFile::Track& track) const
        {
            // -1 is the track's own fader, the first level block; 0 to 9 are its sends.
            int i = -1;

            for (const auto& level : block.children)
            {
                if (level.type != levelBlock)
                    continue;
                if (i >= mostSends)
                    break;

                const auto* values = firstChild (level, levelValuesBlock);
                // Nine bytes: one that is zero for pre-fader, four for the level and four for the
                // mute.
                const bool haveValues = values != nullptr && values->content + 9 <= values->end;
                const auto tenths = haveValues ? static_cast<std::int32_t> (read32 (values->content + 1)) : 0;
                // The level is signed tenths of a decibel: -65 becomes -6.5, while -1440 and
                // anything lower becomes -200.
                const auto levelDb = tenths <= silentTenths ? -200.0 : tenths / 10.0;
                const auto muted = haveValues && read32 (values->content + 5) != 0;
                const auto preFader = haveValues && bytes[values->content] == 0;

                if (i < 0)
                {
                    // Without values the fader and mute stay unset, which differs from a stored 0
                    // dB and unmuted.
                    if (haveValues)
                    {
                        track.volumeDb = levelDb;
                        track.muted = muted;
                    }
                }
                else if (const auto* target = firstChild (level, sendTargetBlock); target != nullptr && haveValues)
                {
                    ProToolsSessionFile::Send send;
                    sendTargetOf (*target, send.targetName, send.targetId);
                    send.levelDb = levelDb;
                    send.preFader = preFader;
                    send.muted = muted;
                    // A send without a target id is dropped even if a level was read for it.
                    if (send.targetId.isNotEmpty())
                        track.sends.push_back (std::move (send));
                }

                // Counts level blocks that gave no send too, so the limit of mostSends is one of
                // positions.
                ++i;
            }
        }
    };

    // The body's scrambling: each byte p from 20 on was XORed with k * delta, k a count from p.
    bool restoreBody (std::uint8_t* bytes, size_t size, int scheme, std::uint8_t parameter)
    {
        // An unknown scheme is turned down here, before a byte has been changed.
        const int multiplier = scheme == 1 ? 53 : scheme == 5 ? 11 : 0;
        if (multiplier == 0)
            return false;

        // Both multipliers are odd, so exactly one i in 0..255 fits.
        int delta = 0;
        // Solves i * multiplier = parameter modulo 256. With scheme 1 a parameter of 106 gives
        // delta 2, so the byte at 20 is XORed with 40. With scheme 5 a parameter of 11 gives i = 1
        // and delta 255; k is 0 up to offset 4095, so those bytes don't change, and the next 4096
        // are XORed with 255.
        for (int i = 0; i < 256; ++i)
            if (((i * multiplier) & 0xff) == parameter)
            {
                delta = scheme == 1 ? i : (256 - i) & 0xff;
                break;
            }

        for (size_t p = headerSize; p < size; ++p)
        {
            const auto k = scheme == 1 ? (p & 0xff) : ((p >> 12) & 0xff);
            bytes[p] ^= static_cast<std::uint8_t> ((k * static_cast<size_t> (delta)) & 0xff);
        }
        return true;
    }
    // Pro Tools 5 to 9 open the body with the program's name, then a number and the major
    // version ("Pro Tools LE", 3, 8, ...); their tracks are in blocks this reader doesn't know.
    // 0 when the session doesn't say.
    int olderProToolsVersion (const std::uint8_t* bytes, size_t size, bool bigEndian)
    {
        const auto read32 = [&] (size_t at) -> std::uint32_t
        {
            std::uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value |= (std::uint32_t)bytes[at + i] << (8 * (bigEndian ? 3 - i : i));
            return value;
        };

        const std::string_view body (reinterpret_cast<const char*> (bytes), std::min<size_t> (size, 1024));
        // Starting four bytes into the body keeps the length in front of the name inside the body
        // too.
        const auto name = body.find ("Pro Tools", headerSize + 4);

        if (name == std::string_view::npos)
            return 0;

        const auto length = read32 (name - 4);
        // Skips the name and the number after it: "Pro Tools LE" has length 12, so the major
        // version is 16 bytes from the start of the name.
        const auto versionAt = name + length + 4;

        if (length > 64 || versionAt + 4 > size)
            return 0;

        const auto major = read32 (versionAt);
        return major >= 1 && major <= 9 ? (int)major : 0;
    }
} // namespace

// An exact match anywhere wins over an earlier one that differs in case. The pointer is into
// `tracks` and ends with any change to that vector.
const ProToolsSessionFile::Track* ProToolsSessionFile::findTrack (const juce::String& name) const
{
    for (const auto& track : tracks)
        if (track.name == name)
            return &track;

    const auto trimmed = name.trim();
    for (const auto& track : tracks)
        if (track.name.equalsIgnoreCase (trimmed))
            return &track;

    return nullptr;
}

bool openProToolsSessionBytes (juce::MemoryBlock& bytes, juce::String& why)
{
    auto* data = static_cast<std::uint8_t*> (bytes.getData());

    // The size is tested first, so the first byte and the header bytes used below are there to
    // read.
    if (bytes.getSize() < smallestFile || data[0] != 3)
    {
        why = "it isn't a session file Pro Tools wrote";
        return false;
    }

    // Works in place and leaves the header alone, so a second call on the same buffer would pass
    // the checks and scramble the body again: open each buffer once.
    if (!restoreBody (data, bytes.getSize(), data[18], data[19]))
    {
        juce::Logger::writeToLog ("TOLVEN: a Pro Tools session file of scheme " +
                                  juce::String::toHexString (int (data[18])));
        why = "it is of a kind HALVERIN doesn't know";
        return false;
    }

    return true;
}

ProToolsSessionFile readProToolsSession (const juce::MemoryBlock& original)
{
    ProToolsSessionFile result;
    auto bytes = original;
    juce::String why;

    if (!openProToolsSessionBytes (bytes, why))
    {
        result.error = "HALVERIN can't read Pro Tools' session file, because " + why;
        return result;
    }

    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    // Built after the restoring, since it keeps the pointer; `bytes` must not be resized while it
    // is in use. Header byte 17 tells the byte order.
    const SessionReader reader (data, bytes.getSize(), data[17] != 0);
    const auto walked = reader.walkAllBlocks();
    if (!walked)
    {
        result.error = "HALVERIN can't read Pro Tools' session file, because it holds more than " +
                       juce::String (mostBlocks) + " blocks, far more than any session Pro Tools writes";
        return result;
    }
    const auto& blocks = *walked;

    // Only the first plug-in list at the top level is taken; joining a second would shift the
    // positions inserts refer to.
    for (const auto& block : blocks)
        if (block.type == pluginListBlock)
        {
            for (const auto& entry : block.children)
                if (entry.type == pluginEntryBlock)
                    result.plugins.push_back (reader.readPluginEntry (entry)); // empty ones keep the indexes
            break;
        }

    std::map<juce::String, juce::String> names;
    // A full pass of its own, because a name block may stand behind the track that needs it.
    visitDepthFirst (blocks,
                     [&] (const SessionBlock& block)
                     {
                         if (block.type == namedIdBlock)
                             reader.collectTrackNames (block, names);
                     });

    visitDepthFirst (blocks,
                     [&] (const SessionBlock& block)
                     {
                         if (block.type == trackBlock)
                             if (auto track = reader.readSessionTrack (block, result.plugins, names))
                                 result.tracks.push_back (std::move (*track));
                     });

    // The older version is looked for only once no track was found, so a stray "Pro Tools" in a
    // readable session can't cause an error.
    if (result.tracks.empty())
    {
        if (const auto older = olderProToolsVersion (data, bytes.getSize(), data[17] != 0); older > 0)
            result.error = "HALVERIN can't read Pro Tools' session file, because it was saved by Pro Tools " +
                           juce::String (older) + ", an older Pro Tools whose sessions HALVERIN doesn't read";
        else
            result.error = "HALVERIN found no tracks in Pro Tools' session file";
    }

    return result;
}

ProToolsSessionFile readProToolsSessionFile (const juce::File& file)
{
    ProToolsSessionFile result;
    juce::MemoryBlock bytes;

    // The shared load checks the limit again on the open file and reads no more than that: a
    // session Pro Tools is still writing can't grow the read past the limit.
    if (!loadProjectFile (file,
                          {"Pro Tools' session file isn't on this computer where Pro Tools says it is",
                           maxProToolsSessionBytes, "Pro Tools' session file is larger than HALVERIN reads",
                           "HALVERIN couldn't open Pro Tools' session file"},
                          bytes, result.error))
        return result;

    // The call makes its own copy to restore, so for a while memory holds the file twice.
    return readProToolsSession (bytes);
}

} // namespace quorlin::tolven
