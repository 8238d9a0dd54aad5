#pragma once

#include "effects/OwnParameterTable.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

// The own effects' parameter values as people see and change them: value texts, slider
// positions, drags and arrow steps, typed values, defaults and the rows of a settings page.
// Pure functions of their arguments; the caller decides which thread owns the settings.

/** One entry of a parameter's value menu. */
struct OwnSettingChoice
{
    double value = 0.0;
    juce::String text;
};

/** One parameter row as the user interface shows it. */
struct OwnSetting
{
    juce::String id;
    juce::String name; // the parameter's name, or the DAW's name for it
    juce::String text; // the value text, or the DAW's own text
    double value = 0.0;
    std::vector<OwnSettingChoice> choices;
    bool numeric = false; // the value can be typed as a number
    int scale = 0;        // 0 linear, 1 logarithmic, 2 stepped
    double low = 0.0;
    double high = 1.0;
    double logOffset = 0.0;
    double offValue = 0.0;
    bool hasOff = false;        // position 0 stands for offValue, below the scale
    bool belowMeansTop = false; // a value below low sits at position 1
};

/** The state of one drag on a row. */
struct OwnSettingDrag
{
    explicit OwnSettingDrag (const OwnSetting& row);

    OwnSetting row;
    double position = 0.0;
    double pixelRest = 0.0;
    double dragValue = 0.0;
};

/** The magnitude with exactly `decimals` decimals, and U+2212 before a value that does not
    read as zero. */
juce::String numberText (double value, int decimals);
juce::String frequencyText (double hz);
juce::String timeText (double milliseconds);

/** The text of a value in the parameter's unit. */
juce::String valueText (const Spec& spec, double value);

/** The rows of the listed parameters, in parameter order. */
std::vector<OwnSetting> ownSettingsOf (const LiveDeviceStandIn& settings);

double fractionFromValue (const OwnSetting& row, double value);
double valueFromFraction (const OwnSetting& row, double position);

/** The value after the pointer moved by the given pixels. */
double dragValue (OwnSettingDrag& drag, double pixels, bool fine);

/** The next value for an arrow key; a negative direction steps down. */
double stepValue (const LiveDeviceStandIn& settings, const OwnSetting& row, int direction, bool fine);

/** The value the typed text stands for, within the parameter's range; nothing when the text
    does not read as a value of the parameter's unit. */
std::optional<double> parseTypedValue (const LiveDeviceStandIn& settings, const juce::String& id,
                                       const juce::String& text);

/** The parameter's value in fresh settings of the same kind, mode and parts. */
std::optional<double> defaultValueOf (const LiveDeviceStandIn& settings, const juce::String& id);

} // namespace quorlin::tolven
