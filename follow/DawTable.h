#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One DAW that the program follows through the emulated control surface or an installed
    script: its id (the key of settings, links and project kinds), its names for the window's
    words and the executable names by which a running copy is known. A plain value, copied
    freely; the control-surface link keeps its own copy. Any thread. */
struct ControllerDaw
{
    juce::String id;
    juce::String name;
    juce::String shortName;
    juce::String actionName; // empty: the short name is used
    bool nameRowsByDefault = false;
    juce::StringArray processNames; // beginnings of the executable's file name, case ignored
    bool needsCellGaps = false;
    bool hui = false;
    // What the control-surface link does for this DAW.
    bool usesMuteLedger = false;     // it keeps the mutes it holds in a file over a restart
    bool pressesMuteOnUnits = false; // it presses MUTE on its units (not in HUI mode)
    bool sharesSurfacePorts = false; // it talks on the same ports as the others with this mark
    bool cutsStripNames = false;     // its strips show names cut short; the saved project keeps them whole
    bool oneUnit = false;            // one unit only: its script takes the first port pair
    bool unarmsWithoutInput = false; // a track whose input is "(none)" stops showing armed
    bool mayShowNoStrips = false;    // it may show no strip at all until its project is opened again

    /** Whether a process of this executable file name is a running copy of the DAW. */
    bool isProcessName (const juce::String& executableFileName) const;
};

/** The fixed table of DAWs, built on first use and never changed; its order is the order of
    every list made from it. Live ("live") and no DAW ("none") are not rows. Any thread. */
const std::vector<ControllerDaw>& dawTable();

/** The ids of Live and of no DAW, which have no row. */
inline constexpr const char* liveDawId = "live";
inline constexpr const char* noDawId = "none";

/** The row of that id (exact, case-sensitive), or null. */
const ControllerDaw* findControllerDaw (const juce::String& dawId);

/** One entry of the DAW choice list: the id and the name that the list shows. */
struct DawChoice
{
    juce::String id;
    juce::String name;
};

/** "live" first, every row in table order ("logic" only when asked for), then "none". */
std::vector<DawChoice> dawChoices (bool withLogic);

/** The DAW's name inside sentences: "Live" for "live", else the row's short name, else empty. */
juce::String dawShortName (const juce::String& dawId);

/** The name after "Restart " and "Choose HALVERIN in ": the action name, else the short name. */
juce::String dawActionName (const ControllerDaw& daw);

/** The script versions the links expect, sent in their hellos. */
namespace scriptVersions
{
    inline constexpr const char* live = "tolven-0.15.2";
    inline constexpr const char* reaper = "tolven-reaper-1.9.1";
    inline constexpr const char* bitwig = "tolven-bitwig-1.14.0";
    inline constexpr const char* cubase = "tolven-cubase-0.3.11";
} // namespace scriptVersions

} // namespace quorlin::tolven
