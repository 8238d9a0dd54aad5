/*
 * Checks how the facts behind the settings page are put together, at two levels. The first tests
 * call settingsFactsFrom with hand-filled sources and extras, which reaches states that are hard
 * to bring about in a running program. The later ones call collectSettingsFacts on a real
 * TolvenSession and TolvenFollow over simulated devices, then pass the result to settingRows to
 * see that the rows follow from it. The final flag of both calls is whether the window is kept on
 * top.
 */
#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"
#include "ui/windowtexts/SettingRows.h"
#include "ui/windowtexts/SettingsFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The DAW id and name stay at their defaults, which stand for Live. followArmedTrack has to be on,
// or the link state would be read as 0.
SettingsFactSources liveSources()
{
    SettingsFactSources sources;
    sources.settings.followArmedTrack = true;
    sources.interfaceListKnown = true;
    sources.linkState = 2;
    return sources;
}
} // namespace

TEST (SettingsFacts, EdgeCases)
{
    // Both objects are changed step by step through the whole test, so each check builds on the
    // settings before it.
    WindowExtras extras;
    auto sources = liveSources();

    // The armed track not followed: no link state, whatever the link does.
    sources.settings.followArmedTrack = false;
    EXPECT_EQ (settingsFactsFrom (sources, extras, false).linkState, 0);
    sources.settings.followArmedTrack = true;
    EXPECT_EQ (settingsFactsFrom (sources, extras, false).linkState, 2);

    // Live not among the running DAWs once the processes were read.
    extras.processesLooked = true;
    sources.linkState = 1;
    EXPECT_TRUE (settingsFactsFrom (sources, extras, false).liveNotRunning);
    extras.runningDaws.add ("live");
    EXPECT_FALSE (settingsFactsFrom (sources, extras, false).liveNotRunning);
    // Emptied again, so that the DAW is the only difference from the case above where Live counted
    // as not running.
    extras.runningDaws.clear();
    sources.dawId = "reaper";
    sources.dawName = "REAPER";
    EXPECT_FALSE (settingsFactsFrom (sources, extras, false).liveNotRunning) << "only Live";

    // An input device that is the interface isn't a separate one.
    sources.settings.audio.interface = "Duo";
    // The same name as the interface, so the facts report no separate input device.
    sources.settings.audio.inputDevice = "Duo";
    EXPECT_EQ (settingsFactsFrom (sources, extras, false).inputDeviceName, "");
    sources.settings.audio.inputDevice = "Mic";
    EXPECT_EQ (settingsFactsFrom (sources, extras, false).inputDeviceName, "Mic");

    // Without a DAW no name, even with a control surface.
    sources.dawName = "";
    sources.hasControllerLink = true;
    sources.controllerDawName = "Logic Pro";
    auto facts = settingsFactsFrom (sources, extras, false);
    EXPECT_TRUE (facts.noDaw);
    EXPECT_EQ (facts.dawName, "");
    EXPECT_TRUE (facts.dawWordsFlag);
    // Once there is a name, the one the control surface reports wins: "Logic Pro" and not "Logic".
    sources.dawName = "Logic";
    EXPECT_EQ (settingsFactsFrom (sources, extras, false).dawName, "Logic Pro");
}

TEST (SettingsFacts, CopiesTheSessionsValues)
{
    WindowExtras extras;
    extras.update.known = true;
    extras.update.kind = 2;
    extras.liveScriptPresent = true;
    // This tag counts as newer than the program's own script, so installed and newer are set below
    // and current is not.
    extras.liveScriptTag = "tolven-0.99.0";
    auto sources = liveSources();
    auto& settings = sources.settings;
    settings.audio.buffer = 128;
    settings.audio.queueBlocks = 3;
    settings.audio.dawBuffer = 512;
    settings.interfaceAutomatic = false;
    settings.moreMeDb = 4;
    settings.limiterDb = -9;
    settings.tunerReferenceHz = 442;
    settings.playInstrumentTracks = true;
    sources.tunerOpen = true;
    // Enough to report that no interface was found, as long as the engine isn't running. The last
    // check shows that a running engine overrules it.
    sources.noDriverLists = 2;
    sources.presetCount = 7;
    // The link doesn't tell about the project, so projectKnown is false until projectHasKind is
    // set further down; either source is enough.
    sources.tellsProject = false;
    sources.tellsAudioSettings = false;

    const auto facts = settingsFactsFrom (sources, extras, true);
    EXPECT_EQ (facts.bufferSize, 128);
    EXPECT_TRUE (facts.bufferKnown);
    EXPECT_EQ (facts.queueBlocks, 3);
    EXPECT_EQ (facts.dawBuffer, 512);
    EXPECT_FALSE (facts.interfaceAutomatic);
    EXPECT_TRUE (facts.outputAutomatic);
    EXPECT_EQ (facts.moreMeDb, 4);
    EXPECT_EQ (facts.limiterDb, -9);
    EXPECT_EQ (facts.tunerReferenceHz, 442);
    EXPECT_TRUE (facts.tunerOn) << "the tuner view is open";
    EXPECT_TRUE (facts.playInstrumentTracks);
    EXPECT_TRUE (facts.noInterfaceFound);
    EXPECT_EQ (facts.presetCount, 7);
    EXPECT_TRUE (facts.keepOnTop);
    EXPECT_FALSE (facts.projectKnown);
    EXPECT_FALSE (facts.ability9);
    EXPECT_TRUE (facts.liveScriptInstalled && facts.liveScriptNewer);
    EXPECT_FALSE (facts.liveScriptCurrent);
    EXPECT_EQ (facts.update.kind, 2);

    sources.projectHasKind = true;
    EXPECT_TRUE (settingsFactsFrom (sources, extras, true).projectKnown);
    sources.interfaceListKnown = false;
    EXPECT_FALSE (settingsFactsFrom (sources, extras, true).outputAutomatic) << "automatic only with a known list";
    sources.engineRunning = true;
    EXPECT_FALSE (settingsFactsFrom (sources, extras, true).noInterfaceFound);
}

