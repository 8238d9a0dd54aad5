#include "readers/FlProjectFinder.h"

#include "app/base/TextHash.h"
#include "app/platform/DrivePathMap.h"
#include "app/platform/PathQueries.h"
#include "effects/NameFolding.h"
#include "follow/ProjectPicks.h"
#include "readers/ByteText.h"
#include "readers/ShellLink.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace quorlin::tolven
{
namespace
{
    constexpr int largestListing = 4000;
    constexpr int widenedCandidates = 10;
    constexpr int mostBackupNames = 4;

    bool stopped (const FlStopTest& stop)
    {
        return stop && stop();
    }

    bool samePath (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
    }

    bool holds (const juce::Array<juce::File>& files, const juce::File& file)
    {
        return std::any_of (files.begin(), files.end(), [&file] (const juce::File& f) { return samePath (f, file); });
    }

    // The paths of a list's files, told apart as samePath tells them, for adding each file once: a
    // walk of the list for every file costs the square of a long registry's files. Each path is
    // kept in upper case, as equalsIgnoreCase compares, and hashed: a sorted set's search costs a
    // factor of the list's logarithm more.
    class PathsOnce
    {
    public:
        explicit PathsOnce (const juce::Array<juce::File>& files)
        {
            for (const auto& file : files)
                paths.insert (file.getFullPathName().toUpperCase());
        }

        /** True when the file's path was not there yet. */
        bool add (const juce::File& file) { return paths.insert (file.getFullPathName().toUpperCase()).second; }

    private:
        TextSet paths;
    };

    // The new files, then the earlier ones that are not among them.
    void putFirst (juce::Array<juce::File>& candidates, const juce::Array<juce::File>& files)
    {
        auto ordered = files;
        PathsOnce once (ordered);
        for (const auto& file : candidates)
            if (once.add (file))
                ordered.add (file);
        candidates = ordered;
    }

    juce::String unquoted (const juce::String& text)
    {
        auto t = text.trim();
        if (t.length() >= 2 && t.startsWithChar ('"') && t.endsWithChar ('"'))
            t = t.substring (1, t.length() - 1).trim();
        return t;
    }

    juce::String urlDecoded (const juce::String& text)
    {
        juce::MemoryOutputStream bytes;
        const auto utf8 = text.toStdString();

        for (size_t i = 0; i < utf8.size(); ++i)
        {
            const auto c = utf8[i];
            if (c == '+')
                bytes.writeByte (' ');
            else if (c == '%' && i + 2 < utf8.size() &&
                     juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)utf8[i + 1]) >= 0 &&
                     juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)utf8[i + 2]) >= 0)
            {
                bytes.writeByte (
                    (char)(juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)utf8[i + 1]) * 16 +
                           juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)utf8[i + 2])));
                i += 2;
            }
            else
                bytes.writeByte (c);
        }

        return textOfUtf8Bytes (bytes.getData(), bytes.getDataSize());
    }

    bool isAbsolutePathText (const juce::String& text)
    {
        return text.startsWithChar ('/') || text.startsWithChar ('\\') || (text.length() > 1 && text[1] == ':');
    }

    bool isRemote (const juce::String& path)
    {
        return path.startsWith ("\\\\") || path.startsWith ("//") || platform::isNetworkPath (path);
    }

    bool nameFitsOne (const juce::File& file, const juce::String& name)
    {
        return sameName (file.getFileNameWithoutExtension().trim(), name);
    }

    std::vector<FlScannedFile> newestFirst (std::vector<FlScannedFile> files)
    {
        std::stable_sort (files.begin(), files.end(),
                          [] (const FlScannedFile& a, const FlScannedFile& b) { return a.modified > b.modified; });
        return files;
    }

    const char* const bundleEndings[] = {".app",    ".vst3",   ".vst",  ".component",
                                         ".bundle", ".logicx", ".band", ".photoslibrary"};
} // namespace

juce::String flBackupBaseName (const juce::String& fileName)
{
    auto t = fileName.trim();
    if (t.endsWithIgnoreCase (".flp"))
        t = t.dropLastCharacters (4).trimEnd();

    if (!t.endsWithChar (')'))
        return t;

    const auto b = t.lastIndexOf (" (");
    if (b <= 0)
        return t;

    const auto inside = t.substring (b + 2, t.length() - 1).trim();
    for (const auto* word : {"overwritten", "autosave", "backup"})
        if (inside.startsWithIgnoreCase (word))
            return t.substring (0, b).trim();

    return t;
}

