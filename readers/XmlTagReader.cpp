/*
 * Pulls tags one at a time out of an XML byte stream or a chain of blocks, passing the text
 * between them to a sink and resolving character references in attribute values. readXmlTag drives
 * everything: it finds the next '<', tops up the bytes if the tag may be cut, tries readWholeTag
 * in place, and falls back to the copying readers when that gives up. All of them share bytes,
 * position and filled, where position up to filled is what is still unread. Refilling or topping
 * up replaces those bytes, so names and attributes last only until the next call.
 */
#include "readers/XmlTagReader.h"

#include "driver/platform/HexDigit.h"
#include "readers/ByteText.h"

#include <cstring>

// SSE2 is part of every x86-64 processor; other processors take the byte-by-byte loops.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define HALVERIN_XML_SSE2 1
#include <emmintrin.h>
#else
// Defined as 0 rather than left undefined, so that each use can be a plain #if.
#define HALVERIN_XML_SSE2 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define HALVERIN_XML_INLINE __attribute__ ((always_inline)) inline
#else
#define HALVERIN_XML_INLINE inline
#endif

namespace quorlin::tolven
{
namespace
{
    // The byte's first place in the run: most runs in a Set are a few bytes (an indent, a
    // short value), too short to pay for a call; longer ones go to memchr.
    HALVERIN_XML_INLINE const char* findByte (const char* start, size_t available, char wanted) noexcept
    {
#if HALVERIN_XML_SSE2
        // Both loads together read exactly 32 bytes, so this branch needs that many available;
        // shorter runs take the loop below.
        if (available >= 32)
        {
            // Two steps before the call: a deeply nested Set's indents run past sixteen tabs.
            const auto wanteds = _mm_set1_epi8 (wanted);
            // Bit n of the joined mask stands for byte n: a match at byte 18 is bit 2 of the
            // second mask, shifted to bit 18. The casts to unsigned keep the shift into bit 31
            // well defined.
            const auto found =
                (unsigned)_mm_movemask_epi8 (
                    _mm_cmpeq_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (start)), wanteds)) |
                ((unsigned)_mm_movemask_epi8 (
                     _mm_cmpeq_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (start + 16)), wanteds))
                 << 16);

            // The lowest set bit is the first match. The test for zero must come first, as
            // __builtin_ctz is undefined for 0.
            if (found != 0)
                return start + __builtin_ctz (found);

            // With exactly 32 bytes available the count is 0, and memchr then returns nullptr
            // without reading.
            return static_cast<const char*> (std::memchr (start + 32, wanted, available - 32));
        }
#endif
        const auto shortRun = available < 16 ? available : 16;

        for (size_t i = 0; i < shortRun; ++i)
            if (start[i] == wanted)
                return start + i;

        // When the short run was the whole run, nothing is left to search; otherwise memchr goes
        // on from the first byte not yet looked at.
        return shortRun == available
                   ? nullptr
                   : static_cast<const char*> (std::memchr (start + shortRun, wanted, available - shortRun));
    }

    // The first quote or '&' from start on, or nullptr: an attribute value is searched once for
    // its end and for a reference before it.
    HALVERIN_XML_INLINE const char* findQuoteOrReference (const char* start, size_t available, char quote) noexcept
    {
        size_t i = 0;
#if HALVERIN_XML_SSE2
        const auto quotes = _mm_set1_epi8 (quote), ampersands = _mm_set1_epi8 ('&');

        // The condition keeps each load inside the run: with 40 bytes available, i takes 0 and 16,
        // and the loop below handles the last 8.
        for (; i + 16 <= available; i += 16)
        {
            const auto bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (start + i));
            const auto found =
                _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpeq_epi8 (bytes, quotes), _mm_cmpeq_epi8 (bytes, ampersands)));

            if (found != 0)
                return start + i + __builtin_ctz ((unsigned)found);
        }
