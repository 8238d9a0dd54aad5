#pragma once

namespace quorlin::tolven
{

/** Whether the DAW program runs, from the link's looks at it: whether it ran at the link's start,
    at its connection and at the last look, and how often it was found gone. Each look says what
    the link is to do; the link keeps the looking (its timer, the look again) and acts on the
    answer. Owned by the control-surface link; message thread only. */
class HostRunWatch
{
public:
    /** What one look found. */
    enum class Seen
    {
        nothing,            // nothing for the link to do
        lookAgain,          // gone while it ran before: the link looks again a little later to be sure
        quitWhileConnected, // the DAW quit while the link was connected
    };

    /** A start of the link: whether the DAW ran then (its side's look), whether it runs now, and
        whether the link looks for it at all. A look again still pending from the run before is
        forgotten: its miss belongs to that run. */
    void start (bool ranAtStart, bool runsNow, bool looks) noexcept;
    /** The link connected now, with whether the DAW runs. */
    void connected (bool runs) noexcept { ranAtConnectMark = runs; }
    /** One look at the DAW: whether it runs now and whether the link is connected. */
    Seen look (bool runs, bool connected) noexcept;

    /** A look again is pending: it still goes ahead when its time comes. */
    bool looksAgain() const noexcept { return lookAgainPending; }
    /** The number of the look again asked last; a later look again, or a start, gives another. */
    int lookAgainNumber() const noexcept { return lookAgainCount; }
    /** That look again is still the pending one. */
    bool looksAgain (int number) const noexcept { return lookAgainPending && number == lookAgainCount; }
    /** The last look found the DAW gone. */
    bool goneAtLastLook() const noexcept { return looked && !ranAtLastLook; }
    bool ranAtStart() const noexcept { return ranAtStartMark; }
    /** How often a look found the DAW gone after it ran. */
    int goneCount() const noexcept { return dawEnds; }

private:
    bool ranAtLastLook = false, ranAtConnectMark = false, lookAgainPending = false, ranAtStartMark = false;
    bool looked = false;
    int dawEnds = 0, lookAgainCount = 0;
};

} // namespace quorlin::tolven