bool isInFlBackupFolder (const juce::File& file)
{
    const auto folder = file.getParentDirectory().getFileName();
    return folder.equalsIgnoreCase ("Backup") || folder.equalsIgnoreCase ("Backups");
}

juce::Array<juce::File> flProjectCandidates (const std::vector<FlStoredText>& storedTexts)
{
    struct Ranked
    {
        int rank, keyOrder;
        juce::int64 number;
        size_t position;
        juce::File file;
    };

    std::vector<Ranked> ranked;
    TextMap<int> keyOrder; // each key path's place among those first seen

    for (size_t p = 0; p < storedTexts.size(); ++p)
    {
        const auto& stored = storedTexts[p];
        auto v = unquoted (stored.text);

        if (v.startsWithIgnoreCase ("file://"))
            v = urlDecoded (v.substring (7));

        if (!v.endsWithIgnoreCase (".flp") || !isAbsolutePathText (v))
            continue;

        const auto isBackup = stored.name.equalsIgnoreCase ("LastSavedBackup");
        const auto inRecentList = [&stored]
        {
            for (const auto* word : {"recent", "mru", "history"})
                if (stored.keyPath.containsIgnoreCase (word) || stored.name.containsIgnoreCase (word))
                    return true;
            return false;
        };
        const auto rank = isBackup ? -1 : inRecentList() ? 0 : 1;

        auto file = platform::fileOfWindowsPath (v);
        if (file == juce::File())
            continue;

        if (isBackup)
        {
            const auto folder =
                isInFlBackupFolder (file) ? file.getParentDirectory().getParentDirectory() : file.getParentDirectory();
            file = folder.getChildFile (flBackupBaseName (file.getFileName()) + ".flp");
        }

        const auto order = keyOrder.try_emplace (stored.keyPath, (int)keyOrder.size()).first->second;

        juce::int64 number = 1073741824;
        if (stored.name.containsAnyOf ("0123456789"))
        {
            auto end = stored.name.length();
            while (end > 0 && juce::CharacterFunctions::isDigit (stored.name[end - 1]))
                --end;
            number = stored.name.substring (end).getLargeIntValue();
        }

        ranked.push_back ({rank, order, number, p, file});
    }

    std::sort (ranked.begin(), ranked.end(),
               [] (const Ranked& a, const Ranked& b) {
                   return std::tie (a.rank, a.keyOrder, a.number, a.position) <
                          std::tie (b.rank, b.keyOrder, b.number, b.position);
               });

    juce::Array<juce::File> files;
    PathsOnce once (files);
    for (const auto& r : ranked)
        if (once.add (r.file))
            files.add (r.file);
    return files;
}

void flFolderScan (const juce::File& folder, int depth, bool includeBackups, const FlStopTest& stop,
                   std::vector<FlScannedFile>& out)
{
    if (stopped (stop) || !folder.isDirectory())
        return;

    int listed = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (++listed > largestListing || stopped (stop))
            break;

        const auto file = entry.getFile();
        const auto name = file.getFileName();

        if (entry.isDirectory())
        {
            if (depth <= 0 || name.startsWithChar ('.') || name.equalsIgnoreCase ("Backup") ||
                name.equalsIgnoreCase ("Backups"))
                continue;

            if (std::any_of (std::begin (bundleEndings), std::end (bundleEndings),
                             [&name] (const char* ending) { return name.endsWithIgnoreCase (ending); }))
                continue;

            flFolderScan (file, depth - 1, includeBackups, stop, out);
            continue;
        }

        if (name.startsWithChar ('.') || !name.endsWithIgnoreCase (".flp") ||
            (!includeBackups && isInFlBackupFolder (file)))
            continue;

        out.push_back ({file, entry.getModificationTime().toMilliseconds()});
    }
}

juce::File volumeRootOf (const juce::File& file)
{
    // The same folder the project watch looks in for the file.
    return watchFolderOf (file);
}

