#include "ui/facepieces/NearClipWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{

bool NearClipWords::tick (double seconds, bool nearlyClipping)
{
    if (std::isfinite (seconds) && seconds > 0.0)
        since += seconds;
    const bool began = nearlyClipping && !was;
    was = nearlyClipping;
    if (!began || since < quietSeconds)
        return false;
    since = 0.0;
    return true;
}

} // namespace quorlin::tolven::ui
