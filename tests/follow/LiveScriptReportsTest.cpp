#include "tests/follow/FollowerRig.h"
#include "tests/links/scripts/ShippedLiveScript.h"

#include "links/scripts/ScriptMessages.h"

using namespace quorlin::tolven;

namespace
{
/** The follower asking the program's own Live script, as the Live link carries its asks and
    answers: each ask becomes the request the link sends, the script answers it over a Set, and
    the answer reaches the follower as the link reads it. */
class LiveScriptReports : public test::FollowerRig
{
protected:
    void SetUp() override
    {
        FollowerRig::SetUp();
        chains->onChanged = [this] { follower->chainsChanged(); };
    }

    static juce::var request (const ParameterFollower::Ask& ask, int id)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("cmd", "tolven_params");
        object->setProperty ("id", id);
        object->setProperty ("track", trackReferenceObject (ask.track, true));
        object->setProperty ("device", ask.device);
        object->setProperty ("nth", ask.nth);
        object->setProperty ("from", ask.from);

        if (ask.native)
            object->setProperty ("native", true);

        return juce::var (object);
    }

    /** Answers the asks not answered yet through the script, pages that the follower asks for
        included, until `limit` asks in all have been answered. */
    void answerAsks (const juce::var& liveTracks, size_t limit = 100)
    {
        for (; answered < asks.size() && answered < limit; ++answered)
        {
            auto set = liveTracks.clone();
            set.getDynamicObject()->setProperty ("requests",
                                                 juce::Array<juce::var>{request (asks[answered], (int)answered)});

            juce::String failure;
            const auto answers = test::askShippedLiveScript (set, &failure);
            ASSERT_EQ (answers.size(), 1) << failure;
            follower->takeParamAnswer (readParamAnswer (answers[0]));
        }
    }

    size_t answered = 0;

    /** Rows as the chain model makes them for devices it has no copy for yet. */
    static std::vector<ChainRow> waitingRows (const std::vector<ChainDevice>& devices)
    {
        std::vector<ChainRow> rows (devices.size());
        for (size_t i = 0; i < devices.size(); ++i)
            rows[i].deviceName = devices[i].name;
        return rows;
    }

    void putLive (std::vector<ChainDevice> devices)
    {
        auto rows = waitingRows (devices);
        put (track(), std::move (devices), std::move (rows));
    }

    const OwnEffectProcessor* playing (size_t row)
    {
        const auto* entry = chains->entryFor (track());
        if (entry == nullptr || row >= entry->rows.size() || entry->rows[row].ownEffect == nullptr)
            return nullptr;
        return dynamic_cast<const OwnEffectProcessor*> (&entry->rows[row].ownEffect->getProcessor());
    }
};

// Live's Vocals track is the follower's track 1. Its Reverb carries so many parameters that the
// decay comes on the script's second page; the wet level is renamed in Live.
juce::var vocalsWith (const juce::String& reverbParams)
{
    juce::StringArray filler;

    for (int i = 0; i < 66; ++i)
        filler.add ("[\"Extra " + juce::String (i) + "\",0,0,1,\"0\"]");

    return parseJson (R"({"tracks":[{"name":"Drums"},{"name":"Vocals","devices":[
        {"name":"Big Room","class_name":"Reverb","class_display_name":"Reverb","params":[
            ["Device On",1,0,1,"On"],["Mix",0.3,0,1,"30 %","Dry/Wet"],)" +
                      filler.joinIntoString (",") + reverbParams + "]}]}]}");
}
} // namespace

TEST_F (LiveScriptReports, TheScriptsReportOfALiveDevicePlaysAsItsOwnEffect)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();
    ASSERT_EQ (asks.size(), 1u);
    EXPECT_TRUE (asks[0].native);

    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"), 2);

    const auto* processor = playing (0);
    ASSERT_NE (processor, nullptr) << log.lines.joinIntoString ("\n");
    auto settings = processor->currentSettings();
    EXPECT_EQ (settings.kind, OwnEffectKind::reverb);
    EXPECT_NEAR (settings.reverb.decay, 4.5, 1e-6) << "told on the second page";
    EXPECT_NEAR (settings.reverb.mix, 0.3, 1e-6) << "told under Live's own name of a renamed parameter";
    EXPECT_EQ (log.starting ("TOLVEN: Live's Reverb (Reverb, no. 1), list from 64").size(), 1)
        << log.lines.joinIntoString ("\n");

    // Once it plays, the follower asks by the name Live shows, and the script still finds it.
    answerAsks (vocalsWith (R"(,["Decay Time",6000,200,60000,"6.00 s"])"));
    EXPECT_NEAR (playing (0)->currentSettings().reverb.decay, 6.0, 1e-6);

    struct Asked
    {
        const char* device;
        int from;
    };
    const Asked expected[] = {{"Reverb", 0}, {"Reverb", 64}, {"Big Room", 0}, {"Big Room", 64}};
    ASSERT_EQ (asks.size(), std::size (expected));

    for (size_t i = 0; i < asks.size(); ++i)
    {
        EXPECT_EQ (asks[i].device, expected[i].device) << i;
        EXPECT_EQ (asks[i].from, expected[i].from) << i;
        EXPECT_EQ (asks[i].nth, 0) << i;
    }

    // What the tables did not know is kept in the data folder's seen-file.
    const auto seen = home.dataFolder().getChildFile ("tolven-native-params-seen.json").loadFileAsString();
    EXPECT_TRUE (seen.contains ("Extra 65")) << seen;
    // Its lines end as the other data files' do.
    EXPECT_TRUE (seen.contains ("\r\n")) << seen;
    EXPECT_FALSE (seen.replace ("\r\n", "").containsChar ('\n')) << seen;
}

