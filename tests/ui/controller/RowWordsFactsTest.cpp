// The words a chain row carries from its load and from what the musician does with its copy: a
// plug-in that plays in another format than the one Live saved, one whose only installed format
// is another, and a copy whose knob is turned in its own window. Live tells the track through its
// link to a controller over a real session on the simulated interface; the cases read the rows
// and pills the window shows.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include "engine/MonitorSlot.h"
#include "readers/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorlin::tolven::test
{
namespace
{
/** A CLAP state of the test modules' layout: "FFBS", version 1, four values. */
juce::MemoryBlock floatBlock (float gain)
{
    juce::MemoryOutputStream out;
    out.write ("FFBS", 4);
    out.writeInt (1);
    out.writeInt (4);
    for (const float value : {gain, 0.0f, 1.0f, 0.5f})
        out.writeFloat (value);
    return out.getMemoryBlock();
}

ChainDevice clapDevice (const juce::String& id, const juce::String& name, const juce::String& vendor)
{
    ChainDevice device;
    device.kind = kindClap;
    device.clapId = id;
    device.name = name;
    device.vendor = vendor;
    device.hasStates = true;
    device.processorState = floatBlock (0.5f);
    return device;
}

struct RowWordsFacts : LaneFactsFromTheLink
{
    // No CLAP plug-in is installed: the CLAP search path is an empty folder of the case's own.
    std::optional<juce::String> formerClapPath;

    void SetUp() override
    {
        LaneFactsFromTheLink::SetUp();
        if (const auto* former = std::getenv ("CLAP_PATH"))
            formerClapPath = former;
        const auto none = rig.folder.getChildFile ("no-claps");
        ASSERT_TRUE (none.createDirectory());
        ::setenv ("CLAP_PATH", none.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        LaneFactsFromTheLink::TearDown();
        if (formerClapPath.has_value())
            ::setenv ("CLAP_PATH", formerClapPath->toRawUTF8(), 1);
        else
            ::unsetenv ("CLAP_PATH");
    }

    /** Every text the face shows of the chain row of that name, a line each. */
    juce::String rowTexts (const juce::String& name) const
    {
        juce::StringArray lines;
        for (const auto& row : controller->windowFace().shownState().rows)
            if (row.name == name)
                for (const auto& text : {row.name, row.byline, row.detail, row.note, row.openHint, row.secondLabel,
                                         row.secondName, row.actionHelp, row.actionLabel, row.playsNote,
                                         row.playsNoteMore, row.badge})
                    if (text.isNotEmpty())
                        lines.add (text);
        return lines.joinIntoString ("\n");
    }

    /** The chain pill of that name: "title / status word / explanation". */
    juce::String pill (const juce::String& name) const
    {
        for (const auto& row : controller->windowWords().listRows)
            if (!row.pill.isSend && row.pill.title.upToFirstOccurrenceOf (" · ", false, false) == name)
                return row.pill.title + " / " + row.pill.statusWord + " / " + row.pill.explanation;
        return {};
    }

    const RowFacts* rowNamed (const juce::String& name) const
    {
        if (vocalLane() != nullptr)
            for (const auto& row : vocalLane()->rows)
                if (row.name == name)
                    return &row;
        return nullptr;
    }
};
} // namespace

// Live saved Vocal with two CLAP plug-ins, and neither is installed here as CLAP. Pro-Q 3's maker
// keeps the same settings in its VST3, which is installed: it plays as that, and its row says so.
// Test Gain's VST3 is installed too, but its maker doesn't say the settings are the same: it
// plays nothing, and its row says only the VST3 is here.
TEST_F (RowWordsFacts, APlugInMissingItsFormatPlaysAsAnotherOrSaysOnlyThatOneIsHere)
{
    const auto fabFilter = classOfCodeFolder (HALVERIN_TEST_FABFILTER_CODE_FOLDER);
    ASSERT_EQ (fabFilter.vendor, "FabFilter");
    ASSERT_TRUE (installClasses (rig.folder, {gain, fabFilter}));
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {clapDevice ("com.fabfilter.tests.pro-q", "Pro-Q 3", "FabFilter"),
                                               clapDevice ("org.nobody.gain", gain.name, gain.vendor)}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr && rowNamed (gain.name) != nullptr; }));

    struct Case
    {
        juce::String name, playsAs, onlyInstalled;
        bool opened;
        juce::String pill, row;
    };
    const Case cases[] = {
        {"Pro-Q 3", "VST3", "", true,
         "Pro-Q 3 / Plays / Pro-Q 3 plays as its VST3 version here, because the CLAP version Live uses isn't installed "
         "on this PC. Its settings are the same in both.",
         "Pro-Q 3\n"
         "as VST3\n"
         "Leave Pro-Q 3 out of what you hear, or put it back.\n"
         "Open Pro-Q 3. It plays as its VST3 version here, as its CLAP version isn't installed.\n"
         "Show in Live.\n"
         "Show Pro-Q 3 in Live\n"
         "Replace Pro-Q 3 with one of your plug-ins, only in what you hear here."},
        {gain.name, "", "VST3", false,
         gain.name + " / Not found / Only the VST3 version of " + gain.name +
             " is on this PC, and it may not take these settings, so you don't hear it. Install the CLAP version, "
             "then save the Set in Live.",
         ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* row = rowNamed (c.name);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->opened, c.opened);
        EXPECT_EQ (row->playsAsFormat, c.playsAs);
        EXPECT_EQ (row->onlyFormatInstalled, c.onlyInstalled);
        EXPECT_EQ (row->auProblem, "") << "only an Audio Unit has that trouble";
        EXPECT_EQ (pill (c.name), c.pill);
        if (c.row.isNotEmpty())
        {
            EXPECT_EQ (rowTexts (c.name), c.row);
        }
    }
}

