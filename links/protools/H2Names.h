#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::h2
{

/** The name of an HTTP/2 error code ("NO_ERROR" to "HTTP_1_1_REQUIRED"), else "error N". */
juce::String errorCodeName (juce::uint32 code);

/** The name of a Winsock error code for trace lines ("WSAECONNRESET"), else "WSA error N". */
juce::String socketErrorName (int code);

} // namespace quorlin::tolven::h2
