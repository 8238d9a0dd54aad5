/*
 * Turns the saved AAX chunk of a Pro Tools insert into stock page rows, or into the plug-in's own
 * state when its name has no page. proToolsStockSettings parses the 56-byte head, tries the rest
 * as an "elck" element list, then picks a reader by the page's key together with the chunk's form
 * and, for the raw-word plug-ins, its version. The readers write through setStockRow, which skips
 * unknown row names and records the ones it fills in namesRead. If a page's list ends up empty,
 * the result carries a note and its rows keep the page's defaults.
 */
#include "readers/protools/ProToolsStockSettings.h"
#include "app/base/Utf8Text.h"

#include "app/base/Possessive.h"
#include "readers/protools/ProToolsAirValues.h"
#include "readers/stockstates/ProToolsStockPages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    // The codes fill bytes 8 to 23 and the name bytes 24 to 55, so data begins at 56.
    // AaxChunkHeader::dataOffset has the same number as its default and must change together with
    // this.
    constexpr size_t chunkHeaderSize = 56;
    // 16 MiB, counted without the head; a chunk with exactly this much data is still taken.
    constexpr size_t largestOwnState = 16777216;

    // Checks no bounds, so callers test the length first. Widening the bytes before the shift
    // keeps a first byte of 0x80 or more out of an int's sign bit.
    std::uint32_t bigEndian32 (const std::uint8_t* at)
    {
        return (std::uint32_t (at[0]) << 24) | (std::uint32_t (at[1]) << 16) | (std::uint32_t (at[2]) << 8) | at[3];
    }

    // Gives four characters whatever the bytes are, with '?' for an unprintable one. Trailing
    // blanks stay, which is why the raw-word test compares with "All ".
    juce::String codeAt (const std::uint8_t* at)
    {
        juce::String code;
        for (int i = 0; i < 4; ++i)
            code += (at[i] >= 0x20 && at[i] <= 0x7e) ? juce::String::charToString (juce::juce_wchar (at[i]))
                                                     : juce::String ("?");
        return code;
    }

    // Halves away from zero.
    double roundToFourDecimals (double value)
    {
        return std::round (value * 10000.0) / 10000.0;
    }

    juce::String cannotReadYet (const juce::String& name)
    {
        return "HALVERIN can't read " + possessive (name) + " settings in a Pro Tools session yet";
    }

    // A missing element leaves the row at its page default. The scale is applied before
    // setStockRow rounds: a stored 0.0125 with scale 1000 becomes 12.5.
    void setFromElement (ProToolsStockRead& read, const AaxElementList& list, const juce::String& element,
                         const juce::String& row, double scale = 1.0)
    {
        if (const auto* value = list.find (element))
            setStockRow (read, row, value->value * scale);
    }

    // With onWhenZero the sense flips: a stored 0 gives 1, and a stored 1 gives 0.
    void setSwitchFromElement (ProToolsStockRead& read, const AaxElementList& list, const juce::String& element,
                               const juce::String& row, bool onWhenZero = false)
    {
        if (const auto* value = list.find (element))
            setStockRow (read, row, ((value->value != 0.0) != onWhenZero) ? 1.0 : 0.0);
    }

    // Turns a stored step into a multiple of 6: 0 gives 6, 1 gives 12, 2 gives 18, and 3 or more
    // gives 24. Negative steps count as 0.
    double filterSlope (double stored)
    {
        const auto s = std::nearbyint (stored);
        return 6.0 * (s < 0 ? 1.0 : s < 4 ? s + 1.0 : 4.0);
    }

    void readEq3SevenBand (const AaxElementList& list, ProToolsStockRead& read)
    {
        // Elements carry the band's number and rows its name, so this order is the mapping: n = 3
        // reads "frq3" into "LMF Frequency".
        const char* const bands[] = {"HPF", "LF", "LMF", "MF", "HMF", "HF", "LPF"};

        for (int n = 1; n <= 7; ++n)
        {
            const juce::String band (bands[n - 1]);
            setSwitchFromElement (read, list, "in " + juce::String (n), band + " In");
            setFromElement (read, list, "frq" + juce::String (n), band + " Frequency");
            if (n >= 2 && n <= 6)
            {
                setFromElement (read, list, "gai" + juce::String (n), band + " Gain");
                setFromElement (read, list, "bnd" + juce::String (n), band + " Q");
            }
        }

        if (const auto* value = list.find ("hpfs"))
            setStockRow (read, "HPF Slope", filterSlope (value->value));
        if (const auto* value = list.find ("lpfs"))
            setStockRow (read, "LPF Slope", filterSlope (value->value));
        setFromElement (read, list, "inpt", "Input");
        setSwitchFromElement (read, list, "lfrg", "LF Type", true);
        setSwitchFromElement (read, list, "hfrg", "HF Type", true);
    }

    void readDyn3Compressor (const AaxElementList& list, ProToolsStockRead& read)
    {
        setFromElement (read, list, "sldC", "Threshold");
        setFromElement (read, list, "sld2", "Ratio");
        setFromElement (read, list, "sld1", "Attack", 1000.0);
        setFromElement (read, list, "sld3", "Release", 1000.0);
        setFromElement (read, list, "sldD", "Knee");
        setFromElement (read, list, "sldG", "Gain");
    }

    // Shares element names with the compressor but not their meaning: "sldD" is the hold here and
    // is scaled by 1000, where the compressor has its unscaled knee, and "sldG" is the range
    // instead of the gain. One reader can't serve both.
    void readDyn3ExpanderGate (const AaxElementList& list, ProToolsStockRead& read)
    {
        setFromElement (read, list, "sldC", "Threshold");
        setFromElement (read, list, "sld2", "Ratio");
        setFromElement (read, list, "sldG", "Range");
        setFromElement (read, list, "sld1", "Attack", 1000.0);
        setFromElement (read, list, "sldD", "Hold", 1000.0);
        setFromElement (read, list, "sld3", "Release", 1000.0);
    }

    void readDyn3DeEsser (const AaxElementList& list, ProToolsStockRead& read)
    {
        setFromElement (read, list, "DRng", "Range");
        setFromElement (read, list, "DFrq", "Frequency");
        setSwitchFromElement (read, list, "HFOn", "HF Only");
    }

    // Works the other way round from the readers above: it walks the stored values and derives the
    // row from the element's own name, leaving setStockRow to drop names the page lacks. If a name
    // occurs twice the later value stays, whereas find gives the first.
    void readChannelStrip (const AaxElementList& list, ProToolsStockRead& read)
    {
        const struct
        {
            const char* from;
            const char* to;
        } renames[] = {
            {"Input Trim", "Input"},          {"Fader Volume", "Output"},         {"EQ On/Off", "EQ In"},
            {"Filters On/Off", "Filters In"}, {"Dynamics On/Off", "Dynamics In"}, {"Cmp Gain Makeup", "Cmp Gain"}};

        for (const auto& element : list.values)
        {
            auto row = element.name;
            auto value = element.value;
            bool renamed = false;

            for (const auto& rename : renames)
                if (row == rename.from)
                {
                    row = rename.to;
                    renamed = true;
                    break;
                }

            // The cuts leave part of some suffixes standing: " In/Out" loses 4 characters and
            // keeps " In", " Slope 12/24dB" loses 8 and keeps " Slope". " Time" goes whole, and
            // its value is scaled, so 0.25 becomes 250.
            if (!renamed)
            {
                if (row.endsWith (" In/Out"))
                    row = row.dropLastCharacters (4);
                else if (row.endsWith (" Slope 12/24dB"))
                    row = row.dropLastCharacters (8);
                else if (row.endsWith (" Time"))
                {
                    row = row.dropLastCharacters (5);
                    value *= 1000.0;
                }
            }

            setStockRow (read, row, value);
        }
    }

    // The raw-word plug-ins' data: big-endian signed words, s in -1 .. 1 and p in 0 .. 1.
    struct RawWords
    {
        const std::uint8_t* data;
        size_t length;

        // Dividing by 2^31 maps 0x80000000 to -1 and 0x40000000 to 0.5. The length isn't checked
        // here, so a reader that uses word k must first make sure of 4 * (k + 1) bytes.
        double s (int k) const { return static_cast<std::int32_t> (bigEndian32 (data + 4 * k)) / 2147483648.0; }
        double p (int k) const { return juce::jlimit (0.0, 1.0, (s (k) + 1.0) / 2.0); }
    };

    // An exponential through two points: s = 0 gives 4.5, and s = -0.26932 gives about 4.5 *
    // 0.4444 = 2.
    double dverbDecaySeconds (double s)
    {
        static const double k = std::log (0.4444444444444444) / -0.2693199999630451;
        return roundToFourDecimals (4.5 * std::exp (k * s));
    }

    void readDVerb (const RawWords& words, ProToolsStockRead& read)
    {
        if (words.length >= 36)
        {
            setStockRow (read, "Algorithm", juce::jlimit (0.0, 6.0, std::nearbyint ((words.s (0) + 1.0) * 3.0)));
            const auto size = juce::jlimit (0.0, 2.0, std::nearbyint (words.s (1) + 1.0));
            setStockRow (read, "Size", size);
            // One factor for each size, applied to the decay below. With word 5 at 0, the middle
            // size gives 0.7556 * 4.5 = 3.4 and the first gives 2.2.
            const double factors[] = {0.48888888888888893, 0.7555555555555555, 1.0};
            const auto factor = factors[static_cast<int> (size)];
            const auto input = words.p (2);
            // The logarithm of 0 is minus infinity, which setStockRow would refuse, leaving the
            // default; this gives -96 instead. An input of 0.5 gives about -6.02.
            setStockRow (read, "Input", input <= 0.000001 ? -96.0 : 20.0 * std::log10 (input));
            setStockRow (read, "Mix", 100.0 * words.p (3));
            setStockRow (read, "Diffusion", 100.0 * words.p (4));
            setStockRow (read, "Decay", factor * dverbDecaySeconds (words.s (5)));
            setStockRow (read, "HF Cut", 200.0 + 19800.0 * words.p (6));
            setStockRow (read, "LP Filter", 200.0 + 19800.0 * words.p (7));
            setStockRow (read, "Pre-Delay", 100.0 * words.p (8));
        }
        else if (words.length >= 24)
        {
            // 24 to 35 bytes reach word 5 but not word 8. The decay is taken without a size
            // factor, and the other rows keep their defaults.
            setStockRow (read, "Decay", dverbDecaySeconds (words.s (5)));
        }
    }

    void readModDelay3 (const RawWords& words, ProToolsStockRead& read)
    {
        // Word 12 is the last one read, hence 13 * 4 = 52 bytes.
        if (words.length < 52)
            return;
        setStockRow (read, "Rate", 20.0 * words.p (2));
        // Logarithmic from 10 to 10 * 2205 = 22050; the middle position gives about 470.
        setStockRow (read, "LPF", 10.0 * std::pow (2205.0, words.p (4)));
        setStockRow (read, "Delay", 5000.0 * words.p (6));
        setStockRow (read, "Mix", 100.0 * words.p (8));
        setStockRow (read, "Depth", 100.0 * words.p (10));
        // Feedback keeps its sign, so it uses s rather than p: -0.5 gives -50.
        setStockRow (read, "Feedback", 100.0 * juce::jlimit (-1.0, 1.0, words.s (12)));
    }

    void readBf76 (const RawWords& words, ProToolsStockRead& read)
    {
        if (words.length < 20)
            return;
        setStockRow (read, "Input", (words.s (0) + 0.26) * 39.375 + 24.0);
        setStockRow (read, "Output", (words.s (1) - 0.26) * 16.444444444444446 + 24.0);
        setStockRow (read, "Attack", juce::jlimit (1.0, 7.0, 3.0 * words.s (2) + 4.0));
        setStockRow (read, "Release", juce::jlimit (1.0, 7.0, 3.0 * words.s (3) + 4.0));
        // Five positions but four ratios: the last two both give 20. Word 4 at 0 gives index 2, so
        // 12.
        const double ratios[] = {4, 8, 12, 20, 20};
        setStockRow (read, "Ratio",
                     ratios[static_cast<int> (juce::jlimit (0.0, 4.0, std::nearbyint ((words.s (4) + 1.0) * 2.0)))]);
    }

    // Takes word 1 alone: -1 gives -24 and 0 gives -12. The page's other rows keep their defaults.
    void readMaxim (const RawWords& words, ProToolsStockRead& read)
    {
        if (words.length >= 8)
            setStockRow (read, "Ceiling", (words.s (1) - 1.0) * 12.0);
    }

    // Recognises the binary form in which JUCE stores XML: "VC2!", the text's length, the text and
    // a closing zero. That length is little-endian, unlike the AAX numbers around it.
    bool isJuceXmlState (const std::uint8_t* data, size_t length)
    {
        if (length < 10 || std::memcmp (data, "VC2!", 4) != 0)
            return false;
        const auto declared = std::uint64_t (data[4]) | (std::uint64_t (data[5]) << 8) |
                              (std::uint64_t (data[6]) << 16) | (std::uint64_t (data[7]) << 24);
        // 8 bytes before the text and the zero after it make 9, so a 20-byte text needs 29 in
        // total.
        return declared + 9 == length && data[length - 1] == 0 && data[8] == '<';
    }

    // Looks in the insert's chunk itself or, when that is an element list, in the chunks nested in
    // it. The first JUCE state among those kept wins; other data is taken only from a lone
    // candidate, since nothing here tells which of several would be the right one.
    void takeOwnState (const ProToolsSessionFile::Insert& insert, const juce::String& name,
                       const AaxChunkHeader& header, const AaxElementList& list, ProToolsStockRead& read)
    {
        std::vector<juce::MemoryBlock> candidates;
        if (header.code4 != "elck")
            candidates.push_back (insert.state);
        else if (list.isElementList)
            candidates = list.chunks;

        // Points into candidates, which must not change from here on.
        std::vector<const juce::MemoryBlock*> kept;
        for (const auto& candidate : candidates)
        {
            const auto head = readAaxChunkHeader (candidate.getData(), candidate.getSize());
            // A chunk must hold data and carry the insert's first two codes; a code that is empty
            // on the insert isn't compared.
            if (head.parsed && head.dataLength >= 1 && head.dataLength <= largestOwnState &&
                (insert.plugin.code1.isEmpty() || insert.plugin.code1 == head.code1) &&
                (insert.plugin.code2.isEmpty() || insert.plugin.code2 == head.code2))
                kept.push_back (&candidate);
        }

        for (const auto* chunk : kept)
        {
            const auto head = readAaxChunkHeader (chunk->getData(), chunk->getSize());
            const auto* data = static_cast<const std::uint8_t*> (chunk->getData()) + head.dataOffset;
            if (isJuceXmlState (data, head.dataLength) || head.code4 == "juce")
            {
                read.state.replaceAll (data, head.dataLength);
                read.stateKind = 1;
                return;
            }
        }

        // Both counts matter: when one of two chunks was rejected, the one kept may not be the
        // whole state.
        if (kept.size() == 1 && candidates.size() == 1)
        {
            const auto head = readAaxChunkHeader (kept[0]->getData(), kept[0]->getSize());
            read.state.replaceAll (static_cast<const std::uint8_t*> (kept[0]->getData()) + head.dataOffset,
                                   head.dataLength);
            read.stateKind = 2;
        }
        else if (list.isElementList && candidates.empty() && !list.values.empty())
            read.note = "Pro Tools keeps only " + possessive (name) + " controls, which HALVERIN can't read yet";
        else
            read.note = cannotReadYet (name);
    }
} // namespace

