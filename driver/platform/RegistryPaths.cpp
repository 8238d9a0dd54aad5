/*
 * Maps registry hives and key paths to folders and JSON files on disk. A caller runs split on the
 * path, openHive to get the checked hive folder, then locate, which walks the parts down through
 * findEntry and checkEntry and fills a KeyPlace. A key "A\B" has its values in "A/B.json" and its
 * subkeys in the folder "A/B", and either may exist without the other. No state is kept between
 * calls, so each answer holds for the moment the disk was looked at.
 */
#include "driver/platform/RegistryPaths.h"

#include "driver/platform/RegistryKeyFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

namespace quorlin::platform::registry
{
namespace
{
    constexpr size_t keyNameLimit = 255;
    constexpr const char* keyFileEnding = ".json";

    // Changes just the letters A to Z. Bytes of multi-byte UTF-8 characters lie outside that range
    // and pass unchanged, so folding can't damage a name or alter its length.
    char lowerAscii (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? char (c - 'A' + 'a') : c;
    }

    std::string lowerAscii (std::string text)
    {
        for (auto& c : text)
            c = lowerAscii (c);

        return text;
    }

    bool endsWithKeyFileEnding (const std::string& name)
    {
        const std::string ending = keyFileEnding;
        return name.size() >= ending.size() && lowerAscii (name.substr (name.size() - ending.size())) == ending;
    }

