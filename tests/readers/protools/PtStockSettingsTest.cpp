/*
 * Tests how the settings saved in an AAX chunk become named rows with values. AaxChunk writes such
 * chunks byte by byte, insertWith puts one in an insert, and proToolsStockSettings turns it into
 * rows, a note when it can't, or another plug-in's own state. Three kinds of data are covered:
 * element lists with named values, raw 32-bit words, and the unnamed doubles of AIR effects, which
 * are also tested directly through readAirValues and proToolsAirParams. rowValue and airRow report
 * a missing row as a failure.
 */
#include "readers/protools/ProToolsAirValues.h"
#include "readers/protools/ProToolsStockSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>

using namespace quorlin::tolven;

namespace
{
// An AAX chunk as Pro Tools saves it, big-endian: length, version, four codes, name, data.
struct AaxChunk
{
    juce::uint32 version = 1;
    // Each code needs at least four characters, since build() copies exactly four bytes from each
    // pointer. The default fourth code elck marks an element list; rawWords puts another in its
    // place.
    const char* codes[4] = {"AVID", "PLUG", "ABCD", "elck"};
    std::vector<std::uint8_t> data;

    // Appends the value with its highest byte first, whatever the byte order of the machine:
    // 0x01020304 gives 01 02 03 04. Returns the chunk itself so that calls can be chained.
    AaxChunk& word (std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back (static_cast<std::uint8_t> (value >> shift));
        return *this;
    }

    AaxChunk& elementListStart() { return word (0x01010101); }

    // Writes the head of an entry: type, underscore, name and a zero, then more zeros until the
    // entry is a multiple of four bytes long. For the name "in 1" that is 2 + 4 + 1 = 7 bytes and
    // one more to make 8; an empty name takes 3 and one more to make 4.
    AaxChunk& named (char type, const char* name)
    {
        const auto start = data.size();
        data.push_back (static_cast<std::uint8_t> (type));
        data.push_back ('_');
        for (const char* c = name; *c != 0; ++c)
            data.push_back (static_cast<std::uint8_t> (*c));
        data.push_back (0);
        while ((data.size() - start) % 4 != 0)
            data.push_back (0);
        return *this;
    }

    AaxChunk& integer (const char* name, std::int32_t value)
    {
        return named ('l', name).word (static_cast<std::uint32_t> (value));
    }

    // Writes the eight bytes of a double as two words, the upper half first: 123.5 becomes
    // 0x405EE000 and 0. The bits are taken with memcpy because reading a double through an integer
    // pointer is undefined.
    AaxChunk& real (const char* name, double value)
    {
        std::uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        return named ('d', name)
            .word (static_cast<std::uint32_t> (bits >> 32))
            .word (static_cast<std::uint32_t> (bits));
    }

    AaxChunk& nest (const juce::MemoryBlock& chunk)
    {
        const auto* bytes = static_cast<const std::uint8_t*> (chunk.getData());
        data.insert (data.end(), bytes, bytes + chunk.getSize());
        return *this;
    }

    AaxChunk& bytes (const void* from, size_t size)
    {
        data.insert (data.end(), static_cast<const std::uint8_t*> (from),
                     static_cast<const std::uint8_t*> (from) + size);
        return *this;
    }

    // Puts the 56-byte header before the data. Length and version take 8 bytes and the four codes
    // 16, so the name starts at 24 and has 32 bytes. The length word counts the header as well as
    // the data.
    juce::MemoryBlock build() const
    {
        AaxChunk head;
        head.word (static_cast<std::uint32_t> (56 + data.size())).word (version);
        for (const auto* code : codes)
            head.data.insert (head.data.end(), code, code + 4);
        // The zeros must be in place before the name is copied in, as they both make room for it
        // and end it.
        head.data.resize (56, 0);
        std::memcpy (head.data.data() + 24, "Chunk", 5);
        head.data.insert (head.data.end(), data.begin(), data.end());
        return {head.data.data(), head.data.size()};
    }
};

ProToolsSessionFile::Insert insertWith (const juce::MemoryBlock& state, const char* code1 = "", const char* code2 = "")
{
    ProToolsSessionFile::Insert insert;
    insert.state = state;
    insert.plugin = {"Plug", code1, code2};
    return insert;
}

// Takes the first row of that name. A missing row is recorded as a failure, so the 0 returned for
// it can't pass for a real value of 0.
double rowValue (const ProToolsStockRead& read, const char* name)
{
    for (const auto& row : read.rows)
        if (row.name == name)
            return row.value;
    ADD_FAILURE() << "no row " << name;
    return 0;
}

AaxChunk rawWords (juce::uint32 version, std::initializer_list<std::int32_t> words, const char* code4 = "All ")
{
    AaxChunk chunk;
    chunk.version = version;
    chunk.codes[3] = code4;
    for (auto w : words)
        chunk.word (static_cast<std::uint32_t> (w));
    return chunk;
}
} // namespace

