// A Return track added in Live since the last save: Live's saved Set on disk doesn't have it yet,
// so its send's row says it isn't ready and asks to save the Set. Made by its cause: the Live
// reader reading a real Set without that Return, Live telling Vocal's send through its link, and
// a real controller over a real session on the simulated interface.

#include "readers/ChainReaders.h"
#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** Live telling the armed track as the test writes it, with its Returns read from the Set saved
    on disk, as the Live reader reads them. */
struct SavedSetLink : TellingLiveLink
{
    juce::File savedSet;

    std::function<ChainHandOver (const TrackRef&)> chainReader() override
    {
        return [told = TellingLiveLink::chainReader(), set = savedSet] (const TrackRef& ref)
        {
            if (!ref.isReturn)
                return told (ref);
            auto onDisk = ref;
            onDisk.projectFile = set;
            return readLiveChainFromSet (onDisk);
        };
    }
};

/** The Live Set as Live saves it (gzip XML): Vocal, and no Return track. */
void writeSetWithoutReturns (const juce::File& file)
{
    const juce::String text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\" MinorVersion=\"12.0_12049\" "
        "Creator=\"Ableton Live 12.0.5\"><LiveSet><Tracks><AudioTrack Id=\"1\"><Name><EffectiveName "
        "Value=\"Vocal\"/><UserName Value=\"\"/></Name><DeviceChain><DeviceChain><Devices/></DeviceChain>"
        "</DeviceChain></AudioTrack></Tracks></LiveSet></Ableton>\n";
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::GZIPCompressorOutputStream zipped (out, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
    zipped.writeText (text, false, false, nullptr);
}

struct UnsavedReturnFacts : LaneFactsFromTheLink
{
    std::shared_ptr<SavedSetLink> savedSetLink = std::make_shared<SavedSetLink>();

    void SetUp() override
    {
        LaneFactsFromTheLink::SetUp();
        savedSetLink->savedSet = rig.home.home().getChildFile ("Music/Song/Song.als");
        writeSetWithoutReturns (savedSetLink->savedSet);
        link = savedSetLink;
    }

    juce::String sendRowsOf (const FaceState& state) const
    {
        juce::StringArray lines;
        for (const auto& row : state.sendRows)
            lines.add (row.name + " / " + row.detail + " / " + row.pill.statusWord + " / " + row.pill.explanation);
        return lines.joinIntoString ("\n");
    }
};
} // namespace

// Vocal sends to Plate, a Return the saved Set doesn't have yet: Plate's send row says it isn't
// ready, and why: it isn't in the saved Set, so saving the Set in Live lets it be heard.
TEST_F (UnsavedReturnFacts, AReturnNotInTheSavedSetAsksToSaveTheSet)
{
    windowSettings = R"({"setUpDone": true, "monitoringHintDone": true})";
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {}));
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    vocal.sends.push_back (test::sendTo (0, "Plate", 0.5, "-6.0 dB"));
    link->report (vocal, {returnTrack (0, "Plate")});

    const auto& face = controller->windowFace().shownState();
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            return vocalLane() != nullptr && vocalLane()->sends.size() == 1 &&
                   vocalLane()->sends[0].unsavedNote.isNotEmpty() && !face.sendRows.empty();
        }))
        << sendRowsOf (face) << "\n" << notices();
    const auto& plate = vocalLane()->sends[0];
    EXPECT_EQ (plate.unsavedNote, "Song.als has no Return track named Plate, so you don't hear it. Save the Set in "
                                  "Live, then arm the track again.");
    EXPECT_FALSE (plate.gettingReady);

    ASSERT_EQ (face.sendRows.size(), 1u) << sendRowsOf (face);
    const auto& row = face.sendRows[0];
    EXPECT_EQ (row.name, "Plate");
    EXPECT_EQ (row.pill.statusWord, "Not ready yet");
    EXPECT_EQ (row.pill.explanation,
               "Plate isn't in the saved Set yet, so you don't hear it here. Save the Set in Live to hear it.");
    EXPECT_EQ (row.detail, "not ready yet");
}
} // namespace quorlin::tolven::test
