#pragma once

#include "model/records/LiveParams.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// How a value the DAW told by its shown text finds a position on a plug-in copy's parameter, and
// the small row tests and texts of the parameter follower's lines. Pure; any thread.

/** Where placeToldValue put a told row. */
enum class PlaceOutcome : int
{
    linear = 0,    // at the DAW's value's share of its range
    halved = 1,    // where the copy shows the DAW's text, found by halving
    unchanged = 2, // the copy shows the DAW's text already
    unplaced = 3,  // no position of the copy shows the DAW's text, or the value is unusable
};

/** The copy parameter's shown text at a normalised position (at most 64 characters). */
using ShownTextAt = std::function<juce::String (float)>;

/** 0 the same, 1 different, 2 can't tell. */
int compareShownTexts (const juce::String& first, const juce::String& second);

/** The outcome and normalised position of a row told by its text, against the parameter's
    present value; textFirst first compares the copy's present text. */
std::pair<PlaceOutcome, float> placeToldValue (const LiveParamRow& row, float present, const ShownTextAt& textAt,
                                               bool textFirst);

/** A row named "MIDI CC ..." (leading blanks and case aside): never a parameter of the copy. */
bool isMidiCcRow (const LiveParamRow& row);

/** The rows without the MIDI CC rows. */
std::vector<LiveParamRow> withoutMidiCcRows (const std::vector<LiveParamRow>& rows);

/** The first row named "bypass" once blanks and tabs are gone (any case), or null. */
const LiveParamRow* bypassRowOf (const std::vector<LiveParamRow>& rows);

/** The tail of a line about values set: ": 2 set (a, b)." or ": the copy had them all already.". */
juce::String setSummary (const juce::StringArray& changes, int toldCount);

/** One change-list entry: the name's first 48 characters, then "0.25 to 0.50". */
juce::String changeEntry (const juce::String& parameterName, float before, float after);

/** A parameter id text that is a VST3 id: only digits, at most 10 of them, at most 4294967295. */
std::optional<juce::uint32> numericParameterId (const juce::String& idText);

/** A name's first 48 characters, the length by which the DAW's and the program's names meet. */
juce::String cutName (const juce::String& name);

} // namespace quorlin::tolven