#endif
        // Takes the tail of fewer than sixteen bytes, or the entire run where SSE2 is not used.
        for (; i < available; ++i)
            if (start[i] == quote || start[i] == '&')
                return start + i;

        return nullptr;
    }

    // One look-up instead of four comparisons: blanks are tested between every two parts of a tag.
    struct WhiteSpace
    {
        bool table[256] = {};

        constexpr WhiteSpace()
        {
            for (const auto c : {' ', '\t', '\n', '\r'})
                table[(unsigned char)c] = true;
        }
    };

    constexpr WhiteSpace whiteSpace;

    // The range check comes before the look-up, so a negative value such as the -1 of peekByte
    // counts as not blank instead of indexing outside the table.
    bool isWhiteSpace (int c) noexcept
    {
        return c >= 0 && c < 256 && whiteSpace.table[c];
    }

    // The bytes that end a name: the control bytes and the space (0 to 32) and six marks. This set
    // must stay equal to the comparisons in nameEnd, or a name would end differently depending on
    // how close it lies to the end of the buffer. Bytes above 127 are not in it, so UTF-8 names
    // pass whole.
    struct NameEnds
    {
        bool table[256] = {};

        constexpr NameEnds()
        {
            for (int c = 0; c <= 32; ++c)
                table[c] = true;
            for (const auto c : {'"', '\'', '/', '<', '=', '>'})
                table[(unsigned char)c] = true;
        }
    };

    constexpr NameEnds nameEnds;

    // The first byte from p on that ends a name, or end: sixteen bytes a step while that many are
    // left. Inlined: it runs for every name of every tag.
    HALVERIN_XML_INLINE const char* nameEnd (const char* p, const char* end) noexcept
    {
#if HALVERIN_XML_SSE2
        const auto blank = _mm_set1_epi8 (32), quote = _mm_set1_epi8 ('"'), apostrophe = _mm_set1_epi8 ('\''),
                   slash = _mm_set1_epi8 ('/'), open = _mm_set1_epi8 ('<'), equals = _mm_set1_epi8 ('='),
                   close = _mm_set1_epi8 ('>');

        // Only full steps of sixteen bytes are loaded, so nothing at or past end is read; the
        // table loop finishes the rest.
        while (end - p >= 16)
        {
            const auto bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
            // Unsigned: bytes up to 32 are their own minimum with 32; UTF-8 bytes above 127 are not.
            const auto ends = _mm_or_si128 (
                _mm_or_si128 (
                    _mm_or_si128 (_mm_cmpeq_epi8 (_mm_min_epu8 (bytes, blank), bytes), _mm_cmpeq_epi8 (bytes, quote)),
                    _mm_or_si128 (_mm_cmpeq_epi8 (bytes, apostrophe), _mm_cmpeq_epi8 (bytes, slash))),
                _mm_or_si128 (_mm_or_si128 (_mm_cmpeq_epi8 (bytes, open), _mm_cmpeq_epi8 (bytes, equals)),
                              _mm_cmpeq_epi8 (bytes, close)));

            if (const auto found = _mm_movemask_epi8 (ends); found != 0)
                return p + __builtin_ctz ((unsigned)found);

            p += 16;
        }
#endif
        while (p < end && !nameEnds.table[(unsigned char)*p])
            ++p;

        return p;
    }

    // Appends one code point in one to four bytes, the lead byte telling the length and each later
    // byte carrying six bits. For instance 0xE9 gives C3 A9, 0x20AC gives E2 82 AC and 0x1F600
    // gives F0 9F 98 80.
    void appendUtf8 (std::string& out, std::uint32_t code)
    {
        // Surrogate halves are no characters of their own; like code points past Unicode's end,
        // they are left out rather than written as bytes that aren't UTF-8.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return;

        if (code < 0x80)
        {
            out += (char)code;
        }
        else if (code < 0x800)
        {
            out += (char)(0xC0 | (code >> 6));
            out += (char)(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += (char)(0xE0 | (code >> 12));
            out += (char)(0x80 | ((code >> 6) & 0x3F));
            out += (char)(0x80 | (code & 0x3F));
        }
        else
        {
            out += (char)(0xF0 | (code >> 18));
            out += (char)(0x80 | ((code >> 12) & 0x3F));
            out += (char)(0x80 | ((code >> 6) & 0x3F));
            out += (char)(0x80 | (code & 0x3F));
        }
    }

    // A whole number in the base; numbers past 32 bits stay past Unicode's end.
    bool readNumber (const std::string& digits, int base, std::uint32_t& value)
    {
        // Without this check "&#;" and "&#x;" would count as the number 0 and put a zero byte into
        // the text.
        if (digits.empty())
            return false;

        std::uint64_t number = 0;

        for (const auto c : digits)
        {
            const auto digit = base == 16 ? quorlin::platform::hexDigitValue ((unsigned char)c)
                                          : (c >= '0' && c <= '9' ? c - '0' : -1);

            if (digit < 0)
                return false;

            // Capping at every step keeps the 64-bit product from overflowing however many digits
            // follow. A capped value stays above 0x10FFFF, so appendUtf8 drops it rather than
            // writing a wrapped-around character.
            number = std::min<std::uint64_t> (number * (std::uint64_t)base + (std::uint64_t)digit, 0xFFFFFFFFu);
        }

        value = (std::uint32_t)number;
        return true;
    }

    // Takes what stands between '&' and ';'. False means it is no known reference and out is
    // unchanged. True can also leave out unchanged: "#xD800" is well formed but names no
    // character, so the reference disappears from the text.
    bool decodeReference (const std::string& refName, std::string& out)
    {
        // The shortest references, such as "lt" or "#9", have two characters; this also makes the
        // look at refName[1] below valid.
        if (refName.size() < 2)
            return false;

        static const std::pair<const char*, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
        };

        for (const auto& [word, replacement] : named)
        {
            if (refName == word)
            {
                out += replacement;
                return true;
            }
        }

        if (refName[0] != '#')
            return false;

        const auto hex = refName[1] == 'x' || refName[1] == 'X';
        std::uint32_t code = 0;

        if (!readNumber (refName.substr (hex ? 2 : 1), hex ? 16 : 10, code))
            return false;

        appendUtf8 (out, code);
        return true;
    }
} // namespace

