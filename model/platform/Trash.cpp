#include "model/platform/Trash.h"

#include "app/base/Utf8Text.h"
#include "driver/platform/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    // The trash info file keeps the path as a URL path: bytes outside the unreserved set
    // are written as %XX.
    juce::String escapedPath (const juce::String& path)
    {
        juce::String escaped;
        constexpr char hex[] = "0123456789ABCDEF";

        for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto b = (unsigned char)*p;
            const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                               b == '_' || b == '.' || b == '~' || b == '/';

            if (plain)
                escaped << (char)b;
            else
                escaped << "%" << hex[b >> 4] << hex[b & 15];
        }

        return escaped;
    }

    bool makePrivateFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        if (!makePrivateFolder (folder.getParentDirectory()))
            return false;

        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    // Takes the info file's name with O_EXCL, so two removals of files of one name never
    // share an entry.
    int reserveInfoFile (const juce::File& infoFolder, const juce::File& filesFolder, const juce::File& file,
                         juce::String& trashName)
    {
        const auto stem = file.getFileNameWithoutExtension();
        const auto extension = file.getFileExtension();

        for (int n = 1; n < 10000; ++n)
        {
            trashName = n == 1 ? file.getFileName() : stem + "." + juce::String (n) + extension;

            if (filesFolder.getChildFile (trashName).exists())
                continue;

            const auto info = infoFolder.getChildFile (trashName + ".trashinfo");
            const int fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

            if (fd >= 0)
                return fd;

            if (errno != EEXIST)
                return -1;
        }

        return -1;
    }

    // A variable's value is bytes from outside: one that isn't UTF-8 would name another folder
    // once decoded, so it counts as unset.
    std::optional<juce::File> absoluteFolderOf (const char* variable)
    {
        const char* value = std::getenv (variable);

        if (value == nullptr || value[0] != '/')
            return std::nullopt;

        const auto text = quorlin::tolven::utf8Text (reinterpret_cast<const std::uint8_t*> (value), std::strlen (value));
        return text ? std::optional<juce::File> (juce::File (*text)) : std::nullopt;
    }
} // namespace

juce::File homeTrashFolder()
{
    if (const auto dataHome = absoluteFolderOf ("XDG_DATA_HOME"))
        return dataHome->getChildFile ("Trash");

    if (const auto home = absoluteFolderOf ("HOME"))
        return home->getChildFile (".local/share/Trash");

    return {};
}

bool moveFileToTrash (const juce::File& file)
{
    const auto trash = homeTrashFolder();

    if (trash == juce::File() || !file.existsAsFile())
        return false;

    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (!makePrivateFolder (filesFolder) || !makePrivateFolder (infoFolder))
        return false;

    juce::String trashName;
    const int fd = reserveInfoFile (infoFolder, filesFolder, file, trashName);

    if (fd < 0)
        return false;

    const auto infoFile = infoFolder.getChildFile (trashName + ".trashinfo");
    const auto info = "[Trash Info]\nPath=" + escapedPath (file.getFullPathName()) +
                      "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    const auto* bytes = info.toRawUTF8();
    const auto size = (ssize_t)info.getNumBytesAsUTF8();
    const bool written = ::write (fd, bytes, (size_t)size) == size;
    ::close (fd);

    // The rename never copies: a file on another file system stays, and the caller decides.
    const auto target = filesFolder.getChildFile (trashName);

    if (!written || !replaceFileByRename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()))
    {
        infoFile.deleteFile();
        return false;
    }

    return true;
}

} // namespace quorlin::platform
