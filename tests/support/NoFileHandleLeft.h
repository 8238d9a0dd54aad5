#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quorlin::tolven::test
{

/** While it lives, the process can open no new file handle, as on a machine that ran out. The
    sanitizers' runtime checks a virtual call's target through a pipe it opens, which such a
    process can't: cases that use this run in the build without them. */
struct NoFileHandleLeft
{
    rlimit before{};

    NoFileHandleLeft()
    {
        getrlimit (RLIMIT_NOFILE, &before);
        // The lowest free handle is the next one any open would take: the limit stops there.
        const int lowestFree = ::fcntl (0, F_DUPFD, 0);
        ::close (lowestFree);
        rlimit none = before;
        none.rlim_cur = (rlim_t)lowestFree;
        setrlimit (RLIMIT_NOFILE, &none);
    }

    ~NoFileHandleLeft() { setrlimit (RLIMIT_NOFILE, &before); }

    NoFileHandleLeft (const NoFileHandleLeft&) = delete;
    NoFileHandleLeft& operator= (const NoFileHandleLeft&) = delete;
};

} // namespace quorlin::tolven::test