// Joins two digits into a byte, the first one being the high half. The waiting half is a member
// because a run may end between two digits: "4" in one run and "F" in the next still give 0x4F.
void HexSink::text (const char* run, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto c = (unsigned char)run[i];

        if (isWhiteSpace (c))
            continue;

        const auto nibble = quorlin::platform::hexDigitValue (c);

        if (nibble < 0)
        {
            // The flag is never reset here and decoding carries on, so bytes may hold data even
            // after bad text; isClean tells whether it can be used.
            badText = true;
        }
        else if (pendingNibble < 0)
        {
            pendingNibble = nibble;
        }
        else
        {
            bytes.push_back ((std::uint8_t) ((pendingNibble << 4) | nibble));
            pendingNibble = -1;
        }
    }
}

// Goes through the text once and never rescans what it wrote, so "&amp;lt;" becomes "&lt;" and not
// "<".
std::string decodeXmlEntities (const std::string& text)
{
    std::string out;
    out.reserve (text.size());

    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '&')
        {
            out += text[i++];
            continue;
        }

        const auto semicolon = text.find (';', i + 1);

        // The limit of 12 allows up to 11 characters between '&' and ';', so a stray '&' is not
        // paired with a semicolon far behind it. "&#x10FFFF;" has a distance of 9.
        if (semicolon != std::string::npos && semicolon - i <= 12 &&
            decodeReference (text.substr (i + 1, semicolon - i - 1), out))
        {
            i = semicolon + 1;
            continue;
        }

        // Only the '&' is copied here; the bytes after it go through the loop as ordinary text, so
        // an unknown reference comes out unchanged.
        out += '&';
        ++i;
    }

    return out;
}

// The order of the members matters: buffer is declared before bytes, so it already has its storage
// when its address is taken. position and filled start at 0, which makes the first refill read
// from the stream.
XmlTagReader::XmlTagReader (juce::InputStream& stream) : source (&stream), buffer (bufferBytes), bytes (buffer.data())
{
}