// The musician turns Comp's knob in its own window: the copy no longer has Live's values, and its
// row says it was edited here and offers Live's settings back.
TEST_F (RowWordsFacts, AKnobTurnedInTheCopysWindowMarksTheRowEditedHere)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    const auto* entry = session->trackChains().findEntry (armedTrack ("Vocal").track);
    ASSERT_NE (entry, nullptr);
    const auto copy = entry->rows.at (0).slot;
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (rowNamed ("Comp"), nullptr);
    EXPECT_FALSE (rowNamed ("Comp")->editedHere) << "it plays Live's values";

    // The copy's window moves its gain as a knob does, until the copy's watch takes it as an edit
    // (it lets the first moves after the load pass).
    auto* knob = copy->getProcessor().getParameters()[0];
    float value = 0.3f;
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            value = value > 0.5f ? 0.3f : 0.7f;
            knob->setValueNotifyingHost (value);
            return rowNamed ("Comp") != nullptr && rowNamed ("Comp")->editedHere;
        }));

    EXPECT_EQ (rowTexts ("Comp"), "Comp\n"
                                  "edited here\n"
                                  "Leave Comp out of what you hear, or put it back.\n"
                                  "Open HALVERIN's version.\n"
                                  "Show in Live.\n"
                                  "Show Comp in Live\n"
                                  "You changed Comp here, so it differs from Live. Click to use Live's settings "
                                  "again.\n"
                                  "Use Live's settings for Comp");

    // The row's button gives the copy Live's values again: the saved gain, and the mark is gone.
    const auto& face = controller->windowFace();
    const FaceRow* comp = nullptr;
    for (const auto& row : face.shownState().rows)
        if (row.name == "Comp")
            comp = &row;
    ASSERT_NE (comp, nullptr);
    const auto pressed = *comp;
    face.onRowSecond (pressed, {});
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Comp") != nullptr && !rowNamed ("Comp")->editedHere; }));
    EXPECT_FLOAT_EQ (gainOf (copy), 1.0f);
    EXPECT_FALSE (rowTexts ("Comp").contains ("edited here")) << rowTexts ("Comp");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal's Pro-Q 3 plays as its VST3 in place of the CLAP Live saved. Live saves the Set again with