// Compares exactly, case and blanks included, and gives the first match. The pointer goes into
// values, so it holds only while the list stays alive and unchanged.
const AaxElementList::Value* AaxElementList::find (const juce::String& name) const
{
    for (const auto& value : values)
        if (value.name == name)
            return &value;
    return nullptr;
}

void setStockRow (ProToolsStockRead& read, const juce::String& rowName, double value)
{
    // A saved double that is no number (or is infinite) leaves the page's default.
    if (!std::isfinite (value))
        return;

    for (auto& row : read.rows)
        if (row.name == rowName)
        {
            row.value = roundToFourDecimals (value);
            // Marks the row as read rather than left at its default; proToolsStockSettings relies
            // on this to decide on a note.
            read.namesRead.addIfNotAlreadyThere (rowName);
            return;
        }
}

AaxChunkHeader readAaxChunkHeader (const void* bytes, size_t size)
{
    AaxChunkHeader header;
    if (bytes == nullptr || size < chunkHeaderSize)
        return header;

    const auto* data = static_cast<const std::uint8_t*> (bytes);
    header.parsed = true;
    header.version = bigEndian32 (data + 4);
    header.code1 = codeAt (data + 8);
    header.code2 = codeAt (data + 12);
    header.code3 = codeAt (data + 16);
    header.code4 = codeAt (data + 20);
    const auto* nameStart = reinterpret_cast<const char*> (data + 24);
    // A name may fill its 32 bytes with no closing zero, so the search for one is capped.
    header.name = quorlin::tolven::textOfUtf8Bytes (nameStart, strnlen (nameStart, 32));
    header.dataLength = size - chunkHeaderSize;
    return header;
}

