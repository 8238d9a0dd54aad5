#include "tests/follow/FollowerRig.h"

using namespace quorlin::tolven;

namespace
{
/** The follower playing a stock device that a DAW's script reports, its values told in answers
    to the follower's asks. */
class ScriptStockRows : public test::FollowerRig
{
protected:
    void SetUp() override
    {
        FollowerRig::SetUp();
        chains->onChanged = [this] { follower->chainsChanged(); };
    }

    void answerLastAsk (std::initializer_list<std::pair<const char*, const char*>> told)
    {
        ASSERT_FALSE (asks.empty());
        const auto& ask = asks.back();
        LiveParamAnswer answer;
        answer.valid = answer.ok = true;
        answer.trackName = ask.track.name;
        answer.trackIndex = ask.track.index;
        answer.trackId = ask.track.id;
        answer.device = ask.device;
        answer.nth = ask.nth;
        answer.from = ask.from;
        for (const auto& [name, text] : told)
        {
            LiveParamRow row;
            row.name = name;
            row.text = text;
            answer.rows.push_back (row);
        }
        answer.count = int (answer.rows.size());
        follower->takeParamAnswer (answer);
    }

    const OwnEffectProcessor* playing()
    {
        const auto* entry = chains->entryFor (track());
        if (entry == nullptr || entry->rows.empty() || entry->rows[0].ownEffect == nullptr)
            return nullptr;
        return dynamic_cast<const OwnEffectProcessor*> (&entry->rows[0].ownEffect->getProcessor());
    }
};
} // namespace

TEST_F (ScriptStockRows, AFruityCompressorToldAnotherTypeLeavesTheFormerTypesLawsBehind)
{
    std::vector<ChainRow> rows (1);
    rows[0].deviceName = "Fruity Compressor";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::move (rows));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    answerLastAsk ({{"Type", "Vintage/R"}, {"Ratio", "4.0:1"}, {"Threshold", "-20.0 dB"}});
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");
    const auto vintage = playing()->currentSettings().compressor;
    ASSERT_NEAR (vintage.reductionRange, 11.4f, 1e-4) << "Vintage stops its reduction";
    ASSERT_NEAR (vintage.peakBlend, 0.55f, 1e-6);

    // The user picks Hard in FL: the script tells the Type row that changed.
    follower->askRowAgain (track(), 0);
    ASSERT_EQ (asks.size(), 2u);
    answerLastAsk ({{"Type", "Hard"}});
    const auto hard = playing()->currentSettings().compressor;
    EXPECT_EQ (hard.knee, 0.0f);
    EXPECT_FALSE (hard.model);
    EXPECT_NEAR (hard.threshold, -20.0f, 1e-4) << "the threshold told before still plays";
    EXPECT_EQ (hard.reductionRange, 0.0f) << "a hard compressor's reduction is not stopped";
    EXPECT_EQ (hard.rangeKnee, 0.0f);
    EXPECT_EQ (hard.reductionFloor, 0.0f);
    EXPECT_EQ (hard.peakBlend, CompressorBlock{}.peakBlend) << "the peak share of /R is gone";
}
