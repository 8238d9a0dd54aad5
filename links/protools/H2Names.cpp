/*
 * Gives readable names to numeric error codes, by table for HTTP/2 and by switch for sockets. An
 * unknown code keeps its number in the text, so it can still be told apart.
 */
#include "links/protools/H2Names.h"

#include "links/protools/platform/SocketPlatform.h"

namespace quorlin::tolven::h2
{

juce::String errorCodeName (juce::uint32 code)
{
    // The position is the code itself, so the order must stay as it is and a new name may only go
    // at the end.
    static const char* const names[] = {"NO_ERROR",
                                        "PROTOCOL_ERROR",
                                        "INTERNAL_ERROR",
                                        "FLOW_CONTROL_ERROR",
                                        "SETTINGS_TIMEOUT",
                                        "STREAM_CLOSED",
                                        "FRAME_SIZE_ERROR",
                                        "REFUSED_STREAM",
                                        "CANCEL",
                                        "COMPRESSION_ERROR",
                                        "CONNECT_ERROR",
                                        "ENHANCE_YOUR_CALM",
                                        "INADEQUATE_SECURITY",
                                        "HTTP_1_1_REQUIRED"};

    // The code is unsigned, so this one test bounds the index: 13 gives the last name, 14 gives
    // "error 14".
    if (code < std::size (names))
        return names[code];

    return "error " + juce::String (code);
}

juce::String socketErrorName (int code)
{
    // The case values come from the platform header and must differ from each other, or the switch
    // doesn't compile. The value inProgress has no case here and comes out as a number.
    switch (code)
    {
    case socketError::interrupted:
        return "WSAEINTR";
    case socketError::wouldBlock:
        return "WSAEWOULDBLOCK";
    case socketError::networkReset:
        return "WSAENETRESET";
    case socketError::connectionAborted:
        return "WSAECONNABORTED";
    case socketError::connectionReset:
        return "WSAECONNRESET";
    case socketError::noBuffers:
        return "WSAENOBUFS";
    case socketError::notConnected:
        return "WSAENOTCONN";
    case socketError::shutDown:
        return "WSAESHUTDOWN";
    default:
        return "WSA error " + juce::String (code);
    }
}

} // namespace quorlin::tolven::h2
