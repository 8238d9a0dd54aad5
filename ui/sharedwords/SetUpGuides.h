#pragma once

#include "follow/DawTable.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// The set-up guides of the DAW table: the steps that set a DAW's audio device to the program's
// driver and add the program as a control surface, the lines that tell how to check it, and
// the notes for using each DAW. The DAW page, the set-up walk and the self-check show them.
// Pure free functions; message thread.

/** One step of a guide, appended in order. */
struct GuideStep
{
    juce::String pictureKey; // the window names the step's picture from the DAW and this key
    juce::String sentence;
    bool pairsWithNext = false; // one walk step with the step after it
};

using GuideSteps = std::vector<GuideStep>;

/** The keys of the guide steps; the window's pictures, titles and walk switch on them. */
namespace stepKeys
{
    inline const juce::String open{"open"};
    inline const juce::String install{"install"};
    inline const juce::String restart{"restart"};
    inline const juce::String audioDevicePrefix{"audio-device"};
    inline const juce::String audioDeviceOpen{"audio-device-open"};
    inline const juce::String audioDeviceTab{"audio-device-tab"};
    inline const juce::String audioDeviceSystem{"audio-device-system"};
    inline const juce::String audioDevice{"audio-device"};
    inline const juce::String devices{"devices"};
    inline const juce::String add{"add"};
    inline const juce::String choose{"choose"};
    inline const juce::String ports{"ports"};
    inline const juce::String extender{"extender"};
    inline const juce::String placement{"placement"};
    inline const juce::String openPrefs{"open-prefs"};
    inline const juce::String order{"order"};
    inline const juce::String openMidi{"open-midi"};
    inline const juce::String input{"input"};
    inline const juce::String enable{"enable"};
    inline const juce::String type{"type"};
    inline const juce::String port{"port"};
    inline const juce::String output{"output"};
    inline const juce::String outputPort{"output-port"};
    inline const juce::String peripherals{"peripherals"};
    inline const juce::String midiControllers{"midi-controllers"};
    inline const juce::String channels{"channels"};
} // namespace stepKeys

/** Whether the key is one of the audio-device steps ("audio-device…"). */
bool isAudioDeviceKey (const juce::String& key);

/** Appends one step. */
void pushTextRow (GuideSteps& steps, const juce::String& pictureKey, const juce::String& sentence,
                  bool pairsWithNext = false);

/** "HALVERIN" for unit 0 or less, else "HALVERIN " + (i + 1). The control-surface link names its
    MIDI ports with these. */
juce::String controllerUnitName (int index);

/** The names of units 0..count-1, count held to 1..4. */
juce::StringArray controllerUnitNames (int count);

/** The names of units 2..count joined with ", " and " and "; empty for a count of 1 or less. */
juce::String unitNamesText (int count);

/** "each of " + unitNamesText above two units, else unitNamesText. */
juce::String eachOfUnitsText (int count);

/** "a HUI controller" for a DAW that uses HUI, else "a Mackie Control". */
juce::String controllerKindWords (const ControllerDaw& daw);

/** The steps that set the DAW's audio device to the driver; none for an id without them. */
GuideSteps audioDeviceSteps (const juce::String& dawId);

/** Their sentences joined by single blanks. */
juce::String audioDeviceStepsText (const juce::String& dawId);

/** The audio-device steps, then the control-surface steps for that many units (held to 1..4). */
GuideSteps controlSurfaceSteps (const juce::String& dawId, int units);

/** The sentences of controlSurfaceSteps, one a line. */
juce::StringArray controlSurfaceStepLines (const ControllerDaw& daw, int units);

/** The steps that add the program as a HUI controller in Pro Tools' peripherals window. */
GuideSteps proToolsPeripheralSteps (int units);

/** The lines that tell how to check the set-up; none for a DAW without them. */
juce::StringArray controlSurfaceCheckText (const ControllerDaw& daw, int units);

juce::String proToolsOlderText();
juce::String proToolsSilentText();

/** A note for using the program with this DAW, or empty. */
juce::String dawUseNotes (const juce::String& dawId, bool mutesTrackForYou);

/** How not to hear oneself twice in this DAW, as a clause; empty for most DAWs. */
juce::String hearTwiceAdvice (const ControllerDaw& daw);

/** "Pro Tools still records a muted track." for Pro Tools, else empty. */
juce::String mutedStillRecordsNote (const ControllerDaw& daw);

} // namespace quorlin::tolven