// Reads piece after piece and stops at the first it can't make out, keeping those before it.
AaxElementList readAaxElementList (const void* bytes, size_t size)
{
    AaxElementList list;
    const auto header = readAaxChunkHeader (bytes, size);
    const auto* data = static_cast<const std::uint8_t*> (bytes) + chunkHeaderSize;
    const auto length = header.dataLength;

    if (!header.parsed || header.code4 != "elck" || length < 4 || std::memcmp (data, "\x01\x01\x01\x01", 4) != 0)
        return list;

    list.isElementList = true;

    for (size_t a = 4; a < length;)
    {
        // A named value starts with its type letter and '_', as in "l_sldC". A nested chunk starts
        // with its length, whose first byte is a letter only from about 1 GB up, so the two don't
        // get mixed up.
        if (a + 8 <= length && juce::CharacterFunctions::isLetter (juce::juce_wchar (data[a])) && data[a + 1] == '_')
        {
            size_t i = a + 2;
            while (i < length && i < a + 66 && data[i] >= 0x20 && data[i] <= 0x7e)
                ++i;

            // Rounds up to a multiple of four from the piece's start, leaving room for at least
            // one zero: the 6 bytes of "l_sldC" end at 8, and 8 bytes would end at 12.
            const auto end = a + ((i - a + 4) / 4) * 4;
            bool padded = i - (a + 2) >= 4 && i < length && end <= length;
            for (size_t z = i; padded && z < end; ++z)
                padded = data[z] == 0;

            if (padded)
            {
                const auto type = static_cast<char> (data[a]);
                AaxElementList::Value value{textOfUtf8Bytes (data + a + 2, i - a - 2), type, 0.0};

                // The type fixes the size of the number that follows. Another letter, or a number
                // cut short, leaves no known place to go on from, so reading ends there.
                if (type == 'l' && end + 4 <= length)
                {
                    value.value = static_cast<std::int32_t> (bigEndian32 (data + end));
                    a = end + 4;
                }
                else if (type == 'd' && end + 8 <= length)
                {
                    const auto bits = (std::uint64_t (bigEndian32 (data + end)) << 32) | bigEndian32 (data + end + 4);
                    std::memcpy (&value.value, &bits, sizeof (double));
                    a = end + 8;
                }
                else
                    break;

                list.values.push_back (std::move (value));
                continue;
            }
        }

        if (a + chunkHeaderSize <= length)
        {
            const std::uint64_t chunkLength = bigEndian32 (data + a);
            // The length counts the chunk's own head, so less than 56 is no chunk. The lower bound
            // also keeps a length of 0 from stalling the loop.
            if (chunkLength >= chunkHeaderSize && chunkLength <= length - a)
            {
                list.chunks.emplace_back (data + a, static_cast<size_t> (chunkLength));
                a += static_cast<size_t> (chunkLength);
                continue;
            }
        }

        break;
    }

    return list;
}

