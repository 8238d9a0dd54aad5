#pragma once

namespace quorlin::tolven::h2
{

/** The last socket error of the calling thread as a Winsock code (10035 would block, 10054
    reset by the peer, ...), so that the HTTP/2 client tells a full send buffer from a broken
    socket the same way everywhere. On Windows it is WSAGetLastError; elsewhere errno, mapped.
    Any thread. */
int lastSocketError();

/** Puts the socket into non-blocking mode, so that a write to a peer that stops reading
    returns at once and waits under our own deadline. False when the system refuses. */
bool makeNonBlocking (int socketHandle);

namespace socketError
{
    constexpr int interrupted = 10004;
    constexpr int wouldBlock = 10035;
    constexpr int inProgress = 10036;
    constexpr int networkReset = 10052;
    constexpr int connectionAborted = 10053;
    constexpr int connectionReset = 10054;
    constexpr int noBuffers = 10055;
    constexpr int notConnected = 10057;
    constexpr int shutDown = 10058;
} // namespace socketError

} // namespace quorlin::tolven::h2