TEST (SettingsFacts, CollectedFromARealSessionAndFollower)
{
    // Locals are destroyed in reverse order, so the follower goes first, then the session, and the
    // rig they run on last.
    test::SessionRig rig;
    // duo is the simulated hardware and listed is its entry in the device list. The two have to
    // carry the same name to be one interface.
    SimulatedDeviceType::Interface duo;
    duo.name = "Duo";
    duo.inputs = 2;
    auto listed = test::device ("Duo");
    listed.inputNames = {"In 1", "In 2"};
    listed.outputNames = {"Out 1", "Out 2"};
    *rig.list = {listed};

    TolvenSession session (rig.deviceSetup ({duo}));
    // Set before the follower is made, because useStoredDaw lets it take up the DAW the session
    // has stored.
    session.setDawLink ("none");
    session.setLimiterDb (-6);
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    TolvenFollow follow (session, options);
    follow.appStarted();
    // Gives work posted to the message thread a chance to run before the facts are collected.
    test::runMessageLoopFor (100);

    const auto facts = collectSettingsFacts (session, follow, {}, false);
    // Compared with what the session and the follower report instead of fixed values, as this test
    // is about the copying.
    EXPECT_EQ (facts.devices.size(), session.interfaceList().size());
    EXPECT_EQ (facts.interfaceName, session.audioSetup().interface);
    EXPECT_EQ (facts.limiterDb, -6);
    EXPECT_EQ (facts.dawId, follow.activeLink().dawId());
    EXPECT_EQ (facts.noDaw, follow.activeLink().dawName().isEmpty());

    // The rows the page shows come from these facts.
    const auto rows = settingRows (facts);
    ASSERT_FALSE (rows.empty());
    bool headphones = false;
    for (const auto& row : rows)
        headphones = headphones || (row.id == 11 && row.text.contains ("Limiter"));
    // The row exists exactly when the list is known. The limiter set above puts the word into its
    // text.
    EXPECT_EQ (headphones, facts.interfaceListKnown);
}

TEST (SettingsFacts, AnEmptyInterfaceListReadFromTheSystemIsAKnownList)
{
    // A computer with no interface: the list was read and is empty. The page still offers the
    // DAW, the presets and the headphones; only the interface rows say there is none.
    test::SessionRig rig;
    rig.list->clear();
    TolvenSession session (rig.deviceSetup ({}));
    ASSERT_TRUE (session.interfaceList().empty());
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    // Neither appStarted nor the message loop runs here, so the empty list has to count as known
    // as soon as the session and the follower are built.
    TolvenFollow follow (session, options);

    const auto facts = collectSettingsFacts (session, follow, {}, false);
    EXPECT_TRUE (facts.interfaceListKnown);

    juce::StringArray titles;
    for (const auto& row : settingRows (facts))
        if (row.id == 7 || row.id == 10 || row.id == 11)
            titles.add (row.title + ": " + row.text);
    // No DAW link was set in this test, so the DAW row shows the default, Live.
    EXPECT_EQ (titles.joinIntoString (" | "), "DAW: Ableton Live | Presets: None yet | Headphones: More me 0 dB" +
                                                  juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + "Reverb off");

    // Facts made from nothing know no list, and leave those rows out.
    for (const auto& row : settingRows (SettingsFacts{}))
        EXPECT_NE (row.id, 11);
}
