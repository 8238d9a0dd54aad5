/*
 * Turns single looks at the DAW into confirmed ends, using marks set at start, at connection and
 * at the last look.
 */
#include "links/controller/HostRunWatch.h"

namespace quorlin::tolven
{

void HostRunWatch::start (bool ranAtStart, bool runsNow, bool looks) noexcept
{
    ranAtStartMark = ranAtStart;
    ranAtLastLook = runsNow;
    looked = looks;
    lookAgainPending = false;
    // A number handed out before this start no longer matches in looksAgain (number).
    ++lookAgainCount;
}

HostRunWatch::Seen HostRunWatch::look (bool runs, bool connected) noexcept
{
    // One look that misses a DAW that ran is not believed yet: a second look a little later decides.
    if (!runs && !lookAgainPending &&
        (ranAtLastLook || (ranAtConnectMark && connected) || (ranAtStartMark && !connected)))
    {
        // Returns before ranAtLastLook changes, so a second miss still sees a DAW that ran and
        // raises dawEnds once.
        lookAgainPending = true;
        ++lookAgainCount;
        return Seen::lookAgain;
    }

    lookAgainPending = false;

    if (ranAtLastLook && !runs)
        ++dawEnds;

    ranAtLastLook = runs;
    looked = true;

    if (!connected)
    {
        if (ranAtStartMark && !runs)
            ranAtStartMark = false;
        return Seen::nothing;
    }

    if (runs)
    {
        ranAtConnectMark = true;
        return Seen::nothing;
    }

    if (!ranAtConnectMark)
        return Seen::nothing;

    // Cleared so one quit is told once per connection.
    ranAtConnectMark = false;
    return Seen::quitWhileConnected;
}

} // namespace quorlin::tolven
