/*
 * Checks which mixes of verdicts make readButNoneSame() true: at least one candidate was read, and
 * none came out the same. A candidate that lacks the track counts as read, so noTrack alone is
 * enough, while unreadable ones count for nothing.
 */
#include "readers/matching/CubaseChainCompare.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (CubaseCompareQuery, ReadButNoneSameOnlyWhenSomethingWasRead)
{
    struct Case
    {
        const char* what;
        std::vector<CubaseVerdict> verdicts;
        bool expected;
    };

    using V = CubaseVerdict;
    const Case cases[] = {
        {"no candidates", {}, false},
        {"none read", {V::unreadable, V::unreadable}, false},
        {"one without the track", {V::noTrack}, true},
        {"other plug-ins and one not read", {V::differs, V::unreadable}, true},
        {"two the same after others", {V::unreadable, V::differs, V::same, V::same}, false},
    };

    for (const auto& c : cases)
    {
        CubaseChainCompare compare;
        for (size_t i = 0; i < c.verdicts.size(); ++i)
        {
            CubaseCandidate candidate;
            candidate.file = juce::File ("/projects/" + juce::String ((int)i) + ".cpr");
            candidate.verdict = c.verdicts[i];
            compare.candidates.push_back (candidate);
            // sameAt holds positions in candidates, so it must be filled in step with it: the last
            // case gives {2, 3}.
            if (c.verdicts[i] == V::same)
                compare.sameAt.push_back ((int)i);
        }

        EXPECT_EQ (compare.readButNoneSame(), c.expected) << c.what;
    }
}