TEST (PtAax, HeaderAndElementList)
{
    EXPECT_FALSE (readAaxChunkHeader (nullptr, 100).parsed);
    const juce::MemoryBlock short55 (55, true);
    EXPECT_FALSE (readAaxChunkHeader (short55.getData(), short55.getSize()).parsed);

    AaxChunk chunk;
    // The literal is split because a hex escape takes all hex digits after it: \x01D in one piece
    // would be the single byte 0x1D. The unprintable byte comes back as a question mark.
    chunk.codes[2] = "AB\x01"
                     "D";
    chunk.elementListStart().integer ("in 1", 1).real ("frq1", 123.5).nest (AaxChunk().build()).integer ("last", -7);
    const auto bytes = chunk.build();

    const auto header = readAaxChunkHeader (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (header.parsed);
    EXPECT_EQ (header.code1, "AVID");
    EXPECT_EQ (header.code3, "AB?D");
    EXPECT_EQ (header.name, "Chunk");
    EXPECT_EQ (header.dataLength, bytes.getSize() - 56);

    const auto list = readAaxElementList (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (list.isElementList);
    // The nested chunk goes to chunks and not to values, and reading goes on behind it: last is
    // the third value.
    ASSERT_EQ (list.values.size(), 3u);
    EXPECT_EQ (list.values[0].name, "in 1");
    EXPECT_EQ (list.values[1].type, 'd');
    EXPECT_DOUBLE_EQ (list.values[1].value, 123.5);
    EXPECT_DOUBLE_EQ (list.values[2].value, -7);
    EXPECT_EQ (list.chunks.size(), 1u);

    // Cut inside the last value: what came before it stays.
    const auto list2 = readAaxElementList (bytes.getData(), bytes.getSize() - 2);
    // The length word in the header still claims the full size, so the reader has to stop at the
    // size it was passed.
    EXPECT_EQ (list2.values.size(), 2u);
    EXPECT_EQ (list2.chunks.size(), 1u);

    AaxChunk notAList;
    notAList.word (0x01010100).integer ("in 1", 1);
    EXPECT_FALSE (readAaxElementList (notAList.build().getData(), notAList.build().getSize()).isElementList);
}

TEST (PtStockSettings, NotesWhenNothingCanBeRead)
{
    auto read = proToolsStockSettings (insertWith ({}), "EQ3 7-Band");
    EXPECT_EQ (read.note, "the session file holds no settings for EQ3 7-Band");
    // An insert without saved state still gives all 29 rows, filled with defaults such as 6000 for
    // the HF frequency.
    EXPECT_EQ (read.rows.size(), 29u);
    EXPECT_DOUBLE_EQ (rowValue (read, "HF Frequency"), 6000);

    const juce::MemoryBlock forty (40, true);
    EXPECT_EQ (proToolsStockSettings (insertWith (forty), "AIR Chorus").note,
               "HALVERIN can't read AIR Chorus' settings in a Pro Tools session yet");
    EXPECT_EQ (proToolsStockSettings (insertWith (forty), "BUS").note,
               "HALVERIN can't read BUS's settings in a Pro Tools session yet");

    // A stock plug-in whose chunk gives none of its values.
    const auto other = rawWords (2, {0, 0, 0}).build();
    EXPECT_EQ (proToolsStockSettings (insertWith (other), "D-Verb").note,
               "HALVERIN can't read D-Verb's settings in a Pro Tools session yet");
}

TEST (PtStockSettings, Eq3SevenBand)
{
    AaxChunk chunk;
    chunk.elementListStart().real ("in 3", 0.0).real ("gai1", 5).real ("gai7", 5).real ("bnd1", 3).real ("gai2", -3.5);
    chunk.real ("frq4", 0.123456).real ("lfrg", 0).real ("hfrg", 2).real ("inpt", 1.5);
    const auto read = proToolsStockSettings (insertWith (chunk.build()), "EQ III 7-Band");

    EXPECT_EQ (read.note, "");
    EXPECT_DOUBLE_EQ (rowValue (read, "LMF In"), 0);
    EXPECT_DOUBLE_EQ (rowValue (read, "LF Gain"), -3.5);
    EXPECT_DOUBLE_EQ (rowValue (read, "MF Frequency"), 0.1235);
    // The stored number isn't the one shown: 0 in lfrg becomes type 1 and 2 in hfrg becomes type
    // 0.
    EXPECT_DOUBLE_EQ (rowValue (read, "LF Type"), 1);
    EXPECT_DOUBLE_EQ (rowValue (read, "HF Type"), 0);
    EXPECT_DOUBLE_EQ (rowValue (read, "Input"), 1.5);
    EXPECT_FALSE (read.namesRead.contains ("HPF Gain"));
    EXPECT_EQ (read.namesRead,
               juce::StringArray ({"LF Gain", "LMF In", "MF Frequency", "Input", "LF Type", "HF Type"}));

    // The stored slope is an index held to 0 to 3, in steps of 6: -1 counts as 0 and gives 6, 2
    // gives 18, and 7 counts as 3 and gives 24. Whether it was saved as a double or an integer
    // makes no difference.
    for (const auto& [stored, slope] : {std::pair{-1.0, 6.0}, {0.0, 6.0}, {2.0, 18.0}, {3.0, 24.0}, {7.0, 24.0}})
    {
        AaxChunk slopes;
        slopes.elementListStart().real ("hpfs", stored).integer ("lpfs", static_cast<std::int32_t> (stored));
        const auto slopeRead = proToolsStockSettings (insertWith (slopes.build()), "EQ3 7-Band");
        EXPECT_DOUBLE_EQ (rowValue (slopeRead, "HPF Slope"), slope) << stored;
        EXPECT_DOUBLE_EQ (rowValue (slopeRead, "LPF Slope"), slope) << stored;
    }
}

TEST (PtStockSettings, DynamicsAndChannelStrip)
{
    AaxChunk compressor;
    // Times are stored in seconds and shown in milliseconds, so 0.005 becomes 5 and 0.25 becomes
    // 250; the threshold passes unchanged.
    compressor.elementListStart().real ("sldC", -18).real ("sld1", 0.005).real ("sld3", 0.25);
    const auto comp = proToolsStockSettings (insertWith (compressor.build()), "Dyn3 Compressor/Limiter");
    EXPECT_DOUBLE_EQ (rowValue (comp, "Threshold"), -18);
    EXPECT_DOUBLE_EQ (rowValue (comp, "Attack"), 5);
    EXPECT_DOUBLE_EQ (rowValue (comp, "Release"), 250);

    AaxChunk deEsser;
    // 0.3 has to read as on, so the switch isn't simply rounded to the nearest whole number.
    deEsser.elementListStart().real ("HFOn", 0.3).real ("DFrq", 5000);
    const auto ess = proToolsStockSettings (insertWith (deEsser.build()), "Dyn3 De-Esser");
    EXPECT_DOUBLE_EQ (rowValue (ess, "HF Only"), 1);
    EXPECT_DOUBLE_EQ (rowValue (ess, "Frequency"), 5000);

    AaxChunk strip;
    strip.elementListStart().real ("Input Trim", 3).real ("EQ Low In/Out", 0).real ("Cmp Attack Time", 0.002);
    strip.real ("Filter 1 Slope 12/24dB", 1).real ("Cmp Gain Makeup", 4);
    const auto channel = proToolsStockSettings (insertWith (strip.build()), "Channel Strip");
    EXPECT_DOUBLE_EQ (rowValue (channel, "Input"), 3);
    EXPECT_DOUBLE_EQ (rowValue (channel, "EQ Low In"), 0);
    EXPECT_DOUBLE_EQ (rowValue (channel, "Cmp Attack"), 2);
    EXPECT_DOUBLE_EQ (rowValue (channel, "Filter 1 Slope"), 1);
    EXPECT_DOUBLE_EQ (rowValue (channel, "Cmp Gain"), 4);
}

TEST (PtStockSettings, RawWordPlugIns)
{
    const auto shortVerb =
        proToolsStockSettings (insertWith (rawWords (1, {1, 2, 3, 4, 5, 0, 7, 8}).build()), "D-Verb");
    EXPECT_EQ (shortVerb.namesRead, juce::StringArray ("Decay")); // 32 data bytes: the decay alone, unscaled
    EXPECT_DOUBLE_EQ (rowValue (shortVerb, "Decay"), 4.5);

    // Nine words make 36 data bytes and fill the other rows as well. The words are signed
    // positions on a scale, with INT_MIN at the bottom and 0 in the middle, as Input at -96 and
    // Mix at 50 show.
    const auto verb = proToolsStockSettings (
        insertWith (rawWords (1, {0, -1073741824, INT_MIN, 0, 0, INT_MIN, INT_MIN, 0, 0}).build()), "D-Verb");
    EXPECT_DOUBLE_EQ (rowValue (verb, "Algorithm"), 3);
    EXPECT_DOUBLE_EQ (rowValue (verb, "Size"), 0); // ties to even: 0.5 gives 0
    EXPECT_DOUBLE_EQ (rowValue (verb, "Input"), -96);
    EXPECT_DOUBLE_EQ (rowValue (verb, "Mix"), 50);
    // Here the decay is multiplied by 0.2216 and rounded to four decimals, which gives 0.1083; the
    // short chunk above gave it unscaled.
    EXPECT_DOUBLE_EQ (rowValue (verb, "Decay"), std::round (0.48888888888888893 * 0.2216 * 10000) / 10000);
    EXPECT_DOUBLE_EQ (rowValue (verb, "HF Cut"), 200);

    // The results fit a signed range cut into four equal parts. 0 opens the third and 536870912
    // lies inside it, giving 12; 1073741824 opens the fourth, giving 20; INT_MIN opens the first,
    // giving 4.
    for (const auto& [word, ratio] :
         {std::pair{0, 12.0}, {536870912, 12.0}, {1073741824, 20.0}, {2147483647, 20.0}, {INT_MIN, 4.0}})
    {
        const auto bf = proToolsStockSettings (insertWith (rawWords (10, {0, 0, 0, 0, word}).build()), "BF-76");
        EXPECT_DOUBLE_EQ (rowValue (bf, "Ratio"), ratio) << word;
        EXPECT_DOUBLE_EQ (rowValue (bf, "Attack"), 4);
    }

    const auto maxim = proToolsStockSettings (insertWith (rawWords (1, {0, 0}).build()), "Maxim");
    EXPECT_DOUBLE_EQ (rowValue (maxim, "Ceiling"), -12);

    const auto delay = proToolsStockSettings (
        insertWith (rawWords (8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, INT_MIN}, "MD_3").build()), "Mod Delay 3");
    EXPECT_DOUBLE_EQ (rowValue (delay, "Rate"), 10);
    EXPECT_DOUBLE_EQ (rowValue (delay, "Feedback"), -100);
}

TEST (PtStockSettings, OwnStatesOfOtherPlugIns)
{
    juce::MemoryBlock xmlState;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMS"), xmlState);

    // The only chunk, a JUCE state: kind 1; its declared length off by one: not a JUCE state.
    auto read = proToolsStockSettings (
        insertWith (rawWords (1, {}, "RAWS").bytes (xmlState.getData(), xmlState.getSize()).build()), "Pro-Q 3");
    EXPECT_EQ (read.stateKind, 1);
    EXPECT_EQ (read.state, xmlState);

    auto offByOne = xmlState;
    // Byte 4 is the lowest byte of the length, which follows JUCE's four-byte marker, so the
    // length is now one too high.
    static_cast<std::uint8_t*> (offByOne.getData())[4] += 1;
    read = proToolsStockSettings (
        insertWith (rawWords (1, {}, "RAWS").bytes (offByOne.getData(), offByOne.getSize()).build()), "Pro-Q 3");
    EXPECT_EQ (read.stateKind, 2); // still the only chunk, handed on whole
    EXPECT_EQ (read.state, offByOne);

    // Nested chunks: the "juce" one wins even with others after it; a wrong code 1 is not kept.
    AaxChunk outer;
    outer.elementListStart()
        .nest (rawWords (1, {5}, "othr").build())
        .nest (rawWords (1, {7}, "juce").build())
        .nest (rawWords (1, {9}, "juce").build());
    read = proToolsStockSettings (insertWith (outer.build(), "AVID", "PLUG"), "Pro-Q 3");
    EXPECT_EQ (read.stateKind, 1);
    // The word 7 in big-endian bytes, without the nested chunk's header. The size is given because
    // the literal starts with zeros.
    EXPECT_EQ (read.state, juce::MemoryBlock ("\0\0\0\x07", 4)); // the first "juce" chunk's data
    // The insert's first code is FabF but the chunks carry AVID, so none is taken. The earlier
    // inserts have empty codes and their chunks are taken, so an empty code rules nothing out.
    EXPECT_EQ (proToolsStockSettings (insertWith (outer.build(), "FabF"), "Pro-Q 3").stateKind, 0);

    AaxChunk controls;
    controls.elementListStart().real ("gain", 1);
    read = proToolsStockSettings (insertWith (controls.build()), "Pro-Q 3");
    EXPECT_EQ (read.note, "Pro Tools keeps only Pro-Q 3's controls, which HALVERIN can't read yet");
    EXPECT_TRUE (read.state.isEmpty());
    EXPECT_TRUE (read.rows.empty());
}

namespace
{
// An AIR effect's chunk: "Wzoo"/"elck", the element-list start, then one 'd', '_', 0, 0 entry
// and its double per control position.
AaxChunk airChunk (const std::vector<double>& values)
{
    AaxChunk chunk;
    chunk.codes[0] = "Wzoo";
    chunk.elementListStart();
    for (auto v : values)
        chunk.real ("", v);
    return chunk;
}

std::vector<std::pair<juce::String, double>> airRows (const juce::String& name, std::vector<double> values)
{
    std::vector<std::pair<juce::String, double>> rows;
    proToolsAirParams (rows, name, values);
    return rows;
}

double airRow (const juce::String& name, std::vector<double> values, const char* row)
{
    for (const auto& [rowName, value] : airRows (name, std::move (values)))
        if (rowName == row)
            return value;
    ADD_FAILURE() << "no row " << row;
    return 0;
}
} // namespace

TEST (PtAirValues, TheValueListAndWhatIsNone)
{
    const auto five = airChunk ({0.1, 0.2, 0.3, 0.4, 0.5}).word (0x6c5f0000).word (0).build();
    const auto values = readAirValues (five.getData(), five.getSize());
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ (*values, (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5})) << "an 'l' entry ends the list";
    // The list itself is fine with five values; the count is checked only when they are turned
    // into rows.
    EXPECT_TRUE (airRows ("AIR Chorus", *values).empty()) << "the chorus needs seven";

    auto otherMaker = airChunk ({0.5, 0.5});
    otherMaker.codes[0] = "AVID";
    auto notElements = airChunk ({0.5, 0.5});
    notElements.codes[3] = "All ";
    AaxChunk noEntries;
    // Three zero words after the start make 16 data bytes, which is just enough, so the chunk is
    // refused for having no entry and not for its size.
    noEntries.codes[0] = "Wzoo";
    noEntries.elementListStart().word (0).word (0).word (0);
    AaxChunk shortData;
    shortData.codes[0] = "Wzoo";
    // An entry's head without its double: 8 data bytes, while the start and one full entry take 4
    // + 12 = 16.
    shortData.elementListStart().word (0x645f0000);

    for (const auto& [chunk, why] :
         std::vector<std::pair<juce::MemoryBlock, const char*>>{{otherMaker.build(), "code 1 isn't Wzoo"},
                                                                {notElements.build(), "code 4 isn't elck"},
                                                                {noEntries.build(), "no entry"},
                                                                {shortData.build(), "data under 16 bytes"},
                                                                {juce::MemoryBlock (40), "no header"}})
        EXPECT_FALSE (readAirValues (chunk.getData(), chunk.getSize()).has_value()) << why;

    EXPECT_TRUE (airRows ("AIR Shimmer", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}).empty()) << "an unknown key";
}

