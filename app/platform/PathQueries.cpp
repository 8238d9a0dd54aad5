#include "app/platform/PathQueries.h"

#include <sys/vfs.h>

namespace quorlin::platform
{

bool isNetworkFileSystem (long fileSystemType) noexcept
{
    switch (static_cast<unsigned long> (fileSystemType) & 0xffffffffu)
    {
    case 0x6969:     // NFS
    case 0x517b:     // SMB
    case 0xff534d42: // CIFS
    case 0xfe534d42: // SMB2
    case 0x5346414f: // AFS
    case 0x6b414653: // kAFS
    case 0x73757245: // Coda
    case 0x564c:     // NCP
    case 0x01021997: // 9P
    case 0x00c36400: // Ceph
    case 0x47504653: // GPFS
    case 0x0bd00bd0: // Lustre
        return true;
    default:
        return false;
    }
}

bool isNetworkPath (const juce::String& path)
{
    if (path.startsWith ("\\\\") || path.startsWith ("//"))
        return true;

    if (!juce::File::isAbsolutePath (path) || !path.startsWithChar ('/'))
        return false;

    // A file that isn't there yet lies where its nearest existing folder lies.
    auto place = juce::File (path);

    while (!place.exists() && place.getParentDirectory() != place)
        place = place.getParentDirectory();

    struct statfs info
    {
    };

    return ::statfs (place.getFullPathName().toRawUTF8(), &info) == 0 && isNetworkFileSystem (info.f_type);
}

bool isCloudPlaceholder (const juce::String&)
{
    return false;
}

} // namespace quorlin::platform
