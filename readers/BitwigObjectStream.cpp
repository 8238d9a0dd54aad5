/*
 * Decodes a tagged big-endian object stream held in memory into a flat table of objects whose
 * values name each other by table index. decodeObjects sets the range and starts the recursion:
 * readObject takes a class id, readInlineObject adds the object and loops over its fields, and
 * readValue picks a layout by tag, going back to the object readers for nested ones. The readers
 * share the position, the bound and the failure state, and a false result passes straight up.
 * Afterwards objectAt, findField and the typed field getters look values up without changing the
 * stream.
 */
#include "readers/BitwigObjectStream.h"

#include "readers/ByteText.h"

#include <cstring>

namespace quorlin::tolven::bitwig
{
namespace
{
    const char* const theEnd = "the end";
    const char* const unknownKind = "a value of a kind HALVERIN doesn't know";

    std::uint64_t bigEndian64 (const std::uint8_t* p) noexcept
    {
        return ((std::uint64_t)bigEndian32 (p) << 32) | bigEndian32 (p + 4);
    }

    FieldValue objectIndexValue (int index)
    {
        FieldValue value;
        value.kind = FieldValueKind::ObjectIndex;
        value.objectIndex = index;
        return value;
    }

    // An object number of the stream counts from 1; its index in the table from 0. Worked out in
    // 64 bits: a hostile number may be any word, and every index past the table names no object.
    FieldValue referenceValue (std::uint32_t number)
    {
        // Number 1 gives index 0. Number 0 gives -1, which objectAt answers with null.
        const auto index = (std::int64_t)number - 1;
        return objectIndexValue (index >= 0 && index <= std::numeric_limits<int>::max() ? (int)index : -1);
    }
} // namespace

std::uint32_t bigEndian32 (const std::uint8_t* bytes) noexcept
{
    // Each byte is widened to unsigned before its shift: a byte of 0x80 or more moved up 24 bits
    // would not fit a signed int.
    return ((std::uint32_t)bytes[0] << 24) | ((std::uint32_t)bytes[1] << 16) | ((std::uint32_t)bytes[2] << 8) |
           bytes[3];
}

// Null data counts as zero bytes whatever byteCount says, and decodeObjects clips its bound to
// this size.
ObjectStream::ObjectStream (const void* data, size_t byteCount) noexcept
    : bytes (static_cast<const std::uint8_t*> (data)), size (data != nullptr ? byteCount : 0)
{
}

// Keeps the first failure only, so the message names the place where reading broke. The result is
// false in both cases, which lets a reader report and give up in one statement.
bool ObjectStream::fail (const char* what)
{
    if (!failed)
    {
        failed = true;
        error = "the project's data isn't laid out as HALVERIN knows it (" + juce::String (what) + " at " +
                juce::String ((juce::uint64)position) + ")";
    }

    return false;
}

bool ObjectStream::readWord (std::uint32_t& word)
{
    // On failure the position has not moved, so the error gives the offset where the word should
    // have started.
    if (!has (4))
        return fail (theEnd);

    word = bigEndian32 (bytes + position);
    position += 4;
    return true;
}

bool ObjectStream::readByte (std::uint8_t& byte)
{
    if (!has (1))
        return fail (theEnd);

    byte = bytes[position++];
    return true;
}

bool ObjectStream::readText (juce::String& text)
{
    std::uint32_t word = 0;

    if (!readWord (word))
        return false;

    // The top bit of the length word picks the unit width and the other 31 bits count units, not
    // bytes. 0x00000003 means three one-byte units; 0x80000003 means three two-byte units, six
    // bytes in all.
    const auto width = (word & 0x80000000u) != 0 ? 2 : 1;
    const auto units = (size_t)(word & 0x7FFFFFFFu);

    // Units are compared with what is left before they are multiplied, so nothing wraps.
    if (!has (0) || units > (bound - position) / (size_t)width)
        return fail ("a string");

    text = textOfUnits (bytes + position, units, width);
    position += units * (size_t)width;
    return true;
}

// Steps over a count word and that many elements without keeping them. Dividing the room left
// avoids an overflowing product: with 20 bytes left and 8-byte elements, 20 / 8 allows two, so a
// count of 3 fails.
bool ObjectStream::skipCounted (size_t elementBytes, const char* what)
{
    std::uint32_t count = 0;

    if (!readWord (count))
        return false;

    // A count above the bound could not fit even with one-byte elements, so it is reported under
    // the array's own name rather than as a cut-off end.
    if ((size_t)count > bound)
        return fail (what);

    if (!has (0) || (size_t)count > (bound - position) / elementBytes)
        return fail (theEnd);

    position += (size_t)count * elementBytes;
    return true;
}

bool ObjectStream::readObject (FieldValue& out, int depth)
{
    std::uint32_t classId = 0;

    if (depth > maxDepth)
        return fail ("objects nested too deep");

    if (!readWord (classId))
        return false;

    return readInlineObject ((std::int32_t)classId, out, depth);
}

// Reads the rest of an object whose class id has already been taken: field after field until a
// zero id. Each field is an id word, a tag byte and the value.
bool ObjectStream::readInlineObject (std::int32_t classId, FieldValue& out, int depth)
{
    if (depth > maxDepth)
        return fail ("objects nested too deep");

    // Class id 4 is followed by a text before the fields. It has to be read to reach them, though
    // it is not kept.
    if (classId == 4)
    {
        juce::String dropped;
        if (!readText (dropped))
            return false;
    }

    // The object enters the table before its fields are read, so indexes follow the order in which
    // objects begin: a root at 0 has its first nested object at 1. Reference numbers count in this
    // same order, so adding objects at their end instead would make references point to the wrong
    // ones.
    const auto index = (int)objects.size();
    objects.push_back ({classId, {}});
    out = objectIndexValue (index);

    for (;;)
    {
        std::uint32_t id = 0;

        if (!readWord (id))
            return false;

        if (id == 0)
            return true;

        // Field id 1 has an extra text between the id and the tag, dropped in the same way.
        if (id == 1)
        {
            juce::String dropped;
            if (!readText (dropped))
                return false;
        }

        std::uint8_t tag = 0;

        if (!readByte (tag))
            return false;

        ObjectField field{(int)(std::int32_t)id, {}};

        if (!readValue (tag, field.value, depth))
            return false;

        // Nested objects may have grown the table, so the object is found again by its index.
        objects[(size_t)index].fields.push_back (std::move (field));
    }
}

// The word already read decides: 1 means an object number follows, and any other value is itself
// the class id of an object written in place.
bool ObjectStream::readReferenceOrObject (std::uint32_t word, FieldValue& out, int depth)
{
    if (word != 1)
        return readInlineObject ((std::int32_t)word, out, depth);

    std::uint32_t number = 0;

    if (!readWord (number))
        return false;

    out = referenceValue (number);
    return true;
}

// Reads the value that belongs to the tag and leaves the position just after it. Kinds that are
// only stepped over still return true, with out left at its defaults, so the field stays in its
// object but the typed getters find nothing in it.
bool ObjectStream::readValue (int tag, FieldValue& out, int depth)
{
    for (;;)
    {
        if (depth > maxDepth)
            return fail ("values nested too deep");

        // Tag 12 is a prefix: the real tag is the next byte. Each prefix counts as a level of
        // depth, so a long run of them ends in an error, and objects nested in this value start
        // from the raised depth.
        if (tag != 12)
            break;

        std::uint8_t next = 0;

        if (!readByte (next))
            return false;

        tag = next;
        ++depth;
    }

    out = {};

    // Takes count bytes and moves past them, or gives null with the position unmoved so that the
    // error names the value's start.
    const auto fixed = [this] (size_t count) -> const std::uint8_t*
    {
        if (!has (count))
            return nullptr;

        const auto* at = bytes + position;
        position += count;
        return at;
    };

    switch (tag)
    {
    case 1:
    case 2:
    case 3:
    {
        const size_t width = tag == 1 ? 1 : tag == 2 ? 2 : 4;
        const auto* p = fixed (width);

        if (p == nullptr)
            return fail (theEnd);

        out.kind = FieldValueKind::Integer;
        // The casts through the signed type of the same width carry the sign up: the byte 0xFF
        // becomes -1, and the pair 0xFF 0xFE becomes -2.
        out.integer = width == 1   ? (std::int64_t) (std::int8_t)p[0]
                      : width == 2 ? (std::int64_t) (std::int16_t) (((unsigned)p[0] << 8) | p[1])
                                   : (std::int64_t) (std::int32_t)bigEndian32 (p);
        return true;
    }
    case 4:
    case 21:
    case 22:
        return fixed (tag == 4 ? 8 : 16) != nullptr || fail (theEnd);
    case 5:
    {
        const auto* p = fixed (1);

        if (p == nullptr)
            return fail (theEnd);

        out.kind = FieldValueKind::Flag;
        out.flag = p[0] != 0;
        return true;
    }
    case 6:
    {
        const auto* p = fixed (4);

        if (p == nullptr)
            return fail (theEnd);

        const auto word = bigEndian32 (p);
        float single = 0.0f;
        // The word is already in the machine's byte order, so copying its bits gives the float:
        // 0x3F800000 becomes 1.0.
        std::memcpy (&single, &word, 4);
        out.kind = FieldValueKind::Real;
        out.real = (double)single;
        return true;
    }
    case 7:
    {
        const auto* p = fixed (8);

        if (p == nullptr)
            return fail (theEnd);

        const auto word = bigEndian64 (p);
        std::memcpy (&out.real, &word, 8);
        out.kind = FieldValueKind::Real;
        return true;
    }
    case 8:
        out.kind = FieldValueKind::Text;
        return readText (out.text);
    case 9:
        return readObject (out, depth + 1);
    // This tag has no bytes after it.
    case 10:
        return true;
    case 11:
    {
        std::uint32_t number = 0;

        if (!readWord (number))
            return false;

        out = referenceValue (number);
        return true;
    }
    case 13:
    case 17:
    {
        // A byte array: kept as where it lies, since it may hold a nested preset.
        const auto start = position + 4;

        // The start was worked out before this call because skipCounted moves the position. It
        // lies past the four-byte count, and as an offset it counts from the beginning of the
        // stream's data, not from where decoding started.
        if (!skipCounted (1, "an array"))
            return false;

        out.kind = FieldValueKind::Bytes;
        out.bytesOffset = start;
        out.bytesSize = position - start;
        return true;
    }
    case 14:
        return skipCounted (2, "an array");
    case 15:
    case 23:
        return skipCounted (4, "an array");
    case 16:
    case 24:
        return skipCounted (8, "an array");
    // A list of objects or references, closed by the word 3. That word is tested first, since
    // readReferenceOrObject would take it for a class id.
    case 18:
    {
        FieldValue list;
        list.kind = FieldValueKind::List;

        for (;;)
        {
            std::uint32_t word = 0;

            if (!readWord (word))
                return false;

            if (word == 3)
                break;

            FieldValue item;

            if (!readReferenceOrObject (word, item, depth + 1))
                return false;

            list.items.push_back (std::move (item));
        }

        out = std::move (list);
        return true;
    }
    // Entries of a key text and an object, each announced by a non-zero byte; a zero byte closes
    // the list. The keys are dropped, so the items can be told apart only by their order and
    // contents.
    case 20:
    {
        FieldValue list;
        list.kind = FieldValueKind::List;

        for (;;)
        {
            std::uint8_t marker = 0;

            if (!readByte (marker))
                return false;

            if (marker == 0)
                break;

            juce::String key;
            FieldValue item;

            if (!readText (key) || !readObject (item, depth + 1))
                return false;

            list.items.push_back (std::move (item));
        }

        out = std::move (list);
        return true;
    }
    case 25:
    {
        std::uint32_t count = 0;

        if (!readWord (count))
            return false;

        // Each string takes at least its four-byte length word, so a count above the bound can't
        // be met and is refused before the loop.
        if ((size_t)count > bound)
            return fail ("strings");

        for (std::uint32_t i = 0; i < count; ++i)
        {
            juce::String dropped;
            if (!readText (dropped))
                return false;
        }

        return true;
    }
    case 26:
    {
        std::uint32_t word = 0;

        if (!readWord (word))
            return false;

        juce::String dropped;
        // The object or reference is the value; the text after it is read only to move past it.
        return readReferenceOrObject (word, out, depth + 1) && readText (dropped);
    }
    default:
        // An unknown tag gives no length to skip by, so decoding can't go on from here.
        return fail (unknownKind);
    }
}

// Only the position and the bound are set here. Objects and a failure from an earlier run would
// remain, so the root is at index 0 only in a stream not used before. After a false result the
// table may hold objects that were read in part.
bool decodeObjects (ObjectStream& stream, size_t start, size_t bound, juce::String& error)
{
    stream.position = start;
    stream.bound = juce::jmin (bound, stream.size);

    FieldValue root;

    if (stream.readObject (root, 0) && !stream.failed)
    {
        error.clear();
        return true;
    }

    error = stream.error.isNotEmpty() ? stream.error
                                      : juce::String ("the project's data isn't laid out as HALVERIN knows it");
    return false;
}

// The pointer leads into the stream's own table, so it must not outlive the stream or be kept
// while more objects are decoded.
const Object* objectAt (const ObjectStream& stream, int index)
{
    return index >= 0 && (size_t)index < stream.objects.size() ? &stream.objects[(size_t)index] : nullptr;
}

const Object* objectOf (const ObjectStream& stream, const FieldValue& value)
{
    return value.kind == FieldValueKind::ObjectIndex ? objectAt (stream, value.objectIndex) : nullptr;
}

// When an id occurs more than once, the first field in stream order wins.
const ObjectField* findField (const Object& object, int id)
{
    for (const auto& field : object.fields)
        if (field.id == id)
            return &field;

    return nullptr;
}

// Empty when the field is missing, is of another kind or holds an empty text; callers can't tell
// these apart.
juce::String textField (const Object& object, int id)
{
    const auto* field = findField (object, id);
    return field != nullptr && field->value.kind == FieldValueKind::Text ? field->value.text : juce::String();
}

// An empty optional means missing or of another kind, so a stored false can still be told from no
// flag.
std::optional<bool> flagField (const Object& object, int id)
{
    const auto* field = findField (object, id);

    if (field != nullptr && field->value.kind == FieldValueKind::Flag)
        return field->value.flag;

    return {};
}

std::optional<std::int64_t> integerField (const Object& object, int id)
{
    const auto* field = findField (object, id);

    if (field != nullptr && field->value.kind == FieldValueKind::Integer)
        return field->value.integer;

    return {};
}

juce::String textOfUnits (const std::uint8_t* text, size_t units, int width)
{
    if (units == 0)
        return {};

    if (width == 1)
    {
        if (auto valid = utf8Text (text, units))
            return *valid;
    }

    // Both paths below build UTF-32 closed by a zero, for which the extra place is reserved. JUCE
    // reads up to that zero, so a zero unit inside the text would end the string early.
    std::vector<juce::juce_wchar> characters;
    characters.reserve (units + 1);

    // Bytes that are no UTF-8 are not decoded further: JUCE's decoder would read past a cut-off
    // sequence at the end of the bytes.
    if (width == 1)
    {
        // Reached only when the bytes as a whole are not valid UTF-8. Each byte from 0x80 up then
        // becomes one replacement character: 0x41 0xC3 gives "A" and one U+FFFD.
        for (size_t i = 0; i < units; ++i)
            characters.push_back (text[i] < 0x80 ? (juce::juce_wchar)text[i] : (juce::juce_wchar)0xFFFD);

        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    // Surrogate pairs are joined; a lone half becomes the replacement character.
    for (size_t i = 0; i < units; ++i)
    {
        const auto unit = (juce::juce_wchar) ((text[2 * i] << 8) | text[2 * i + 1]);

        // The last test keeps the low half's two bytes from being read past the end of the text.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units)
        {
            const auto low = (juce::juce_wchar) ((text[2 * i + 2] << 8) | text[2 * i + 3]);

            if (low >= 0xDC00 && low < 0xE000)
            {
                // For example 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
                // extra step of i passes over the low half just used.
                characters.push_back (0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }

        characters.push_back (unit >= 0xD800 && unit < 0xE000 ? (juce::juce_wchar)0xFFFD : unit);
    }

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

// Searches the bytes before streamStart for the tag, a byte 8, a four-byte length and the name.
// The name starts 24 + 1 + 4 = 29 bytes after the tag's start, hence the 29 in the tests. A match
// with a length of 64 or more, or one running past the end, is passed over and the search goes on;
// with no usable match the plain program name is returned.
juce::String bitwigVersionName (const void* data, size_t size, size_t streamStart)
{
    static constexpr char tag[] = "application_version_name";
    constexpr size_t tagBytes = sizeof (tag) - 1;
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    const auto end = juce::jmin (size, streamStart);

    for (size_t i = 0; bytes != nullptr && i + 29 < end; ++i)
    {
        if (std::memcmp (bytes + i, tag, tagBytes) != 0 || bytes[i + tagBytes] != 8)
            continue;

        const auto length = (size_t)bigEndian32 (bytes + i + tagBytes + 1);

        if (length < 64 && i + 29 + length <= end)
            return "Bitwig Studio " + textOfUtf8Bytes (bytes + i + 29, length);
    }

    return "Bitwig Studio";
}

// Reads eight characters as hex digits, highest first: "0000002A" gives 42. A character that is no
// hex digit is skipped without shifting, so "     2A " also gives 42. There is no size to check
// against, so the caller must make sure that eight bytes are readable from the offset.
std::uint64_t headerNumber (const void* data, size_t offset)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data) + offset;
    std::uint64_t number = 0;

    for (int i = 0; i < 8; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)bytes[i]);

        if (digit >= 0)
            number = (number << 4) | (std::uint64_t)digit;
    }

    return number;
}

} // namespace quorlin::tolven::bitwig
