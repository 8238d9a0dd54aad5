/*
 * Tests how a session keeps and saves its project settings, picks an audio output from the DAW
 * track's output, and resolves the chain source of a preset edit. Each test builds its session
 * through the fixture's make() and then drives it by its public calls. Results are read back from
 * the session or from the settings file on disk. Writes to that file go through a shared writer
 * that finishes them later, so the file checks depend on waiting for it first.
 */
#include "tests/session/SessionRig.h"

#include "app/base/JsonParser.h"
#include "app/base/OwnStoreWriter.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
struct ProjectsSettingsTest : ::testing::Test
{
    // Must stay the first member: settingsFile is initialised from its folder, and the session
    // built from it is destroyed before it.
    SessionRig rig;
    std::unique_ptr<TolvenSession> session;
    juce::File settingsFile = rig.folder.getChildFile (TolvenSession::settingsFileName);

    // Fills the rig's interface list before constructing the session, so the session starts with
    // these devices. No test can use session until this has run.
    void make (std::vector<DeviceInfo> interfaces = {device ("Babyface")})
    {
        *rig.list = std::move (interfaces);
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
    }

    juce::StringArray storedDawIds() const
    {
        juce::StringArray ids;

        OwnStoreWriter::shared().waitForWrites();
        const auto stored = parseJson (settingsFile.loadFileAsString());

        // A missing file or a missing projects object gives a null pointer here, and so an empty
        // list. Properties come back in the order they stand in the file, which is what the order
        // checks rely on.
        if (auto* projects = stored["projects"].getDynamicObject())
            for (const auto& property : projects->getProperties())
                ids.add (property.name.toString());

        return ids;
    }
};
} // namespace

TEST_F (ProjectsSettingsTest, TheUnitCountIsKeptWithinOneToFourAndSavedOnlyWhenItChanges)
{
    make();

    // Pairs of the count asked for and the count kept. The last one leaves 4 stored, which the
    // check after the loop needs.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {7, 4}, {3, 3}, {4, 4}};

    for (const auto& [asked, kept] : cases)
    {
        session->setControllerUnits (asked);
        EXPECT_EQ (session->controllerUnits(), kept) << asked;
        OwnStoreWriter::shared().waitForWrites();
        EXPECT_EQ ((int)parseJson (settingsFile.loadFileAsString())["controllerUnits"], kept) << asked;
    }

    OwnStoreWriter::shared().waitForWrites();
    // With the file gone, any new save would show as the file coming back. Asking for 9 is cut to
    // 4, the count already stored, so none may.
    settingsFile.deleteFile();
    session->setControllerUnits (9);
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists()) << "the stored count again saves nothing";
}

TEST_F (ProjectsSettingsTest, TheProjectsObjectListsTheLastRememberedDawLast)
{
    make();
    session->rememberProject ("logic", juce::File ("/m/A/Song.logicx"), ProjectPick::newest, {});
    session->rememberProject ("cubase", juce::File ("/m/B/Song.cpr"), ProjectPick::newest, {});
    EXPECT_EQ (storedDawIds(), juce::StringArray ("logic", "cubase"));

    // A new file for a DAW already listed moves its entry to the end instead of updating it in
    // place.
    session->rememberProject ("logic", juce::File ("/m/C/Other.logicx"), ProjectPick::open, {});
    EXPECT_EQ (storedDawIds(), juce::StringArray ("cubase", "logic"));

    // The same file, how and open file again change nothing and save nothing.
    settingsFile.deleteFile();
    session->rememberProject ("logic", juce::File ("/m/C/Other.logicx"), ProjectPick::open, {});
    EXPECT_FALSE (settingsFile.exists());
}

TEST_F (ProjectsSettingsTest, AnExtOutPairOfTheTrackPicksTheOutputOnlyWhenItNamesOne)
{
    auto quad = device ("Quad");
    quad.outputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
    make ({quad});
    ASSERT_EQ (session->audioSetup().interface, "Quad");

    struct Case
    {
        const char* kind;
        const char* channels;
        bool automatic;
        int output;
    };

    // The output is the zero-based index of the pair's first channel, so "3/4" gives 2. Spaces
    // around the kind and channels are ignored. "3/5" is not adjacent, "4/5" starts on an even
    // channel, "5" is no pair and "5/6" lies beyond the four outputs, so these leave 0.
    const Case cases[] = {
        {"Ext. Out", "3/4", true, 2},   {" Ext. Out ", " 3 / 4 ", true, 2}, {"Ext. Out", "1/2", true, 0},
        {"Ext. Out", "3/5", true, 0},   {"Ext. Out", "4/5", true, 0},       {"Ext. Out", "5", true, 0},
        {"Ext. Out", "5/6", true, 0},   {"Bus", "3/4", true, 0},            {"Ext. Out", "3/4", false, 0},
    };

    for (const auto& c : cases)
    {
        session->setOutputAutomatic (true);
        auto reset = session->audioSetup();
        // Without this, the 2 picked by one case would carry over and pass for a pick in the next.
        reset.output = 0;
        session->applyInterfaceChoice (reset);
        session->setOutputAutomatic (c.automatic);

        session->setDawTrackOutput (c.kind, c.channels);
        EXPECT_EQ (session->audioSetup().output, c.output) << c.kind << " " << c.channels;
    }
}

TEST_F (ProjectsSettingsTest, AnExtOutPairTheInterfaceLackedIsPickedWhenItsListHasIt)
{
    make ({device ("Quad")});
    ASSERT_EQ (session->audioSetup().interface, "Quad");
    // Sent only once: the later refresh has to find the pair the session kept from this call.
    session->setDawTrackOutput ("Ext. Out", "3/4");
    ASSERT_EQ (session->audioSetup().output, 0) << "the list gives the interface two outputs";

    // The interface reports all of its outputs now, as after its driver's settings changed.
    auto quad = device ("Quad");
    quad.outputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
    *rig.list = {quad};
    session->refreshInterfaces();
    EXPECT_EQ (session->audioSetup().output, 2);

    // Chosen by hand, the interface's list picks nothing, the pair included.
    session->setOutputAutomatic (false);
    auto reset = session->audioSetup();
    // Clears the 2 picked above, so that a pick by the refresh would show.
    reset.output = 0;
    session->applyInterfaceChoice (reset);
    session->refreshInterfaces();
    EXPECT_EQ (session->audioSetup().output, 0);
}

TEST_F (ProjectsSettingsTest, APresetEditPlaysThePresetUntilItIsGone)
{
    make();
    const auto key = session->presets().add ("Warm", {}, {});
    // The reference is taken while the preset exists and is used again after its removal, when it
    // must resolve to dry.
    const auto edit = TolvenSession::presetEditRef (*session->presets().find (key));

    auto origin = session->chainSourceOf (edit);
    EXPECT_EQ (origin.kind, ChainOrigin::chosen);
    EXPECT_EQ (origin.presetStem, key);
    EXPECT_EQ (origin.presetName, "Warm");

    ASSERT_TRUE (session->presets().remove (key));
    EXPECT_EQ (session->chainSourceOf (edit).kind, ChainOrigin::dry);
}