// No buffer is allocated and bytes stays null until the first refill fetches a block. From then
// on, blocks being set is what selects block reading.
XmlTagReader::XmlTagReader (XmlBlockSource& blockSource) : blocks (&blockSource) {}

// Names are compared byte for byte, so case counts. Repeated names are not rejected while reading;
// the search simply stops at the first.
juce::String XmlTagReader::attribute (const char* attributeName) const
{
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return textOfUtf8Bytes (value.data(), value.size());

    return {};
}

int XmlTagReader::readXmlTag()
{
    closedEmptyElement = closePending;

    // An element such as <a/> is reported by two calls: the first returned elementOpened and set
    // closePending, this one returns elementClosed without consuming input. The name still stands
    // from the first call.
    if (closePending)
    {
        closePending = false;
        return elementClosed;
    }

    for (;;)
    {
        // Text between tags is handed on in whole runs, never looked at byte by byte.
        for (;;)
        {
            // Input ending between tags is not an error. No stack of open elements is kept, so
            // matching closing tags to opening ones is up to the caller.
            if (!refill())
                return inputEnded;

            const auto* start = bytes + position;
            const auto available = (size_t)(filled - position);
            const auto* open = findByte (start, available, '<');
            const auto run = open != nullptr ? (size_t)(open - start) : available;

            // The sink gets the raw bytes, with references undecoded, and must copy what it wants
            // to keep, since the next refill replaces them.
            if (sink != nullptr && run > 0)
                sink->text (start, run);

            position += (juce::int64)run;

            if (open != nullptr)
            {
                ++position;
                break;
            }
        }

        // A tag near the end of the buffer is moved to its start with more bytes after it, so
        // that it can be read where it lies.
        if (filled - position < (juce::int64)wholeTagBytes)
            topUp();

        const auto first = peekByte();

        if (first < 0)
        {
            fail ("the file ends inside a tag");
            return fault;
        }

        if (first == '?')
        {
            ++position;
            if (!skipProcessingInstruction())
                return fault;
            continue;
        }

        if (first == '!')
        {
            ++position;

            // A lone '-' after "<!" opens no comment; such a tag is skipped as a declaration.
            if (peekByte() == '-')
            {
                ++position;

                if (peekByte() == '-')
                {
                    ++position;
                    if (!skipComment())
                        return fault;
                    continue;
                }

                if (!skipDeclaration())
                    return fault;
                continue;
            }

            static const char cdataMark[] = "[CDATA[";
            size_t matched = 0;

            // Matched through peekByte, so the mark may be split across refills. On a mismatch the
            // bytes already taken are gone, but none of them is a '>', so skipDeclaration still
            // finds its end; "DOCTYPE" fails on the first byte and reaches it whole.
            while (matched < 7 && peekByte() == cdataMark[matched])
            {
                ++position;
                ++matched;
            }

            if (!(matched == 7 ? readCdata() : skipDeclaration()))
                return fault;
            continue;
        }

        // A result of -1 leaves position on the byte after '<', so the copying code below can read
        // the same tag from its start.
        if (const auto whole = readWholeTag(); whole >= 0)
            return whole;

        if (first == '/')
        {
            ++position;

            if (!readXmlName (nameKept, "an element name is too long", "a tag has no name"))
                return fault;

            // The view refers to nameKept and not to the buffer, because skipping the blanks that
            // follow may refill the buffer.
            name = nameKept;
            attributes.clear();

            skipWhiteSpace();

            if (takeByte() != '>')
            {
                fail ("a closing tag is not closed");
                return fault;
            }

            return elementClosed;
        }

        return readXmlAttributes();
    }
}