// settings for it that aren't laid out as HALVERIN knows them: the re-read can't turn them over
// to the VST3, which plays on as it was, and its row says so.
TEST_F (RowWordsFacts, SettingsARereadCouldNotGiveAreToldOnTheRow)
{
    const auto fabFilter = classOfCodeFolder (HALVERIN_TEST_FABFILTER_CODE_FOLDER);
    ASSERT_TRUE (installClasses (rig.folder, {gain, fabFilter}));
    // The Set on disk, whose saving the chain model watches.
    const auto set = rig.folder.getChildFile ("Vocal Project/Vocal.als");
    ASSERT_TRUE (set.getParentDirectory().createDirectory());
    ASSERT_TRUE (set.replaceWithText ("saved"));
    const auto savedAt = [&set] (juce::int64 seconds)
    {
        EXPECT_TRUE (set.setLastModificationTime (juce::Time (seconds * 1000)));
        return projectModificationTime (set);
    };
    const auto firstSave = juce::Time::getCurrentTime().toMilliseconds() / 1000 - 3600;
    auto proQ = clapDevice ("com.fabfilter.tests.pro-q", "Pro-Q 3", "FabFilter");

    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {proQ, savedGain ("Comp")}, savedAt (firstSave)));
    LiveArmReport told;
    told.valid = 1;
    told.serial = 1;
    told.project = set.getFullPathName();
    told.tracks = {vocalTrack()};
    told.mainTrackCount = 1;
    told.armedCount = 1;
    link->state (LiveLinkState::connected);
    link->armReport (told);
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr && rowNamed ("Pro-Q 3")->opened; }));
    EXPECT_EQ (rowNamed ("Pro-Q 3")->rowExtraText, "");

    // Live saves the Set again, with settings for Pro-Q 3 of a layout HALVERIN doesn't know.
    proQ.processorState.reset();
    proQ.processorState.append ("no block", 8);
    link->hand ("Vocal", savedChain ("Vocal", {proQ, savedGain ("Comp")}, savedAt (firstSave + 60)));
    const juce::String note =
        "It didn't take the settings from the last save, so it plays as it was before. Save again in Live.";
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr &&
                                            rowNamed ("Pro-Q 3")->rowExtraText == note; }))
        << (rowNamed ("Pro-Q 3") != nullptr ? rowNamed ("Pro-Q 3")->rowExtraText : juce::String ("no row"));
    EXPECT_EQ (rowTexts ("Pro-Q 3"), "Pro-Q 3\n"
                                     "as VST3\n"
                                     "Leave Pro-Q 3 out of what you hear, or put it back.\n"
                                     "Open Pro-Q 3. It plays as its VST3 version here, as its CLAP version isn't "
                                     "installed. " +
                                         note +
                                         "\n"
                                         "Show in Live.\n"
                                         "Show Pro-Q 3 in Live\n"
                                         "Replace Pro-Q 3 with one of your plug-ins, only in what you hear here.");
    EXPECT_TRUE (pill ("Pro-Q 3").startsWith ("Pro-Q 3 / Plays / ")) << pill ("Pro-Q 3");

    // Saved once more with settings it takes, the row's word is gone.
    proQ.processorState = floatBlock (0.25f);
    link->hand ("Vocal", savedChain ("Vocal", {proQ, savedGain ("Comp")}, savedAt (firstSave + 120)));
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr &&
                                            rowNamed ("Pro-Q 3")->rowExtraText.isEmpty(); }));
    EXPECT_FALSE (rowTexts ("Pro-Q 3").contains ("didn't take")) << rowTexts ("Pro-Q 3");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Comp's saved settings came from Pro Tools' AAX version and don't look like what its VST3 keeps:
// the copy plays at its own defaults, and the hint over its row says so and what to do.
TEST_F (RowWordsFacts, APlugInLeftAtItsDefaultsByProToolsSettingsSaysSoOnItsRow)
{
    followTheLink();
    auto comp = savedGain ("Comp");
    comp.settingsForm = 2;
    comp.processorState = juce::MemoryBlock ("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    link->hand ("Vocal", savedChain ("Vocal", {comp}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Comp") != nullptr && rowNamed ("Comp")->opened; }));

    const juce::String note ("Comp's settings from Pro Tools don't look like its VST3's, so it plays at its own "
                             "defaults. Set it by hand.");
    EXPECT_EQ (rowNamed ("Comp")->rowExtraText, note);
    EXPECT_TRUE (rowTexts ("Comp").contains ("Open HALVERIN's version. " + note)) << rowTexts ("Comp");
}

// What the saved project says of a copy that the window has no other words for reaches its row:
// a plug-in whose settings the DAW didn't hand over plays at its defaults and asks to be set by
// hand; one the DAW plays partly wet plays so here too.
TEST_F (RowWordsFacts, SettingsTheDawDidNotHandOverAndAWetShareAreSaidOnTheRow)
{
    followTheLink();
    auto comp = savedGain ("Comp");
    comp.processorState.reset();
    comp.stateEmpty = true;
    comp.settingsMissing = true;
    comp.settingsMissingReason = "HALVERIN can't read a CLAP plug-in's settings in a Bitwig Studio project yet";
    auto verb = savedGain ("Verb");
    verb.wetShare = 0.5;
    link->hand ("Vocal", savedChain ("Vocal", {comp, verb, savedGain ("Dry")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            for (const auto* name : {"Comp", "Verb", "Dry"})
                if (rowNamed (name) == nullptr || !rowNamed (name)->opened)
                    return false;
            return true;
        }));

    struct Case
    {
        const char* name;
        juce::String note;
    };
    const Case cases[] = {
        {"Comp", "HALVERIN can't read a CLAP plug-in's settings in a Bitwig Studio project yet, so it plays at its "
                 "own defaults. Set it by hand."},
        {"Verb", "It plays 50 % wet in Live, and here too."},
        {"Dry", ""},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (rowNamed (c.name)->rowExtraText, c.note) << c.name;
        if (c.note.isNotEmpty())
            EXPECT_TRUE (rowTexts (c.name).contains ("Open HALVERIN's version. " + c.note)) << rowTexts (c.name);
    }
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// FL Studio tells the knobs of Vocal's Fruity Compressor: HALVERIN's Compressor plays in its place
// with them, and its pill says the settings are as FL Studio tells them.
TEST_F (RowWordsFacts, AScriptDawsOwnDevicePlaysWithTheSettingsItTells)
{
    followFlStudioWithACompressor();

    size_t answered = 0;
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            answered = link->answerNewAsks (
                [&] (LiveParamAnswer& answer, size_t)
                {
                    answer.ok = true;
                    answer.rows = {TellingLiveLink::compressorThreshold()};
                });
            const auto* row = rowNamed ("Fruity Compressor");
            return row != nullptr && row->opened && row->ownEffectName.isNotEmpty();
        }))
        << notices() << answered;

    const auto* row = rowNamed ("Fruity Compressor");
    EXPECT_TRUE (row->dawTellsSettings);
    EXPECT_FALSE (row->savedSettingsOnly);
    EXPECT_EQ (pill ("Fruity Compressor"),
               "Fruity Compressor · HALVERIN's Compressor / Plays / HALVERIN plays its own Compressor in place of "
               "Fruity Compressor, with its settings as FL Studio tells them. It may not sound exactly like Fruity "
               "Compressor yet.");
    // Test Gain is no device of FL Studio's own: nothing tells its settings.
    ASSERT_NE (rowNamed ("Comp"), nullptr);
    EXPECT_FALSE (rowNamed ("Comp")->dawTellsSettings);
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal sends to two Returns: Hall holds Live's Reverb and Test Gain, Tape two Test Gains. Each
// send's row names the Return's devices and what plays for them, and offers to show the Return
// in Live through its first device.
/** Live's link that notes each device it is asked to show. */
struct ShowingLiveLink : TellingLiveLink
{
    std::vector<std::pair<LinkTrack, juce::String>> shown;
    void showDevice (const LinkTrack& track, const juce::String& device, int) override
    {
        shown.emplace_back (track, device);
    }
};

