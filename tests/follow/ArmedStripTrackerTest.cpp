/*
 * Feeds ArmedStripTracker timed readings of mixer strips and interruptions, and checks which strip
 * it ends up choosing. A strip armed alone becomes the candidate, is pending once it goes dark,
 * and is chosen if an interruption follows within the time limit; later readings can drop the
 * choice again. Times are plain millisecond numbers passed in by the test, so each limit is tried
 * on both sides without waiting. The table covers whole sequences, and the tests after it cover
 * the changed flag and the candidate's name.
 */
#include "follow/ArmedStripTracker.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
StripSighting strip (int number, const char* name, bool armed, bool selected)
{
    return {number, name, armed, selected};
}

// For an interruption `strips` is not looked at. The default makes a step with just a time and
// strips a reading.
struct Step
{
    juce::uint32 at;
    std::vector<StripSighting> strips;
    bool interruption = false; // else the strips are read
};

// Strip 0 ("Vox") armed, then dark but selected, then the interruption 2999 ms later.
std::vector<Step> chosenVox()
{
    // The strip goes dark at 1100, so the 3000 ms limit falls at 4100 and the interruption at 4099
    // is still in time.
    return {{1000, {strip (0, "Vox", true, true)}}, {1100, {strip (0, "Vox", false, true)}}, {4099, {}, true}};
}

// Lets a row start from a made choice and append what happens afterwards; `first` is taken by
// value, so the caller's steps stay as they were.
std::vector<Step> operator+ (std::vector<Step> first, const std::vector<Step>& more)
{
    first.insert (first.end(), more.begin(), more.end());
    return first;
}
} // namespace

TEST (ArmedStripTracker, TheStripsOverTime)
{
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        const char* chosen; // empty: none
        bool pending;
    };

    const auto voxSelected = std::vector<StripSighting>{strip (0, "Vox", false, true)};
    const auto voxArmed = std::vector<StripSighting>{strip (0, "Vox", true, true)};

    // The limits sit between neighbouring rows. In the second, the interruption at 4101 comes 3001
    // ms after 1100 and chooses nothing, but the reading stamped 4100 is 3000 ms old and leaves
    // the strip pending; in the third, 4101 drops it. Being alone for 2000 ms matters only after
    // several strips were armed: in the first row 100 ms is enough. When the old name returns at
    // 6000, the rename's count ends, so 9000 keeps the choice although it is 4000 ms after the new
    // name appeared.
    const Case cases[] = {
        {"an interruption 2999 ms after the strip went dark chooses it", chosenVox(), "Vox", false},
        {"3001 ms is too late",
         {{1000, voxArmed}, {1100, voxSelected}, {4101, {}, true}, {4100, voxSelected}},
         "",
         true},
        {"the pending strip is dropped once more than 3000 ms old",
         {{1000, voxArmed}, {1100, voxSelected}, {4101, {}, true}, {4101, voxSelected}},
         "",
         false},
        {"after two armed strips one alone for 1900 ms is no candidate",
         {{1000, {strip (0, "Vox", true, true), strip (1, "Gtr", true, false)}}, {1100, voxArmed}, {3000, voxSelected}},
         "",
         false},
        {"one alone for 2000 ms is",
         {{1000, {strip (0, "Vox", true, true), strip (1, "Gtr", true, false)}}, {1100, voxArmed}, {3100, voxSelected}},
         "",
         true},
        {"armed again for 2499 ms keeps the choice",
         chosenVox() + std::vector<Step>{{5000, voxArmed}, {7499, voxArmed}}, "Vox", false},
        {"armed again for 2500 ms drops it", chosenVox() + std::vector<Step>{{5000, voxArmed}, {7500, voxArmed}}, "",
         false},
        {"another name for 2999 ms keeps the choice",
         chosenVox() +
             std::vector<Step>{{5000, {strip (0, "Vox 2", false, true)}}, {7999, {strip (0, "Vox 2", false, true)}}},
         "Vox", false},
        {"another name for 3000 ms drops it",
         chosenVox() +
             std::vector<Step>{{5000, {strip (0, "Vox 2", false, true)}}, {8000, {strip (0, "Vox 2", false, true)}}},
         "", false},
        {"the old name back in time keeps it",
         chosenVox() +
             std::vector<Step>{{5000, {strip (0, "Vox 2", false, true)}}, {6000, voxSelected}, {9000, voxSelected}},
         "Vox", false},
        {"another strip with the chosen name drops it at once",
         chosenVox() + std::vector<Step>{{5000, {strip (0, "Vox", false, true), strip (3, "Vox", false, false)}}}, "",
         false},
        {"a chosen strip gone while nothing is selected is dropped",
         chosenVox() + std::vector<Step>{{5000, {strip (2, "Keys", false, false)}}}, "", false},
    };

    for (const auto& c : cases)
    {
        // A new tracker for each row, so no candidate, choice or running time carries over.
        ArmedStripTracker tracker;

        for (const auto& step : c.steps)
        {
            if (step.interruption)
                tracker.interruption (step.at);
            else
                tracker.update (step.at, step.strips);
        }

        EXPECT_EQ (tracker.chosen().has_value() ? tracker.chosen()->name : juce::String(), juce::String (c.chosen))
            << c.what;
        EXPECT_EQ (tracker.pending().has_value(), c.pending) << c.what;

        if (tracker.chosen())
        {
            // The choice keeps the strip as it was when dark. In the 2499 ms row it is armed again
            // from 5000, and the chosen copy still has to read unarmed.
            EXPECT_FALSE (tracker.chosen()->armed) << c.what;
        }
    }
}