// Collects a name that may run over several buffers. The length is checked before appending, so
// into never grows past maxNameBytes. If the input ends, what was gathered counts as the name and
// the caller meets the end at its next byte.
bool XmlTagReader::readXmlName (std::string& into, const char* tooLong, const char* empty)
{
    into.clear();

    // Whole runs of the buffer at a time: names are most of what a large document holds.
    while (refill())
    {
        const auto* start = bytes + position;
        const auto available = (size_t)(filled - position);
        const auto run = (size_t)(nameEnd (start, start + available) - start);

        if (into.size() + run > maxNameBytes)
            return fail (tooLong);

        into.append (start, run);
        position += (juce::int64)run;

        // Stopping short of the available bytes means an ending byte was found; otherwise the name
        // may go on in the next buffer.
        if (run < available)
            break;
    }

    return into.empty() ? fail (empty) : true;
}

// Returns -1 when it gives up, and moves position only on success. Attributes added before giving
// up do no harm, as the copying readers clear the list before filling it.
int XmlTagReader::readWholeTag()
{
    // Only a tag that lies whole in the buffer and is well formed is read here, in place; anything
    // else (a tag cut by the buffer's end, a fault) is left to the byte-by-byte reading, which
    // copies what it reads and names each fault.
    const auto* const base = bytes;
    const auto* p = base + position;
    const auto* const end = base + filled;

    // False means the bytes ran out, so callers may look at *p only after a true result.
    const auto skipBlanks = [&]
    {
        while (p < end && whiteSpace.table[(unsigned char)*p])
            ++p;
        return p < end;
    };

    // A name that touches the end is refused even if it looks complete, since more of it may
    // follow in bytes not yet read.
    const auto readName = [&] (std::string_view& into)
    {
        const auto* start = p;
        p = nameEnd (p, end);
        into = std::string_view (start, (size_t)(p - start));
        return p < end && p > start && into.size() <= maxNameBytes;
    };

    if (p == end)
        return -1;

    if (*p == '/')
    {
        ++p;
        std::string_view closing;

        if (!readName (closing) || !skipBlanks() || *p != '>')
            return -1;

        name = closing;
        attributes.clear(); // a closing tag has none, and the last tag's may point at moved bytes
        position = (juce::int64) (p + 1 - base);
        return elementClosed;
    }

    std::string_view opening;

    if (!readName (opening))
        return -1;

    attributes.clear();

    for (;;)
    {
        if (!skipBlanks())
            return -1;

        if (*p == '>')
        {
            name = opening;
            position = (juce::int64) (p + 1 - base);
            return elementOpened;
        }

        if (*p == '/')
        {
            // A '/' as the very last byte may still be followed by '>' in the next read, so it is
            // not judged here.
            if (p + 1 == end || p[1] != '>')
                return -1;

            name = opening;
            closePending = true;
            position = (juce::int64) (p + 2 - base);
            return elementOpened;
        }

        std::string_view key;

        if (!readName (key) || !skipBlanks() || *p != '=')
            return -1;

        ++p;

        if (!skipBlanks() || (*p != '"' && *p != '\''))
            return -1;

        const auto quote = *p++;
        const auto* close = findQuoteOrReference (p, (size_t)(end - p), quote);

        if (close == nullptr)
            return -1;

        const auto hasReference = *close == '&';

        // The first search stopped at a reference, so the closing quote is sought from there on;
        // the bytes before it are already known to hold none.
        if (hasReference && (close = findByte (close, (size_t)(end - close), quote)) == nullptr)
            return -1;

        std::string_view value (p, (size_t)(close - p));
        p = close + 1;

        if (hasReference)
        {
            // The decoded text differs from the bytes in the buffer, so it needs a home that
            // outlives this loop step. The slot belongs to the attribute about to be added, and
            // the key can go on pointing into the buffer.
            auto& kept = attributes.storage();
            kept.second = decodeXmlEntities (std::string (value));
            value = kept.second;
        }

        attributes.add (key, value);
    }
}