void flGatherCandidates (FlProjectFinder::Ask& lists, const FlStopTest& stop)
{
    if (lists.storedTexts)
    {
        const auto stored = lists.storedTexts();

        PathsOnce once (lists.candidates);

        for (const auto& file : flProjectCandidates (stored))
            if (once.add (file))
                lists.candidates.add (file);

        for (const auto& text : stored)
        {
            if (!text.name.equalsIgnoreCase ("LastProjectPath"))
                continue;

            const auto path = unquoted (text.text);
            if (!isAbsolutePathText (path))
                continue;
            if (const auto folder = platform::fileOfWindowsPath (path);
                folder != juce::File() && !holds (lists.projectFolders, folder))
                lists.projectFolders.add (folder);
        }
    }

    if (lists.recentFolder != juce::File())
        putFirst (lists.candidates, flProjectsInRecentFolder (lists.recentFolder, lists.titleNames));

    if (lists.findChangedSince && lists.titleNames.isEmpty() && lists.openedAt != 0)
    {
        lists.changedSinceOpen = lists.findChangedSince (lists.openedAt, stop);
        putFirst (lists.candidates, lists.changedSinceOpen);
    }

    if (lists.findByName && !lists.titleNames.isEmpty())
    {
        const auto fits =
            std::any_of (lists.candidates.begin(), lists.candidates.end(),
                         [&lists] (const juce::File& f) { return flFileNameFits (f, lists.titleNames); }) ||
            (lists.linkFile != juce::File() && flFileNameFits (lists.linkFile, lists.titleNames));

        if (!fits)
        {
            juce::StringArray fileNames;
            for (const auto& name : lists.titleNames)
                fileNames.add (name + ".flp");
            putFirst (lists.candidates, lists.findByName (fileNames, stop));
        }
    }
}

std::vector<FlCandidate> flCandidateList (const FlProjectFinder::Ask& lists, const FlStopTest& stop)
{
    const auto limit = std::max (1, lists.readLimit);

    juce::Array<juce::File> scanFolders;
    const auto addFolder = [&scanFolders] (const juce::File& folder)
    {
        if (folder != juce::File() && !holds (scanFolders, folder))
            scanFolders.add (folder);
    };

    for (const auto& folder : lists.projectFolders)
        addFolder (folder);
    for (int i = 0; i < std::min (widenedCandidates, lists.candidates.size()); ++i)
    {
        addFolder (lists.candidates[i].getParentDirectory());
        addFolder (volumeRootOf (lists.candidates[i]));
    }

    std::vector<FlScannedFile> scanned;
    for (const auto& folder : scanFolders)
        if (!isRemote (folder.getFullPathName()))
            flFolderScan (folder, 2, false, stop, scanned);
    scanned = newestFirst (std::move (scanned));

    // The names of the newest backups: the projects they belong to.
    juce::Array<juce::File> backupFolders;
    for (const auto& folder : lists.projectFolders)
        if (const auto backup = folder.getChildFile ("Backup"); !holds (backupFolders, backup))
            backupFolders.add (backup);
    for (int i = 0; i < std::min (widenedCandidates, lists.candidates.size()); ++i)
        if (const auto backup = lists.candidates[i].getParentDirectory().getChildFile ("Backup");
            !holds (backupFolders, backup))
            backupFolders.add (backup);

    std::vector<FlScannedFile> backups;
    for (const auto& folder : backupFolders)
        if (!isRemote (folder.getFullPathName()))
            flFolderScan (folder, 0, true, stop, backups);

    juce::StringArray backupNames;
    for (const auto& backup : newestFirst (std::move (backups)))
    {
        if (backupNames.size() >= mostBackupNames)
            break;
        const auto name = flBackupBaseName (backup.file.getFileName());
        if (!backupNames.contains (name, true))
            backupNames.add (name);
    }

    std::vector<FlCandidate> list;
    juce::StringArray added;

    const auto add = [&] (const juce::File& file, bool backupsAllowed)
    {
        if ((int)list.size() >= limit || file == juce::File())
            return;

        const auto path = file.getFullPathName();
        if (!path.endsWithIgnoreCase (".flp") || isRemote (path) || !file.existsAsFile() ||
            (!backupsAllowed && isInFlBackupFolder (file)) || added.contains (path))
            return;

        added.add (path);
        FlCandidate candidate;
        candidate.file = file;
        candidate.modified = file.getLastModificationTime().toMilliseconds();
        candidate.nameFits = flFileNameFits (file, lists.titleNames);
        candidate.savedSinceOpen =
            lists.openedAt != 0 && candidate.modified >= lists.openedAt && holds (lists.changedSinceOpen, file);
        candidate.isLinkFile = file == lists.linkFile;
        list.push_back (candidate);
    };

    const auto addFitting = [&] (const juce::String& name)
    {
        for (const auto& file : lists.candidates)
            if (nameFitsOne (file, name))
                add (file, false);
        for (const auto& file : scanned)
            if (nameFitsOne (file.file, name))
                add (file.file, false);
    };

    add (lists.linkFile, true);
    for (const auto& name : lists.titleNames)
        addFitting (name);
    for (const auto& name : backupNames)
        addFitting (name);
    for (const auto& file : lists.candidates)
        add (file, false);
    for (const auto& file : scanned)
        add (file.file, false);

    return list;
}

} // namespace quorlin::tolven