TEST_F (LiveScriptReports, WhatALaterReportDidNotKnowIsKeptUnderTheDevicesOwnName)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();
    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"), 2);
    ASSERT_NE (playing (0), nullptr) << log.lines.joinIntoString ("\n");

    // The device plays now and is asked by the name the user gave it in Live.
    answerAsks (vocalsWith (R"(,["Decay Time",6000,200,60000,"6.00 s"],["Spin Speed",0,0,1,"0"])"));
    ASSERT_NEAR (playing (0)->currentSettings().reverb.decay, 6.0, 1e-6);

    const auto seen = parseJson (home.dataFolder().getChildFile ("tolven-native-params-seen.json").loadFileAsString());
    const auto* rows = seen["rows"].getArray();
    ASSERT_NE (rows, nullptr);
    juce::StringArray devices;

    for (const auto& row : *rows)
        if (row["name"].toString() == "Spin Speed")
            devices.add (row["device"].toString());

    EXPECT_EQ (devices.joinIntoString ("|"), "Reverb") << "the table's rows are kept by the device Live shows";
}

TEST_F (LiveScriptReports, AReportWithoutTheMainSettingsLeavesTheDeviceOutAndSaysWhatItNeeds)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();
    answerAsks (vocalsWith ({}));

    EXPECT_EQ (playing (0), nullptr);
    const auto told = log.starting ("TOLVEN: Live's Reverb (Reverb, no. 1)");
    ASSERT_FALSE (told.isEmpty()) << log.lines.joinIntoString ("\n");
    EXPECT_TRUE (told[told.size() - 1].endsWith (
        "Its main settings were not all read, so it stays out (needs: Decay Time; Dry/Wet)."))
        << told.joinIntoString ("\n");
}

TEST_F (LiveScriptReports, ADeviceTheSetNoLongerHoldsStaysOut)
{
    putLive ({dawDevice ("Reverb", "Big Room"), dawDevice ("Reverb", "Hall")});
    askInto();
    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"));

    EXPECT_NE (playing (0), nullptr);
    EXPECT_EQ (playing (1), nullptr) << "Live answered that it has no second Reverb";
}

// The own effect's change reaches the session, whose work may run a plug-in's code and its
// loop, in which another DAW is followed: the next page was Live's to give.
TEST_F (LiveScriptReports, AnAnswerWhoseChangeLetAnotherDawInAsksThatDawForNoNextPage)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();
    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"), 2);
    ASSERT_NE (playing (0), nullptr) << log.lines.joinIntoString ("\n");
    ASSERT_EQ (asks.size(), 3u) << "the own effect is asked from its first parameter";
    ASSERT_EQ (asks[2].from, 0);

    // As taking another DAW's link and its asker do.
    std::vector<ParameterFollower::Ask> nextDaw;
    bool switched = false;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        if (std::exchange (switched, true))
            return;

        follower->forgetKeptValues();
        follower->setAsker ([&nextDaw] (const ParameterFollower::Ask& ask) { nextDaw.push_back (ask); });
    };

    // The decay, now longer, comes on the first page this time.
    juce::StringArray filler;
    for (int i = 0; i < 66; ++i)
        filler.add ("[\"Extra " + juce::String (i) + "\",0,0,1,\"0\"]");
    answerAsks (parseJson (R"({"tracks":[{"name":"Drums"},{"name":"Vocals","devices":[
        {"name":"Big Room","class_name":"Reverb","class_display_name":"Reverb","params":[
            ["Device On",1,0,1,"On"],["Mix",0.3,0,1,"30 %","Dry/Wet"],["Decay Time",9000,200,60000,"9.00 s"],)" +
                           filler.joinIntoString (",") + "]}]}]}"),
                3);

    ASSERT_TRUE (switched) << log.lines.joinIntoString ("\n");
    EXPECT_EQ (asks.size(), 3u);
    EXPECT_TRUE (nextDaw.empty()) << "asked from " << (nextDaw.empty() ? 0 : nextDaw[0].from);
}