// Moves the unread tail in front of fresh bytes. The caller does this only with less than
// wholeTagBytes left, and before any view into the new tag exists, as the move would invalidate
// it.
void XmlTagReader::topUp()
{
    if (sourceEnded || position == 0)
        return;

    const auto left = (size_t)(filled - position);

    if (blocks != nullptr)
    {
        const auto next = blocks->nextBlock();

        // The tail is shorter than a whole tag, and every block has that much room before it.
        jassert (next.size == 0 || next.room >= wholeTagBytes);

        if (next.size == 0 || next.room < left)
        {
            sourceEnded = true;
            return;
        }

        // The tail is written into the free room directly before the new block, so both read as
        // one run. Its source is the block before, which stays valid until nextBlock is called
        // again.
        std::memcpy (next.bytes - left, bytes + position, left);
        bytes = next.bytes - left;
        position = 0;
        filled = (juce::int64) (left + next.size);
        return;
    }

    // memmove, because the tail and its new place overlap when position is smaller than left.
    std::memmove (buffer.data(), buffer.data() + position, left);
    position = 0;
    filled = (juce::int64)left;

    const auto got = source->read (buffer.data() + left, (int)(buffer.size() - left));

    // The tail stays readable after the stream has ended; sourceEnded only stops later refills
    // from asking again.
    if (got <= 0)
        sourceEnded = true;
    else
        filled += got;
}

// Reads an opening tag that may span refills, so names and values are copied into the attribute
// slots instead of being viewed in place. Each '<' tag that readWholeTag gave up on and that does
// not start with '/' ends up here, which is where its fault gets its text.
int XmlTagReader::readXmlAttributes()
{
    if (!readXmlName (nameKept, "an element name is too long", "a tag has no name"))
        return fault;

    name = nameKept;
    attributes.clear();

    for (;;)
    {
        skipWhiteSpace();
        const auto c = peekByte();

        if (c < 0)
        {
            fail ("the file ends inside a tag");
            return fault;
        }

        if (c == '>')
        {
            ++position;
            return elementOpened;
        }

        if (c == '/')
        {
            ++position;

            if (takeByte() != '>')
            {
                fail ("a tag is not closed");
                return fault;
            }

            closePending = true;
            return elementOpened;
        }

        // Both references stay valid through the refills below, and the slot becomes part of the
        // list only with add, so a fault halfway leaves no partial attribute behind.
        auto& [key, value] = attributes.storage();

        if (!readXmlName (key, "an attribute name is too long", "a tag holds something that is not an attribute"))
            return fault;

        skipWhiteSpace();

        if (takeByte() != '=')
        {
            fail ("an attribute has no value");
            return fault;
        }

        skipWhiteSpace();
        const auto quote = takeByte();

        if (quote != '"' && quote != '\'')
        {
            fail ("an attribute value is not quoted");
            return fault;
        }

        if (!readAttributeValue ((char)quote, value))
            return fault;

        // Decoding must come before add, which stores a view: the assignment may replace the
        // string's storage.
        if (value.find ('&') != std::string::npos)
            value = decodeXmlEntities (value);

        attributes.add (key, value);
    }
}

// Appends to value, which the caller hands over empty, until the matching quote. The other kind of
// quote, tabs and line breaks are kept as they are. The size is checked before each append, so an
// endless value fails at maxValueBytes instead of using up memory.
bool XmlTagReader::readAttributeValue (char quote, std::string& value)
{
    for (;;)
    {
        if (!refill())
            return fail ("the file ends inside an attribute value");

        const auto* start = bytes + position;
        const auto available = (size_t)(filled - position);
        const auto* end = findByte (start, available, quote);
        const auto run = end != nullptr ? (size_t)(end - start) : available;

        if (value.size() + run > maxValueBytes)
            return fail ("an attribute value is too long");

        value.append (start, run);
        position += (juce::int64)run;

        if (end != nullptr)
        {
            ++position;
            return true;
        }
    }
}

bool XmlTagReader::skipProcessingInstruction()
{
    // The "?" that opened it counts as the first byte of the "?>" looked for.
    auto previous = (int)'?';

    for (;;)
    {
        const auto c = takeByte();

        if (c < 0)
            return fail ("the file ends inside a processing instruction");

        if (previous == '?' && c == '>')
            return true;

        previous = c;
    }
}

