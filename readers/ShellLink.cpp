#include "readers/ShellLink.h"

#include "app/platform/DrivePathMap.h"
#include "app/platform/PathQueries.h"
#include "effects/NameFolding.h"
#include "readers/ByteText.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    constexpr std::uint8_t linkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    constexpr juce::int64 largestShortcut = 65536;

    enum LinkFlag : std::uint32_t
    {
        hasLinkTargetIdList = 1u << 0,
        hasLinkInfo = 1u << 1,
        hasName = 1u << 2,
        hasRelativePath = 1u << 3,
        hasWorkingDir = 1u << 4,
        isUnicode = 1u << 7,
    };

    // Windows-1252's characters for 0x80 to 0x9F; its five undefined bytes are no character.
    constexpr juce::juce_wchar windows1252High[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };

    // The file's bytes; a field outside them reads as 0 and a text stops at their end.
    struct Bytes
    {
        const std::uint8_t* data;
        size_t size;

        std::uint32_t number (std::uint64_t at, int width) const
        {
            if (at > size || (std::uint64_t)width > size - at)
                return 0;
            std::uint32_t value = 0;
            for (int i = width; i-- > 0;)
                value = (value << 8) | data[at + (size_t)i];
            return value;
        }

        juce::String ansiText (std::uint64_t at, std::uint64_t maxBytes = ~0ull) const
        {
            if (at >= size)
                return {};
            const auto length = (size_t)std::min<std::uint64_t> (maxBytes, size - at);
            // Gathered first: a JUCE text grown by one character copies itself each time.
            std::vector<juce::juce_wchar> characters;
            for (size_t i = 0; i < length && data[at + i] != 0; ++i)
            {
                const auto byte = data[at + i];
                characters.push_back (byte >= 0x80 && byte <= 0x9F ? windows1252High[byte - 0x80]
                                                                   : (juce::juce_wchar)byte);
            }
            return textOfCodePoints (characters);
        }

        juce::String unicodeText (std::uint64_t at, std::uint64_t maxUnits = ~0ull) const
        {
            if (at >= size)
                return {};
            return utf16LittleEndianText (data + at, (size_t)std::min<std::uint64_t> (maxUnits, (size - at) / 2));
        }
    };

    void addUnlessBlank (juce::StringArray& paths, const juce::String& path)
    {
        if (path.trim().isNotEmpty())
            paths.add (path);
    }

    // Runs of printable units, the first that looks like a project's path.
    template <typename UnitAt>
    juce::String pathInRuns (size_t units, UnitAt unitAt, std::uint32_t lowest, std::uint32_t highest)
    {
        std::vector<juce::juce_wchar> run;
        const auto runPath = [&run]
        {
            run.push_back (0);
            const auto text = juce::String (juce::CharPointer_UTF32 (run.data()));
            run.clear();
            return looksLikeFlpPath (text) ? text.trim() : juce::String();
        };

        for (size_t i = 0; i < units; ++i)
        {
            const auto unit = unitAt (i);

            if (unit >= lowest && unit <= highest)
            {
                run.push_back ((juce::juce_wchar)unit);
                continue;
            }

            if (const auto path = runPath(); path.isNotEmpty())
                return path;
        }

        return runPath();
    }
} // namespace

juce::File windowsRecentFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Microsoft")
        .getChildFile ("Windows")
        .getChildFile ("Recent");
}

