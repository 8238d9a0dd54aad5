/*
 * Builds, in memory, the bytes of a project file and of two smaller saved states. Each typed
 * method of the value writer fills a stream of its own through `begin`, then hands it to `add`,
 * which appends it and raises the count. Nested values copy the finished bytes and count of their
 * children, so the work runs from the innermost values outwards. Channel entries wrap such a set
 * of values, and the container functions frame the joined entries as chunks.
 */
#include "tests/support/CubaseProjectBuilder.h"

#include <cstring>

namespace quorlin::tolven::test
{

// Only the low 16 bits are kept, high byte first: 20 is written as 00 14.
void writeBigEndian16 (juce::MemoryOutputStream& out, int value)
{
    out.writeByte ((char)((value >> 8) & 0xFF));
    out.writeByte ((char)(value & 0xFF));
}

void writeBigEndian32 (juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeIntBigEndian ((int)value);
}

void writeBigEndian64 (juce::MemoryOutputStream& out, juce::uint64 value)
{
    out.writeInt64BigEndian ((juce::int64)value);
}

// The length counts the closing zero, so "Gain" is written as 5, its four bytes and a zero. A
// negative type writes no type word at all. The stream passed in is returned so that the caller
// can write the value straight after the header.
juce::MemoryOutputStream& CubaseValues::begin (juce::MemoryOutputStream& out, const std::string& name, int type)
{
    writeBigEndian32 (out, (juce::uint32)name.size() + 1);
    out.write (name.data(), name.size());
    out.writeByte (0);
    if (type >= 0)
        writeBigEndian16 (out, type);
    return out;
}

// Bytes and count must grow together, since a parent writes the count ahead of the bytes. A nested
// list adds one here, however many children it holds.
void CubaseValues::add (const juce::MemoryOutputStream& out)
{
    written.append (out.getData(), out.getDataSize());
    ++entries;
}

CubaseValues& CubaseValues::integer (const std::string& name, juce::int64 value)
{
    juce::MemoryOutputStream out;
    writeBigEndian64 (begin (out, name, 1), (juce::uint64)value);
    add (out);
    return *this;
}

CubaseValues& CubaseValues::real (const std::string& name, double value)
{
    juce::MemoryOutputStream out;
    juce::uint64 bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0 goes out as 3F F0 and six zero
    // bytes.
    std::memcpy (&bits, &value, sizeof (double));
    writeBigEndian64 (begin (out, name, 4), bits);
    add (out);
    return *this;
}

CubaseValues& CubaseValues::text (const std::string& name, const juce::String& value)
{
    juce::MemoryOutputStream out;
    const auto utf8 = value.toStdString();
    // The length is in UTF-8 bytes, not characters, plus the closing zero: a single "é" gives 3.
    writeBigEndian32 (begin (out, name, 8), (juce::uint32)utf8.size() + 1);
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    add (out);
    return *this;
}

CubaseValues& CubaseValues::blob (const std::string& name, const juce::MemoryBlock& value)
{
    juce::MemoryOutputStream out;
    // Type 2 is followed by a second 16-bit word that tells the shapes apart: 7 here, 6, 5 and 20
    // in the methods below. The size after it is the bare byte count, with no closing zero as text
    // has.
    writeBigEndian16 (begin (out, name, 2), 7);
    writeBigEndian32 (out, (juce::uint32)value.getSize());
    out.write (value.getData(), value.getSize());
    add (out);
    return *this;
}

// The children are copied as they stand at this call; values added to them later don't reach this
// list.
CubaseValues& CubaseValues::list (const std::string& name, const CubaseValues& children)
{
    juce::MemoryOutputStream out;
    writeBigEndian16 (begin (out, name, 2), 6);
    writeBigEndian32 (out, (juce::uint32)children.count());
    out.write (children.bytes().getData(), children.bytes().getSize());
    add (out);
    return *this;
}

CubaseValues& CubaseValues::lists (const std::string& name, const std::vector<CubaseValues>& elements)
{
    juce::MemoryOutputStream out;
    writeBigEndian16 (begin (out, name, 2), 5);
    writeBigEndian32 (out, (juce::uint32)elements.size());
    // Elements have no names, so each one's own count is what marks where it ends. An empty vector
    // leaves just the element count of 0.
    for (const auto& element : elements)
    {
        writeBigEndian32 (out, (juce::uint32)element.count());
        out.write (element.bytes().getData(), element.bytes().getSize());
    }
    add (out);
    return *this;
}

CubaseValues& CubaseValues::object (const std::string& name, const juce::String& className,
                                    const CubaseValues& children)
{
    juce::MemoryOutputStream out;
    writeBigEndian16 (begin (out, name, 2), 20);
    const auto utf8 = className.toStdString();
    writeBigEndian32 (out, (juce::uint32)utf8.size() + 1);
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    // Every object gets these same eight bytes between its class name and its child count.
    writeBigEndian64 (out, 0x0102030405060708ull);
    writeBigEndian32 (out, (juce::uint32)children.count());
    out.write (children.bytes().getData(), children.bytes().getSize());
    add (out);
    return *this;
}

CubaseValues& CubaseValues::raw (const std::string& name, const juce::MemoryBlock& typeAndValue)
{
    juce::MemoryOutputStream out;
    // The -1 keeps `begin` from writing a type, because the caller's bytes already start with one.
    begin (out, name, -1).write (typeAndValue.getData(), typeAndValue.getSize());
    add (out);
    return *this;
}

juce::MemoryBlock cubaseChannelEntry (const CubaseValues& values)
{
    juce::MemoryOutputStream out;
    out.write ("VST Multitrack", 15); // with its zero
    writeBigEndian32 (out, 0x00000001);
    const std::uint8_t tag[] = {0xFF, 0xFE, 0xA4, 0xC8};
    out.write (tag, 4);
    writeBigEndian32 (out, (juce::uint32)values.count());
    out.write (values.bytes().getData(), values.bytes().getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock cubaseProjectFile (const std::vector<CubaseArchive>& archives, bool wide)
{
    juce::MemoryOutputStream chunks;
    // Wide form changes the size field from 4 to 8 bytes; the id stays at 4. The size covers the
    // data alone, and the next chunk follows directly, with no padding.
    const auto writeChunk = [&] (const char* id, const void* data, size_t size)
    {
        chunks.write (id, 4);
        if (wide)
            writeBigEndian64 (chunks, size);
        else
            writeBigEndian32 (chunks, (juce::uint32)size);
        chunks.write (data, size);
    };

    for (const auto& archive : archives)
    {
        if (!archive.rootName.empty())
        {
            juce::MemoryOutputStream root;
            writeBigEndian32 (root, (juce::uint32)archive.rootName.size() + 1);
            root.write (archive.rootName.data(), archive.rootName.size());
            root.writeByte (0);
            writeChunk ("ROOT", root.getData(), root.getDataSize());
        }
        writeChunk ("ARCH", archive.data.getData(), archive.data.getSize());
    }

    juce::MemoryOutputStream out;
    out.write (wide ? "RIF2" : "RIFF", 4);
    // The 4 added is the "NUND" word, which the size covers along with the chunks. One unnamed
    // archive of 10 bytes makes an 18-byte narrow chunk, a size of 22 and a file of 30 bytes.
    if (wide)
        writeBigEndian64 (out, chunks.getDataSize() + 4);
    else
        writeBigEndian32 (out, (juce::uint32)chunks.getDataSize() + 4);
    out.write ("NUND", 4);
    out.write (chunks.getData(), chunks.getDataSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock cubaseProjectOf (const std::vector<CubaseValues>& channels, const std::string& version)
{
    // Four bytes go ahead of the entries, so the first channel starts at offset 4 of the stream.
    juce::MemoryBlock stream;
    stream.append ("head", 4);
    for (const auto& channel : channels)
        stream.append (cubaseChannelEntry (channel).getData(), cubaseChannelEntry (channel).getSize());

    return cubaseProjectFile (
        {{"Version", juce::MemoryBlock (version.data(), version.size())}, {"Arrangement1", stream}});
}

juce::MemoryBlock cubaseNamedValueState (const std::vector<std::pair<std::string, double>>& rows)
{
    // Zero-filled, so the head, the rest of each name and the gap before each value need no
    // writing. Copying at most 127 bytes keeps a zero at the end of a long name. The second row's
    // name starts at 144 and its value at 276.
    juce::MemoryBlock state (4 + 140 * rows.size(), true);
    auto* bytes = static_cast<char*> (state.getData());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* entry = bytes + 4 + 140 * i;
        std::memcpy (entry, rows[i].first.data(), std::min<size_t> (rows[i].first.size(), 127));
        // The test machines are little-endian, as Cubase's own are.
        std::memcpy (entry + 132, &rows[i].second, 8);
    }

    return state;
}

juce::MemoryBlock littleEndianFloat (float value)
{
    juce::MemoryBlock bytes (4);
    std::memcpy (bytes.getData(), &value, 4);
    return bytes;
}

} // namespace quorlin::tolven::test
