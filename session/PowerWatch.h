#pragma once

namespace quorlin::tolven
{

/** Reports that the computer goes to sleep and wakes, through the two callbacks it was made
    with, on the message thread. The session owns the one its Setup or the platform makes and
    deletes it before anything else it holds; no callback comes once it is gone. */
class PowerWatch
{
public:
    virtual ~PowerWatch() = default;
};

} // namespace quorlin::tolven
