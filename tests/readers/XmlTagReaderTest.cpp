/*
 * Runs XmlTagReader over documents held in memory and turns its answers into strings, so that a
 * test compares plain lists. A document reaches the reader through a stream that limits each read,
 * or as blocks that are read in place, and it has to give the same answers however it is cut.
 * Other tests cover decodeXmlEntities, the text passed to a TextSink, the refusal of document
 * types and the way HexSink joins digits across runs.
 */
#include "readers/XmlTagReader.h"

#include <gtest/gtest.h>

#include <deque>

using namespace quorlin::tolven;

namespace
{
// Hands out at most a few bytes a read, so that every boundary falls between two reads somewhere.
class TrickleStream final : public juce::InputStream
{
public:
    TrickleStream (std::string bytesToGive, int stepBytes) : bytes (std::move (bytesToGive)), step (stepBytes) {}

    int read (void* destination, int maxBytes) override
    {
        // Takes the smallest of the bytes asked for, the step and the bytes left: 10 bytes at a
        // step of 7 come as 7, then 3, then 0 at the end. maxBytes must not be negative, since the
        // result is cast to an unsigned size.
        const auto count = (int)std::min<size_t> ((size_t)std::min (maxBytes, step), bytes.size() - at);
        std::memcpy (destination, bytes.data() + at, (size_t)count);
        at += (size_t)count;
        return count;
    }

    juce::int64 getTotalLength() override { return (juce::int64)bytes.size(); }
    bool isExhausted() override { return at >= bytes.size(); }
    juce::int64 getPosition() override { return (juce::int64)at; }
    // Refuses to seek, so the reader has to manage in one pass forwards.
    bool setPosition (juce::int64) override { return false; }

private:
    std::string bytes;
    int step;
    size_t at = 0;
};

// Hands out the bytes in blocks of the size asked, each in memory of its own with room before it,
// and spoils each block once the contract lets it go: a reader that still reads it reads '#'.
class PieceBlocks final : public XmlBlockSource
{
public:
    PieceBlocks (std::string bytesToGive, size_t blockBytes) : bytes (std::move (bytesToGive)), step (blockBytes) {}

    Block nextBlock() override
    {
        // The end is told by an empty block. This comes before the spoiling, so a call at the end
        // leaves the last two blocks readable.
        if (at >= bytes.size())
            return {};

        // Done before the new block is added: asking for the third block spoils the first and
        // leaves the second whole. A tag cut at the end of the second can still be copied from
        // there.
        if (handed.size() >= 2)
            std::fill (handed[handed.size() - 2].begin(), handed[handed.size() - 2].end(), '#');

        const auto count = std::min (step, bytes.size() - at);
        // The first wholeTagBytes are the room in front. The start of a cut tag fits there,
        // directly before the new bytes, so that the tag lies in one piece.
        auto& block = handed.emplace_back (XmlTagReader::wholeTagBytes + count, '#');
        std::memcpy (block.data() + XmlTagReader::wholeTagBytes, bytes.data() + at, count);
        at += count;
        return {block.data() + XmlTagReader::wholeTagBytes, count, XmlTagReader::wholeTagBytes};
    }

private:
    std::string bytes;
    size_t step;
    size_t at = 0;
    // Keeps the memory of each block until the source is destroyed, so a read that comes too late
    // finds '#' and not freed memory.
    std::deque<std::vector<char>> handed;
};

struct CollectingSink : TextSink
{
    // One entry for each call, so a test sees where the text was cut as well as what it says.
    std::vector<std::string> runs;
    void text (const char* bytes, size_t count) override { runs.emplace_back (bytes, count); }
};

// Every answer of the reader in words: "<a b=c>", "</a>", "end" or "fault: ...".
std::vector<std::string> tagsOf (XmlTagReader& reader, TextSink* sink);

std::vector<std::string> tagsOf (const std::string& document, int stepBytes = 1 << 20, TextSink* sink = nullptr)
{
    TrickleStream stream (document, stepBytes);
    XmlTagReader reader (stream);
    return tagsOf (reader, sink);
}

std::vector<std::string> tagsInBlocksOf (const std::string& document, size_t blockBytes)
{
    PieceBlocks blocks (document, blockBytes);
    XmlTagReader reader (blocks);
    return tagsOf (reader, nullptr);
}

std::vector<std::string> tagsOf (XmlTagReader& reader, TextSink* sink)
{
    // Has to be set before the first read, because text is passed on while readXmlTag looks for
    // the next tag.
    reader.sink = sink;
    std::vector<std::string> answers;

    // Only the end of the input or a fault leaves the loop, so a list has exactly one such answer,
    // its last.
    for (;;)
    {
        const auto answer = reader.readXmlTag();

        if (answer == XmlTagReader::elementOpened)
        {
            auto text = "<" + std::string (reader.name);
            for (const auto& [key, value] : reader.attributes)
                text += " " + std::string (key) + "=" + std::string (value);
            answers.push_back (text + ">");
        }
        else if (answer == XmlTagReader::elementClosed)
        {
            answers.push_back ("</" + std::string (reader.name) + ">");
        }
        else if (answer == XmlTagReader::inputEnded)
        {
            answers.push_back ("end");
            return answers;
        }
        else
        {
            answers.push_back ("fault: " + reader.error.toStdString());
            return answers;
        }
    }
}

using Tags = std::vector<std::string>;
} // namespace

