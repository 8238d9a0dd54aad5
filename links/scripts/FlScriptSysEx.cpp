/*
 * Carries a JSON object as numbered SysEx parts and puts it together again. Packing turns the text
 * into pure ASCII first, since data bytes between F0 and F7 must stay below 128, then slices it.
 * Unpacking files each part under its message id in the caller's assembler, which is the only
 * state kept between calls, and parses once enough parts are there. Parts of a message may come in
 * any order.
 */
#include "links/scripts/FlScriptSysEx.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    constexpr int mostDecimalPlaces = 6;
    // Eight bytes of header and the closing F7 make 9 with an empty slice; 800 bytes of text make
    // 809.
    constexpr size_t shortestPart = 9, longestPart = 809;

    void addEscape (std::string& out, uint32_t unit)
    {
        static const char* digits = "0123456789abcdef";
        out += "\\u";

        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(unit >> shift) & 0xf];
    }
} // namespace

std::string sysExJsonText (const juce::var& message)
{
    const auto text = JsonWriter::compact (message, mostDecimalPlaces);
    std::string out;
    out.reserve ((size_t)text.length() + 16);

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = (uint32_t)p.getAndAdvance();

        if (c < 0x80)
        {
            out += (char)c;
        }
        else if (c <= 0xffff)
        {
            addEscape (out, c);
        }
        else
        {
            // A surrogate pair: U+1F600 less 0x10000 is 0xf600, which gives d83d here and de00
            // from its low ten bits.
            addEscape (out, ((c - 0x10000) >> 10) + 0xd800);
            addEscape (out, (c & 0x3ff) | 0xdc00);
        }
    }

    return out;
}

std::vector<std::vector<uint8_t>> packJsonSysEx (const juce::var& message, int id, uint8_t unit)
{
    const auto text = sysExJsonText (message);
    const auto length = text.size();
    // Rounded up, so 450 bytes take 3 parts; an empty text still takes one.
    const auto count = std::max<size_t> (1, (length + sysExPartPayload - 1) / sysExPartPayload);

    if (count > (size_t)sysExMostParts)
        return {};

    std::vector<std::vector<uint8_t>> parts;
    parts.reserve (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto from = i * sysExPartPayload;
        const auto to = std::min (length, from + sysExPartPayload);
        std::vector<uint8_t> part{
            0xf0, 0x7d, 0x52, unit, (uint8_t)i, (uint8_t)count, (uint8_t)(id & 0x7f), (uint8_t)((id & 0x3fff) >> 7)};
        part.insert (part.end(), text.begin() + (std::ptrdiff_t)from, text.begin() + (std::ptrdiff_t)to);
        part.push_back (0xf7);
        parts.push_back (std::move (part));
    }

    return parts;
}

bool isScriptSysEx (const uint8_t* data, size_t length, uint8_t unit)
{
    return data != nullptr && length > 8 && data[0] == 0xf0 && data[1] == 0x7d && data[2] == 0x52 && data[3] == unit &&
           data[length - 1] == 0xf7;
}

std::optional<juce::var> unpackJsonSysEx (SysExJsonAssembler& assembler, const uint8_t* data, size_t length)
{
    if (length < shortestPart || length > longestPart || !isScriptSysEx (data, length, assembler.unit))
        return std::nullopt;

    const uint8_t index = data[4], count = data[5];

    if (count == 0 || count > sysExMostParts || index >= count)
        return std::nullopt;

    if (std::any_of (data + 8, data + length - 1, [] (uint8_t b) { return (b & 0x80) != 0; }))
        return std::nullopt;

    // Low seven bits first: id 300 travels as 44 and 2, and 2 * 128 + 44 is 300 again.
    const int id = data[7] * 128 + data[6];
    auto& pending = assembler.pending;
    auto& order = assembler.order;

    if (pending.find (id) == pending.end())
    {
        order.push_back (id);

        while (order.size() > SysExJsonAssembler::mostPending)
        {
            pending.erase (order.front());
            order.erase (order.begin());
        }
    }

    auto& parts = pending[id];
    parts[index].assign (data + 8, data + length - 1);

    if (parts.size() < count)
        return std::nullopt;

    std::string text;
    bool complete = true;

    for (uint8_t i = 0; i < count; ++i)
    {
        const auto part = parts.find (i);

        // Enough parts but a gap among them: an earlier message of this id had a higher count and
        // left an index beyond this one's.
        if (part == parts.end())
        {
            complete = false;
            break;
        }

        text.append (part->second.begin(), part->second.end());
    }

    // Forgotten whether or not the text proves good, so the id can serve again. This ends the life
    // of what `parts` refers to; the text is already copied.
    pending.erase (id);
    order.erase (std::remove (order.begin(), order.end(), id), order.end());

    if (!complete)
        return std::nullopt;

    juce::var parsed;

    if (parseJson (textOfUtf8Bytes (text.data(), text.size()), parsed).failed() || parsed.getDynamicObject() == nullptr)
        return std::nullopt;

    return parsed;
}

} // namespace quorlin::tolven
