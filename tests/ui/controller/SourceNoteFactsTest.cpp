// Where the armed track's chain comes from, as the face's source note says it: Live hands HALVERIN
// a track's plug-ins through its link, a DAW followed by its project files does not, and a Set
// never saved has no plug-ins to hand. A real controller over a real session on the simulated
// interface follows the link, and the cases read the face: its source sentence and its add row's
// offer to make a preset of the DAW's plug-ins.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include "ui/facepieces/FaceZones.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorlin::tolven::test
{
namespace
{
/** A DAW whose track plug-ins HALVERIN takes from the saved project, not from the link. */
std::shared_ptr<TellingLiveLink> projectFileLink()
{
    auto bitwig = TellingLiveLink::of ("bitwig", "Bitwig Studio");
    bitwig->readsChains = false;
    return bitwig;
}

struct SourceNoteFacts : LaneFactsFromTheLink
{
    /** Vocal armed, with these devices told, in a Set saved at the rig's project or never saved. */
    void reportVocal (std::vector<LiveDevice> devices, bool saved)
    {
        auto vocal = vocalTrack();
        vocal.devicesTold = true;
        vocal.devices = std::move (devices);
        LiveArmReport told;
        told.valid = 1;
        told.serial = ++link->serial;
        told.project = saved ? rigProject().getFullPathName() : juce::String();
        told.tracks = {vocal};
        told.mainTrackCount = 1;
        told.armedCount = 1;
        link->state (LiveLinkState::connected);
        link->armReport (told);
    }

    /** A preset for tracks called Vocal, holding Test Gain under the name given. */
    juce::String vocalPreset (const juce::String& pluginName = {})
    {
        auto plugin = gainEffect (1.0f);
        if (pluginName.isNotEmpty())
            plugin.name = pluginName;
        return session->presets().add ("Vocal", {plugin}, {"Vocal"});
    }

    /** The next case starts from nothing: no controller, follower or session, and no preset. */
    void startAgain (const juce::String& presetKey)
    {
        session->presets().remove (presetKey);
        controller.reset();
        follow.reset();
        session.reset();
        link = std::make_shared<TellingLiveLink>();
    }

    const FaceState& face() const { return controller->windowFace().shownState(); }

    /** Vocal plays the preset with its name. */
    bool vocalPlaysItsPreset()
    {
        return refreshUntil (
            [&]
            {
                const auto* lane = vocalLane();
                return lane != nullptr && lane->state == 3 && lane->entryLoaded && lane->presetKind == 1;
            });
    }

    /** The add row's button that makes a preset of the DAW's plug-ins; none when it isn't offered. */
    std::optional<ui::TolvenFace::Zone> makePresetZone()
    {
        auto& shown = controller->windowFace();
        shown.layoutZones();
        for (const auto* zones : {&shown.zones(), &shown.offViewZones()})
            for (const auto& zone : *zones)
                if (zone.kind == ui::zoneKind::makePreset)
                    return zone;
        return std::nullopt;
    }

    juce::String makePresetOffer()
    {
        const auto zone = makePresetZone();
        return zone.has_value() ? zone->help : juce::String();
    }

    /** The face's source the preset of each track's name, over Vocal in a saved Set with Test Gain
        saved as Comp and the device told; gives the key of the preset Vocal. */
    juce::String presetByNameOver (const LiveDevice& device, bool handsChains)
    {
        if (!handsChains)
            link = projectFileLink();
        followTheLink();
        const auto preset = vocalPreset();
        session->setChainMode (1, {});
        link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
        reportVocal ({device}, true);
        return preset;
    }

    // The name prompts the controller put up, answered by the case.
    std::vector<std::function<void (bool, const juce::String&)>> prompts;

    void SetUp() override
    {
        LaneFactsFromTheLink::SetUp();
        adjustController = [this] (ui::TolvenController::Setup& s)
        {
            s.askForText = [this] (const juce::String&, const juce::String&, const juce::String&, auto answer)
            { prompts.push_back (std::move (answer)); };
        };
    }
};

LiveDevice liveDevice (const juce::String& name, const juce::String& className)
{
    LiveDevice device;
    device.name = name;
    device.className = className;
    return device;
}
} // namespace

// Each way Live's Vocal comes to play the preset that fits its name, with the window's chain
// source the track's own plug-ins: the face's note says why the track's own can't play.
TEST_F (SourceNoteFacts, ATrackPlayingThePresetOfItsNameSaysWhyItsOwnPlugInsCantPlay)
{
    struct Case
    {
        const char* what;
        bool handsChains, saved;
        std::vector<LiveDevice> devices;
        const char* presetPlugin;
        const char* note;
        bool inReaper = false;
    };
    const Case cases[] = {
        {"a Set never saved, with a plug-in HALVERIN can play", true, false, {plugIn ("Comp")}, "",
         "This Set was never saved, so HALVERIN plays your preset Vocal, chosen by the track's name. Save the Set "
         "in Live to hear the track's own plug-ins."},
        {"a Set never saved, with only a device HALVERIN can't play", true, false,
         {liveDevice ("Spectral", "SpectralResonator9")}, "",
         "HALVERIN can't copy this track's plug-ins, so it plays your preset Vocal, which fits its name."},
        {"a REAPER project never saved, with a stock JS effect as REAPER's script tells it", true, false,
         {liveDevice ("Delay w/Tone Control", "ReaperFx")}, "",
         "This project was never saved, so HALVERIN plays your preset Vocal, chosen by the track's name. Save the "
         "project in REAPER to hear the track's own plug-ins.",
         true},
        {"a saved Set, the track without plug-ins", true, true, {}, "",
         "This track has no plug-ins in Live, so it plays your preset Vocal, which fits its name."},
        {"a saved Set, the preset holding HALVERIN's maker's own plug-in", true, true, {}, "Quorlin Gain",
         "HALVERIN can't copy this track's plug-ins, so it plays your preset Vocal, which fits its name."},
        {"a DAW followed by its project files", false, true, {}, "",
         "Bitwig Studio doesn't hand HALVERIN a track's plug-ins, so it plays your preset Vocal, which fits its name."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (!c.handsChains)
            link = projectFileLink();
        if (c.inReaper)
            link = TellingLiveLink::of ("reaper", "REAPER");
        followTheLink();
        const auto preset = vocalPreset (c.presetPlugin);
        ASSERT_TRUE (preset.isNotEmpty());
        link->hand ("Vocal", savedChain ("Vocal", {}));
        reportVocal (c.devices, c.saved);

        ASSERT_TRUE (vocalPlaysItsPreset()) << notices();
        EXPECT_EQ (facts().linkHandsChains, c.handsChains);
        EXPECT_TRUE (facts().oneSourceForAll);
        EXPECT_EQ (face().sourceText, c.note) << notices();
        EXPECT_EQ (face().whyText, c.note);
        EXPECT_EQ (face().whyHighlight, "Vocal");
        startAgain (preset);
    }
}

// The face's source is the preset that fits each track's name, and Live's Vocal has plug-ins of
// its own: the add row offers to make a preset of them as they are in Live. Only plug-ins the
// link hands over can make one: not Live's own devices, nor the plug-ins of a DAW followed by
// its project files.
TEST_F (SourceNoteFacts, APresetByNamePlayingOffersAPresetOfTheDawsPlugIns)
{
    struct Case
    {
        const char* what;
        bool handsChains;
        LiveDevice device;
        const char* offer;
    };
    const Case cases[] = {
        {"Live, a plug-in on the track", true, plugIn ("Comp"),
         "Save this track's plug-ins as a preset (as they are in Live), with a name and the track names it is for, "
         "and play it."},
        {"Live, only a device of Live's own", true, liveDevice ("Glue", "GlueCompressor"), ""},
        {"a DAW followed by its project files", false, plugIn ("Comp"), ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto preset = presetByNameOver (c.device, c.handsChains);
        ASSERT_TRUE (vocalPlaysItsPreset()) << notices();
        EXPECT_EQ (vocalLane()->pluginDevices, c.device.className == "PluginDevice" ? 1 : 0);
        EXPECT_EQ (face().sourceText, "Your preset Vocal fits this track's name.") << notices();
        EXPECT_EQ (face().makePreset, juce::String (c.offer).isNotEmpty());
        EXPECT_EQ (face().hintOtherMode, juce::String (c.offer).isNotEmpty());
        EXPECT_EQ (makePresetOffer(), c.offer);

        startAgain (preset);
    }
}

// Pressing the offer reads Live's plug-ins of Vocal into a preset under the name the musician
// gives, and plays it for the track: the face then tells the chosen preset, with no offer left.
TEST_F (SourceNoteFacts, TheOfferMakesAPresetOfLivesPlugInsAndPlaysIt)
{
    presetByNameOver (plugIn ("Comp"), true);
    ASSERT_TRUE (vocalPlaysItsPreset()) << notices();
    const auto offer = makePresetZone();
    ASSERT_TRUE (offer.has_value());

    controller->windowFace().fireZone (*offer, offer->bounds.getCentre().roundToInt());
    ASSERT_TRUE (refreshUntil ([&] { return !prompts.empty(); })) << notices();
    prompts.front() (true, "Comp Chain");
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            const auto* lane = vocalLane();
            return lane != nullptr && lane->state == 3 && lane->presetKind == 2 && lane->presetName == "Comp Chain";
        }))
        << notices();

    const auto& lane = *vocalLane();
    ASSERT_EQ (lane.rows.size(), 1u);
    EXPECT_EQ (lane.rows[0].name, "Comp");
    EXPECT_EQ (face().sourceKind, 2);
    EXPECT_EQ (face().sourceItem, "Comp Chain");
    EXPECT_EQ (makePresetOffer(), "") << "a chosen preset plays";
}

