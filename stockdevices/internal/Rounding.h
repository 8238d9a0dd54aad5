#pragma once

#include "effects/OwnParameterTable.h"

namespace quorlin::tolven::stockrows
{

// The two roundings of the stock-device rows, in double so that no reported number, however
// large, is cast to an int before it is limited. Pure; any thread.

// A half to the even neighbour (2.5 gives 2, 3.5 gives 4), how the steps round a stored value,
// is the own parameters' roundHalfEven.

/** The nearest whole number, a half away from zero (2.5 gives 3, -2.5 gives -3): how the note
    names round. Not finite stays as it is. */
double roundHalfAwayFromZero (double value);

/** A stored value rounded half to even and limited to lo..hi, as an int; the fallback when it
    is not finite. */
int roundedSetting (double value, int lo, int hi, int fallback);

} // namespace quorlin::tolven::stockrows
