/*
 * Answers whether a compare read at least one project but matched none, so an empty or wholly
 * unreadable compare gives false.
 */
#include "readers/matching/CubaseChainCompare.h"

#include <algorithm>

namespace quorlin::tolven
{

bool CubaseChainCompare::readButNoneSame() const
{
    const bool anyRead =
        std::any_of (candidates.begin(), candidates.end(),
                     [] (const CubaseCandidate& candidate) { return candidate.verdict != CubaseVerdict::unreadable; });
    return anyRead && sameAt.empty();
}

} // namespace quorlin::tolven
