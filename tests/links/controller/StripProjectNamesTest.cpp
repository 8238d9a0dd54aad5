/*
 * Feeds StripProjectNames lists of names, each with a project file, and checks the merged names,
 * the latest names and the epoch. The lists sit in a ControllerLinkShared held by both sides, so
 * the test takes its lock to read them.
 */
#include "links/controller/StripProjectNames.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Neither file exists: both read as never modified, so only the path tells them apart.
const juce::File songA ("/nonexistent/halverin-tests/A.song");
const juce::File songB ("/nonexistent/halverin-tests/B.song");

struct Review
{
    juce::StringArray names;
    juce::File project = songA;
};
} // namespace

TEST (StripProjectNames, NamesMergeUntilOneDiffersOrTheProjectChanges)
{
    struct Case
    {
        const char* what;
        std::vector<Review> reviews;
        int epoch;
        juce::StringArray merged;
    };

    // In the second case Bass replaces Snare, which moves the epoch from 0 to 1. In the third,
    // Kick goes although its strip is blank in the new list: names don't merge across projects.
    const Case cases[] = {
        {"blank strips keep the names shown before",
         {{{"Kick", "", ""}}, {{"", "Snare", ""}}},
         0,
         {"Kick", "Snare", ""}},
        {"a strip shows another name", {{{"Kick", "Snare"}}, {{"Kick", "Bass"}}}, 1, {"Kick", "Bass"}},
        {"another project", {{{"Kick"}}, {{"", "Snare"}, songB}}, 1, {"", "Snare"}},
        {"nothing named before the project changed", {{{"", ""}}, {{"Kick"}, songB}}, 0, {"Kick"}},
    };

    for (const auto& c : cases)
    {
        auto shared = std::make_shared<ControllerLinkShared>();
        StripProjectNames names (shared);

        for (const auto& review : c.reviews)
            names.update (review.names, review.project);

        EXPECT_EQ (names.epoch(), c.epoch) << c.what;
        const std::lock_guard<std::mutex> guard (shared->lock);
        EXPECT_EQ (shared->mergedNames, c.merged) << c.what;
        // The latest names keep their blanks: the first case ends with "", "Snare", "" here, while
        // the merged list still has Kick.
        EXPECT_EQ (shared->latestNames, c.reviews.back().names) << c.what;
        EXPECT_EQ (shared->namesProjectFile, c.reviews.back().project) << c.what;
    }
}

TEST (StripProjectNames, AnEpochBeginsOnlyWhenSomethingWasNamed)
{
    auto shared = std::make_shared<ControllerLinkShared>();
    StripProjectNames names (shared);

    {
        // newEpoch() is called with the lock held, update() and epoch() without it, hence the
        // blocks.
        const std::lock_guard<std::mutex> guard (shared->lock);
        names.newEpoch();
    }

    EXPECT_EQ (names.epoch(), 0) << "no names to let go of";
    names.update ({"", "Lead"}, songA);

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        names.newEpoch();
        EXPECT_TRUE (shared->mergedNames.isEmpty());
    }

    EXPECT_EQ (names.epoch(), 1);
}
