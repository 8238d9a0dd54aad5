#include "tests/ui/face/FaceFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

using RingSpokenFace = FaceFixture;

TEST_F (RingSpokenFace, TheRingsStandInReadsTheDelayAndItsSum)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    state.figure = "12";
    state.figureUnit = "ms";
    state.delayLine = "Interface 5 ms + plug-ins 7 ms";
    face->showState (state);
    // The unit is said once, after the total: the sum drops both "ms" and reads "+" as "plus".
    EXPECT_EQ (face->ringSpokenValue(), "12 milliseconds, Interface 5 plus plug-ins 7");

    const ui::AccessibleZone* ring = nullptr;
    for (const auto& zone : face->accessibleZones())
        if (zone->descriptor().key == "ring")
            ring = zone.get();
    ASSERT_NE (ring, nullptr);
    EXPECT_EQ (ring->descriptor().title, "12 milliseconds, Interface 5 plus plug-ins 7");

    // Where the walk's folded cards stand in the ring's place, the ring reads the walk's title.
    state.steps.push_back ({});
    state.setUpTitle = "Set up HALVERIN";
    face->showState (state);
    // Cleared before the second search, so a ring that is gone fails the assert instead of passing
    // on the earlier pointer.
    ring = nullptr;
    for (const auto& zone : face->accessibleZones())
        if (zone->descriptor().key == "ring")
            ring = zone.get();
    ASSERT_NE (ring, nullptr);
    EXPECT_EQ (ring->descriptor().title, "Set up HALVERIN");
}
