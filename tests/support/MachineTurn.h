#pragma once

#include <string>

namespace quorlin::tolven::test
{

/** A turn that this user's test programs take one at a time on the machine, whichever checkout's
    suite runs them, for what a case can't have a copy of its own of (a JACK server's shared
    memory, a DAW script's fixed ports). The turn is a name in the abstract socket space, which
    one socket holds at a time and which goes with its process however that ends, so a run leaves
    no lock behind. It is waited for until it comes; the case's own time limit bounds a holder
    that never lets go. */
class MachineTurn
{
public:
    /** Waits for the turn of this name (the user's id is added to it). */
    explicit MachineTurn (const std::string& name);
    ~MachineTurn();

    /** False only when no socket could be made or bound for a reason other than another holder. */
    bool taken() const noexcept { return holder >= 0; }

    MachineTurn (const MachineTurn&) = delete;
    MachineTurn& operator= (const MachineTurn&) = delete;

private:
    int holder = -1;
};

} // namespace quorlin::tolven::test