// The own effect's change reaches the session, whose work may run a plug-in's code and its
// loop, in which Live's script starts again: the device is asked afresh from its start, and the
// rest of the answer before is no longer its to ask for.
TEST_F (LiveScriptReports, AnAnswerWhoseChangeSawTheScriptStartAgainAsksForNoNextPage)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();
    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"), 2);
    ASSERT_NE (playing (0), nullptr) << log.lines.joinIntoString ("\n");
    ASSERT_EQ (asks.size(), 3u) << "the own effect is asked from its first parameter";

    // As the follower does when the script tells that it started again.
    bool restarted = false;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        if (!std::exchange (restarted, true))
            follower->rearm();
    };

    // The decay, now longer, comes on the first page this time.
    juce::StringArray filler;
    for (int i = 0; i < 66; ++i)
        filler.add ("[\"Extra " + juce::String (i) + "\",0,0,1,\"0\"]");
    answerAsks (parseJson (R"({"tracks":[{"name":"Drums"},{"name":"Vocals","devices":[
        {"name":"Big Room","class_name":"Reverb","class_display_name":"Reverb","params":[
            ["Device On",1,0,1,"On"],["Mix",0.3,0,1,"30 %","Dry/Wet"],["Decay Time",9000,200,60000,"9.00 s"],)" +
                           filler.joinIntoString (",") + "]}]}]}"),
                3);

    ASSERT_TRUE (restarted) << log.lines.joinIntoString ("\n");
    EXPECT_EQ (asks.size(), 3u) << "asked from " << asks.back().from;

    // The fresh state is asked from the device's first parameter.
    tickFor (500);
    ASSERT_EQ (asks.size(), 4u);
    EXPECT_EQ (asks.back().from, 0);
    EXPECT_TRUE (asks.back().native);
}

// The own effect's change reaches the session, whose work may run a plug-in's code and its
// loop, in which the track is read again with another chain: the told device's line still
// names the device as it was told.
TEST_F (LiveScriptReports, ATrackReadAgainWhileItsPlayingDeviceTakesAnAnswerIsNamedAsItWas)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();
    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"), 2);
    ASSERT_NE (playing (0), nullptr) << log.lines.joinIntoString ("\n");

    bool readAgain = false;
    follower->ownEffectChanged = [this, &readAgain] (const OwnEffectProcessor&)
    {
        if (readAgain)
            return;

        readAgain = true;
        std::vector<ChainDevice> others;
        for (int i = 0; i < 3; ++i)
            others.push_back (dawDevice ("Echo", "Tape " + juce::String (i)));
        putLive (others);
    };
    log.lines.clear();
    answerAsks (vocalsWith (R"(,["Decay Time",6000,200,60000,"6.00 s"])"), 4);

    ASSERT_TRUE (readAgain) << log.lines.joinIntoString ("\n");
    const auto told = log.starting ("TOLVEN: Live's Big Room (");
    ASSERT_EQ (told.size(), 2) << log.lines.joinIntoString ("\n");
    EXPECT_TRUE (told[1].startsWith ("TOLVEN: Live's Big Room (Reverb, no. 1), list from 64: ")) << told[1];
}

// The told device's own effect loads and tells the chains' owner, whose work may run a plug-in's
// code and its loop, in which the script starts again: the own effect is asked afresh after it.
TEST_F (LiveScriptReports, AToldDeviceWhoseLoadSawTheScriptStartAgainHasItsOwnEffectAskedAfresh)
{
    putLive ({dawDevice ("Reverb", "Big Room")});
    askInto();

    bool restarted = false;
    chains->onChanged = [&]
    {
        follower->chainsChanged();

        if (playing (0) != nullptr && !std::exchange (restarted, true))
            follower->rearm();
    };
    answerAsks (vocalsWith (R"(,["Decay Time",4500,200,60000,"4.50 s"])"), 2);
    chains->onChanged = [this] { follower->chainsChanged(); };
    ASSERT_TRUE (restarted) << log.lines.joinIntoString ("\n");
    ASSERT_NE (playing (0), nullptr);

    // Its answer is still to come: the fresh state goes on asking.
    const auto before = asks.size();
    tickFor (2000);
    ASSERT_GT (asks.size(), before) << "the own effect is asked again";
    EXPECT_EQ (asks.back().from, 0);
    EXPECT_TRUE (asks.back().native);
}