TEST_F (RowWordsFacts, ASendsRowNamesItsReturnsDevicesAndShowsItInLive)
{
    const auto showing = std::make_shared<ShowingLiveLink>();
    link = showing;
    followTheLink();
    auto reverb = savedLiveReverb();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->hand ("Hall", savedChain ("Hall", {reverb, savedGain ("Space")}));
    link->hand ("Tape", savedChain ("Tape", {savedGain ("Wow"), savedGain ("Flutter")}));
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    vocal.sends = {sendTo (0, "Hall", 0.5, "-6.0 dB"), sendTo (1, "Tape", 0.5, "-6.0 dB")};
    link->report (vocal, {returnTrack (0, "Hall"), returnTrack (1, "Tape")});
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            if (vocalLane() == nullptr || vocalLane()->state != 3 || vocalLane()->sends.size() != 2)
                return false;
            for (const auto& send : vocalLane()->sends)
                if (send.gettingReady || send.playMode == 0)
                    return false;
            return controller->windowFace().shownState().sendRows.size() == 2;
        }))
        << notices();

    struct Case
    {
        juce::String name;
        juce::StringArray devices;
        juce::String showName, byline, openHint;
    };
    const Case cases[] = {
        {"Hall", {"Reverb", "Space"}, "Reverb", "Reverb + Space",
         "Hall plays HALVERIN's Reverb and Space in place of Live's Reverb and Space."},
        {"Tape", {"Wow", "Flutter"}, "Wow", "Wow + Flutter", "Show Tape in Live. Here it plays Wow and Flutter."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const SendFacts* send = nullptr;
        for (const auto& s : vocalLane()->sends)
            if (s.name == c.name)
                send = &s;
        ASSERT_NE (send, nullptr);
        EXPECT_EQ (send->devices, c.devices);
        EXPECT_EQ (send->dawReturnName, c.showName);

        const Pill* pill = nullptr;
        for (const auto& row : controller->windowWords().listRows)
            if (row.pill.isSend && row.pill.sendName == c.name)
                pill = &row.pill;
        ASSERT_NE (pill, nullptr);
        EXPECT_EQ (pill->dawDeviceName, c.showName);
        EXPECT_TRUE (std::any_of (pill->commands.begin(), pill->commands.end(),
                                  [] (const auto& command)
                                  { return command.first == PillCommand::showInDaw && command.second == "Show in Live"; }));

        const FaceRow* row = nullptr;
        for (const auto& shown : controller->windowFace().shownState().sendRows)
            if (shown.name == c.name)
                row = &shown;
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->byline, c.byline);
        EXPECT_EQ (row->openHint, c.openHint);
    }

    // Clicking Hall's name shows the Return in Live, at its first device.
    for (const auto& shown : controller->windowFace().shownState().sendRows)
        if (shown.name == "Hall")
        {
            const auto hall = shown;
            controller->windowFace().onRowName (hall);
        }
    ASSERT_TRUE (refreshUntil ([&] { return !showing->shown.empty(); }));
    EXPECT_EQ (showing->shown.front().first.name, "Hall");
    EXPECT_TRUE (showing->shown.front().first.isReturn);
    EXPECT_EQ (showing->shown.front().second, "Reverb");
}
} // namespace quorlin::tolven::test
