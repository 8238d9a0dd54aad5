#include "engine/driverlink/AppLinkHeaderView.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven
{

AppLinkHeaderView::AppLinkHeaderView (const std::string& blockName)
{
    fd = ::shm_open (blockName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return;

    struct stat info
    {
    };
    const bool usable = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == ::geteuid() &&
                        (info.st_mode & 077) == 0 && info.st_size >= appLink::headerViewBytes;

    // A shared lock keeps a side that finds the block unheld from emptying it under the read;
    // when a side holds it alone it is being made, and there is nothing to read yet.
    struct flock request
    {
    };
    request.l_type = F_RDLCK;
    request.l_whence = SEEK_SET;
    if (!usable || ::fcntl (fd, F_OFD_SETLK, &request) != 0)
        return;

    void* mapped = ::mmap (nullptr, appLink::headerViewBytes, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return;

    auto* header = static_cast<AppLinkHeader*> (mapped);
    if (appLink::load (header->magic) == appLink::magic && appLink::load (header->version) == appLink::version)
        view = header;
    else
        ::munmap (mapped, appLink::headerViewBytes);
}

AppLinkHeaderView::~AppLinkHeaderView()
{
    if (view != nullptr)
        ::munmap (view, appLink::headerViewBytes);
    if (fd >= 0)
        ::close (fd);
}

bool appLinkBlockExists (const std::string& blockName)
{
    const int fd = ::shm_open (blockName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}

} // namespace quorlin::tolven
