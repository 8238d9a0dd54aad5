#include "driver/platform/Registry.h"

#include "driver/platform/FileReplace.h"
#include "driver/platform/RegistryKeyFile.h"
#include "driver/platform/RegistryPaths.h"
#include "driver/platform/TextHash.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::platform::registry
{
namespace
{
    std::atomic<bool> machineWritesAllowed{false};

    // Far above anything the program stores; a bigger file is not one of ours.
    constexpr off_t keyFileLimit = 4 * 1024 * 1024;
    constexpr size_t valueNameLimit = 16383;

    Status statusOfErrno (int error)
    {
        switch (error)
        {
        case ENOENT:
        case ENOTDIR:
            return Status::notFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return Status::accessDenied;
        case ELOOP:
            return Status::untrustedRoot;
        default:
            return Status::ioError;
        }
    }

    /** Holds the hive's advisory lock for one read-modify-write of a key. */
    class HiveLock
    {
    public:
        explicit HiveLock (const std::string& hiveFolder)
        {
            fd = ::open ((hiveFolder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (fd < 0)
            {
                status = statusOfErrno (errno);
                return;
            }

            while (::flock (fd, LOCK_EX) != 0)
            {
                if (errno != EINTR)
                {
                    status = Status::ioError;
                    return;
                }
            }

            status = Status::ok;
        }

        ~HiveLock()
        {
            if (fd >= 0)
                ::close (fd); // closing drops the lock
        }

        Status status = Status::ioError;

    private:
        int fd = -1;
    };

    Status readKeyFile (Hive hive, const std::string& path, std::vector<Value>& values)
    {
        values.clear();
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);

        if (fd < 0)
            return statusOfErrno (errno);

        struct stat info
        {
        };
        Status status = Status::ok;
        std::string text;

        if (::fstat (fd, &info) != 0)
            status = Status::ioError;
        else if (!S_ISREG (info.st_mode))
            status = Status::badFile;
        else if (!RegistryPaths::trusted (info, hive))
            status = Status::untrustedRoot;
        else if (info.st_size > keyFileLimit)
            status = Status::badFile;

        if (status == Status::ok)
        {
            text.resize (size_t (info.st_size));
            size_t done = 0;

            while (done < text.size())
            {
                const auto got = ::read (fd, text.data() + done, text.size() - done);

                if (got < 0 && errno == EINTR)
                    continue;

                if (got <= 0)
                    break;

                done += size_t (got);
            }

            text.resize (done);
        }

        ::close (fd);

        if (status != Status::ok)
            return status;

        std::string error;
        return RegistryKeyFile::read (text, values, error) ? Status::ok : Status::badFile;
    }

    Status writeKeyFile (Hive hive, const std::string& path, const std::vector<Value>& values)
    {
        const auto slash = path.find_last_of ('/');
        const auto folder = path.substr (0, slash);
        auto temporary = folder + "/." + path.substr (slash + 1) + ".XXXXXX";

        const int fd = ::mkostemp (temporary.data(), O_CLOEXEC);

        if (fd < 0)
            return statusOfErrno (errno);

        const auto text = RegistryKeyFile::write (values);
        bool written = ::fchmod (fd, RegistryPaths::fileMode (hive)) == 0;
        size_t done = 0;

        while (written && done < text.size())
        {
            const auto put = ::write (fd, text.data() + done, text.size() - done);

            if (put < 0 && errno == EINTR)
                continue;

            written = put > 0;
            done += written ? size_t (put) : 0;
        }

        // The new file must be whole on the disk before it takes the old one's name.
        written = written && ::fsync (fd) == 0;
        written = (::close (fd) == 0) && written;

        if (!written || !replaceFileByRename (temporary.c_str(), path.c_str()))
        {
            const int error = errno;
            ::unlink (temporary.c_str());
            return statusOfErrno (error);
        }

        if (const int folderFd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0)
        {
            ::fsync (folderFd);
            ::close (folderFd);
        }

        return Status::ok;
    }

    bool validText (const std::string& text)
    {
        return text.find ('\0') == std::string::npos && isValidUtf8 (text);
    }

    Status checkValue (const Value& value)
    {
        if (value.name.size() > valueNameLimit || !validText (value.name))
            return Status::badName;

        switch (value.type)
        {
        case ValueType::string:
        case ValueType::expandString:
            return validText (value.text) ? Status::ok : Status::badData;
        case ValueType::dword:
            return value.number <= 0xffffffffu ? Status::ok : Status::badData;
        case ValueType::multiString:
            for (auto& text : value.texts)
                if (!validText (text))
                    return Status::badData;
            return Status::ok;
        case ValueType::qword:
        case ValueType::binary:
            return Status::ok;
        }

        return Status::badData;
    }

    bool removeTree (const std::string& path)
    {
        struct stat info
        {
        };

        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT;

        if (!S_ISDIR (info.st_mode))
            return ::unlink (path.c_str()) == 0;

        if (DIR* folder = ::opendir (path.c_str()))
        {
            bool removed = true;

            while (const dirent* entry = ::readdir (folder))
            {
                const std::string name = entry->d_name;

                if (name != "." && name != "..")
                    removed = removeTree (path + "/" + name) && removed;
            }

            ::closedir (folder);

            if (!removed)
                return false;
        }

        return ::rmdir (path.c_str()) == 0;
    }

    /** The hive's folder, the key's place in it, and the hive lock for changes. */
    struct Change
    {
        Status status = Status::ok;
        std::string folder;
        RegistryPaths::KeyPlace place;
        std::unique_ptr<HiveLock> lock;
    };

    Change beginChange (Hive hive, const std::string& keyPath, bool create)
    {
        Change change;
        std::vector<std::string> parts;

        if (hive == Hive::localMachine && !machineWritesAllowed.load (std::memory_order_relaxed))
            return change.status = Status::accessDenied, std::move (change);

        if ((change.status = RegistryPaths::split (keyPath, parts)) != Status::ok)
            return change;

        if (parts.empty())
            return change.status = Status::badName, std::move (change);

        if ((change.status = RegistryPaths::openHive (hive, create, change.folder)) != Status::ok)
            return change;

        change.lock = std::make_unique<HiveLock> (change.folder);

        if ((change.status = change.lock->status) != Status::ok)
            return change;

        change.status = RegistryPaths::locate (hive, change.folder, parts, create, change.place);
        return change;
    }

    /** The key's values for a read: notFound when the key is missing; a key that exists only
        as a folder has none. */
    Status valuesOfKey (Hive hive, const std::string& keyPath, std::vector<Value>& values)
    {
        values.clear();
        std::vector<std::string> parts;
        std::string folder;
        RegistryPaths::KeyPlace place;

        if (auto status = RegistryPaths::split (keyPath, parts); status != Status::ok)
            return status;

        if (parts.empty())
            return Status::ok;

        if (auto status = RegistryPaths::openHive (hive, false, folder); status != Status::ok)
            return status;

        if (auto status = RegistryPaths::locate (hive, folder, parts, false, place); status != Status::ok)
            return status;

        if (!place.fileExists)
            return place.folderExists ? Status::ok : Status::notFound;

        return readKeyFile (hive, place.file, values);
    }
} // namespace

std::string statusText (Status status)
{
    switch (status)
    {
    case Status::ok:
        return "done";
    case Status::notFound:
        return "the registry key or value isn't there";
    case Status::wrongType:
        return "the registry value has another type";
    case Status::accessDenied:
        return "the registry key may not be changed";
    case Status::untrustedRoot:
        return "the registry folder can be changed by other users, so it isn't used";
    case Status::badName:
        return "the registry key path or value name isn't allowed";
    case Status::badData:
        return "the registry value's data isn't allowed for its type";
    case Status::badFile:
        return "the registry key's file isn't readable as a key";
    case Status::ioError:
        return "the registry key's file couldn't be read or written";
    }

    return "the registry answered something unknown";
}

std::string hiveFolder (Hive hive)
{
    return RegistryPaths::hiveFolder (hive);
}

void allowMachineWrites (bool allowed) noexcept
{
    machineWritesAllowed.store (allowed, std::memory_order_relaxed);
}

bool keyExists (Hive hive, const std::string& keyPath)
{
    std::vector<Value> values;
    return valuesOfKey (hive, keyPath, values) == Status::ok;
}

Status readValue (Hive hive, const std::string& keyPath, const std::string& name, Value& value)
{
    std::vector<Value> values;

    if (auto status = valuesOfKey (hive, keyPath, values); status != Status::ok)
        return status;

    for (auto& stored : values)
    {
        if (sameNameIgnoringCase (stored.name, name))
        {
            value = stored;
            return Status::ok;
        }
    }

    return Status::notFound;
}

Status readString (Hive hive, const std::string& keyPath, const std::string& name, std::string& text)
{
    Value value;

    if (auto status = readValue (hive, keyPath, name, value); status != Status::ok)
        return status;

    if (value.type != ValueType::string)
        return Status::wrongType;

    text = value.text;
    return Status::ok;
}

Status readDword (Hive hive, const std::string& keyPath, const std::string& name, std::uint32_t& number)
{
    Value value;

    if (auto status = readValue (hive, keyPath, name, value); status != Status::ok)
        return status;

    if (value.type != ValueType::dword)
        return Status::wrongType;

    number = std::uint32_t (value.number);
    return Status::ok;
}

Status readValues (Hive hive, const std::string& keyPath, std::vector<Value>& values)
{
    return valuesOfKey (hive, keyPath, values);
}

Status readSubkeys (Hive hive, const std::string& keyPath, std::vector<std::string>& names)
{
    names.clear();
    std::vector<std::string> parts;
    std::string folder;

    if (auto status = RegistryPaths::split (keyPath, parts); status != Status::ok)
        return status;

    if (auto status = RegistryPaths::openHive (hive, false, folder); status != Status::ok)
        return status;

    auto keyFolder = folder;

    if (!parts.empty())
    {
        RegistryPaths::KeyPlace place;

        if (auto status = RegistryPaths::locate (hive, folder, parts, false, place); status != Status::ok)
            return status;

        if (!place.fileExists && !place.folderExists)
            return Status::notFound;

        if (!place.folderExists)
            return Status::ok;

        keyFolder = place.folder;
    }

    names = RegistryPaths::subkeyNames (keyFolder);
    return Status::ok;
}

Status createKey (Hive hive, const std::string& keyPath)
{
    auto change = beginChange (hive, keyPath, true);

    if (change.status != Status::ok || change.place.fileExists)
        return change.status;

    return writeKeyFile (hive, change.place.file, {});
}

Status writeValues (Hive hive, const std::string& keyPath, const std::vector<Value>& values)
{
    for (auto& value : values)
        if (auto status = checkValue (value); status != Status::ok)
            return status;

    auto change = beginChange (hive, keyPath, true);

    if (change.status != Status::ok)
        return change.status;

    std::vector<Value> stored;

    if (change.place.fileExists)
        if (auto status = readKeyFile (hive, change.place.file, stored); status != Status::ok)
            return status;

    // Found by folded name, so writing a key's many values at once stays linear.
    std::unordered_map<std::string, size_t, tolven::TextHash> placeOfName;

    for (size_t i = 0; i < stored.size(); ++i)
        placeOfName.emplace (foldedName (stored[i].name), i);

    for (auto& value : values)
    {
        const auto [place, added] = placeOfName.emplace (foldedName (value.name), stored.size());

        if (added)
        {
            stored.push_back (value);
        }
        else
        {
            // The name keeps the spelling it was first stored with, as Windows keeps it.
            auto& same = stored[place->second];
            auto name = same.name;
            same = value;
            same.name = std::move (name);
        }
    }

    return writeKeyFile (hive, change.place.file, stored);
}

Status writeValue (Hive hive, const std::string& keyPath, const Value& value)
{
    return writeValues (hive, keyPath, {value});
}

Status deleteValue (Hive hive, const std::string& keyPath, const std::string& name)
{
    auto change = beginChange (hive, keyPath, false);

    if (change.status != Status::ok)
        return change.status;

    if (!change.place.fileExists)
        return Status::notFound;

    std::vector<Value> stored;

    if (auto status = readKeyFile (hive, change.place.file, stored); status != Status::ok)
        return status;

    const auto before = stored.size();
    stored.erase (std::remove_if (stored.begin(), stored.end(),
                                  [&] (const Value& v) { return sameNameIgnoringCase (v.name, name); }),
                  stored.end());

    if (stored.size() == before)
        return Status::notFound;

    return writeKeyFile (hive, change.place.file, stored);
}

Status deleteKey (Hive hive, const std::string& keyPath)
{
    auto change = beginChange (hive, keyPath, false);

    if (change.status != Status::ok)
        return change.status;

    if (!change.place.fileExists && !change.place.folderExists)
        return Status::notFound;

    // The file goes first: without it and its folder the key no longer exists, and a
    // half-removed folder below leaves only subkeys that were going anyway.
    if (change.place.fileExists && ::unlink (change.place.file.c_str()) != 0)
        return statusOfErrno (errno);

    if (change.place.folderExists && !removeTree (change.place.folder))
        return Status::ioError;

    return Status::ok;
}

} // namespace quorlin::platform::registry
