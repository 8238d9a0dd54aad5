#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tolven::test::fl
{

using Bytes = std::vector<std::uint8_t>;

inline void appendLittleEndian (Bytes& bytes, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back ((std::uint8_t)(value >> (8 * i)));
}

inline Bytes utf16Of (const juce::String& text)
{
    Bytes bytes;
    const auto utf16 = text.toUTF16();
    for (const auto* unit = reinterpret_cast<const std::uint16_t*> (utf16.getAddress()); *unit != 0; ++unit)
        appendLittleEndian (bytes, *unit, 2);
    appendLittleEndian (bytes, 0, 2);
    return bytes;
}

inline Bytes bytesOf (const std::string& text) { return Bytes (text.begin(), text.end()); }

/** An FL Studio event stream, written event by event, and the project file around it. */
class Events
{
public:
    Events& value (int id, std::uint32_t v)
    {
        bytes.push_back ((std::uint8_t)id);
        appendLittleEndian (bytes, v, id < 64 ? 1 : id < 128 ? 2 : 4);
        return *this;
    }

    Events& data (int id, const Bytes& payload)
    {
        bytes.push_back ((std::uint8_t)id);
        auto length = payload.size();
        do
        {
            const auto group = (std::uint8_t)(length & 0x7F);
            length >>= 7;
            bytes.push_back (length > 0 ? (std::uint8_t)(group | 0x80) : group);
        } while (length > 0);
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        return *this;
    }

    Events& text (int id, const juce::String& t) { return data (id, utf16Of (t)); }

    Events& raw (const Bytes& more)
    {
        bytes.insert (bytes.end(), more.begin(), more.end());
        return *this;
    }

    /** A mixer insert: its name event (when named) and its flags, enabled or muted, its effects
        switched on or off. */
    Events& insert (const juce::String& name = {}, bool enabled = true, bool effectsOn = true)
    {
        if (name.isNotEmpty())
            text (204, name);
        Bytes flags (12, 0);
        flags[4] = (std::uint8_t)((enabled ? 8 : 0) | (effectsOn ? 4 : 0));
        return data (236, flags);
    }

    /** One plug-in of the current insert's slot. */
    Events& plugin (int slot, const juce::String& defaultName, const Bytes& pluginData = {},
                    const juce::String& name = {})
    {
        text (201, defaultName);
        if (name.isNotEmpty())
            text (203, name);
        if (!pluginData.empty())
            data (213, pluginData);
        return value (98, (std::uint32_t)slot);
    }

    const Bytes& stream() const { return bytes; }

    /** The whole file: the header chunk, then the data chunk of the stream (its length told
        as `claimedLength` when that is given). */
    Bytes project (std::int64_t claimedLength = -1) const
    {
        Bytes file = bytesOf ("FLhd");
        appendLittleEndian (file, 6, 4);
        appendLittleEndian (file, 0, 2);
        appendLittleEndian (file, 1, 2);
        appendLittleEndian (file, 96, 2);
        const auto data = bytesOf ("FLdt");
        file.insert (file.end(), data.begin(), data.end());
        appendLittleEndian (file, claimedLength >= 0 ? (std::uint64_t)claimedLength : bytes.size(), 4);
        file.insert (file.end(), bytes.begin(), bytes.end());
        return file;
    }

private:
    Bytes bytes;
};

/** One 12-byte mixer parameter of a 225 event. */
inline void appendMixerParam (Bytes& params, int id, int group, int channelWord, std::int32_t value)
{
    appendLittleEndian (params, 0, 4);
    params.push_back ((std::uint8_t)id);
    params.push_back ((std::uint8_t)group);
    appendLittleEndian (params, (std::uint32_t)channelWord, 2);
    appendLittleEndian (params, (std::uint32_t)value, 4);
}

/** A level parameter of an insert: 0x1FC0 its volume, 0x1FC1 its pan, 0x2000 + t its route to t. */
inline void appendInsertLevel (Bytes& params, int insert, int key, std::int32_t value)
{
    appendMixerParam (params, key & 0xFF, key >> 8, 0x7000 + 64 * insert, value);
}

/** The entries of FL's wrapper layout (also that of a wrapped plug-in's state), after 4 bytes. */
class Entries
{
public:
    Entries() { appendLittleEndian (bytes, 10, 4); }

    Entries& entry (std::uint32_t id, const Bytes& payload)
    {
        appendLittleEndian (bytes, id, 4);
        appendLittleEndian (bytes, payload.size(), 8);
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        return *this;
    }

    Entries& text (std::uint32_t id, const std::string& t)
    {
        auto payload = bytesOf (t);
        payload.push_back (0);
        return entry (id, payload);
    }

    Entries& raw (const Bytes& more)
    {
        bytes.insert (bytes.end(), more.begin(), more.end());
        return *this;
    }

    const Bytes& data() const { return bytes; }

private:
    Bytes bytes;
};

} // namespace quorlin::tolven::test::fl
