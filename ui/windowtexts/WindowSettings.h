#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quorlin::tolven::ui
{

/** What the main window remembers between runs, as kept in "tolven-window.json". A plain
    value: the controller reads it once when it is built and writes it whole whenever a
    remembered value changes. Message thread. */
struct WindowSettings
{
    bool keepOnTop = false;
    bool setUpDone = false;
    bool hasPosition = false; // both "x" and "y" stored, each a finite number
    double x = 0.0, y = 0.0;  // device-independent pixels
    double scale = 1.0;       // within 0.7 to 1.6 after reading
    bool minified = false;    // folded to the strip
    bool monitoringHintDone = false;
    bool compareHintDone = false;
    bool muteToldDone = false;
    juce::StringArray linksSeen;
    bool dawNamesMoved = false;
    juce::StringArray dawNamesToTell;
    bool dawNamesChecked = false; // read, never written
    juce::StringArray dawNamesWereFenwix;
    bool otherDawNamesSaid = false;
    juce::StringArray dawScriptsPut;
    juce::StringArray rowNotesPutAway;
    bool newWindow = false; // carried through unchanged
    bool newWindowStored = false;
    bool folded = false;      // carried through unchanged
    juce::String windowShape; // "wide", "narrow" or empty
    juce::String look;        // "dark", "light", "custom" or empty
    juce::String accent;
    juce::String background;   // "#RRGGBB" or empty
    juce::String customAccent; // "#RRGGBB" or empty
    bool windowClosed = false;
    bool dockHidden = false;
    bool stripTuner = false;
    bool explanationsOn = true;
    std::array<int, 5> explainersSeen{}; // "effect-page", "headphones", "daw-page", "sends", "input-effects"
    juce::StringArray tipsSeen;
    juce::StringArray tryItDone;
    bool tipsOn = true;
};

/** Reads the file; never fails. No file: the defaults with the dark look. Too large, unreadable
    or not an object: the defaults, the file set aside (and logged) first when asked. Numbers
    that are not finite count as absent. */
WindowSettings readWindowSettings (const juce::File& file, bool setAsideUnreadable = true);

/** Writes the whole record in CR LF lines; false for an empty path or a failed save, which
    leaves the old file and is listed among the save failures. Stays within the read limit by
    dropping the oldest put-away note keys first. */
bool writeWindowSettings (const juce::File& file, const WindowSettings& settings);

/** The settings as the file's JSON object. */
juce::var windowSettingsObject (const WindowSettings& settings);

/** The colour under the key as "#RRGGBB" in upper case, or empty. */
juce::String readColourKey (const juce::var& object, const juce::Identifier& key);

// The window's scale rules; sizes in DIPs, design sizes those of the face at scale 1.0.

/** 1.0 for a scale that is not finite or not above 0; else within 0.7 to 1.6 in hundredths. */
double clampScale (double scale);
/** How many design pixels of a length fit at the scale (less a margin of 16); 0 when unknown. */
int fitCount (double length, double scale);
/** The clamped scale, lowered (never below 0.7) until the design length fits the screen's. */
double scaleToFit (double scale, double designLength, double screenLength);
/** The scale after a drag of the resize grip; kind 2 reads the vertical distance. */
double scaleAfterDrag (double startScale, double dx, double dy, int kind, double designWidth, double designHeight);
/** The scale moved to whole device pixels of a display scale, when that is a small step. */
double snapScale (double scale, double displayScale, bool mayGrow);
/** Whether the window opens narrow: anything but a stored "wide", or "wide" that doesn't fit. */
bool isNarrowWindow (const WindowSettings& settings, double scale, double screenWidth);

} // namespace quorlin::tolven::ui
