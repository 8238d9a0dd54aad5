/*
 * Turns the saved states of DAW stock devices into lists of named numbers. Each public reader
 * takes raw bytes, checks size and signature, and goes on with the layout it recognises: a counted
 * float chunk, a wrapped text bank or 140-byte named entries, or a JSON or XML preset. Bounds are
 * checked before the bytes behind them are read, since the small decoding helpers take bare
 * pointers and check nothing. Where a value gets a unit, it comes from the name alone, through the
 * two unit functions near the end.
 */
#include "readers/stockstates/StockStateReaders.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/LinearBuild.h"
#include "app/base/XmlParser.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    // Layout of the float chunk: id at byte 4, variant at 7, count at 8, signature at 12, type at
    // 20, floats from 24 on. The count limit bounds the memory one header can ask for: 4096 floats
    // are 16 KiB.
    constexpr size_t chunkHeaderBytes = 24;
    constexpr std::uint32_t maxChunkValues = 4096;

    // The wrapped bank's text starts at byte 176, right after its four-byte length at 172. The 24
    // is also the number of names in readVstwChunk, so the two change together.
    constexpr size_t wrapperChunkStart = 176;
    constexpr size_t maxBankValues = 24;

    // An entry is a 128-byte name field, four bytes that are not read here, and an eight-byte
    // double at 132, which ends at 140.
    constexpr size_t entryBytes = 140;
    constexpr size_t entryNameBytes = 128;
    constexpr size_t entryValueOffset = 132;

    // A preset lies inside a song in memory; anything larger is no preset of Studio One's.
    constexpr size_t maxPresetBytes = 4 * 1024 * 1024;

    std::uint32_t littleEndian32 (const std::uint8_t* p) noexcept
    {
        return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) |
               ((std::uint32_t)p[3] << 24);
    }

    std::uint32_t bigEndian32 (const std::uint8_t* p) noexcept
    {
        return ((std::uint32_t)p[0] << 24) | ((std::uint32_t)p[1] << 16) | ((std::uint32_t)p[2] << 8) |
               (std::uint32_t)p[3];
    }

    // Copies the bit pattern, as casting the pointer would break the aliasing and alignment rules.
    // NaN and infinity come through unchanged, so a caller that needs a finite number tests for
    // it.
    float littleEndianFloat (const std::uint8_t* p) noexcept
    {
        const auto bits = littleEndian32 (p);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    double littleEndianDouble (const std::uint8_t* p) noexcept
    {
        const auto bits = (std::uint64_t)littleEndian32 (p) | ((std::uint64_t)littleEndian32 (p + 4) << 32);
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    bool bytesAre (const std::uint8_t* p, const char* text) noexcept
    {
        return std::memcmp (p, text, std::strlen (text)) == 0;
    }

    bool isAsciiLetter (std::uint8_t c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool isNameCharacter (std::uint8_t c) noexcept
    {
        return isAsciiLetter (c) || (c >= '0' && c <= '9') || c == '_';
    }

    /** A trimmed text made only of digits, points, signs and exponent letters: what the states
        write a number as. */
    bool isNumericText (const juce::String& trimmed)
    {
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
    }

    /** The whole text as a finite number, independent of the process locale. */
    std::optional<double> finiteNumber (const juce::String& trimmed)
    {
        auto utf8 = trimmed.toStdString();
        const char* begin = utf8.data();
        const char* end = begin + utf8.size();

        // from_chars takes no leading "+"; one is allowed before a digit or a point.
        if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-' && begin[1] != '+')
            ++begin;

        double value = 0.0;
        const auto [rest, problem] = std::from_chars (begin, end, value);

        // A number followed by anything else is refused: "1.5.2" parses as 1.5 and stops at the
        // second point, so `rest` is not `end`. Numbers out of range fail through `problem`.
        if (problem != std::errc() || rest != end || !std::isfinite (value))
            return std::nullopt;

        return value;
    }

    // The strict test for finding the first entry at an unknown offset. It asks more of the name
    // than readNamedValueEntries does, since stray bytes could pass a looser test; the value is
    // not looked at.
    bool isNamedValueEntry (const std::uint8_t* bytes, size_t size, size_t offset)
    {
        if (offset > size || size - offset < entryBytes)
            return false;

        const auto* entry = bytes + offset;

        if (!isAsciiLetter (entry[0]))
            return false;

        size_t zero = 1;
        while (zero < entryNameBytes && entry[zero] != 0)
        {
            if (!isNameCharacter (entry[zero]))
                return false;
            ++zero;
        }

        if (zero >= entryNameBytes)
            return false;

        // The rest of the name field must be zeros too, which rules out data that merely happens
        // to hold a short name and a zero.
        for (auto i = zero; i < entryNameBytes; ++i)
            if (entry[i] != 0)
                return false;

        return true;
    }

    // Reads entries one after another from `start` and stops at the first bad one, keeping those
    // before it. With 300 bytes and a start of 4 it reads two entries, at 4 and 144, and leaves
    // the last 16 bytes.
    std::vector<StockParamValue> readNamedValueEntries (const std::uint8_t* bytes, size_t size, size_t start)
    {
        std::vector<StockParamValue> values;

        for (auto offset = start; offset <= size && size - offset >= entryBytes; offset += entryBytes)
        {
            const auto* entry = bytes + offset;
            size_t length = 0;

            while (length < entryNameBytes && entry[length] != 0)
                ++length;

            if (length == 0 || length == entryNameBytes || !isAsciiLetter (entry[0]))
                break;

            bool nameGood = true;
            for (size_t i = 1; i < length && nameGood; ++i)
                nameGood = isNameCharacter (entry[i]);

            const auto value = littleEndianDouble (entry + entryValueOffset);

            if (!nameGood || !std::isfinite (value))
                break;

            const auto name = juce::String (juce::CharPointer_ASCII ((const char*)entry), length);
            values.push_back ({name, value, {}, cubaseParamUnit (name)});
        }

        return values;
    }

    /** The chunk text split at LF, CRLF and a lone CR; a text ending in a break gives a last,
        empty line. */
    juce::StringArray chunkLines (const juce::String& text)
    {
        juce::StringArray lines;
        auto lineStart = text.getCharPointer();

        for (auto p = lineStart; !p.isEmpty();)
        {
            const auto lineEnd = p;
            const auto c = p.getAndAdvance();

            if (c == '\n' || c == '\r')
            {
                if (c == '\r' && *p == '\n')
                    ++p;
                lines.add (juce::String (lineStart, lineEnd));
                lineStart = p;
            }
        }

        lines.add (juce::String (lineStart));
        return lines;
    }

    // Reads a bank whose values are text lines without names: the nth value gets the nth name of
    // the table. For the lines "1", "2", "Hall", "0.5", "0.25", `first` ends at 3 and the result
    // is Mix 0.5 and Time 0.25.
    std::vector<StockParamValue> readVstwChunk (const std::uint8_t* bytes, size_t size)
    {
        if (size < wrapperChunkStart || !bytesAre (bytes, "VstW") || !bytesAre (bytes + 16, "CcnK") ||
            !bytesAre (bytes + 24, "FBCh") || !bytesAre (bytes + 32, "ReV"))
            return {};

        static const char* const names[maxBankValues] = {
            "Mix",    "Time",     "Low Freq",    "Low Level",   "High Freq",   "High Level",  "Size",      "Efficiency",
            "Width",  "PreDelay", "LoShelfFreq", "LoShelfGain", "HiShelfFreq", "HiShelfGain", "Variation", "Hold",
            "Amount", "Attack",   "Release",     "Diffusion",   "Balance",     "Distance",    "Rotate",    "Export",
        };

        const auto available = size - wrapperChunkStart;
        // A stored length that goes past the end is cut to the bytes that are there.
        auto length = std::min (available, (size_t)bigEndian32 (bytes + 172));
        const auto* text = bytes + wrapperChunkStart;

        if (const auto* zero = std::memchr (text, 0, length))
            length = (size_t)((const std::uint8_t*)zero - text);

        const auto lines = chunkLines (textOfUtf8Bytes (text, length));

        // The header's numbers, then the program's name; the values follow.
        int first = 0;
        while (first < lines.size() && isNumericText (lines[first].trim()))
            ++first;
        // Steps over the name. If each line was a number, `first` is now past the end and the loop
        // below adds nothing.
        ++first;

        std::vector<StockParamValue> values;

        for (auto i = first; i < lines.size() && values.size() < maxBankValues; ++i)
        {
            const auto trimmed = lines[i].trim();
            const auto value = isNumericText (trimmed) ? finiteNumber (trimmed) : std::nullopt;

            // Ending at the first line that is no number from 0 to 1, rather than skipping it,
            // keeps later values from sliding onto the wrong names.
            if (!value || *value < 0.0 || *value > 1.0)
                break;

            values.push_back ({names[values.size()], *value, {}, {}});
        }

        return values;
    }

    void addPresetValue (std::vector<StockParamValue>& values, const juce::String& name, const juce::var& value)
    {
        const auto number = (double)value;

        if (std::isfinite (number))
            values.push_back ({name, number, {}, studioProParamUnit (name)});
    }

    // A juce::var converts to double from a string too, giving 0 for plain words, so the type is
    // tested before addPresetValue converts it.
    bool isPresetNumber (const juce::var& value)
    {
        return value.isInt() || value.isInt64() || value.isDouble() || value.isBool();
    }

    // Flattens two levels of the "parameters" object: a number at the top keeps its name, one
    // inside an object gets both names, as in "comp/threshold". Arrays, deeper objects and strings
    // other than a known class id are passed over without ending the list.
    std::vector<StockParamValue> readPresetParameters (const juce::var& preset)
    {
        auto* parameters = preset.getProperty ("parameters", {}).getDynamicObject();

        if (parameters == nullptr)
            return {};

        std::vector<StockParamValue> values;

        for (const auto& member : parameters->getProperties())
        {
            const auto memberName = member.name.toString();

            if (isPresetNumber (member.value))
            {
                addPresetValue (values, memberName, member.value);
                continue;
            }

            auto* inner = member.value.getDynamicObject();
            if (inner == nullptr || member.value.isArray())
                continue;

            for (const auto& sub : inner->getProperties())
            {
                const auto subName = sub.name.toString();

                if (sub.value.isString())
                {
                    if (subName == "__classid")
                        if (const auto model = studioProModelOfClass (memberName, sub.value.toString()))
                            values.push_back ({memberName + "/model", (double)*model, {}, {}});
                }
                else if (isPresetNumber (sub.value))
                {
                    addPresetValue (values, memberName + "/" + subName, sub.value);
                }
            }
        }

        return values;
    }

    // Collects the numeric attributes of the root's direct "Attributes" children marked
    // "ParameterData". An attribute that is no number is skipped and the ones after it are still
    // read, unlike in the Cubase layouts, where the first bad row ends the list.
    std::vector<StockParamValue> readAttributesParameterData (const juce::XmlElement& root)
    {
        std::vector<StockParamValue> values;

        for (const auto* child : root.getChildIterator())
        {
            if (!child->getTagName().equalsIgnoreCase ("Attributes") ||
                child->getStringAttribute ("x:id") != "ParameterData")
                continue;

            // In one walk: getAttributeName (i) walks the list to i.
            for (const auto& [name, text] : attributesOf (*child))
            {
                if (name == "x:id")
                    continue;

                const auto trimmed = text.trim();
                const auto value = isNumericText (trimmed) ? finiteNumber (trimmed) : std::nullopt;

                if (value)
                    values.push_back ({name, *value, {}, studioProParamUnit (name)});
            }
        }

        return values;
    }
} // namespace

// Fills the chunk only after size, signature, id and count have all passed, so a refused chunk has
// no values and `ok` clear. Floats that are NaN or infinite are kept, so that each value stays at
// its index.
FloatParamChunk readFloatParamChunk (const void* data, size_t size, int id)
{
    FloatParamChunk chunk;
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr || size < chunkHeaderBytes || !bytesAre (bytes + 12, "GAMETSPP"))
        return chunk;

    // The id takes three bytes, low byte first; byte 7 beside it is the variant and must stay out
    // of the comparison.
    const auto chunkId = (int)bytes[4] | ((int)bytes[5] << 8) | ((int)bytes[6] << 16);
    if (chunkId != id)
        return chunk;

    // Compared against the room left, so no count near the limits can wrap the check.
    const auto count = littleEndian32 (bytes + 8);
    // With 36 bytes there is room for (36 - 24) / 4 = 3 floats, so a count of 4 is refused. The
    // size test above keeps the subtraction from wrapping below zero.
    if (count == 0 || count > maxChunkValues || count > (size - chunkHeaderBytes) / 4)
        return chunk;

    chunk.values.reserve (count);
    for (std::uint32_t i = 0; i < count; ++i)
        chunk.values.push_back (littleEndianFloat (bytes + chunkHeaderBytes + 4 * i));

    chunk.type = (std::int32_t)littleEndian32 (bytes + 20);
    chunk.variant = bytes[7];
    chunk.ok = true;
    return chunk;
}

std::vector<StockParamValue> readVstwFloatState (const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr || size < 144)
        return {};

    if (bytesAre (bytes, "VstW"))
        return readVstwChunk (bytes, size);

    // Three good entries settle that the array starts at byte 4. With fewer, the search below
    // makes sense only from 424 bytes up, which is 4 + 3 * 140.
    auto fromStart = readNamedValueEntries (bytes, size, 4);
    if (fromStart.size() >= 3 || size < 424)
        return fromStart;

    // Some states carry a longer header; the entries start where three in a row are whole.
    for (size_t i = 4; i + 3 * entryBytes <= size; ++i)
        if (isNamedValueEntry (bytes, size, i) && isNamedValueEntry (bytes, size, i + entryBytes) &&
            isNamedValueEntry (bytes, size, i + 2 * entryBytes))
            return readNamedValueEntries (bytes, size, i);

    return fromStart;
}

