// A send REAPER takes before the track's effects, as its project file says, and the send's pill
// saying so: HALVERIN takes every send after the track's effects, so the musician hears them on
// it too. A real controller over a real session on the simulated interface follows a link that
// reads REAPER's project; the case reads the send pill.

#include "readers/ReaperProjectReader.h"
#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlin::tolven::test
{
namespace
{
/** REAPER: the armed tracks told, each track's chain and sends read from its project file. */
std::shared_ptr<TellingLiveLink> reaperProjectLink()
{
    auto reaper = TellingLiveLink::of ("reaper", "REAPER");
    reaper->tellsReturnTracks = reaper->showsDevices = false;
    return reaper;
}

struct SendBeforeEffectsFacts : LaneFactsFromTheLink
{
    /** Vocal sends to Verb in the receive mode given (REAPER's AUXRECV: 0 after the fader,
        1 before the effects, 3 before the fader after the effects); both hold Test Gain. */
    void handTheProject (int mode)
    {
        const std::string text = "<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n"
                                 "  <TRACK {A1}\n    NAME Vocal\n  >\n"
                                 "  <TRACK {A2}\n    NAME Verb\n    AUXRECV 0 " +
                                 std::to_string (mode) + " 0.5 0 0\n  >\n>\n";
        const auto read = ReaperProjectReader::read (text.data(), text.size(), {ReadOptions::listTracks});
        ASSERT_TRUE (read.ok) << read.error;
        ASSERT_EQ (read.project.tracks.size(), 2u);

        for (const auto& [track, device] : {std::pair<juce::String, juce::String> ("Vocal", "Comp"), {"Verb", "Hall"}})
        {
            auto handOver = savedChain (track, {savedGain (device)});
            const auto* chain = read.project.findTrack (track, -1);
            ASSERT_NE (chain, nullptr) << track;
            handOver.chain = *chain;
            handOver.chain.devices = {savedGain (device)};
            link->hand (track, std::move (handOver));
        }
    }
};
} // namespace

TEST_F (SendBeforeEffectsFacts, ASendTakenBeforeTheTracksEffectsSaysHalverinTakesItAfterThem)
{
    struct Case
    {
        const char* send;
        int mode;
        bool beforeEffects;
    };
    const Case cases[] = {
        {"before the effects", 1, true},
        {"before the fader, after the effects", 3, false},
        {"after the fader", 0, false},
    };
    const juce::String sentence = "REAPER takes this send before the track's FX. HALVERIN takes it after them, so "
                                  "you hear the FX on it too.";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.send);
        link = reaperProjectLink();
        followTheLink();
        handTheProject (c.mode);
        link->report (vocalTrack());

        ASSERT_TRUE (refreshUntil (
            [&]
            {
                return vocalLane() != nullptr && vocalLane()->state == 3 && vocalLane()->sends.size() == 1 &&
                       vocalLane()->sends[0].playMode != 0 && !vocalLane()->sends[0].gettingReady;
            }))
            << notices() << "\n" << pills (Pills::sends);

        EXPECT_EQ (vocalLane()->sends[0].preFx, c.beforeEffects);
        // The Return plays whole, so the sentence is the pill's whole explanation.
        EXPECT_EQ (pills (Pills::sends), "Verb " + juce::String::charToString (0x00b7) + " Hall / Plays / " +
                                             (c.beforeEffects ? sentence : juce::String()));

        controller.reset();
        follow.reset();
        session.reset();
    }
}

} // namespace quorlin::tolven::test