// Vocal has no plug-ins in the saved Set and no preset fits it, so it plays dry. Live hands over
// the track's plug-ins, so the face says the track has none; a DAW followed by its project files
// hands over nothing, so the face says that instead, over an empty chain.
TEST_F (SourceNoteFacts, ATrackWithNothingToPlaySaysWhetherTheDawHandedItsPlugIns)
{
    struct Case
    {
        const char* what;
        bool handsChains;
        const char* note;
        const char* emptyChain;
    };
    const Case cases[] = {
        {"Live", true, "This track has no plug-ins in Live. You hear your input dry.", ""},
        {"a DAW followed by its project files", false,
         "Bitwig Studio doesn't hand HALVERIN a track's plug-ins. You hear your input dry.", "No plug-ins."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (!c.handsChains)
            link = projectFileLink();
        followTheLink();
        link->hand ("Vocal", savedChain ("Vocal", {}));
        reportVocal ({}, true);

        ASSERT_TRUE (refreshUntil (
            [&]
            {
                const auto* lane = vocalLane();
                return lane != nullptr && lane->state == 3 && lane->entryLoaded;
            }))
            << notices();
        EXPECT_EQ (vocalLane()->presetKind, 4);
        EXPECT_EQ (face().sourceText, c.note) << notices();
        EXPECT_EQ (face().emptyChainText, c.emptyChain);
        EXPECT_TRUE (face().levelShown) << "no chain is still being read";

        startAgain ({});
    }
}
} // namespace quorlin::tolven::test
