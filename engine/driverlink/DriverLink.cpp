#include "engine/driverlink/DriverLink.h"
#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven
{

namespace
{
    constexpr const char* blockPrefix = "/quorlin.TOLVEN.shm.";
    constexpr const char* eventPrefix = "/quorlin.TOLVEN.in.";

    // Every holder keeps a shared lock on its own open description of the block for as long as
    // it has it open; an exclusive lock that can be taken therefore means nobody else holds it.
    // Open-file-description locks, unlike process locks, tell two links of one process apart
    // and change from exclusive to shared in one step.
    bool lockBlock (int fd, short type, bool wait)
    {
        struct flock request
        {
        };
        request.l_type = type;
        request.l_whence = SEEK_SET;
        request.l_start = 0;
        request.l_len = 0;
        return ::fcntl (fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &request) == 0;
    }

    std::string octal (unsigned mode)
    {
        char text[16];
        std::snprintf (text, sizeof (text), "%04o", mode & 07777u);
        return text;
    }

    // A block or event of another user, or one that others may read or write, is never used.
    std::string foreignReason (int fd)
    {
        struct stat info
        {
        };
        if (::fstat (fd, &info) != 0)
            return std::string ("its owner can't be read (error ") + std::to_string (errno) + ")";
        if (!S_ISREG (info.st_mode))
            return "it is not a shared-memory object";
        if (info.st_uid != ::geteuid())
            return "it belongs to another user (uid " + std::to_string (info.st_uid) + ")";
        if ((info.st_mode & 077) != 0)
            return "it is open to other users (mode " + octal (info.st_mode) + ")";
        return {};
    }

    // An object of another user can't even be opened; the system keeps shared memory under
    // /dev/shm, where its owner can still be read, so the refusal can say whose it is.
    std::string deniedReason (const std::string& name, int code)
    {
        struct stat info
        {
        };
        if ((code != EACCES && code != EPERM) || ::stat (("/dev/shm" + name).c_str(), &info) != 0 ||
            info.st_uid == ::geteuid())
            return {};
        return "it belongs to another user (uid " + std::to_string (info.st_uid) + ")";
    }

    off_t sizeOf (int fd)
    {
        struct stat info
        {
        };
        return ::fstat (fd, &info) == 0 ? info.st_size : -1;
    }

    bool sameObject (int fd, int other)
    {
        struct stat a
        {
        }, b{};
        return ::fstat (fd, &a) == 0 && ::fstat (other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // What a layout mismatch reports, with this side's own layout beside theirs.
    std::string mismatchText (uint32_t theirVersion, uint64_t theirSize, const char* driverVersion,
                              const char* appVersion)
    {
        return "the other side uses another shared-memory layout (theirs: version " + std::to_string (theirVersion) +
               ", size " + std::to_string (theirSize) + "; ours: version " + std::to_string (appLink::version) +
               ", size " + std::to_string (appLink::blockBytes) + "; driver " + driverVersion + ", app " + appVersion +
               ")";
    }

    std::string layoutText (const AppLinkHeader& header, uint32_t fileSize)
    {
        char driverVersion[24];
        char appVersion[24];
        appLink::copyText (header.driverVersion, sizeof (header.driverVersion), driverVersion, sizeof (driverVersion));
        appLink::copyText (header.appVersion, sizeof (header.appVersion), appVersion, sizeof (appVersion));

        // The size the header claims and the size the object has must both be ours.
        const uint32_t claimed = appLink::load (const_cast<uint32_t&> (header.size));
        const uint32_t theirs = claimed == appLink::blockBytes ? fileSize : claimed;
        return mismatchText (appLink::load (const_cast<uint32_t&> (header.version)), theirs, driverVersion, appVersion);
    }
} // namespace

std::string blockHeaderProblem (const AppLinkHeader& header, uint64_t fileSize)
{
    auto& fields = const_cast<AppLinkHeader&> (header);
    const bool ours = appLink::load (fields.magic) == appLink::magic && appLink::load (fields.version) == appLink::version &&
                      appLink::load (fields.size) == appLink::blockBytes && fileSize == appLink::blockBytes;
    if (!ours)
        return layoutText (header, static_cast<uint32_t> (fileSize));

    // Counters no driver can reach mean a damaged or hostile block.
    if (!appLink::countInRange (appLink::load (fields.nextBlock)) ||
        !appLink::countInRange (appLink::load (fields.missedAnswers)))
        return "the shared memory's block counters are out of range (the block is damaged)";

    return {};
}

std::string currentUserSid()
{
    return std::to_string (::geteuid());
}

LinkNames appLinkNames (const std::string& userText)
{
    return {blockPrefix + userText, eventPrefix + userText};
}

LinkNames userLinkNames()
{
    if (const char* user = std::getenv ("TOLVEN_LINK_USER"); user != nullptr && user[0] != 0)
        return appLinkNames (user);
    return appLinkNames (currentUserSid());
}

std::string appLinkBlockName()
{
    return userLinkNames().block;
}

DriverLink::DriverLink (LinkNames names) : linkNames (std::move (names)) {}

DriverLink::~DriverLink()
{
    close();
}

bool DriverLink::open (std::string& error)
{
    if (view != nullptr)
        return true;

    denied = false;
    initialised = false;
    stale = false;

    // A name can vanish or be replaced between opening it and locking it, when the last other
    // holder closes just then; such a race is simply run again.
    for (int round = 0; round < 8; ++round)
    {
        const Attempt attempt = openOnce (error);
        if (attempt == Attempt::opened)
            return true;
        closeHandles();
        if (attempt == Attempt::failed)
            return false;
    }

    error = "can't create the shared memory (it kept changing while it was opened)";
    return false;
}

DriverLink::Attempt DriverLink::openOnce (std::string& error)
{
    bool created = true;
    blockFd = ::shm_open (linkNames.block.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (blockFd < 0 && errno == EEXIST)
    {
        created = false;
        blockFd = ::shm_open (linkNames.block.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (blockFd < 0 && errno == ENOENT)
            return Attempt::retry;
    }
    if (blockFd < 0)
    {
        const int code = errno;
        if (const auto reason = deniedReason (linkNames.block, code); !reason.empty())
            error = "can't open the shared memory: " + reason + ", so it is not used";
        else
            error = failure ("can't create the shared memory", code);
        return Attempt::failed;
    }

    if (created)
        ::fchmod (blockFd, 0600); // the mask may have narrowed it; never wider than the user's own
    else if (const auto reason = foreignReason (blockFd); !reason.empty())
    {
        error = "can't open the shared memory: " + reason + ", so it is not used";
        return Attempt::failed;
    }

    if (lockBlock (blockFd, F_WRLCK, false))
    {
        // Nobody else holds it: a new block, or one left behind by sides that have ended.
        if (!nameStillOurs())
            return Attempt::retry;
        stale = !created;
        if (!initialiseBlock (error))
            return Attempt::failed;
        lockBlock (blockFd, F_RDLCK, false);
        initialised = true;
        return Attempt::opened;
    }

    // Another side holds it; it may still be initialising it, which takes a moment at most.
    bool locked = false;
    for (int wait = 0; wait < 100 && !locked; ++wait)
    {
        locked = lockBlock (blockFd, F_RDLCK, false);
        if (!locked)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    if (!locked)
    {
        error = failure ("can't map the shared memory", EBUSY);
        return Attempt::failed;
    }
    if (!nameStillOurs())
        return Attempt::retry;

    return openExisting (error) ? Attempt::opened : Attempt::failed;
}

bool DriverLink::nameStillOurs() const
{
    const int other = ::shm_open (linkNames.block.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (other < 0)
        return false;
    const bool same = sameObject (blockFd, other);
    ::close (other);
    return same;
}

bool DriverLink::initialiseBlock (std::string& error)
{
    // Emptying the object first zeroes every byte of whatever was there.
    if (::ftruncate (blockFd, 0) != 0 || ::ftruncate (blockFd, appLink::blockBytes) != 0)
    {
        error = failure ("can't create the shared memory", errno);
        return false;
    }

    void* mapped = ::mmap (nullptr, appLink::blockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, blockFd, 0);
    if (mapped == MAP_FAILED)
    {
        error = failure ("can't map the shared memory", errno);
        return false;
    }
    view = static_cast<AppLinkBlock*> (mapped);

    if (!openEvent (true, error))
        return false;

    auto& header = view->header;
    for (auto& slot : view->slots)
    {
        slot.blockIndex = -1;
        slot.answerIndex = -1;
    }
    header.answerDelay = 1;
    header.outputLeft = -1;
    header.outputRight = -1;
    header.dryLeft = -1;
    header.dryRight = -1;
    header.version = appLink::version;
    header.size = appLink::blockBytes;
    appLink::fullFence();
    appLink::store (header.magic, appLink::magic);
    appLink::fullFence();
    return true;
}

bool DriverLink::openExisting (std::string& error)
{
    const off_t fileSize = sizeOf (blockFd);
    if (fileSize < appLink::headerViewBytes)
    {
        error = mismatchText (0, (uint64_t)(fileSize < 0 ? 0 : fileSize), "", "");
        return false;
    }

    void* headerView = ::mmap (nullptr, appLink::headerViewBytes, PROT_READ, MAP_SHARED, blockFd, 0);
    if (headerView == MAP_FAILED)
    {
        error = failure ("can't map the shared memory", errno);
        return false;
    }
    auto& header = *static_cast<AppLinkHeader*> (headerView);

    for (int wait = 0; wait < 100 && appLink::load (header.magic) == 0; ++wait)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    error = blockHeaderProblem (header, static_cast<uint64_t> (fileSize));
    ::munmap (headerView, appLink::headerViewBytes);
    if (!error.empty())
        return false;

    void* mapped = ::mmap (nullptr, appLink::blockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, blockFd, 0);
    if (mapped == MAP_FAILED)
    {
        error = failure ("can't map the shared memory", errno);
        return false;
    }
    view = static_cast<AppLinkBlock*> (mapped);

    if (!openEvent (false, error))
        return false;
    appLink::fullFence();
    return true;
}

bool DriverLink::openEvent (bool create, std::string& error)
{
    // The event is made, and removed, only by a side that holds the block alone, so an opener
    // that shares the block finds it whole.
    const char* what = "can't create the block event";
    eventFd = create ? ::shm_open (linkNames.event.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
    const bool made = eventFd >= 0;
    if (!made && (!create || errno == EEXIST))
        eventFd = ::shm_open (linkNames.event.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (eventFd < 0)
    {
        const int code = errno;
        if (const auto reason = deniedReason (linkNames.event, code); !reason.empty())
            error = std::string (what) + ": " + reason + ", so it is not used";
        else
            error = failure (what, code);
        return false;
    }

    if (made)
        ::fchmod (eventFd, 0600);
    else if (const auto reason = foreignReason (eventFd); !reason.empty())
    {
        error = std::string (what) + ": " + reason + ", so it is not used";
        return false;
    }

    if (create && (::ftruncate (eventFd, 0) != 0 || ::ftruncate (eventFd, eventBytes) != 0))
    {
        error = failure (what, errno);
        return false;
    }
    if (sizeOf (eventFd) != eventBytes)
    {
        error = std::string (what) + ": it has another size (" + std::to_string (sizeOf (eventFd)) + " bytes)";
        return false;
    }

    void* mapped = ::mmap (nullptr, eventBytes, PROT_READ | PROT_WRITE, MAP_SHARED, eventFd, 0);
    if (mapped == MAP_FAILED)
    {
        error = failure (what, errno);
        return false;
    }
    eventWord = static_cast<uint32_t*> (mapped);
    blockEvent = BlockEvent (eventWord);
    return true;
}

std::string DriverLink::failure (const std::string& what, int code)
{
    if (code == EACCES || code == EPERM)
    {
        denied = true;
        return what + ": access denied (the other side runs as administrator)";
    }
    return what + " (error " + std::to_string (code) + ")";
}

void DriverLink::close()
{
    // The last holder removes the names, as the system frees a mapping when its last handle
    // closes; the next side to start then makes a fresh block.
    if (view != nullptr && blockFd >= 0 && lockBlock (blockFd, F_WRLCK, false) && nameStillOurs())
    {
        ::shm_unlink (linkNames.event.c_str());
        ::shm_unlink (linkNames.block.c_str());
    }
    closeHandles();
}

void DriverLink::closeHandles() noexcept
{
    blockEvent = BlockEvent();
    if (eventWord != nullptr)
        ::munmap (eventWord, eventBytes);
    if (view != nullptr)
        ::munmap (view, appLink::blockBytes);
    if (eventFd >= 0)
        ::close (eventFd);
    if (blockFd >= 0)
        ::close (blockFd);
    eventWord = nullptr;
    view = nullptr;
    eventFd = -1;
    blockFd = -1;
}

} // namespace quorlin::tolven