TEST (XmlTagReader, TagsAttributesAndWhatIsSkipped)
{
    const struct
    {
        std::string document;
        // A self-closing tag gives two answers, "<a>" and "</a>". Nesting is not checked: the
        // unclosed <a b="1" b="2"> is followed by "end", and both attributes are kept in order. In
        // "&lt;&amp;&#x41;&#66;&bogus;& x" the first four references become "<&AB" and the rest
        // stays as written. Names may have 512 bytes; 513 are a fault.
        Tags tags;
    } cases[] = {
        {"", {"end"}},
        {"<a/>", {"<a>", "</a>", "end"}},
        {"<a><b x=\"1\" y='2'>text</b></a>", {"<a>", "<b x=1 y=2>", "</b>", "</a>", "end"}},
        {"<a b = 'say \"hi\"' />", {"<a b=say \"hi\">", "</a>", "end"}},
        {"<a b=\"1\" b=\"2\">", {"<a b=1 b=2>", "end"}},
        {"<a\tb\n=\r\"x\"></a >", {"<a b=x>", "</a>", "end"}},
        {"<?xml version=\"1.0\"?><!-- a -- b ----><!DOCTYPE a><a/>", {"<a>", "</a>", "end"}},
        {"<!-x><a/>", {"<a>", "</a>", "end"}},
        {"<\xC3\xA9t\xC3\xA9/>", {"<\xC3\xA9t\xC3\xA9>", "</\xC3\xA9t\xC3\xA9>", "end"}},
        {"<a b=\"&lt;&amp;&#x41;&#66;&bogus;& x\"/>", {"<a b=<&AB&bogus;& x>", "</a>", "end"}},
        {"<a b=\"x>y\" c='&gt;'/>", {"<a b=x>y c=>>", "</a>", "end"}},
        {"<a b=c>", {"fault: an attribute value is not quoted"}},
        {"<a b>", {"fault: an attribute has no value"}},
        {"<a =\"x\">", {"fault: a tag holds something that is not an attribute"}},
        {"<>", {"fault: a tag has no name"}},
        {"<a></a", {"<a>", "fault: a closing tag is not closed"}},
        {"<a></a x>", {"<a>", "fault: a closing tag is not closed"}},
        {"<a /x>", {"fault: a tag is not closed"}},
        {"<a", {"fault: the file ends inside a tag"}},
        {"<", {"fault: the file ends inside a tag"}},
        {"<a b=\"x", {"fault: the file ends inside an attribute value"}},
        {"<!-- never closed ->", {"fault: the file ends inside a comment"}},
        {"<?xml version", {"fault: the file ends inside a processing instruction"}},
        {"<!DOCTYPE a", {"fault: the file ends inside a declaration"}},
        {"<![CDATA[abc]]", {"fault: the file ends inside a CDATA section"}},
        {"<a><" + std::string (512, 'n') + "/>",
         {"<a>", "<" + std::string (512, 'n') + ">", "</" + std::string (512, 'n') + ">", "end"}},
        {"<" + std::string (513, 'n') + "/>", {"fault: an element name is too long"}},
        {"<a " + std::string (513, 'n') + "=\"\"/>", {"fault: an attribute name is too long"}},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tagsOf (c.document), c.tags) << c.document;
        // Cuts the input between any two bytes, so also within names, references and the marks
        // that end a comment. Faults have to keep their wording too.
        EXPECT_EQ (tagsOf (c.document, 1), c.tags) << "one byte a read: " << c.document;
    }
}

TEST (XmlTagReader, ALongDocumentReadsTheSameInAnyPieces)
{
    // Tags across the reader's buffer ends, with references and long values among them.
    std::string document = "<Ableton>";
    // The value's length is i * 37 % 300, which for i = 9 is 333 % 300 = 33, so tags of many
    // lengths meet the buffer ends. Every fifth value ends in a reference; every third element
    // closes itself and the others hold an Inner.
    for (int i = 0; document.size() < 3 * XmlTagReader::bufferBytes; ++i)
        document += "\n\t<Element" + std::to_string (i % 7) + " Id=\"" + std::to_string (i) + "\" Value=\"" +
                    std::string ((size_t)(i * 37 % 300), 'v') + (i % 5 == 0 ? "&amp;" : "") + "\"" +
                    (i % 3 == 0 ? "/>" : "><Inner a='1'/></Element" + std::to_string (i % 7) + ">");
    document += "</Ableton>";

    // Names longer than sixteen bytes, with UTF-8 bytes above 127 in them.
    document.insert (document.size() - 10, "<\xC3\x89l\xC3\xA9ment_\xC3\xA0_nom_long attribut_long_\xC3\xA9=\"1\"/>");

    const auto whole = tagsOf (document);
    // Stops the test on a short list, since the check below counts back from its end.
    ASSERT_GT (whole.size(), 1000u);
    EXPECT_EQ (whole.back(), "end");
    // "</Ableton>" has 10 bytes, so the element was inserted just before it. The last four answers
    // are therefore that element's opening, its closing, "</Ableton>" and "end".
    EXPECT_EQ (whole[whole.size() - 4], "<\xC3\x89l\xC3\xA9ment_\xC3\xA0_nom_long attribut_long_\xC3\xA9=1>");
    for (const auto step : {1, 7, 4099})
        EXPECT_EQ (tagsOf (document, step), whole) << step;

    // Read where the blocks lie: a tag cut by a block's end is carried into the next block.
    for (const size_t block : {1, 7, 4099, 65536})
        EXPECT_EQ (tagsInBlocksOf (document, block), whole) << "blocks of " << block;
}