    std::string homeFolder()
    {
        // A relative HOME is passed over, since the registry would then move with the working
        // directory; the user database is asked instead.
        if (const char* home = std::getenv ("HOME"); home != nullptr && home[0] == '/')
            return home;

        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        char buffer[4096];

        if (::getpwuid_r (::getuid(), &entry, buffer, sizeof (buffer), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr)
            return found->pw_dir;

        // Empty means no home is known; hiveFolder passes that on and openHive turns it into
        // notFound.
        return {};
    }

    /** Makes the folder and those above it that are missing, with the given mode. */
    bool makeFolders (const std::string& path, mode_t mode)
    {
        if (path.empty())
            return false;

        struct stat info
        {
        };

        // This ends the recursion: the nearest ancestor that exists must be a folder, and whatever
        // is missing below it is made from the top down.
        if (::stat (path.c_str(), &info) == 0)
            return S_ISDIR (info.st_mode);

        const auto slash = path.find_last_of ('/');

        if (slash != std::string::npos && slash > 0 && !makeFolders (path.substr (0, slash), mode))
            return false;

        // EEXIST is accepted because another process may have made the folder since the stat
        // above.
        if (::mkdir (path.c_str(), mode) != 0 && errno != EEXIST)
            return false;

        // The umask may take bits away, never add them; set exactly what is meant.
        return ::chmod (path.c_str(), mode) == 0 || errno == EPERM;
    }

    // Looks at one entry before it is used. A missing entry is ok with exists left false, so
    // callers must read both results. A link is refused even if its target would pass, because
    // lstat looks at the link itself.
    Status checkEntry (const std::string& path, Hive hive, bool wantFolder, bool& exists)
    {
        struct stat info
        {
        };
        exists = false;

        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT ? Status::ok : Status::ioError;

        if (S_ISLNK (info.st_mode) || !RegistryPaths::trusted (info, hive))
            return Status::untrustedRoot;

        // A file where a folder is needed is an error, as the path can't go on through it. A
        // folder where a file is wanted just counts as no file.
        if (wantFolder != S_ISDIR (info.st_mode))
            return wantFolder ? Status::badFile : Status::ok;

        exists = true;
        return Status::ok;
    }
} // namespace

std::string RegistryPaths::hiveFolder (Hive hive)
{
    const char* hiveName = hive == Hive::currentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";

    // An absolute path in this variable replaces the root of both hives, the machine's included.
    if (const char* root = std::getenv (rootVariable); root != nullptr && root[0] == '/')
        return std::string (root) + "/" + hiveName;

    if (hive == Hive::localMachine)
        return std::string ("/etc/quorlin-registry/") + hiveName;

    const auto home = homeFolder();
    return home.empty() ? std::string() : home + "/.config/quorlin-registry/" + hiveName;
}

// Walks the path from one backslash to the next. For "A\B" the first part ends at 1, start becomes
// 2, and the second search finds no backslash, so "B" is the last part. A doubled, leading or
// trailing backslash gives an empty part and so badName. After an error, parts still holds the
// ones accepted before it.
Status RegistryPaths::split (const std::string& keyPath, std::vector<std::string>& parts)
{
    parts.clear();

    if (keyPath.empty())
        return Status::ok;

    size_t start = 0;

    for (;;)
    {
        const auto end = keyPath.find ('\\', start);
        auto part = keyPath.substr (start, end == std::string::npos ? std::string::npos : end - start);

        // A name ending in ".json" would collide on disk: the folder of a key "A.json" would have
        // the same name as the file of the key "A". A leading dot also rules out "." and "..",
        // which would leave the hive.
        if (part.empty() || part.size() > keyNameLimit || part[0] == '.' || part.find ('/') != std::string::npos ||
            part.find ('\0') != std::string::npos || endsWithKeyFileEnding (part) || !isValidUtf8 (part))
            return Status::badName;

        parts.push_back (std::move (part));

        if (end == std::string::npos)
            return Status::ok;

        start = end + 1;
    }
}

Status RegistryPaths::openHive (Hive hive, bool create, std::string& folder)
{
    folder = hiveFolder (hive);

    if (folder.empty())
        return Status::notFound;

    struct stat info
    {
    };

    if (::stat (folder.c_str(), &info) != 0)
    {
        if (errno != ENOENT)
            return Status::ioError;

        if (!create)
            return Status::notFound;

        if (hive != Hive::currentUser && std::getenv (rootVariable) == nullptr)
            return Status::accessDenied;

        // The stat is repeated because the check below needs the owner and mode of the folder just
        // made.
        if (!makeFolders (folder, folderMode (hive)) || ::stat (folder.c_str(), &info) != 0)
            return Status::accessDenied;
    }

    if (!S_ISDIR (info.st_mode) || !trusted (info, hive))
        return Status::untrustedRoot;

    return Status::ok;
}

bool RegistryPaths::trusted (const struct stat& info, Hive hive) noexcept
{
    // Root may own entries of the machine's hive, so that an ordinary user can read what root
    // installed. In the user's hive an entry owned by root is refused.
    const bool ownOwner = info.st_uid == ::getuid() || (hive == Hive::localMachine && info.st_uid == 0);
    return ownOwner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string RegistryPaths::findEntry (const std::string& folder, const std::string& name)
{
    struct stat info
    {
    };

    // The exact spelling wins and spares the directory scan. lstat also finds a link whose target
    // is gone, which leaves the refusal to checkEntry.
    if (::lstat ((folder + "/" + name).c_str(), &info) == 0)
        return name;

    std::string found;

    if (DIR* listing = ::opendir (folder.c_str()))
    {
        const auto wanted = lowerAscii (name);

        while (const dirent* entry = ::readdir (listing))
        {
            if (lowerAscii (entry->d_name) == wanted)
            {
                found = entry->d_name;
                break;
            }
        }

        ::closedir (listing);
    }

    return found;
}

// Expects parts to hold at least one name. The result is ok even if neither the key's file nor its
// folder exists, so callers look at the two flags. With create set, the folders above the key are
// made, but not the key itself.
Status RegistryPaths::locate (Hive hive, const std::string& hiveFolder, const std::vector<std::string>& parts,
                              bool create, KeyPlace& place)
{
    place = {};
    auto folder = hiveFolder;

    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        auto name = findEntry (folder, parts[i]);
        bool exists = false;

        if (!name.empty())
            if (auto status = checkEntry (folder + "/" + name, hive, true, exists); status != Status::ok)
                return status;

        if (!exists)
        {
            if (!create)
                return Status::notFound;

            name = parts[i];

            // EEXIST isn't a failure, since someone else may have made the folder first; the check
            // that follows judges it whoever made it.
            if (::mkdir ((folder + "/" + name).c_str(), folderMode (hive)) != 0 && errno != EEXIST)
                return errno == EACCES ? Status::accessDenied : Status::ioError;

            if (auto status = checkEntry (folder + "/" + name, hive, true, exists); status != Status::ok || !exists)
                return status != Status::ok ? status : Status::ioError;
        }

        folder += "/" + name;
    }

    const auto& keyName = parts.back();
    const auto folderName = findEntry (folder, keyName);
    const auto fileName = findEntry (folder, keyName + keyFileEnding);

    if (!folderName.empty())
        if (auto status = checkEntry (folder + "/" + folderName, hive, true, place.folderExists); status != Status::ok)
            return status;

    if (!fileName.empty())
    {
        if (auto status = checkEntry (folder + "/" + fileName, hive, false, place.fileExists); status != Status::ok)
            return status;

        // A folder under the file's name is not a key file.
        struct stat info
        {
        };
        place.fileExists = ::lstat ((folder + "/" + fileName).c_str(), &info) == 0 && S_ISREG (info.st_mode);
    }

    // An existing spelling wins, so a key is never split into two by case.
    std::string stem = keyName;

    // Asked for "driver" where "Driver.json" exists, the stem becomes "Driver" (11 characters less
    // 5), so a folder made later gets the file's spelling. If both exist, each keeps its own.
    if (place.fileExists)
        stem = fileName.substr (0, fileName.size() - std::string (keyFileEnding).size());
    else if (place.folderExists)
        stem = folderName;

    place.file = folder + "/" + (place.fileExists ? fileName : stem + keyFileEnding);
    place.folder = folder + "/" + (place.folderExists ? folderName : stem);
    return Status::ok;
}

// A key with both a file and a folder appears twice in the listing, as "Driver.json" and "Driver",
// and must be given once. A folder that can't be opened gives an empty list, which is also the
// answer for a key without subkeys.
std::vector<std::string> RegistryPaths::subkeyNames (const std::string& keyFolder)
{
    std::vector<std::string> names;

    if (DIR* listing = ::opendir (keyFolder.c_str()))
    {
        while (const dirent* entry = ::readdir (listing))
        {
            std::string name = entry->d_name;

            if (name.empty() || name[0] == '.')
                continue;

            struct stat info
            {
            };

            // lstat reports a link as a link, neither file nor folder, so links are left out of
            // the list.
            if (::lstat ((keyFolder + "/" + name).c_str(), &info) != 0)
                continue;

            if (S_ISREG (info.st_mode) && endsWithKeyFileEnding (name))
                name.resize (name.size() - std::string (keyFileEnding).size());
            else if (!S_ISDIR (info.st_mode))
                continue;

            // Folded before the push, because name is moved from there. Of two spellings that
            // differ just in case, the one listed first stays.
            const auto lower = lowerAscii (name);

            if (std::none_of (names.begin(), names.end(),
                              [&] (const std::string& n) { return lowerAscii (n) == lower; }))
                names.push_back (std::move (name));
        }

        ::closedir (listing);
    }

    std::sort (names.begin(), names.end(),
               [] (const std::string& a, const std::string& b) { return lowerAscii (a) < lowerAscii (b); });
    return names;
}

} // namespace quorlin::platform::registry
