#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** Receives the text between tags (and CDATA content) as the XML tag reader streams past it. */
struct TextSink
{
    virtual ~TextSink() = default;

    /** A run of text; runs may split anywhere. */
    virtual void text (const char* bytes, size_t count) = 0;
};

/** Decodes hexadecimal text into bytes as it streams past; white space is skipped. */
struct HexSink : TextSink
{
    std::vector<std::uint8_t> bytes;
    int pendingNibble = -1;
    bool badText = false;

    void text (const char* run, size_t count) override;

    /** No bad text was met and no half byte is left over. */
    bool isClean() const noexcept { return !badText && pendingNibble < 0; }
};

/** The attributes of one tag, as name and value pairs of raw UTF-8 bytes. The slots are kept
    from tag to tag, so a long document allocates for its longest values only, not per tag. */
class XmlAttributes
{
public:
    using Attribute = std::pair<std::string, std::string>;

    const Attribute* begin() const noexcept { return slots.data(); }
    const Attribute* end() const noexcept { return slots.data() + used; }
    bool empty() const noexcept { return used == 0; }
    size_t size() const noexcept { return used; }

    void clear() noexcept { used = 0; }

    /** The next slot, emptied, to fill in place. */
    Attribute& add()
    {
        if (used == slots.size())
            slots.emplace_back();

        auto& slot = slots[used++];
        slot.first.clear();
        slot.second.clear();
        return slot;
    }

private:
    std::vector<Attribute> slots;
    size_t used = 0;
};

/** A streaming reader of large XML documents that hands out one tag at a time, with names and
    attribute values as raw UTF-8 bytes, and never builds a tree. Text between tags goes to the
    sink, when one is set, without being kept. Document type declarations are skipped, never
    read, so no entity they declare is ever expanded; a caller may refuse them instead.
    One reader serves one stream on one thread; the caller owns the stream and the sink. */
class XmlTagReader
{
public:
    static constexpr int elementOpened = 0;
    static constexpr int elementClosed = 1;
    static constexpr int inputEnded = 2;
    static constexpr int fault = 3;

    static constexpr size_t maxNameBytes = 512;
    static constexpr size_t maxValueBytes = 64 * 1024 * 1024;
    static constexpr size_t bufferBytes = 64 * 1024;

    explicit XmlTagReader (juce::InputStream& source);

    /** The next tag: elementOpened, elementClosed, inputEnded or fault (the text in error). */
    int readXmlTag();

    /** The first attribute of that name of the element last opened, as text; empty when none. */
    juce::String attribute (const char* attributeName) const;

    TextSink* sink = nullptr;
    bool refuseDocumentType = false;

    juce::String error;
    bool atEnd = false;

    std::string name;
    XmlAttributes attributes;

private:
    bool readXmlName (std::string& into, const char* tooLong, const char* empty);
    int readXmlAttributes();
    bool skipProcessingInstruction();
    bool skipComment();
    bool readCdata();
    bool skipDeclaration();
    bool readAttributeValue (char quote, std::string& value);

    bool refill() { return position < filled || refillFromSource(); }
    bool refillFromSource();
    int peekByte() { return refill() ? (unsigned char)buffer[(size_t)position] : -1; }
    int takeByte() { return refill() ? (unsigned char)buffer[(size_t)position++] : -1; }
    void skipWhiteSpace();
    bool fail (const char* text);

    juce::InputStream& source;
    std::vector<char> buffer;
    juce::int64 position = 0;
    juce::int64 filled = 0;
    bool closePending = false;
};

/** The text with its character references replaced: the five named ones and numeric ones. Any
    other reference stays as it is. */
std::string decodeXmlEntities (const std::string& text);

} // namespace quorlin::tolven