std::vector<StockParamValue> readAudioEffectPreset (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxPresetBytes)
        return {};

    auto text = textOfUtf8Bytes (data, size);
    if (text[0] == 0xfeff)
        text = text.substring (1);
    text = text.trimStart();

    if (text.startsWithChar ('{'))
    {
        juce::var preset;
        if (parseJson (text, preset).failed())
            return {};
        return readPresetParameters (preset);
    }

    if (text.startsWithChar ('<'))
    {
        const auto root = parseXml (text);
        if (root != nullptr && root->getTagName().equalsIgnoreCase ("AudioEffectPreset"))
            return readAttributesParameterData (*root);
    }

    return {};
}

// A bypass of 0.5 or more wins wherever it stands in the list, since it returns at once. Without a
// "bypass" value the device counts as not bypassed; an empty list gives false, as no band is on.
bool bypassParamOn (const std::vector<StockParamValue>& values)
{
    bool anyBandOn = false;

    for (const auto& value : values)
    {
        if (value.name == "bypass" && value.value >= 0.5)
            return false;

        if ((value.name == "on1" || value.name == "on2" || value.name == "on3" || value.name == "on4") &&
            value.value >= 0.5)
            anyBandOn = true;
    }

    return anyBandOn;
}

// Matches without regard to case, against the full name as `lower` and the name without its
// closing digits as `base`: "Delay2" is found as "delay" and gives ms. The first rule that fits
// decides, so a new rule must be placed with the earlier prefixes in mind.
juce::String cubaseParamUnit (const juce::String& name)
{
    const auto lower = name.toLowerCase();
    auto base = lower;
    while (base.isNotEmpty() && juce::CharacterFunctions::isDigit (base.getLastCharacter()))
        base = base.dropLastCharacters (1);

    const auto isOneOf = [] (const juce::String& text, std::initializer_list<const char*> words)
    {
        for (const auto* word : words)
            if (text == word)
                return true;
        return false;
    };

    if (lower.startsWith ("freq") || isOneOf (lower, {"lowfreq", "highfreq", "scfreq"}))
        return "Hz";

    if (isOneOf (base, {"filterl", "filterh", "rate"}) || lower == "centerfreq" || lower.startsWith ("equalizerafreq"))
        return "Hz";

    if (lower.startsWith ("gain") ||
        isOneOf (lower, {"threshold", "makeup", "inputgain", "outputgain", "reduction", "input", "output", "range",
                         "hfadjust", "outputl", "equalizeraoutput"}) ||
        lower.startsWith ("equalizeragain") || lower.startsWith ("equalizerathreshold"))
        return "dB";

    if (isOneOf (lower, {"attack", "release", "hold"}) || base == "delay")
        return "ms";

    if (isOneOf (lower, {"mix", "rms", "spatial", "drive"}) || isOneOf (base, {"mix", "feedback", "width"}))
        return "%";

    return {};
}

