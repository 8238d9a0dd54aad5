#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** An Audio Unit installed on the computer (none on this platform). */
struct InstalledAudioUnit
{
    juce::String name, manufacturer, identifier;
};

/** Owns the monitoring state: the interface choice, monitoring on and off, the chain model
    and the engine, and its settings file "tolven-settings.json". Message thread. */
class TolvenSession
{
public:
    /** Everything that ties a session to this program; the session keeps its own copy. */
    struct Setup
    {
        juce::File dataFolder;
        juce::File probeProgram;
        std::function<void (std::function<void (bool)>)> askForMicrophone;
        bool mayChooseInterface = false;
        bool followArmedTrackByDefault = false;
        bool alwaysFollowArmedTrack = false;
        int closeAfterIdleMs = 300000;
        int releaseWhenIdleMs = 120000;
        int keptTracks = 4;
        int loadStepPauseMs = 30;
        bool plansWithoutPresetChoice = false;
        bool skipsStandInLookUp = false;
        // Read the files, but write none and set no unreadable file aside.
        bool reportOnly = false;
        std::function<std::vector<InstalledAudioUnit>()> installedAudioUnits;
        bool findsInstalledPlugins = false;
        bool deletesToTrash = false;
        juce::String buildText;
        juce::String version;
    };

    static constexpr const char* settingsFileName = "tolven-settings.json";
    static constexpr juce::int64 settingsFileLimit = 4194304;

    explicit TolvenSession (Setup setup);
    ~TolvenSession();

    const Setup& setup() const noexcept { return theSetup; }

    /** Reads the list of audio interfaces again and chooses again. */
    void refreshInterfaces();

    /** Writes the support report with the given armed-chain lines; true when written. */
    bool supportReport (const juce::File& output, const juce::StringArray& armedChainLines);

    /** The settings as read from the file (an empty object when there was none). */
    const juce::var& settings() const noexcept { return settingsValues; }

    bool followArmedTrack() const;

private:
    Setup theSetup;
    juce::var settingsValues;

    JUCE_DECLARE_NON_COPYABLE (TolvenSession)
};

} // namespace quorlin::tolven
