#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlin::tolven::bitwig
{

/** A Bitwig Studio project's serialised object graph, decoded into one flat table: each object
    a class id with its numbered fields in stream order. Only numbers, flags, texts, object
    references, lists of objects and the places of byte arrays are kept; everything else is
    stepped over by its size, each
    size checked against the bound before it is used, so damaged input fails with a located
    text and never reads outside the bytes. Works on bytes in memory; no state between reads;
    any thread. */

enum class FieldValueKind : int
{
    NoValue = 0,
    Integer = 1,
    Real = 2,
    Flag = 3,
    Text = 4,
    ObjectIndex = 5,
    List = 6,  // its items are values of kind ObjectIndex
    Bytes = 7, // a byte array (tags 13 and 17), kept as its place in the stream's bytes
};

struct FieldValue
{
    FieldValueKind kind = FieldValueKind::NoValue;
    std::int64_t integer = 0;
    double real = 0.0;
    bool flag = false;
    juce::String text;
    int objectIndex = -1;
    std::vector<FieldValue> items;
    size_t bytesOffset = 0, bytesSize = 0;
};

struct ObjectField
{
    int id = 0;
    FieldValue value;
};

struct Object
{
    int classId = 0;
    std::vector<ObjectField> fields;
};

/** The decoder: reads straight from the caller's bytes, which must outlive it. References are
    indexes into `objects` and are not followed while decoding: they may point anywhere. */
class ObjectStream
{
public:
    /** Objects and values nest at most this deep below the root. */
    static constexpr int maxDepth = 256;

    ObjectStream (const void* data, size_t size) noexcept;

    /** Notes a failure at the read position and answers false; only the first one keeps its text. */
    bool fail (const char* what);

    bool readObject (FieldValue& out, int depth);
    bool readValue (int tag, FieldValue& out, int depth);
    bool readText (juce::String& text);

    const std::uint8_t* bytes;
    size_t size;
    size_t position = 0;
    size_t bound = 0;
    bool failed = false;
    juce::String error;
    std::vector<Object> objects;

private:
    bool has (size_t count) const noexcept { return position <= bound && count <= bound - position; }
    bool readWord (std::uint32_t& word);
    bool readByte (std::uint8_t& byte);
    bool skipCounted (size_t elementBytes, const char* what);
    bool readInlineObject (std::int32_t classId, FieldValue& out, int depth);
    // A word of 1 and an object number, or a class id that starts an object right there.
    bool readReferenceOrObject (std::uint32_t word, FieldValue& out, int depth);
};

/** Reads the root object between start and bound. False with the stream's located text in
    `error`; the table keeps what was read before the failure. */
bool decodeObjects (ObjectStream& stream, size_t start, size_t bound, juce::String& error);

/** The object of that index, or null. */
const Object* objectAt (const ObjectStream& stream, int index);

/** The object a value of kind ObjectIndex names, or null for any other value. */
const Object* objectOf (const ObjectStream& stream, const FieldValue& value);

/** The first field with the id, or null. The getters below look at that field only. */
const ObjectField* findField (const Object& object, int id);
juce::String textField (const Object& object, int id);
std::optional<bool> flagField (const Object& object, int id);
std::optional<std::int64_t> integerField (const Object& object, int id);

/** "Bitwig Studio " and the version the file's header names, or "Bitwig Studio". */
juce::String bitwigVersionName (const void* data, size_t size, size_t streamStart);

/** The header number of the 8 characters at offset: their hexadecimal digits in order, every
    other character skipped. The caller checks that the 8 bytes are there. */
std::uint64_t headerNumber (const void* data, size_t offset);

/** The 32-bit big-endian number of the four bytes. */
std::uint32_t bigEndian32 (const std::uint8_t* bytes) noexcept;

/** Reads a length-prefixed text of the stream's encoding (a 32-bit big-endian word: UTF-8 bytes,
    or with its top bit set UTF-16 units, most significant byte first) from bytes already checked
    to hold `units` units of `width` bytes. */
juce::String textOfUnits (const std::uint8_t* text, size_t units, int width);

} // namespace quorlin::tolven::bitwig
