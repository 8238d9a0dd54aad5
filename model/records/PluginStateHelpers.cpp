#include "model/records/PluginStateHelpers.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace quorlin::tolven
{

namespace
{
    constexpr const char* audioUnitPrefix = "AudioUnit:";

    std::uint32_t fourCharCode (const juce::String& text)
    {
        std::uint32_t code = 0;

        for (int i = 0; i < 4; ++i)
            code = (code << 8) | (i < text.length() ? ((std::uint32_t)text[i] & 0xffu) : 32u);

        return code;
    }
} // namespace

bool isAudioUnitId (const juce::String& text)
{
    return text.startsWith (audioUnitPrefix);
}

std::optional<AudioUnitIdentity> parseAudioUnitId (const InstalledVst3Class& installedClass)
{
    if (!isAudioUnitId (installedClass.module))
        return std::nullopt;

    const auto rest = installedClass.module.substring (juce::String (audioUnitPrefix).length());
    juce::StringArray parts;
    parts.addTokens (rest, "/", "");

    if (parts.size() != 3)
        return std::nullopt;

    for (const auto& part : parts)
        if (part.length() != 4)
            return std::nullopt;

    AudioUnitIdentity unit;
    unit.type = parts[0];
    unit.subtype = parts[1];
    unit.manufacturer = parts[2];
    unit.name = installedClass.name;
    unit.maker = installedClass.vendor;
    unit.version = installedClass.version;
    return unit;
}

InstalledVst3Class audioUnitClassOf (const AudioUnitIdentity& unit)
{
    InstalledVst3Class c;
    c.classId.words = {fourCharCode (unit.type), fourCharCode (unit.subtype), fourCharCode (unit.manufacturer),
                       fourCharCode ("AU  ")};
    c.name = unit.name;
    c.vendor = unit.maker;
    c.version = unit.version;
    c.subCategories = "Fx";
    c.module = audioUnitPrefix + unit.type + "/" + unit.subtype + "/" + unit.manufacturer;
    return c;
}

juce::String plainProductName (const juce::String& name, const juce::String& maker)
{
    auto n = name.trim();
    const auto m = maker.trim();

    if (m.isNotEmpty() && n.startsWithIgnoreCase (m))
    {
        const auto rest = n.substring (m.length());

        if (rest.startsWithChar (':') || rest.startsWithChar (' '))
        {
            int i = 0;

            while (i < rest.length() && (rest[i] == ':' || rest[i] == ' '))
                ++i;

            n = rest.substring (i);
        }
    }

    return n.toLowerCase();
}

juce::String nameWithoutMaker (const juce::String& name, const juce::String& maker)
{
    return plainProductName (name, maker);
}

std::vector<InstalledVst3Class> mergeAudioUnits (const std::vector<InstalledVst3Class>& classes,
                                                 const std::vector<AudioUnitIdentity>& units, bool preferAudioUnits)
{
    const auto identityKey = [] (const juce::String& name, const juce::String& maker)
    { return maker.trim().toLowerCase() + "|" + plainProductName (name, maker); };

    std::vector<InstalledVst3Class> result;
    std::map<juce::String, size_t> byKey;

    for (const auto& c : classes)
    {
        byKey.emplace (identityKey (c.name, c.vendor), result.size());
        result.push_back (c);
    }

    for (const auto& unit : units)
    {
        const auto key = identityKey (unit.name, unit.maker);
        const auto found = byKey.find (key);

        if (found == byKey.end())
        {
            byKey.emplace (key, result.size());
            result.push_back (audioUnitClassOf (unit));
        }
        else if (preferAudioUnits && !isAudioUnitId (result[found->second].module))
        {
            result[found->second] = audioUnitClassOf (unit);
        }
    }

    std::stable_sort (result.begin(), result.end(),
                      [] (const InstalledVst3Class& a, const InstalledVst3Class& b)
                      {
                          if (const auto byVendor = a.vendor.compareIgnoreCase (b.vendor); byVendor != 0)
                              return byVendor < 0;

                          return a.name.compareIgnoreCase (b.name) < 0;
                      });
    return result;
}

bool isFabFilterMaker (const juce::String& maker)
{
    return maker.trim().equalsIgnoreCase ("FabFilter") || maker == "FabF";
}

namespace
{
    // Every layout is checked against the state's size before any of its bytes is read.
    struct Bytes
    {
        const std::uint8_t* data;
        size_t size;

        explicit Bytes (const juce::MemoryBlock& block)
            : data (static_cast<const std::uint8_t*> (block.getData())), size (block.getSize())
        {
        }

        std::uint32_t little (size_t at) const
        {
            return std::uint32_t (data[at]) | (std::uint32_t (data[at + 1]) << 8) |
                   (std::uint32_t (data[at + 2]) << 16) | (std::uint32_t (data[at + 3]) << 24);
        }

        std::uint32_t big (size_t at) const
        {
            return (std::uint32_t (data[at]) << 24) | (std::uint32_t (data[at + 1]) << 16) |
                   (std::uint32_t (data[at + 2]) << 8) | std::uint32_t (data[at + 3]);
        }

        bool startsWith (const char* tag) const { return size >= 4 && std::memcmp (data, tag, 4) == 0; }
    };

    void putLittle (juce::MemoryBlock& block, size_t at, std::uint32_t value)
    {
        auto* d = static_cast<std::uint8_t*> (block.getData()) + at;
        d[0] = std::uint8_t (value);
        d[1] = std::uint8_t (value >> 8);
        d[2] = std::uint8_t (value >> 16);
        d[3] = std::uint8_t (value >> 24);
    }

    void putBig (juce::MemoryBlock& block, size_t at, std::uint32_t value)
    {
        auto* d = static_cast<std::uint8_t*> (block.getData()) + at;
        d[0] = std::uint8_t (value >> 24);
        d[1] = std::uint8_t (value >> 16);
        d[2] = std::uint8_t (value >> 8);
        d[3] = std::uint8_t (value);
    }

    constexpr std::uint32_t floatBlockLimit = 100000;
    constexpr std::uint32_t valueCountLimit = 99999;
    constexpr std::uint32_t fabHeaderLimit = 1024;
    constexpr std::uint32_t indexLimit = 100000;

    /** Where a layout's values lie: `count` words from `offset`. */
    struct ValueSpan
    {
        size_t offset = 0;
        size_t count = 0;
    };

    std::optional<ValueSpan> floatBlockValues (const Bytes& s)
    {
        if (s.size < 12 || !s.startsWith ("FFBS") || s.little (4) != 1)
            return std::nullopt;

        const auto n = s.little (8);

        if (n < 1 || n > floatBlockLimit || s.size < 12 + 4 * (size_t)n)
            return std::nullopt;

        return ValueSpan{12, n};
    }

    std::optional<ValueSpan> fabBlockValues (const Bytes& s)
    {
        if (s.size < 20 || !s.startsWith ("FabF") || s.little (4) != 2)
            return std::nullopt;

        const size_t b = s.little (8);

        if (b > fabHeaderLimit || s.size < b + 20)
            return std::nullopt;

        const auto c = s.little (b + 16);

        if (c < 1 || c > valueCountLimit || s.size < b + 20 + 4 * (size_t)c)
            return std::nullopt;

        return ValueSpan{b + 20, c};
    }

    // A parameter list's entries: `count` pairs of big-endian index and value from byte 12.
    std::optional<size_t> parameterListEntries (const Bytes& s)
    {
        if (s.size < 12)
            return std::nullopt;

        for (size_t i = 0; i < 8; ++i)
            if (s.data[i] != 0)
                return std::nullopt;

        const auto a = s.big (8);

        if (a < 1 || a > valueCountLimit || s.size != 12 + 8 * (size_t)a)
            return std::nullopt;

        return (size_t)a;
    }

    bool endsWithEditRecord (const Bytes& s)
    {
        return s.size >= 12 && std::memcmp (s.data + s.size - 12, "FFed", 4) == 0;
    }

    void append (juce::MemoryBlock& out, const Bytes& from, size_t start, size_t end)
    {
        if (end > start)
            out.append (from.data + start, end - start);
    }
} // namespace

size_t floatBlockLength (const juce::MemoryBlock& state)
{
    const auto span = floatBlockValues (Bytes (state));
    return span.has_value() ? 12 + 4 * span->count : 0;
}

bool readStateValues (const juce::MemoryBlock& state, std::vector<std::uint32_t>& values)
{
    values.clear();
    const Bytes s (state);
    auto span = floatBlockValues (s);

    if (!span.has_value())
        span = fabBlockValues (s);

    if (span.has_value())
    {
        for (size_t i = 0; i < span->count; ++i)
            values.push_back (s.little (span->offset + 4 * i));

        return true;
    }

    if (const auto entries = parameterListEntries (s))
    {
        for (size_t i = 0; i < *entries; ++i)
        {
            const auto index = s.big (12 + 8 * i);

            if (index >= indexLimit)
                continue;

            if (values.size() < (size_t)index + 1)
                values.resize ((size_t)index + 1, 0);

            values[index] = s.big (16 + 8 * i);
        }

        return !values.empty();
    }

    return false;
}

bool writeStateValues (const juce::MemoryBlock& templateState, const std::vector<std::uint32_t>& values,
                       juce::MemoryBlock& out)
{
    out = templateState;
    const Bytes s (templateState);
    auto span = floatBlockValues (s);

    if (!span.has_value())
        span = fabBlockValues (s);

    if (span.has_value())
    {
        for (size_t i = 0; i < std::min (span->count, values.size()); ++i)
            putLittle (out, span->offset + 4 * i, values[i]);

        return true;
    }

    if (const auto entries = parameterListEntries (s))
    {
        for (size_t i = 0; i < *entries; ++i)
            if (const auto index = s.big (12 + 8 * i); index < values.size())
                putBig (out, 16 + 8 * i, values[index]);

        return true;
    }

    out.reset();
    return false;
}

bool clapStateToVst3 (const juce::MemoryBlock& clap, const juce::MemoryBlock& processor,
                      const juce::MemoryBlock& controller, juce::MemoryBlock& outProcessor,
                      juce::MemoryBlock& outController)
{
    outProcessor.reset();
    outController.reset();
    const auto b = floatBlockLength (clap);
    const auto c = floatBlockLength (processor);

    if (b == 0 || c == 0)
        return false;

    const Bytes clapBytes (clap), processorBytes (processor), controllerBytes (controller);
    append (outProcessor, clapBytes, 0, b);
    append (outProcessor, processorBytes, c, processorBytes.size);
    append (outController, clapBytes, b, clapBytes.size);

    if (outController.getSize() > 0 && endsWithEditRecord (controllerBytes))
        append (outController, controllerBytes, controllerBytes.size - 12, controllerBytes.size);

    return true;
}

bool vst3StateToClap (const juce::MemoryBlock& processor, const juce::MemoryBlock& controller,
                      const juce::MemoryBlock& clap, juce::MemoryBlock& out)
{
    out.reset();
    const auto b = floatBlockLength (processor);
    const auto c = floatBlockLength (clap);

    if (b == 0 || c == 0)
        return false;

    const Bytes processorBytes (processor), controllerBytes (controller), clapBytes (clap);
    append (out, processorBytes, 0, b);

    if (controllerBytes.size > 0)
        append (out, controllerBytes, 0, controllerBytes.size - (endsWithEditRecord (controllerBytes) ? 12 : 0));
    else
        append (out, clapBytes, c, clapBytes.size);

    return true;
}

} // namespace quorlin::tolven