juce::StringArray shellLinkPaths (const void* data, size_t size)
{
    const Bytes bytes{static_cast<const std::uint8_t*> (data), data != nullptr ? size : 0};

    if (bytes.size < 76 || bytes.number (0, 4) != 76 || std::memcmp (bytes.data + 4, linkClassId, 16) != 0)
        return {};

    const auto flags = bytes.number (20, 4);
    std::uint64_t position = 76;

    if ((flags & hasLinkTargetIdList) != 0)
        position = 78 + (std::uint64_t)bytes.number (76, 2);

    juce::String unicodePath, ansiPath;

    if ((flags & hasLinkInfo) != 0 && position <= bytes.size && bytes.size - position >= 28)
    {
        const auto infoSize = (std::uint64_t)bytes.number (position, 4);
        const auto headerSize = (std::uint64_t)bytes.number (position + 4, 4);
        const auto infoFlags = bytes.number (position + 8, 4);

        if ((infoFlags & 1) != 0 && infoSize >= headerSize && infoSize <= bytes.size - position)
        {
            const auto textAt = [&] (std::uint64_t field) -> std::optional<std::uint64_t>
            {
                const auto offset = (std::uint64_t)bytes.number (position + field, 4);
                if (offset == 0 || offset >= infoSize)
                    return std::nullopt;
                return position + offset;
            };

            if (headerSize >= 36)
                if (const auto base = textAt (28))
                {
                    unicodePath = bytes.unicodeText (*base);
                    if (const auto suffix = textAt (32))
                        unicodePath += bytes.unicodeText (*suffix);
                }

            if (const auto base = textAt (16))
            {
                ansiPath = bytes.ansiText (*base);
                if (const auto suffix = textAt (24))
                    ansiPath += bytes.ansiText (*suffix);
            }
        }

        position += infoSize;
    }

    juce::String relativePath, workingDir;
    const auto unicode = (flags & isUnicode) != 0;

    for (const auto flag : {hasName, hasRelativePath, hasWorkingDir})
    {
        if ((flags & flag) == 0)
            continue;

        if (position > bytes.size || bytes.size - position < 2)
            break;

        const auto count = (std::uint64_t)bytes.number (position, 2);
        const auto length = count * (unicode ? 2 : 1);
        position += 2;

        if (length > bytes.size - position)
            break;

        const auto text = unicode ? bytes.unicodeText (position, count) : bytes.ansiText (position, count);
        position += length;

        if (flag == hasRelativePath)
            relativePath = text;
        else if (flag == hasWorkingDir)
            workingDir = text;
    }

    juce::StringArray paths;
    addUnlessBlank (paths, unicodePath);
    addUnlessBlank (paths, ansiPath);

    if (workingDir.isNotEmpty() && relativePath.isNotEmpty())
    {
        auto folder = workingDir;
        while (folder.endsWithChar ('\\') || folder.endsWithChar ('/'))
            folder = folder.dropLastCharacters (1);

        const auto lastPart =
            relativePath.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
        addUnlessBlank (paths, folder + "\\" + lastPart);
    }

    return paths;
}

bool looksLikeFlpPath (const juce::String& text)
{
    const auto t = text.trim();

    if (!t.endsWithIgnoreCase (".flp"))
        return false;

    const auto onDrive =
        t.length() >= 3 && juce::CharacterFunctions::isLetter (t[0]) && t[1] == ':' && (t[2] == '\\' || t[2] == '/');
    return onDrive || t.startsWith ("\\\\") || t.startsWithChar ('\\') || (t.length() > 1 && t[1] == ':');
}

juce::String shellLinkTargetPath (const void* data, size_t size)
{
    for (const auto& path : shellLinkPaths (data, size))
        if (looksLikeFlpPath (path) && !path.containsChar ((juce::juce_wchar)0xFFFD))
            return path.trim();

    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const std::uint8_t*> (data);

    for (const size_t alignment : {0, 1})
    {
        if (size <= alignment)
            continue;

        const auto units = (size - alignment) / 2;
        const auto path = pathInRuns (
            units,
            [bytes, alignment] (size_t i)
            { return (std::uint32_t)bytes[alignment + 2 * i] | ((std::uint32_t)bytes[alignment + 2 * i + 1] << 8); },
            32, 0xD7FF);

        if (path.isNotEmpty())
            return path;
    }

    return pathInRuns (
        size, [bytes] (size_t i) { return (std::uint32_t)bytes[i]; }, 32, 126);
}

juce::Array<juce::File> flProjectsInRecentFolder (const juce::File& recentFolder, const juce::StringArray& names)
{
    juce::Array<juce::File> found;

    if (!recentFolder.isDirectory())
        return found;

    for (const auto& name : names)
    {
        // A name from FL's title is no path: a separator would lead out of the folder.
        if (name.trim().isEmpty() || name.containsAnyOf ("/\\"))
            continue;

        for (const auto& shortcut :
             {recentFolder.getChildFile (name + ".flp.lnk"), recentFolder.getChildFile (name + ".lnk")})
        {
            juce::MemoryBlock bytes;

            if (!shortcut.existsAsFile() || shortcut.getSize() > largestShortcut || !shortcut.loadFileAsData (bytes) ||
                (juce::int64)bytes.getSize() > largestShortcut)
                continue;

            const auto target = shellLinkTargetPath (bytes.getData(), bytes.getSize());

            if (target.isEmpty() || target.startsWith ("\\\\") || target.startsWith ("//"))
                continue;

            const auto file = platform::fileOfWindowsPath (target);

            if (file == juce::File() || platform::isNetworkPath (file.getFullPathName()) || !file.existsAsFile() ||
                !sameName (file.getFileNameWithoutExtension().trim(), name))
                continue;

            const auto already = std::any_of (found.begin(), found.end(),
                                              [&file] (const juce::File& f) {
                                                  return f.getFullPathName().equalsIgnoreCase (file.getFullPathName());
                                              });
            if (!already)
                found.add (file);
        }
    }

    return found;
}

} // namespace quorlin::tolven
