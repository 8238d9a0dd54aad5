// Whether HALVERIN's own effect is known to sound like the DAW's device it plays for: Live's
// Compressor with its sidechain EQ on a bell hasn't been fitted yet, and the window says it may
// not sound exactly like it, on its row and in the tip; at other settings it doesn't. A real
// controller over a real session on the simulated interface follows Live through a test link that
// hands Vocal's saved chain.

#include "tests/support/LiveSetElements.h"
#include "tests/ui/controller/FollowedLiveWindow.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
struct OwnEffectSoundFacts : FollowedLiveWindow
{
    OwnEffectSoundFacts()
    {
        link->given.tellsReturnTracks = false;
        testLoadsVocal = false;
        followOptions = [] (TolvenFollow::Options& options) { options.liveNative = true; };
    }

    const LaneFacts* vocalLane() const { return laneOf ("Vocal"); }

    juce::String rowExplanation (const juce::String& name) const
    {
        for (const auto& listed : controller->windowWords().listRows)
            if (!listed.pill.isSend && listed.pill.title.startsWith (name))
                return listed.pill.explanation;
        return {};
    }
};
} // namespace

// Each start, Vocal's saved Set holds one Compressor at these settings.
TEST_F (OwnEffectSoundFacts, AnOwnEffectNotYetFittedToTheDevicesSettingsMayNotSoundLikeIt)
{
    struct Case
    {
        const char* settings;
        std::vector<std::pair<juce::String, juce::String>> values;
        bool approximate;
        const char* tip;
    };
    const Case cases[] = {
        {"its sidechain EQ off", {}, false,
         "HALVERIN plays its own version of Compressor, close to how it sounds in Live. Click its row to see or "
         "swap it."},
        {"its sidechain EQ on a 6 dB bell",
         {{"SideChainEq_On", "true"}, {"SideChainEq_Mode", "2"}, {"SideChainEq_Freq", "1000"},
          {"SideChainEq_Gain", "6"}},
         true,
         "HALVERIN plays its own version of Compressor in place of Live's. It may not sound exactly like Compressor "
         "yet. Click its row to see or swap it."},
        // A peak band is one the own effect was fitted with.
        {"its sidechain EQ on a peak",
         {{"SideChainEq_On", "true"}, {"SideChainEq_Mode", "4"}, {"SideChainEq_Freq", "1000"}}, false,
         "HALVERIN plays its own version of Compressor, close to how it sounds in Live. Click its row to see or "
         "swap it."},
    };
    const auto saved = "HALVERIN plays its own Compressor with Compressor's settings from the saved Set. Save the "
                       "Set after you change it in Live.";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.settings);
        start();
        ChainDevice compressor;
        compressor.kind = kindDawDevice;
        compressor.kindTag = "Compressor2";
        compressor.name = "Compressor";
        compressor.stockParamsXml = completeLiveDeviceElement ("Compressor2", c.values);
        handSaved ("Vocal", {compressor}, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0));
        link->reportArmed ("Vocal");
        ASSERT_TRUE (refreshUntil ([&] { return vocalLane() != nullptr && vocalLane()->state == 3; })) << noticeList();

        ASSERT_EQ (vocalLane()->rows.size(), 1u);
        const auto& row = vocalLane()->rows[0];
        EXPECT_FALSE (row.ownEffectName.isEmpty());
        EXPECT_EQ (row.approximate, c.approximate);
        EXPECT_EQ (rowExplanation ("Compressor"),
                   juce::String (saved) + (c.approximate ? " It may not sound exactly like Compressor yet." : ""));

        ASSERT_TRUE (refreshUntil ([&] { return shownNotice (65) != nullptr; })) << noticeList();
        EXPECT_EQ (shownNotice (65)->tip, "stand-in");
        EXPECT_EQ (shownNotice (65)->text, c.tip);
        stop();
    }
}
} // namespace quorlin::tolven::test
