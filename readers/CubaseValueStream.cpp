#include "readers/CubaseValueStream.h"

#include "readers/ByteText.h"
#include "readers/ProjectWords.h"

#include <algorithm>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    const char* const notCubase = "it is not a project Cubase saved";

    std::uint32_t bigEndian32 (const std::uint8_t* p)
    {
        return ((std::uint32_t)p[0] << 24) | ((std::uint32_t)p[1] << 16) | ((std::uint32_t)p[2] << 8) | p[3];
    }

    // The bytes up to the first zero among them (all of them when none is zero), as UTF-8.
    juce::String textUpToZero (const std::uint8_t* p, size_t length)
    {
        return textOfUtf8Bytes (p, length);
    }
} // namespace

bool walkCubaseChunks (const std::uint8_t* data, size_t size, std::vector<CubaseChunk>& chunks, bool& wide,
                       juce::String& error)
{
    chunks.clear();
    wide = false;
    error.clear();

    if (data == nullptr || size < 16 || (std::memcmp (data, "RIFF", 4) != 0 && std::memcmp (data, "RIF2", 4) != 0))
    {
        error = notCubase;
        return false;
    }

    wide = std::memcmp (data, "RIF2", 4) == 0;
    const size_t header = wide ? 12 : 8;

    if (std::memcmp (data + header, "NUND", 4) != 0)
    {
        error = notCubase;
        return false;
    }

    juce::String name;

    for (size_t at = wide ? 16 : 12; at <= size && size - at >= header;)
    {
        const auto* chunk = data + at;
        const std::uint64_t length =
            wide ? ((std::uint64_t)bigEndian32 (chunk + 4) << 32) | bigEndian32 (chunk + 8) : bigEndian32 (chunk + 4);
        const auto dataAt = at + header;
        const auto left = (std::uint64_t) (size - dataAt);
        const bool isArch = std::memcmp (chunk, "ARCH", 4) == 0;

        if (length > left)
        {
            if (isArch)
                chunks.push_back ({name, (juce::int64)dataAt, (juce::int64)left});
            break;
        }

        if (std::memcmp (chunk, "ROOT", 4) == 0)
        {
            name.clear();

            if (length >= 4)
            {
                const auto nameLength = bigEndian32 (data + dataAt);

                if (nameLength <= length - 4 && nameLength < 256)
                    name = textOfUtf8Bytes (data + dataAt + 4, nameLength);
            }
        }
        else if (isArch)
        {
            chunks.push_back ({name, (juce::int64)dataAt, (juce::int64)length});
        }

        at = dataAt + (size_t)length;
    }

    return true;
}

//==============================================================================
const CubaseValue* CubaseValue::child (const char* name) const
{
    for (const auto& entry : children)
        if (entry.name == name)
            return &entry.value;

    return nullptr;
}

const CubaseValue* CubaseValue::childOfKind (const char* name, CubaseValueKind wanted) const
{
    const auto* found = child (name);
    return found != nullptr && found->kind == wanted ? found : nullptr;
}

std::optional<juce::int64> CubaseValue::integerChild (const char* name) const
{
    if (const auto* found = childOfKind (name, CubaseValueKind::integer))
        return found->integer;
    return {};
}

std::optional<double> CubaseValue::realChild (const char* name) const
{
    if (const auto* found = childOfKind (name, CubaseValueKind::real))
        return found->real;
    return {};
}

juce::String CubaseValue::textChild (const char* name) const
{
    const auto* found = childOfKind (name, CubaseValueKind::text);
    return found != nullptr ? found->text : juce::String();
}

const CubaseValue* CubaseValue::blobChild (const char* name) const
{
    return childOfKind (name, CubaseValueKind::blob);
}

bool CubaseValue::blobInside (size_t fileSize) const
{
    const auto total = (juce::int64)fileSize;
    return kind == CubaseValueKind::blob && blobOffset >= 0 && blobLength >= 0 && blobOffset <= total &&
           blobLength <= total - blobOffset;
}

//==============================================================================
CubaseValueReader::CubaseValueReader (const std::uint8_t* bytes, size_t byteCount, size_t readLimit, size_t position)
    : data (bytes), size (byteCount), limit (std::min (readLimit, byteCount)), pos (position)
{
}

bool CubaseValueReader::fail (const char* message)
{
    if (errorText.isEmpty())
        errorText = juce::String (message) + ", at byte " + juce::String ((juce::int64)pos);
    return false;
}

bool CubaseValueReader::need (size_t bytes)
{
    return left() >= bytes || fail ("the values end early");
}

std::uint16_t CubaseValueReader::take16()
{
    const auto value = (std::uint16_t) ((data[pos] << 8) | data[pos + 1]);
    pos += 2;
    return value;
}

std::uint32_t CubaseValueReader::take32()
{
    const auto value = bigEndian32 (data + pos);
    pos += 4;
    return value;
}

std::uint64_t CubaseValueReader::take64()
{
    const auto high = (std::uint64_t)take32();
    return (high << 32) | take32();
}

