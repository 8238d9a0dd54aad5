/*
 * Sorts a stored path by its leading characters into network, POSIX, rooted or drive form, and
 * rebuilds it with forward slashes. The drive and rooted forms go through underDrive, which asks
 * folderOfDrive for the mapped folder and appends the cleaned tail. Whatever has no place on this
 * system comes back as an empty file, which callers must check for.
 */
#include "app/platform/DrivePathMap.h"

namespace quorlin::platform
{
namespace
{
    bool isDriveLetter (juce::juce_wchar c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    // The path's parts after its root, with both separators; empty parts (doubled separators) go.
    juce::String tailOf (const juce::String& rest)
    {
        juce::StringArray parts;
        parts.addTokens (rest.replaceCharacter ('\\', '/'), "/", {});
        parts.removeEmptyStrings (false);
        return parts.joinIntoString ("/");
    }

    juce::File underDrive (juce::juce_wchar letter, const juce::String& rest)
    {
        const auto folder = folderOfDrive (letter);

        if (folder == juce::File())
            return {};

        // A bare root leaves no tail, so "C:\" gives the mapped folder itself; "C:\Music\\a.wav"
        // with "C=/home/me/c" gives "/home/me/c/Music/a.wav".
        const auto tail = tailOf (rest);
        return tail.isEmpty() ? folder : juce::File (folder.getFullPathName() + "/" + tail);
    }
} // namespace

juce::File folderOfDrive (juce::juce_wchar letter)
{
    if (!isDriveLetter (letter))
        return {};

    const auto wanted = juce::CharacterFunctions::toUpperCase (letter);
    juce::StringArray entries;
    entries.addTokens (juce::SystemStats::getEnvironmentVariable ("HALVERIN_DRIVE_MAP", {}), ";", {});

    for (const auto& entry : entries)
    {
        const auto trimmed = entry.trim();
        const auto folder = trimmed.fromFirstOccurrenceOf ("=", false, false).trim();

        // The shortest entry to pass is "C=/". Entries that fail are skipped, and the first match
        // wins when a letter is listed twice.
        if (trimmed.length() >= 3 && trimmed[1] == '=' && isDriveLetter (trimmed[0]) &&
            juce::CharacterFunctions::toUpperCase (trimmed[0]) == wanted && folder.startsWithChar ('/'))
            return juce::File (folder);
    }

    return {};
}

juce::File fileOfWindowsPath (const juce::String& path)
{
    const auto isSeparator = [] (juce::juce_wchar c) { return c == '\\' || c == '/'; };

    if (path.isEmpty())
        return {};

    // Two separators name a host: such a path stays on the network.
    if (isSeparator (path[0]) && isSeparator (path[1]))
    {
        const auto tail = tailOf (path.substring (2));
        return tail.isEmpty() ? juce::File() : juce::File ("//" + tail);
    }

    if (path[0] == '/')
        return juce::File (path);

    if (path[0] == '\\')
        return underDrive ('C', path.substring (1));

    // "C:" alone means the drive's root, while "C:a.wav" is relative to a current folder unknown
    // here and falls through to the empty file.
    if (isDriveLetter (path[0]) && path[1] == ':' && (path.length() == 2 || isSeparator (path[2])))
        return underDrive (path[0], path.substring (2));

    return {};
}

} // namespace quorlin::platform
