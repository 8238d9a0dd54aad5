#include "app/platform/RecentFiles.h"
#include "app/base/Utf8Text.h"

#include "app/base/FilesOnce.h"
#include "app/base/XmlParser.h"
#include "app/platform/KnownFolders.h"

#include <algorithm>
#include <vector>

namespace quorlin::platform
{
namespace
{
    // As for the DAWs' own recent lists: a list larger than this is no list of recent files.
    constexpr juce::int64 listLimit = 16777216;

    // The desktop writes times such as "2026-12-27T10:00:00.123456Z": JUCE reads at most three
    // digits of a second's fraction, so the rest is cut first.
    juce::Time timeOf (const juce::String& text)
    {
        auto iso = text.trim();

        if (const int dot = iso.indexOfChar ('.'); dot > 0)
        {
            int end = dot + 1;
            while (end < iso.length() && juce::CharacterFunctions::isDigit (iso[end]))
                ++end;

            const auto digits = iso.substring (dot + 1, end).substring (0, 3).paddedRight ('0', 3);
            iso = iso.substring (0, dot + 1) + digits + iso.substring (end);
        }

        return iso.isEmpty() ? juce::Time() : juce::Time::fromISO8601 (iso);
    }

    // A local "file:" URI as a path: its escapes are UTF-8 bytes. None for another scheme, another
    // host, a relative path or a broken escape.
    juce::File fileOfUri (const juce::String& uri)
    {
        if (!uri.startsWithIgnoreCase ("file://"))
            return {};

        auto rest = uri.substring (7);

        if (!rest.startsWithChar ('/'))
        {
            if (!rest.startsWithIgnoreCase ("localhost/"))
                return {};
            rest = rest.substring (9);
        }

        juce::MemoryOutputStream bytes;
        const auto utf8 = rest.toStdString();

        for (size_t i = 0; i < utf8.size(); ++i)
        {
            if (utf8[i] != '%')
            {
                bytes.writeByte (utf8[i]);
                continue;
            }

            if (i + 2 >= utf8.size())
                return {};

            const int high = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char)utf8[i + 1]);
            const int low = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char)utf8[i + 2]);

            if (high < 0 || low < 0)
                return {};

            bytes.writeByte ((char)(high * 16 + low));
            i += 2;
        }

        const auto path = quorlin::tolven::textOfUtf8Bytes (bytes.getData(), bytes.getDataSize());
        return path.startsWithChar ('/') && !path.containsChar ('\0') ? juce::File (path) : juce::File();
    }

    // The latest of the entry's own times and those of the programs that used it.
    juce::Time lastUseOf (const juce::XmlElement& bookmark)
    {
        juce::Time latest;

        for (const auto* name : {"added", "modified", "visited"})
            latest = std::max (latest, timeOf (bookmark.getStringAttribute (name)));

        std::vector<const juce::XmlElement*> open{&bookmark};

        while (!open.empty())
        {
            const auto* element = open.back();
            open.pop_back();

            for (const auto* child : element->getChildIterator())
            {
                if (tolven::hasExactTag (*child, "bookmark:application"))
                    latest = std::max (latest, timeOf (child->getStringAttribute ("modified")));
                open.push_back (child);
            }
        }

        return latest;
    }
} // namespace

juce::Array<juce::File> recentFilesWithExtension (const juce::String& extension, juce::Time since)
{
    const auto list = knownFolder (KnownFolder::localApplicationData).getChildFile ("recently-used.xbel");

    if (extension.isEmpty() || !list.existsAsFile() || list.getSize() > listLimit)
        return {};

    const auto root = tolven::parseXml (quorlin::tolven::textOfUtf8File (list));

    if (root == nullptr || !tolven::hasExactTag (*root, "xbel"))
        return {};

    std::vector<std::pair<juce::Time, juce::File>> found;

    for (const auto* bookmark : tolven::childrenWithTag (*root, "bookmark"))
    {
        const auto file = fileOfUri (bookmark->getStringAttribute ("href"));

        if (file == juce::File() || !file.hasFileExtension (extension) || !file.exists())
            continue;

        const auto used = lastUseOf (*bookmark);

        if (used > since)
            found.emplace_back (used, file);
    }

    std::stable_sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    juce::Array<juce::File> files;
    quorlin::tolven::FilesOnce once (files);

    for (const auto& entry : found)
        once.add (entry.second);

    return files;
}

} // namespace quorlin::platform
