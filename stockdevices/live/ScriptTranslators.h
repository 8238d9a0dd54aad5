#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "stockdevices/live/KnownValues.h"

#include <optional>

namespace quorlin::tolven
{

// The translators of the class table: each turns the values Live's script reported for one
// device into the settings of the block its own effect plays, leaving every setting whose
// value was not told as it was. Pure; the thread of the caller.

void translateReverb (LiveDeviceStandIn& settings, const Known& known);
void translateHybridReverb (LiveDeviceStandIn& settings, const Known& known);

/** Whether one of Hybrid Reverb's filter menus selects a cut rather than a shelf. */
bool isCutType (const Known& known, const char* name);

void translateDelay (LiveDeviceStandIn& settings, const Known& known);
void translateEcho (LiveDeviceStandIn& settings, const Known& known);
void translateGrainDelay (LiveDeviceStandIn& settings, const Known& known);

/** One of Echo's two sides ("L" or "R") as a time in ms; nothing when it is not told. */
std::optional<double> echoSideTimeMs (const Known& known, const juce::String& side);

/** One of Filter Delay's three lines as the three-line form plays it. */
struct FilterDelayLine
{
    float time;     // ms
    float feedback; // 0..0.99
    float lowCut;   // Hz, 0 off
    float highCut;  // Hz, 0 off
    float level;    // factor
    float pan;      // -1 left .. 1 right
};

void translateFilterDelay (LiveDeviceStandIn& settings, const Known& known);

/** "<line> <word>", the name of one of Filter Delay's line parameters. */
juce::String lineParamName (int line, const char* word);
bool filterDelayLineOn (const Known& known, int line);
std::optional<double> filterDelayLineTimeMs (const Known& known, int line);

/** The level factor of a line that is on (1 when its volume is not told); `loudest` for one
    that is off. */
double filterDelayLineLevel (const Known& known, int line, double loudest);

/** Whether every line has its time, feedback and volume told, and the dry level too. */
bool filterDelayHasAllLines (const Known& known);
FilterDelayLine filterDelayLine (const Known& known, int line);

void translateCompressor (LiveDeviceStandIn& settings, const Known& known);
void translateGlueCompressor (LiveDeviceStandIn& settings, const Known& known);
void translateMultiband (LiveDeviceStandIn& settings, const Known& known);

/** The number read out of the parameter's shown text, kept under "#shown"; nothing when the
    text gave none. */
std::optional<double> shownNumber (const Known& known, const juce::String& name);

/** "<word> (Low)", "(Mid)" or "(High)" for band 0, 1 or 2. */
juce::String bandParamName (int band, const char* word);

/** 1/r - 1 within -1..1 (-1 from 1e6 up); nothing unless the ratio is told and above 0. */
std::optional<double> ratioAmount (std::optional<double> ratio);

void translateEqEight (LiveDeviceStandIn& settings, const Known& known);
void translateChannelEq (LiveDeviceStandIn& settings, const Known& known);
void translateEqThree (LiveDeviceStandIn& settings, const Known& known);

/** One of EQ Three's gains: -60 dB while its switch is off, else the told gain. */
void putEqThreeGain (const Known& known, float& gain, const char* gainName, const char* switchName);

void translateSaturator (LiveDeviceStandIn& settings, const Known& known);
void translateOverdrive (LiveDeviceStandIn& settings, const Known& known);
void translateRoar (LiveDeviceStandIn& settings, const Known& known);
void translateVinyl (LiveDeviceStandIn& settings, const Known& known);
void translatePedal (LiveDeviceStandIn& settings, const Known& known);
void translateDynamicTube (LiveDeviceStandIn& settings, const Known& known);

void translateChorusEnsemble (LiveDeviceStandIn& settings, const Known& known);
void translatePhaserFlanger (LiveDeviceStandIn& settings, const Known& known);

void translateUtility (LiveDeviceStandIn& settings, const Known& known);
void translateLimiter (LiveDeviceStandIn& settings, const Known& known);
void translateGate (LiveDeviceStandIn& settings, const Known& known);

void translateAutoPan (LiveDeviceStandIn& settings, const Known& known);

/** Auto Pan-Tremolo's voicing of the tremolo block by the mode it holds; the reported device and
    the one read from a Set share it. */
void putAutoPanVoicing (TremoloBlock& tremolo);

void translateAutoFilter (LiveDeviceStandIn& settings, const Known& known);

/** The first name when it was told as a number or a text, else the second: Live reports some
    of Auto Pan-Tremolo's parameters under either of two names. */
juce::String pickParamName (const Known& known, const juce::String& first, const juce::String& second);

/** The entry the told text names (compared as letters and digits), else the told number
    limited to the list; nothing when neither was told. */
std::optional<int> textChoiceIndex (const Known& known, const juce::String& name, const juce::StringArray& entries);

} // namespace quorlin::tolven
