#pragma once

namespace quorlin::tolven::inputwarnings
{

/** What the monitor watch says about an input, and when. */
inline constexpr float clipPeak = 0.999f;        // a sub-block whose input peak reaches this clips
inline constexpr double clipHoldSeconds = 2.0;   // how long a clip is said after it
inline constexpr float lowTopBelow = 0.0158f;    // -36 dBFS: a loudest peak under this is very low
inline constexpr int lowSeconds = 10;            // over this many seconds of history
inline constexpr double guardBurstSeconds = 0.3; // the limiter's line after this much deep holding

} // namespace quorlin::tolven::inputwarnings
