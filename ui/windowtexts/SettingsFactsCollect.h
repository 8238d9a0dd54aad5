#pragma once

#include "session/SessionSettings.h"
#include "ui/sharedwords/SettingsFacts.h"
#include "ui/sharedwords/WindowFacts.h"

namespace quorlin::tolven
{

class TolvenSession;
class TolvenFollow;

/** What collecting the settings facts reads, copied out of the session, the follower and its
    links, so that the facts are made by a pure function. */
struct SettingsFactSources
{
    // The session.
    std::vector<DeviceInfo> devices;
    SessionSettings settings;
    bool separateDevices = false;
    bool interfaceListKnown = false;
    int noDriverLists = 0;
    bool engineRunning = false;
    bool tunerOpen = false;
    int presetCount = 0;

    // The follower and its links.
    int linkState = 1;
    juce::String dawId{"live"};
    juce::String dawName{"Live"};
    bool hasControllerLink = false;
    juce::String controllerDawName;
    bool namesByStrip = false;
    bool tellsProject = true;       // the link's abilities flag 5: it can tell the project
    bool tellsAudioSettings = true; // the link's abilities flag 9
    bool projectHasKind = false;    // asked only when the link can't tell the project
};

/** The settings facts from the sources and the controller's extras. */
SettingsFacts settingsFactsFrom (const SettingsFactSources& sources, const WindowExtras& extras, bool keepOnTop);

/** Copies what collecting reads and makes the settings facts; the controller adds its own values
    afterwards. Reads only. Message thread. */
SettingsFacts collectSettingsFacts (TolvenSession& session, const TolvenFollow& follow, const WindowExtras& extras,
                                    bool keepOnTop);

} // namespace quorlin::tolven