bool CubaseValueReader::readCount (size_t smallestItem, juce::int64& count)
{
    if (!need (4))
        return false;

    count = take32();
    return (std::uint64_t)count <= left() / smallestItem + 1 || fail ("a count is larger than the data");
}

bool CubaseValueReader::readText (juce::String& text)
{
    if (!need (4))
        return false;

    const auto length = take32();

    if (!need (length))
        return false;

    text = textUpToZero (data + pos, length);
    pos += length;
    return true;
}

bool CubaseValueReader::readNamedValues (juce::int64 count, std::vector<CubaseNamedValue>& list, int depth)
{
    // Both checks come before anything is reserved: a hostile count or nesting costs nothing.
    if (depth > maxDepth)
        return fail ("the values are nested too deep");

    if (count < 0 || (std::uint64_t)count > left() / 8 + 1)
        return fail ("a count is larger than the data");

    list.reserve (list.size() + (size_t)std::min<juce::int64> (count, 64));

    for (juce::int64 i = 0; i < count; ++i)
    {
        if (!need (4))
            return false;

        const auto nameLength = take32();

        if (nameLength < 1 || nameLength > 255 || nameLength > left() || data[pos + nameLength - 1] != 0)
            return fail ("a value has no name");

        CubaseNamedValue entry;
        entry.name = textUpToZero (data + pos, nameLength);
        pos += nameLength;

        const bool read = readValue (entry.value, depth);
        list.push_back (std::move (entry));

        if (!read)
            return false;
    }

    return true;
}

bool CubaseValueReader::readValue (CubaseValue& value, int depth)
{
    if (!need (2))
        return false;

    switch (take16())
    {
    case 1:
        value.kind = CubaseValueKind::integer;
        if (!need (8))
            return false;
        value.integer = (juce::int64)take64();
        return true;

    case 4:
    {
        value.kind = CubaseValueKind::real;
        if (!need (8))
            return false;
        const auto bits = take64();
        std::memcpy (&value.real, &bits, sizeof (double));
        return true;
    }

    case 8:
        value.kind = CubaseValueKind::text;
        return readText (value.text);

    case 2:
        return need (2) && readContainer (value, depth);

    default:
        return fail ("a value of a type this reader doesn't know");
    }
}

bool CubaseValueReader::readContainer (CubaseValue& value, int depth)
{
    const auto subtype = take16();
    juce::int64 count = 0;

    switch (subtype)
    {
    case 2:
        value.kind = CubaseValueKind::itemArray;
        if (!readCount (8, count) || !need ((size_t)count * 8))
            return false;
        pos += (size_t)count * 8;
        return true;

    case 4:
        value.kind = CubaseValueKind::textList;
        if (!readCount (4, count))
            return false;
        for (juce::int64 i = 0; i < count; ++i)
        {
            juce::String dropped;
            if (!readText (dropped))
                return false;
        }
        return true;

    case 5:
        value.kind = CubaseValueKind::listOfNamedLists;
        if (!readCount (4, count))
            return false;
        value.elements.reserve ((size_t)std::min<juce::int64> (count, 64));
        for (juce::int64 i = 0; i < count; ++i)
        {
            juce::int64 entries = 0;
            if (!readCount (8, entries))
                return false;

            CubaseValue element;
            element.kind = CubaseValueKind::namedList;
            const bool read = readNamedValues (entries, element.children, depth + 1);
            value.elements.push_back (std::move (element));

            if (!read)
                return false;
        }
        return true;

    case 6:
        value.kind = CubaseValueKind::namedList;
        return readCount (8, count) && readNamedValues (count, value.children, depth + 1);

    case 7:
    {
        value.kind = CubaseValueKind::blob;
        if (!need (4))
            return false;
        const auto length = take32();
        if (!need (length))
            return false;
        value.blobOffset = (juce::int64)pos;
        value.blobLength = length;
        pos += length;
        return true;
    }

    case 20:
    case 21:
        return readObject (subtype, value, depth);

    case 201:
        value.kind = CubaseValueKind::listOfObjects;
        if (!readCount (10, count))
            return false;
        value.elements.reserve ((size_t)std::min<juce::int64> (count, 64));
        for (juce::int64 i = 0; i < count; ++i)
        {
            if (!need (2))
                return false;

            const auto objectType = take16();
            CubaseValue element;
            const bool read = readObject (objectType, element, depth);
            value.elements.push_back (std::move (element));

            if (!read)
                return false;
        }
        return true;

    default:
        return fail ("a container of a type this reader doesn't know");
    }
}

bool CubaseValueReader::readObject (int objectType, CubaseValue& value, int depth)
{
    if (objectType == 20)
    {
        value.kind = CubaseValueKind::object;

        if (!readText (value.text) || !need (12))
            return false;

        pos += 8;
        return readNamedValues (take32(), value.children, depth + 1);
    }

    if (objectType == 21)
    {
        value.kind = CubaseValueKind::objectReference;
        if (!need (8))
            return false;
        pos += 8;
        return true;
    }

    return fail ("an object of a type this reader doesn't know");
}

} // namespace quorlin::tolven
