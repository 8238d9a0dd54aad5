#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** One data chunk ("ARCH") of a Cubase project's container, named by the "ROOT" chunk before it. */
struct CubaseChunk
{
    juce::String name;
    juce::int64 offset = 0;
    juce::int64 length = 0;
};

/** Walks a Cubase project's container ("RIFF" with 32-bit or "RIF2" with 64-bit big-endian
    chunk sizes, form "NUND") and lists its data chunks in file order. A chunk that claims more
    than the file holds ends the walk; an "ARCH" one is still listed, up to the end of the file.
    False with the reason in `error` when the bytes are no Cubase project. Any thread. */
bool walkCubaseChunks (const std::uint8_t* data, size_t size, std::vector<CubaseChunk>& chunks, bool& wide,
                       juce::String& error);

/** What a decoded value of the project's value stream is. */
enum class CubaseValueKind : int
{
    none = 0,
    integer = 1,
    real = 2,
    text = 3,
    namedList = 4,
    listOfNamedLists = 5,
    blob = 6,
    itemArray = 7, // skipped
    textList = 8,  // skipped
    object = 9,
    objectReference = 10, // skipped
    listOfObjects = 11,
};

struct CubaseNamedValue;

/** One decoded value. A blob stays in the file's buffer as an offset and a length; the
    look-ups take the first child of a name only, and a child of another kind counts as none. */
struct CubaseValue
{
    CubaseValueKind kind = CubaseValueKind::none;
    juce::int64 integer = 0;
    double real = 0.0;
    juce::String text;
    juce::int64 blobOffset = 0;
    juce::int64 blobLength = 0;
    std::vector<CubaseNamedValue> children; // a named list's or an object's content
    std::vector<CubaseValue> elements;      // a list's members

    const CubaseValue* child (const char* name) const;
    const CubaseValue* childOfKind (const char* name, CubaseValueKind wanted) const;
    std::optional<juce::int64> integerChild (const char* name) const;
    std::optional<double> realChild (const char* name) const;
    juce::String textChild (const char* name) const; // empty when missing
    const CubaseValue* blobChild (const char* name) const;

    /** A blob whose bytes lie wholly inside a file of that size. */
    bool blobInside (size_t fileSize) const;

    /** A named list or an object: a value that holds children. */
    bool holdsChildren() const { return kind == CubaseValueKind::namedList || kind == CubaseValueKind::object; }
};

struct CubaseNamedValue
{
    juce::String name;
    CubaseValue value;
};

/** Decodes the nested, typed values of one channel entry from the file's bytes, up to a limit.
    Every count and length is checked against the bytes left before anything is reserved or
    read; the first failure is kept as an English phrase with ", at byte " and its offset. The
    state lives on the caller's stack; any thread. */
class CubaseValueReader
{
public:
    static constexpr int maxDepth = 48;

    CubaseValueReader (const std::uint8_t* data, size_t size, size_t limit, size_t position);

    /** Reads `count` named values into `list`; an entry whose value failed is still appended.
        False at the first failure. */
    bool readNamedValues (juce::int64 count, std::vector<CubaseNamedValue>& list, int depth);

    size_t position() const { return pos; }
    const juce::String& error() const { return errorText; }

private:
    const std::uint8_t* data;
    size_t size;
    size_t limit;
    size_t pos;
    juce::String errorText;

    size_t left() const { return pos < limit ? limit - pos : 0; }
    bool fail (const char* message);
    bool need (size_t bytes);
    std::uint16_t take16();
    std::uint32_t take32();
    std::uint64_t take64();
    bool readCount (size_t smallestItem, juce::int64& count);
    bool readText (juce::String& text);
    bool readValue (CubaseValue& value, int depth);
    bool readContainer (CubaseValue& value, int depth);
    bool readObject (int objectType, CubaseValue& value, int depth);
};

} // namespace quorlin::tolven
