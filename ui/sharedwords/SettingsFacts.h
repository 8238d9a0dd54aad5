#pragma once

#include "engine/DeviceInfo.h"
#include "updates/UpdateStatus.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The facts the settings, audio and headphone pages are made from: collected from the session
    and the follower on each refresh, then completed by the controller with its own values. A plain
    value, copied whole; message thread. */
struct SettingsFacts
{
    std::vector<DeviceInfo> devices;
    juce::String interfaceName;
    juce::String inputDeviceName; // empty when it is the interface
    bool separateDevices = false;
    bool interfaceAutomatic = true;
    bool outputAutomatic = true;
    int outputChannel = 0;
    int bufferSize = 64;
    bool bufferKnown = false;
    bool noInterfaceFound = false;
    int queueBlocks = 1;
    int dawBuffer = 1024;
    bool liveScriptInstalled = false;
    bool liveScriptCurrent = false;
    bool liveScriptNewer = false;
    bool liveScriptInstallFailed = false;
    int linkState = 1; // 0 while the armed track isn't followed
    bool keepOnTop = false;
    bool newWindowShown = false;
    bool stripTuner = false;
    bool explanationsOn = true;
    int tipsShownCount = 0;
    bool tipsOn = true;
    bool reverbOffered = true;
    bool interfaceListKnown = false;
    bool noDaw = false;
    int inputChannel = 0;
    bool stereoInput = false;
    bool followTrackPlugins = true;
    int presetCount = 0;
    juce::String dawId{"live"};
    bool isLive = true;
    bool liveNotRunning = false;
    bool dawWordsFlag = false;
    bool projectKnown = true;
    bool ability9 = true;
    juce::String dawName;
    bool scriptWordsShown = false;
    juce::String scriptWords;
    bool scriptConnected = false;
    bool scriptNotConnected = false;
    bool scriptHasMore = false;
    bool notOnOwnDriver = false;
    int moreMeDb = 0;
    int reverbPercent = 0;
    bool tunerOn = false;
    int tunerReferenceHz = 440;
    int limiterDb = -1;
    bool trayAvailable = false;
    bool showInTaskbar = false;
    bool trayIconShown = false;
    bool onWindows = true;
    bool startOptionShown = false;
    bool startOptionOn = false;
    juce::String startOptionText;
    bool supportReportShown = false;
    bool quitShown = false;
    bool supportReportCopied = false;
    bool helpShown = false;
    updates::UpdateStatus update;
    bool printInputEffectsShown = false;
    bool printInputEffectsOn = false;
    bool inputEffectsShown = false;
    bool inputEffectsOn = false;
    bool newWindow = false;
    bool playInstrumentTracks = false;
    bool checksForDriver = false; // the interface list is to hold an interface driver the program can use
};

} // namespace quorlin::tolven
