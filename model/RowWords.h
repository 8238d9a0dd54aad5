#pragma once

#include "model/ChainRow.h"

#include "hosting/LoadedPlugin.h"

namespace quorlin::tolven
{

// The face's words that the chain model puts on rows itself: the load words of a plug-in the
// user keeps, and whether a device sits in a rack whose chains play side by side. Free
// functions without state; message thread (any thread may call them).

/** Opened: state 0, "Added", "Added by hand, with its default settings."; else state 6,
    "Not loaded" and the name followed by " is installed, but it didn't open in HALVERIN.". */
DeviceLoadWords handAddedDeviceWords (bool opened, const juce::String& name);

/** The words of a device after the plug-in loader tried to load it, in the words of the DAW the
    chain was saved in (empty: a Live Set picked by hand). */
DeviceLoadWords deviceLoadWords (const ChainDevice& device, const LoadedPlugin& loaded,
                                 const juce::String& dawName = {});

/** A wet share as the row words round it: halves go to the even percent. */
juce::int64 wetPercent (double share);

/** "It plays 50 % wet in Live, and here too."; an empty DAW name reads "your DAW". */
juce::String wetNoteSentence (double share, const juce::String& dawName);

/** A share the DAW tells from here up plays fully wet and gets no sentence. */
constexpr double fullyWetShare = 0.999;

/** Wet shares closer than this are the same share, whatever the DAW's rounding. */
constexpr double sameWetShare = 0.0001;

/** A sentence of a row's note that tells the share it plays wet. */
bool isWetNoteSentence (const juce::String& sentence);

/** The row's copy plays the wet share the DAW tells of its device: its own loaded plug-in, not
    an own effect, a plug-in of the user's or a stand-in. */
bool takesToldWetShare (const ChainRow& row);

/** Device i sits, at any depth, inside a rack with more than one chain. */
bool isInMultiChainRack (const TrackChain& chain, int deviceIndex);

} // namespace quorlin::tolven