// Looks at the part after the last slash, so "comp/threshold" is judged as "threshold" and gives
// dB. A name without a slash is judged whole.
juce::String studioProParamUnit (const juce::String& name)
{
    const auto leaf = name.fromLastOccurrenceOf ("/", false, false).toLowerCase();

    // These exceptions must come before the `contains` tests: "ingain" holds "gain" and would
    // otherwise get dB.
    if (leaf == "ingain" || leaf == "autogain" || leaf == "mix" || leaf.endsWith ("active") || leaf.endsWith ("type") ||
        leaf.endsWith ("slope") || leaf.endsWith ("model"))
        return {};

    if (leaf.contains ("freq") || leaf == "hpf" || leaf == "keyfilter")
        return "Hz";

    if (leaf.contains ("gain") || leaf == "threshold" || leaf == "range")
        return "dB";

    if (leaf == "attack" || leaf == "release")
        return "s";

    return {};
}

std::optional<int> studioProModelOfClass (const juce::String& key, const juce::String& classId)
{
    struct ModelOfClass
    {
        const char* key;
        const char* classId;
        int model;
    };

    static const ModelOfClass models[] = {
        {"comp", "870D04F7212E4F9CADBB39A97216433F", 0}, {"comp", "AFEE668459854D2981E6661F4F07C2CE", 0},
        {"comp", "7F8A4262D37748E39D4815D82C400A71", 1}, {"comp", "1F831EC1B8AC4EE9AD5354227AF53D58", 2},
        {"eq", "A0A8A06814F04B04BB6FAF8329D0E8EE", 0},   {"eq", "983BF658011F4E91827F6A0F66A40D89", 0},
        {"eq", "4B92A91CC6FB4F0FAE51841378E4F9CF", 1},   {"eq", "E1C5E024C5CD473CB08A6EC177812E01", 2},
        {"eq", "C0730CBB513545589222C40BDBA036ED", 3},
    };

    // Brings the id to the table's form, so braces, hyphens and lower case make no difference.
    // `key` is compared exactly, and an id listed for "comp" gives nothing under "eq".
    const auto id = classId.toUpperCase().removeCharacters ("{}-");

    for (const auto& entry : models)
        if (key == entry.key && id == entry.classId)
            return entry.model;

    return std::nullopt;
}

} // namespace quorlin::tolven