TEST (XmlTagReader, NumericReferencesBecomeUtf8OrNothing)
{
    // A well-formed number that is no Unicode character gives nothing, while text that is no
    // proper reference stays as written. U+D7FF is the last code point before the surrogates, and
    // 0x110000 the first beyond Unicode. 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits
    // and pass for a character.
    const std::pair<std::string, std::string> cases[] = {
        {"&#xD7FF;", "\xED\x9F\xBF"},
        {"&#x110000;", ""},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#xE9;", "\xC3\xA9"},
        {"&#x;", "&#x;"},
        {"&#12a;", "&#12a;"},
        {"&#;", "&#;"},
        {"&#4294967297;", ""},
        {"&#x0000000000041;", "&#x0000000000041;"}, // longer than a reference may be
        {"&quot;&apos;&gt;", "\"'>"},
    };

    for (const auto& [text, decoded] : cases)
        EXPECT_EQ (decodeXmlEntities (text), decoded) << text;
}

TEST (XmlTagReader, TextAndCdataReachTheSinkInBoundedPieces)
{
    const std::string content (10000, 'c');

    // Where the runs are cut may depend on the step, so at each step only the joined text is
    // compared, and no run may be empty.
    for (const auto step : {1 << 20, 4095, 7})
    {
        CollectingSink sink;
        const auto tags = tagsOf ("<a>before<![CDATA[" + content + "]]>after</a>", step, &sink);
        EXPECT_EQ (tags, (Tags{"<a>", "</a>", "end"}));

        std::vector<std::string> cdata;
        std::string joined;
        for (const auto& run : sink.runs)
            joined += run;

        EXPECT_EQ (joined, "before" + content + "after") << step;

        // With undivided reads the cuts are fixed: "before", three pieces of the CDATA section and
        // "after". The pieces add up as 4094 + 4094 + 1812 = 10000.
        if (step == 1 << 20)
        {
            ASSERT_EQ (sink.runs.size(), 5u);
            EXPECT_EQ (sink.runs[1].size(), 4094u);
            EXPECT_EQ (sink.runs[2].size(), 4094u);
            EXPECT_EQ (sink.runs[3].size(), 1812u);
        }

        for (const auto& run : sink.runs)
            EXPECT_FALSE (run.empty());
    }
}

TEST (XmlTagReader, DocumentTypesCanBeRefused)
{
    const std::string withEntity = "<!DOCTYPE a [ <!ENTITY e \"boom\"> ]><a b=\"&e;\"/>";

    // Skipped, its entity is never expanded.
    EXPECT_EQ (tagsOf (withEntity), (Tags{"<a b=&e;>", "</a>", "end"}));

    // Three bytes a read bring the keyword in as "<!D", "OCT" and "YPE", so it has to be
    // recognised across reads.
    TrickleStream stream (withEntity, 3);
    XmlTagReader reader (stream);
    // Off unless set, as the skipped declaration above shows, and needed before the first
    // readXmlTag.
    reader.refuseDocumentType = true;
    EXPECT_EQ (reader.readXmlTag(), XmlTagReader::fault);
    EXPECT_EQ (reader.error, "the file holds a document type declaration, which HALVERIN doesn't read");
}

TEST (XmlTagReader, HexSinkDecodesRunsSplitAnywhere)
{
    const struct
    {
        std::vector<std::string> runs;
        std::vector<std::uint8_t> bytes;
        // False if a digit is left without its partner, as in "0A1", or if something other than a
        // hex digit or white space appears, as in "0G". Whole bytes decoded before that stay in
        // bytes.
        bool clean;
    } cases[] = {
        {{"0A 1b", "c", "D"}, {0x0A, 0x1B, 0xCD}, true},
        {{"0A1"}, {0x0A}, false},
        {{"0G"}, {}, false},
        {{"\t0\n", "f\r "}, {0x0F}, true},
        {{}, {}, true},
    };

    for (const auto& c : cases)
    {
        // A new sink for each case, because a half byte is carried from run to run: "c" and then
        // "D" give 0xCD, and "0" and "f" join even with line breaks between them.
        HexSink sink;
        for (const auto& run : c.runs)
            sink.text (run.data(), run.size());

        EXPECT_EQ (sink.bytes, c.bytes);
        EXPECT_EQ (sink.isClean(), c.clean);
    }
}