ProToolsStockRead proToolsStockSettings (const ProToolsSessionFile::Insert& insert, const juce::String& name)
{
    ProToolsStockRead read;
    read.rows = proToolsStockParams (name).rows;

    const auto header = readAaxChunkHeader (insert.state.getData(), insert.state.getSize());
    if (!header.parsed)
    {
        read.note = insert.state.isEmpty() ? "the session file holds no settings for " + name : cannotReadYet (name);
        return read;
    }

    // The page's key, so every spelling that finds the page ("EQ III 7-Band", "Mod Delay 3") finds its reader.
    const auto key = proToolsStockKey (name);
    const auto list = readAaxElementList (insert.state.getData(), insert.state.getSize());

    // No rows means no stock page for this name.
    if (read.rows.empty())
    {
        takeOwnState (insert, name, header, list, read);
        return read;
    }

    // A view into insert.state, not a copy; the raw-word readers check its length themselves.
    const RawWords words{static_cast<const std::uint8_t*> (insert.state.getData()) + header.dataOffset,
                         header.dataLength};
    const bool rawWords = header.code4 == "All ";

    // The chunk's form must fit as well as the key. A known plug-in saved in another form or
    // version falls through to readAirValues and, if that gives nothing, to the note below.
    if (key == "eq37band" && list.isElementList)
        readEq3SevenBand (list, read);
    else if (key == "dyn3compressorlimiter" && list.isElementList)
        readDyn3Compressor (list, read);
    else if (key == "dyn3deesser" && list.isElementList)
        readDyn3DeEsser (list, read);
    else if (key == "dyn3expandergate" && list.isElementList)
        readDyn3ExpanderGate (list, read);
    else if (key == "channelstrip" && list.isElementList)
        readChannelStrip (list, read);
    else if (key == "dverb" && rawWords && header.version == 1)
        readDVerb (words, read);
    else if (key == "moddelayiii" && header.code4 == "MD_3" && header.version == 8)
        readModDelay3 (words, read);
    else if (key == "bf76" && rawWords && header.version == 10)
        readBf76 (words, read);
    else if (key == "maxim" && rawWords && header.version == 1)
        readMaxim (words, read);
    else if (const auto values = readAirValues (insert.state.getData(), insert.state.getSize()))
    {
        // The AIR effects keep only unnamed control positions; their formulas name them.
        std::vector<std::pair<juce::String, double>> pairs;
        proToolsAirParams (pairs, name, *values);

        for (const auto& [row, value] : pairs)
            setStockRow (read, row, value);
    }

    // Also covers data too short for its reader and elements that match no row. One row read is
    // enough to leave the note empty.
    if (read.namesRead.isEmpty())
        read.note = cannotReadYet (name);

    return read;
}

} // namespace quorlin::tolven
