#pragma once

namespace quorlin::tolven::ui
{

/** When "Nearly clipping" is spoken: as the near-clip state begins, and not again within 30 s.
    The timer starts as if the last warning were 30 s ago, so the run's first near-clip is
    spoken too. Message thread. */
class NearClipWords
{
public:
    static constexpr double quietSeconds = 30.0;

    /** One meter tick of `seconds`; `nearlyClipping` is the state now (the near-clip mark lit,
        the clip mark not, monitoring on). True when the words are to be spoken now. */
    bool tick (double seconds, bool nearlyClipping);

    double sinceLastWarning() const noexcept { return since; }

private:
    double since = quietSeconds;
    bool was = false;
};

} // namespace quorlin::tolven::ui
