#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <limits>
#include <vector>

namespace quorlin::tolven
{

/** How a parameter's value is shown, typed and placed on a slider. The numbers are fixed. */
enum class Unit : std::int32_t
{
    frequency = 0,
    frequencyOrOff = 1, // "Off" at its minimum
    milliseconds = 2,
    seconds = 3,
    decibels = 4,
    percent = 5,       // a fraction shown in per cent
    signedPercent = 6, // a fraction -1..1 shown in per cent with its sign
    ratio = 7,
    plain = 8,
    pan = 9, // -1 left .. 1 right
    degrees = 10,
    onOff = 11,
    choice = 12,
    tempo = 13, // beats per minute
};

/** One parameter of an own effect: its id and name, unit, range and menu values, how it is
    read from and written to the settings and when it is listed. Holds nothing of the
    settings it was made for, so one list serves any settings of its kind. A value type; its
    functions touch only the settings they are handed. Used only inside the own effects. */
struct Spec
{
    juce::String id;
    juce::String name;
    Unit unit = Unit::plain;
    double min = 0.0;
    double max = 1.0;
    std::vector<double> steps; // the values offered in the parameter's menu, in that order
    juce::StringArray choices;
    std::function<double (const LiveDeviceStandIn&)> get;
    std::function<void (LiveDeviceStandIn&, double)> set;
    std::function<bool (const LiveDeviceStandIn&)> visible;       // empty: always listed
    double infBelow = -1e9;                                       // decibels: at or below reads minus infinity
    bool logScale = false;                                        // plain: a logarithmic control
    double scaleStart = std::numeric_limits<double>::quiet_NaN(); // a number: the control starts here
    bool belowMeansTop = false; // with scaleStart: a value below the scale sits at its top

    // The range a kept value is read back within, where a DAW's stock row plays beyond the
    // page's range (a circuit's 31.65 dB knee); NaN: the page's.
    double storedMin = std::numeric_limits<double>::quiet_NaN();
    double storedMax = std::numeric_limits<double>::quiet_NaN();

    bool isListedFor (const LiveDeviceStandIn& settings) const { return !visible || visible (settings); }
};

/** The parameter list of one kind, in its fixed order; kinds 0, 1 and above 16 have none.
    The settings are read only for the EQ's three-band flag. Any thread. */
std::vector<Spec> specsOfKind (OwnEffectKind kind, const LiveDeviceStandIn& settings);

/** The parameters of a set of settings: those of the effective kind, then those of each other
    part, with ids prefixed by the part's kind word and a dot. Every lookup by id goes here. */
std::vector<Spec> specsOfStandIn (const LiveDeviceStandIn& settings);

/** The first parameter with exactly this id, or nullptr. */
const Spec* findSpec (const std::vector<Spec>& specs, const juce::String& id);

/** The value brought within the parameter's range (choices and switches to a whole index). */
double limitToSpec (const Spec& spec, double value);

/** The value brought within the range a kept value is read back within: the stored range
    where one is given, else as limitToSpec. */
double limitToStored (const Spec& spec, double value);

/** The value carried from one scale to another through the noted pair (from stands for to). */
double carryThroughNote (const Spec& spec, double value, double from, double to);

/** The value to show for a parameter whose own value is ownValue, in the DAW's terms while a
    noted DAW value applies. */
double shownValueOf (const Spec& spec, const LiveDeviceStandIn& settings, double ownValue);

/** Rounds to the nearest whole number, halves to even. */
double roundHalfEven (double value);

/** a, a + c, a + 2c, ... up to b (with a thousandth of c to spare), each to the nearest 1/1000. */
std::vector<double> stepValues (double start, double end, double step);

/** The third-octave frequencies from low to high (with 1e-9 to spare), rising. */
std::vector<double> thirdOctaveSteps (double low, double high);

/** The room size that the reverb's stored position r stands for: 100 * 5^(2(r - 0.5)). */
double roomSizeShown (double position);

// The shared lists of the parameter table, made once and never changed.
const std::vector<double>& fractionSteps();
const std::vector<double>& thirdOctaves();
const juce::StringArray& eqBandChoices();
const std::vector<double>& eqBandMenuOrder();
const juce::StringArray& syncChoices();
const std::vector<double>& syncBeats();
const juce::String& degreeSign(); // U+00B0
const juce::String& minusSign();  // U+2212

} // namespace quorlin::tolven