TEST (PtAirValues, AChorusInASessionFillsItsPage)
{
    // Seven values give six rows: the fifth, 0.9, shows up in none. The others follow in order, so
    // 0.75 becomes the L/R Phase of 90.
    const auto chunk = airChunk ({0.5, 0.5, 0.25, 0.3, 0.9, 0.75, 0.4}).build();
    const auto read = proToolsStockSettings (insertWith (chunk), "AIR Chorus");
    EXPECT_TRUE (read.note.isEmpty()) << read.note;
    EXPECT_EQ (read.namesRead.joinIntoString ("|"), "Rate|Depth|Pre Delay|Feedback|L/R Phase|Mix");
    EXPECT_DOUBLE_EQ (rowValue (read, "Rate"), 1.0);
    EXPECT_DOUBLE_EQ (rowValue (read, "Depth"), 6.0);
    EXPECT_DOUBLE_EQ (rowValue (read, "Pre Delay"), 1.5);
    EXPECT_DOUBLE_EQ (rowValue (read, "Feedback"), 30.0);
    EXPECT_DOUBLE_EQ (rowValue (read, "L/R Phase"), 90.0);
    EXPECT_DOUBLE_EQ (rowValue (read, "Mix"), 40.0);
}

TEST (PtAirValues, Formulas)
{
    // 17 values are what AIR Reverb needs, as the 16 tried below give no rows; the other effects
    // take the longer list too.
    const std::vector<double> mid (17, 0.5);
    const auto with = [&mid] (size_t position, double v)
    {
        auto values = mid;
        values[position] = v;
        return values;
    };

    struct Case
    {
        const char* plugIn;
        std::vector<double> values;
        const char* row;
        double expected;
    };

    // Positions outside 0 to 1 are held to the ends, so 1.3 gives the top delay of 8.0 beats and
    // -0.2 the lowest, 0.25. The chorus rate is 1.0 at the middle of 0.01 to 10, so it follows
    // neither a straight line nor a single logarithm, whose middles are 5.005 and 0.316.
    for (const auto& c : std::vector<Case>{
             {"AIR Chorus", with (0, 1.0), "Rate", 10.0},
             {"AIR Chorus", with (0, 0.5), "Rate", 1.0},
             {"AIR Chorus", with (0, 0.0), "Rate", 0.01},
             {"AIR Dynamic Delay", with (2, 1.3), "Delay Beats", 8.0},
             {"AIR Dynamic Delay", with (2, -0.2), "Delay Beats", 0.25},
             {"AIR Dynamic Delay", with (2, 1.0 / 16.0), "Delay Beats", 0.3333},
             {"AIR Dynamic Delay", with (0, 0.75), "Feedback Mode", 2.0},
             {"AIR Dynamic Delay", with (7, 1.0), "High Cut", 20000.0},
             {"AIR Phaser", with (6, 0.5), "Poles", 6.0},
             {"AIR Phaser", with (6, 1.4), "Poles", 8.0},
             {"AIR Phaser", with (0, 0.49), "Sync", 0.0},
             {"AIR Reverb", with (3, 0.5), "Reverb Time", 1.9},
             {"AIR Reverb", with (9, 1.0 / 30.0), "ER Type", 0.0},
             {"AIR Reverb", with (15, 1.0), "LF Freq", 2000.0},
             {"AIR Flanger", with (7, 0.0), "Low Cut", 20.0},
             {"AIR Flanger", with (5, 0.0), "Feedback", -100.0},
             {"AIR Ensemble", with (4, 0.123456), "Stereo Width", 12.3456},
             {"AIR Ensemble", with (1, 1.0 / 3.0), "Depth", 2.6667},
         })
        EXPECT_DOUBLE_EQ (airRow (c.plugIn, c.values, c.row), c.expected) << c.plugIn << " " << c.row;

    EXPECT_EQ (airRows ("AIR Reverb", mid).size(), 16u);
    EXPECT_TRUE (airRows ("AIR Reverb", std::vector<double> (16, 0.5)).empty());
    EXPECT_EQ (airRows ("AIR Flanger", mid).size(), 10u) << "position 8 isn't read";
}

