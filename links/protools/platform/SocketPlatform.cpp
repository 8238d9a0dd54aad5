/*
 * Gives the last socket error as one set of Winsock numbers and makes a socket non-blocking, with
 * a Windows and a POSIX branch for each.
 */
#include "links/protools/platform/SocketPlatform.h"

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <cerrno>
#include <fcntl.h>
#endif

namespace quorlin::tolven::h2
{

int lastSocketError()
{
#if defined(_WIN32)
    return WSAGetLastError();
#else
    const int code = errno;

    switch (code)
    {
    case EINTR:
        return socketError::interrupted;
    case EAGAIN:
        return socketError::wouldBlock;
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two numbers differ, because a repeated case label is an error.
    case EWOULDBLOCK:
        return socketError::wouldBlock;
#endif
    case EINPROGRESS:
        return socketError::inProgress;
    case ENETRESET:
        return socketError::networkReset;
    case ECONNABORTED:
        return socketError::connectionAborted;
    case ECONNRESET:
        return socketError::connectionReset;
    case EPIPE:
        return socketError::connectionReset;
    case ENOBUFS:
        return socketError::noBuffers;
    case ENOTCONN:
        return socketError::notConnected;
    case ESHUTDOWN:
        return socketError::shutDown;
    default:
        // errno 13 comes back as 20013, above every code in socketError.
        return 20000 + code; // no Winsock twin: still an error, and still told apart
    }
#endif
}

bool makeNonBlocking (int socketHandle)
{
    if (socketHandle < 0)
        return false;

#if defined(_WIN32)
    u_long nonBlocking = 1;
    return ioctlsocket ((SOCKET)socketHandle, FIONBIO, &nonBlocking) == 0;
#else
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    const int flags = fcntl (socketHandle, F_GETFL, 0);
    return flags >= 0 && fcntl (socketHandle, F_SETFL, flags | O_NONBLOCK) == 0;
#endif
}

} // namespace quorlin::tolven::h2
