#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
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

/** The attributes of one tag, as name and value pairs of raw UTF-8 bytes. They stay valid until
    the next tag is read: most point into the reader's buffer; the few that don't (a tag split
    across reads, a value with character references) are kept in slots that live from tag to
    tag, so a long document allocates for its longest values only, not per tag. */
class XmlAttributes
{
public:
    using Attribute = std::pair<std::string_view, std::string_view>;

    const Attribute* begin() const noexcept { return views.data(); }
    const Attribute* end() const noexcept { return views.data() + used; }
    bool empty() const noexcept { return used == 0; }
    size_t size() const noexcept { return used; }

    void clear() noexcept { used = 0; }

    void add (std::string_view key, std::string_view value)
    {
        if (used == views.size())
            views.emplace_back();

        views[used++] = {key, value};
    }

    /** Storage for the next attribute's key and value, emptied; add them once they are filled. */
    std::pair<std::string, std::string>& storage()
    {
        while (kept.size() <= used)
            kept.emplace_back();

        auto& slot = kept[used];
        slot.first.clear();
        slot.second.clear();
        return slot;
    }

private:
    std::vector<Attribute> views;
    std::deque<std::pair<std::string, std::string>> kept; // a deque: growing it moves no text
    size_t used = 0;
};

/** Bytes handed out in place, a block at a time, for a reader that would otherwise copy them
    into a buffer of its own. */
struct XmlBlockSource
{
    struct Block
    {
        char* bytes = nullptr;
        size_t size = 0;
        size_t room = 0; // free bytes just before bytes for an unread tail: at least XmlTagReader::wholeTagBytes
    };

    virtual ~XmlBlockSource() = default;

    /** The next block, or one of no bytes once the source has ended. The block before stays valid
        until this is called again, and also after a block of no bytes. */
    virtual Block nextBlock() = 0;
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
    static constexpr size_t wholeTagBytes = 4 * 1024;

    explicit XmlTagReader (juce::InputStream& source);

    /** Reads the blocks where they lie; a tag cut by a block's end is moved into the next one's room. */
    explicit XmlTagReader (XmlBlockSource& blocks);

    /** The next tag: elementOpened, elementClosed, inputEnded or fault (the text in error). */
    int readXmlTag();

    /** The first attribute of that name of the tag last read, as text; empty when none (a closing
        tag has none). */
    juce::String attribute (const char* attributeName) const;

    TextSink* sink = nullptr;
    bool refuseDocumentType = false;

    juce::String error;
    bool atEnd = false;

    /** The tag last read closed the element it opened itself (<a/>): its name is the opened one's. */
    bool closedEmptyElement = false;

    /** The element's name, valid until the next tag is read. */
    std::string_view name;
    XmlAttributes attributes;

private:
    bool readXmlName (std::string& into, const char* tooLong, const char* empty);
    int readXmlAttributes();
    int readWholeTag();
    void topUp();
    bool skipProcessingInstruction();
    bool skipComment();
    bool readCdata();
    bool skipDeclaration();
    bool readAttributeValue (char quote, std::string& value);

    bool refill() { return position < filled || refillFromSource(); }
    bool refillFromSource();
    int peekByte() { return refill() ? (unsigned char)bytes[(size_t)position] : -1; }
    int takeByte() { return refill() ? (unsigned char)bytes[(size_t)position++] : -1; }
    void skipWhiteSpace();
    bool fail (const char* text);

    juce::InputStream* source = nullptr;
    XmlBlockSource* blocks = nullptr;
    std::vector<char> buffer; // for a stream only
    char* bytes = nullptr;    // the bytes read from: the buffer, or the block now read
    juce::int64 position = 0;
    juce::int64 filled = 0;
    bool closePending = false;
    bool sourceEnded = false;
    std::string nameKept;
};

/** The text with its character references replaced: the five named ones and numeric ones. Any
    other reference stays as it is. */
std::string decodeXmlEntities (const std::string& text);

} // namespace quorlin::tolven
