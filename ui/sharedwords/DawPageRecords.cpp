/*
 * Weighs script and link facts in a fixed order, where the first match decides the state.
 */
#include "ui/sharedwords/DawPageRecords.h"

namespace quorlin::tolven
{

int DawPageFacts::scriptDawState (int) const
{
    const bool answers = linkState == 2 || linkState == 5;

    // Tested first, yet an answering link still wins and gives 5.
    if (scriptInstalled && scriptNewer && !answers)
        return 2;

    if (answers)
        return 5;

    if (!scriptInstalled)
        return 0;

    if (!scriptCurrent || !scriptStartsWithDaw)
        return 1;

    return linkState == 3 ? 4 : 3;
}

} // namespace quorlin::tolven