// Ends at a '>' that directly follows two or more dashes, so "--->" closes a comment as well. The
// dashes of the opening mark are not counted, so "<!-->" is still open.
bool XmlTagReader::skipComment()
{
    int dashes = 0;

    for (;;)
    {
        const auto c = takeByte();

        if (c < 0)
            return fail ("the file ends inside a comment");

        if (c == '>' && dashes >= 2)
            return true;

        dashes = c == '-' ? dashes + 1 : 0;
    }
}

// Gathers the content in pieces and hands them to the sink as text, without the end mark. Input is
// consumed even when no sink is set.
bool XmlTagReader::readCdata()
{
    constexpr size_t gatherBytes = 4096;
    std::string gathered;
    gathered.reserve (gatherBytes);

    for (;;)
    {
        const auto c = takeByte();

        if (c < 0)
            return fail ("the file ends inside a CDATA section");

        gathered += (char)c;
        const auto size = gathered.size();

        if (size >= 3 && gathered.compare (size - 3, 3, "]]>") == 0)
        {
            // The size is exactly 3 when the section is empty or the piece before it was just
            // passed on; the sink then gets no empty run.
            if (sink != nullptr && size > 3)
                sink->text (gathered.data(), size - 3);
            return true;
        }

        // The last two bytes stay behind, so that an end mark split across pieces is still seen.
        if (size >= gatherBytes)
        {
            // At 4096 gathered bytes the sink gets 4094 and two remain. If those two are "]]" and
            // the next byte is '>', the end is recognised.
            if (sink != nullptr)
                sink->text (gathered.data(), size - 2);
            gathered.erase (0, size - 2);
        }
    }
}

bool XmlTagReader::skipDeclaration()
{
    static const char doctype[] = "DOCTYPE";
    size_t matched = 0;
    // Stays true only while the declaration's bytes match from its first one, so the word further
    // inside another declaration is not refused.
    auto stillDoctype = refuseDocumentType;

    for (;;)
    {
        const auto c = takeByte();

        if (c < 0)
            return fail ("the file ends inside a declaration");

        if (c == '>')
            return true;

        if (stillDoctype)
        {
            stillDoctype = c == doctype[matched];
            // Returning at the seventh match also keeps matched within the word when it is used as
            // an index above.
            if (stillDoctype && ++matched == 7)
                return fail ("the file holds a document type declaration, which HALVERIN doesn't read");
        }
    }
}

// Called only once every byte is consumed, so starting again at position 0 loses nothing. An empty
// result sets atEnd, after which the source is not asked again.
bool XmlTagReader::refillFromSource()
{
    position = 0;

    if (blocks != nullptr)
    {
        const auto next = atEnd || sourceEnded ? XmlBlockSource::Block{} : blocks->nextBlock();
        // At the end the old pointer is kept, since the source keeps its last block valid and the
        // views of the last tag may still refer to it.
        bytes = next.size > 0 ? next.bytes : bytes;
        filled = (juce::int64)next.size;
    }
    else
    {
        // A negative count from the stream is taken as 0, so a failed read looks the same as the
        // end of the input.
        filled = atEnd || sourceEnded ? 0 : juce::jmax (0, source->read (buffer.data(), (int)buffer.size()));
    }

    if (filled == 0)
        atEnd = true;

    return filled > 0;
}

// Stops on the first byte that is not blank without consuming it, going through as many refills as
// needed. At the end of the input it just returns, and the caller's next peekByte or takeByte
// gives -1.
void XmlTagReader::skipWhiteSpace()
{
    while (refill())
    {
        while (position < filled && isWhiteSpace ((unsigned char)bytes[(size_t)position]))
            ++position;

        if (position < filled)
            return;
    }
}

// Returns false so that bool readers can set the text and leave in one statement; the int readers
// return fault themselves.
bool XmlTagReader::fail (const char* text)
{
    error = text;
    return false;
}

} // namespace quorlin::tolven
