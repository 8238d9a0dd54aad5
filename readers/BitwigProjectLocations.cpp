/*
 * Finds Bitwig projects by name in two ways: from the paths remembered in settings files, and by
 * building the expected place under given folders. The settings files are not parsed: their raw
 * bytes are scanned for the project extension, and a hit counts when a length word in front of it
 * fits exactly. Candidate projects are checked through the caller's BitwigFileQueries, while the
 * settings files themselves are read from the disk directly.
 */
#include "readers/BitwigProjectLocations.h"

#include "app/base/TextHash.h"
#include "app/platform/DrivePathMap.h"
#include "app/platform/KnownFolders.h"
#include "effects/NameFolding.h"
#include "readers/BitwigObjectStream.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    // Both limits count characters, not bytes; the shortest is one more than the 10 of the
    // extension.
    constexpr size_t shortestPath = 11;
    constexpr size_t longestPath = 4096;
    constexpr juce::int64 largestSettingsFile = 4 * 1024 * 1024;
    const char extension[] = ".bwproject";
    constexpr size_t extensionLength = sizeof (extension) - 1;

    char lowerCase (std::uint8_t c) noexcept
    {
        return (char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }

    // In the two-byte encoding the high byte comes first, so character i has its zero at 2 * i and
    // its letter at 2 * i + 1. With width 1 the same index expression gives plain i.
    bool endsInExtension (const std::uint8_t* bytes, size_t end, int width) noexcept
    {
        const auto span = extensionLength * (size_t)width;

        if (end < span)
            return false;

        const auto* at = bytes + end - span;

        for (size_t i = 0; i < extensionLength; ++i)
        {
            if (width == 2 && at[2 * i] != 0)
                return false;

            if (lowerCase (at[(size_t)width * i + (size_t)width - 1]) != extension[i])
                return false;
        }

        return true;
    }

    bool isAbsoluteWindowsPath (const juce::String& path)
    {
        return path.startsWithChar ('\\') || (path.length() > 1 && path[1] == ':');
    }
} // namespace

const BitwigFileQueries& diskFileQueries()
{
    // Static, because the header's default arguments hand out a reference that must outlive the
    // call.
    static const BitwigFileQueries queries{[] (const juce::File& f) { return f.existsAsFile(); },
                                           [] (const juce::File& f) { return f.getLastModificationTime(); }};
    return queries;
}

juce::Array<juce::File> bitwigProjectFolders (const juce::File& base)
{
    const auto root = base != juce::File() ? base : platform::knownFolder (platform::KnownFolder::localApplicationData);
    const auto settings = root.getChildFile ("Bitwig Studio").getChildFile ("prefs");

    if (!settings.isDirectory())
        return {};

    return settings.findChildFiles (juce::File::findFiles, false, "*.prefs");
}

juce::StringArray bitwigRecentProjectPaths (const void* data, size_t size)
{
    juce::StringArray paths;
    TextSet seen; // a list's own search for a path already there would go over all of them
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr || size < extensionLength)
        return paths;

    // The places where a length word could stand, for each width: a text is only decoded where
    // the word before it fits, so each end is tried against these few places, not every length.
    std::vector<size_t> lengthWords[2];

    for (size_t p = 0; p + 4 <= size; ++p)
    {
        const auto word = bitwig::bigEndian32 (bytes + p);
        const auto units = (size_t)(word & 0x7FFFFFFFu);

        // Example: a word of 0x80000014 has its top bit set and 20 below it, so its place goes to
        // the two-byte list.
        if (units >= shortestPath && units <= longestPath)
            lengthWords[(word & 0x80000000u) != 0 ? 1 : 0].push_back (p);
    }

    for (size_t end = extensionLength; end <= size; ++end)
    {
        for (const int width : {1, 2})
        {
            if (!endsInExtension (bytes, end, width))
                continue;

            // Lengths from the shortest up: word places from the nearest one back.
            const auto& places = lengthWords[width - 1];
            const auto nearest = shortestPath * (size_t)width + 4;

            if (end < nearest)
                continue;

            // Finds the last place that leaves room for the shortest path. With width 1 and end
            // 40, nearest is 15, so the search starts at place 25 or before: 40 - 25 - 4 leaves 11
            // bytes of text.
            auto it = std::upper_bound (places.begin(), places.end(), end - nearest);

            while (it != places.begin())
            {
                const auto p = *--it;
                const auto span = end - p - 4;

                // Going back makes the span grow, so once it is too long the remaining places are
                // too long as well.
                if (span > longestPath * (size_t)width)
                    break;

                if (span % (size_t)width != 0)
                    continue;

                const auto units = span / (size_t)width;

                if ((bitwig::bigEndian32 (bytes + p) & 0x7FFFFFFFu) != units)
                    continue;

                const auto path = bitwig::textOfUnits (bytes + p + 4, units, width);

                if (isAbsoluteWindowsPath (path) && seen.insert (path).second)
                    paths.add (path);

                // The nearest word that fits settles this end, even when its text is no absolute
                // path or was already seen.
                break;
            }
        }
    }

    return paths;
}

juce::File newestBitwigProjectNamed (const juce::String& name, const juce::Array<juce::File>& settingsFiles,
                                     const BitwigFileQueries& queries)
{
    const auto wanted = name.trim();

    if (wanted.isEmpty())
        return {};

    juce::File choice;
    juce::Time choiceTime;

    for (const auto& settings : settingsFiles)
    {
        juce::MemoryBlock bytes;

        // The size is asked before loading and checked again on the loaded bytes, since the file
        // can grow in between.
        if (!settings.existsAsFile() || settings.getSize() > largestSettingsFile || !settings.loadFileAsData (bytes) ||
            (juce::int64)bytes.getSize() > largestSettingsFile)
            continue;

        for (const auto& path : bitwigRecentProjectPaths (bytes.getData(), bytes.getSize()))
        {
            const auto file = platform::fileOfWindowsPath (path.replaceCharacter ('/', '\\'));

            // The name is compared before the query, so files with other names cost no question to
            // the disk.
            if (file == juce::File() || !sameName (file.getFileNameWithoutExtension(), wanted) ||
                !queries.existsAsFile (file))
                continue;

            const auto time = queries.modificationTime (file);

            // Strictly newer, so a tie keeps the earlier file; the first match is taken whatever
            // its time.
            if (choice == juce::File() || time > choiceTime)
            {
                choice = file;
                choiceTime = time;
            }
        }
    }

    return choice;
}

juce::File bitwigProjectsIn (const juce::String& name, const juce::Array<juce::File>& folders,
                             const BitwigFileQueries& queries)
{
    const auto wanted = name.trim();

    // The name becomes both a folder and a file name, so separators, a drive colon and the dot
    // names are refused.
    if (wanted.isEmpty() || wanted.containsAnyOf ("/\\:") || wanted == "." || wanted == "..")
        return {};

    for (const auto& folder : folders)
    {
        const auto candidate = folder.getChildFile (wanted).getChildFile (wanted + extension);

        if (queries.existsAsFile (candidate))
            return candidate;
    }

    return {};
}

juce::File defaultBitwigProjectsFolder()
{
    return platform::knownFolder (platform::KnownFolder::documents)
        .getChildFile ("Bitwig Studio")
        .getChildFile ("Projects");
}

} // namespace quorlin::tolven
