/*
 * Turns the state of the session, the follower and its link into the facts the settings texts are
 * made from. It works in two stages: collectSettingsFacts reads the live objects into a plain
 * SettingsFactSources, then settingsFactsFrom maps that struct and the window's extras to facts.
 * Since the second stage asks the session and the follower nothing, it can run on a struct filled
 * by hand.
 */
#include "ui/windowtexts/SettingsFactsCollect.h"

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "ui/windowtexts/WindowFactsCollect.h"

namespace quorlin::tolven
{

SettingsFacts settingsFactsFrom (const SettingsFactSources& sources, const WindowExtras& extras, bool keepOnTop)
{
    SettingsFacts facts;
    const auto& settings = sources.settings;
    const auto& audio = settings.audio;

    facts.devices = sources.devices;
    facts.interfaceName = audio.interface;
    // The input device gets a name only when it differs from the interface. An empty name means
    // that the two are equal or that no input device is set.
    facts.inputDeviceName =
        audio.inputDevice.isNotEmpty() && audio.inputDevice != audio.interface ? audio.inputDevice : juce::String();
    facts.separateDevices = sources.separateDevices;
    // Until the interface list is known, both automatic flags stay false, whatever the settings
    // hold.
    facts.interfaceAutomatic = sources.interfaceListKnown && settings.interfaceAutomatic;
    facts.outputAutomatic = sources.interfaceListKnown && settings.outputAutomatic;
    facts.outputChannel = audio.output;
    facts.bufferSize = audio.buffer;
    facts.bufferKnown = true;
    facts.noInterfaceFound = sources.noDriverLists == 2 && !sources.engineRunning;
    // The interface rows' help names the missing driver when their menu says "None installed".
    facts.checksForDriver = facts.noInterfaceFound;
    facts.queueBlocks = audio.queueBlocks;
    facts.dawBuffer = audio.dawBuffer;

    const auto live = liveScriptFactsOf (extras);
    facts.liveScriptInstalled = live.installed;
    facts.liveScriptCurrent = live.current;
    facts.liveScriptNewer = live.newer;
    facts.liveScriptInstallFailed = extras.liveScriptInstallFailed;

    // With following turned off, the link counts as state 0. This must be set before
    // liveNotRunning, which reads the reduced value from facts and not from sources.
    facts.linkState = settings.followArmedTrack ? sources.linkState : 0;
    facts.keepOnTop = keepOnTop;
    facts.interfaceListKnown = sources.interfaceListKnown;
    facts.noDaw = sources.dawName.isEmpty();
    facts.inputChannel = audio.input;
    facts.stereoInput = audio.stereoInput;
    facts.followTrackPlugins = settings.followTrackPlugins;
    facts.presetCount = sources.presetCount;

    facts.dawId = sources.dawId;
    facts.isLive = sources.dawId == "live";
    // An empty list of running DAWs proves nothing before the processes were looked at, so
    // processesLooked is needed too. A link state of 2 overrules the process list.
    facts.liveNotRunning =
        facts.isLive && extras.processesLooked && !extras.runningDaws.contains ("live") && facts.linkState != 2;
    facts.dawWordsFlag = sources.hasControllerLink || sources.namesByStrip;
    facts.projectKnown = sources.tellsProject || sources.projectHasKind;
    facts.ability9 = sources.tellsAudioSettings;
    // Whether there is a DAW is judged by the link's name alone. The controller link's name then
    // takes its place, but never makes a DAW appear by itself.
    if (!facts.noDaw)
        facts.dawName = sources.hasControllerLink ? sources.controllerDawName : sources.dawName;

    facts.moreMeDb = settings.moreMeDb;
    facts.reverbPercent = settings.reverbPercent;
    facts.tunerOn = settings.tuner || sources.tunerOpen;
    facts.tunerReferenceHz = settings.tunerReferenceHz;
    facts.limiterDb = settings.limiterDb;
    facts.update = extras.update;
    facts.playInstrumentTracks = settings.playInstrumentTracks;
    facts.onWindows = onWindowsFlag();
    return facts;
}

SettingsFacts collectSettingsFacts (TolvenSession& session, const TolvenFollow& follow, const WindowExtras& extras,
                                    bool keepOnTop)
{
    SettingsFactSources sources;
    sources.devices = session.interfaceList();
    sources.settings = session.settings();
    sources.separateDevices = session.usesSeparateDevices();
    sources.interfaceListKnown = session.interfaceListKnown();
    sources.noDriverLists = session.noDriverLists();
    sources.engineRunning = session.monitorStats().playing;
    sources.tunerOpen = session.isTunerOpen();
    sources.presetCount = (int)session.presets().presets().size();

    const auto& link = follow.activeLink();
    sources.linkState = (int)follow.linkState();
    sources.dawId = link.dawId();
    sources.dawName = link.dawName();
    // Without a controller link the pointer is null, and both fields keep their defaults, false
    // and empty.
    if (const auto* controller = follow.controllerDawLink())
    {
        sources.hasControllerLink = true;
        sources.controllerDawName = controller->dawName();
    }
    sources.namesByStrip = follow.dawWords().namesByStrip;

    const auto abilities = link.abilities();
    sources.tellsProject = abilities.knowsProjectFile;
    sources.tellsAudioSettings = abilities.tellsAudioSettings;
    // The project status costs a look at the disk: only when the link can't tell it.
    if (!sources.tellsProject)
        sources.projectHasKind = follow.projectStatus().kind != ProjectKind::None;

    return settingsFactsFrom (sources, extras, keepOnTop);
}

} // namespace quorlin::tolven