TEST (ArmedStripTracker, ChangedIsSetByEveryChoiceAndDropUntilTheLinkClearsIt)
{
    ArmedStripTracker tracker;
    tracker.reset();
    EXPECT_FALSE (tracker.changed()) << "nothing was chosen";

    for (const auto& step : chosenVox())
        step.interruption ? tracker.interruption (step.at) : tracker.update (step.at, step.strips);

    EXPECT_TRUE (tracker.changed());
    tracker.clearChanged();

    tracker.update (5000, {strip (0, "Vox", false, true)});
    EXPECT_FALSE (tracker.changed()) << "the same strip still shows";

    // The flag was cleared above and the first reset of an empty tracker did not set it, so it is
    // dropping the choice that sets it here.
    tracker.reset();
    EXPECT_TRUE (tracker.changed());
    EXPECT_FALSE (tracker.chosen().has_value());
    EXPECT_FALSE (tracker.candidate().has_value());

    // A clock reading of 0 still counts as a time.
    tracker.choose (strip (1, "Gtr", true, true), 0);
    // The strip counts as armed again from 0, so 2499 keeps the choice and 2501 is past 2500 and
    // drops it. If 0 were taken for "not started", the count would begin at 2499 and the choice
    // would survive.
    tracker.update (0, {strip (1, "Gtr", true, true)});
    tracker.update (2499, {strip (1, "Gtr", true, true)});
    EXPECT_TRUE (tracker.chosen().has_value());
    tracker.update (2501, {strip (1, "Gtr", true, true)});
    EXPECT_FALSE (tracker.chosen().has_value());
}

TEST (ArmedStripTracker, ACandidateTakesANewNameOnlyOnceItHeld)
{
    ArmedStripTracker tracker;
    tracker.update (1000, {strip (0, "Track 1", true, true)});
    tracker.update (1100, {strip (0, "Vox", true, true)});
    EXPECT_EQ (tracker.candidate()->name, "Track 1");
    // The new name was first seen at 1100: 4099 is 2999 ms later and still too early, 4100 makes
    // it 3000.
    tracker.update (4099, {strip (0, "Vox", true, true)});
    EXPECT_EQ (tracker.candidate()->name, "Track 1");
    tracker.update (4100, {strip (0, "Vox", true, true)});
    EXPECT_EQ (tracker.candidate()->name, "Vox");
}
