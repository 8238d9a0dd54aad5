#pragma once

namespace quorlin::tolven
{

/** The start-at-login switch (here: whether the driver opens the program with the DAW), or
    the outcome of an attempt to change it. 2 and 3 belong to the other platform. */
enum class LoginItemState : int
{
    off = 0,
    on = 1,
    needsApproval = 2,
    notFound = 3,
    failed = 4
};

/** Whether the program may use the microphone. */
enum class MicrophoneAccess : int
{
    undecided = 1,
    allowed = 2,
    refused = 3
};

} // namespace quorlin::tolven