TEST (PtStockSettings, SavedValuesThatAreNoNumbersKeepTheDefaults)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    std::vector<double> values (12, 0.5);
    values[2] = nan; // "Delay Beats"
    values[6] = inf; // "Low Cut"
    const auto delay = proToolsStockSettings (insertWith (airChunk (values).build()), "AIR Dynamic Delay");
    EXPECT_FALSE (delay.namesRead.contains ("Delay Beats"));
    EXPECT_FALSE (delay.namesRead.contains ("Low Cut"));
    // Twelve positions less the two that aren't numbers; each of the others still fills its row.
    EXPECT_EQ (delay.namesRead.size(), 10);
    EXPECT_DOUBLE_EQ (rowValue (delay, "Delay Beats"), 1.0);
    EXPECT_DOUBLE_EQ (rowValue (delay, "Low Cut"), 20.0);
    EXPECT_DOUBLE_EQ (rowValue (delay, "Feedback"), 50.0);

    const auto eq = AaxChunk().elementListStart().real ("frq3", nan).real ("gai3", -inf).real ("frq4", 800.0).build();
    const auto read = proToolsStockSettings (insertWith (eq), "EQ3 7-Band");
    EXPECT_EQ (read.namesRead.joinIntoString ("|"), "MF Frequency");
    EXPECT_DOUBLE_EQ (rowValue (read, "LMF Frequency"), 200.0);
    EXPECT_DOUBLE_EQ (rowValue (read, "LMF Gain"), 0.0);
}
