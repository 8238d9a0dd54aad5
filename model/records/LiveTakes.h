#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** A take that Live recorded, as the script tells it. */
struct LiveTake
{
    bool valid = false;
    juce::String take; // the script's key for it; never empty in a valid record
    int trackIndex = -1;
    juce::String trackId, trackName;
    bool inSession = false; // recorded in Session View
    int slot = -1;          // the clip slot, for Session View takes only
    juce::String name;
    juce::String file; // the full path of the recorded audio file
    bool fileTooLong = false;
    double start = 0.0, end = 0.0, length = 0.0;
    juce::int64 samples = 0;
    double rate = 0.0;
    bool warping = false;
    juce::String message; // the whole received message as one-line JSON
};

/** The answer to "tolven_take_swap" or "tolven_take_restore", or the one the link makes when
    none comes. */
struct LiveTakeAnswer
{
    bool valid = false;
    bool isRestore = false;
    bool ok = false;
    juce::String take, file;
    juce::String original; // the clip's original file
    bool swapped = false;
    juce::StringArray notKept;
    juce::String error; // a short code: the script's own, or "old_script", "failed", "no_answer", "not_connected"
    juce::String text;  // the script's sentence for the user
    int id = -1;        // the "id" of the command answered; -1: none given
    juce::String message;
};

/** Live changed a take's file. */
struct LiveTakeChange
{
    bool valid = false; // exactly when take is not empty
    juce::String take, file;
    bool fileTooLong = false;
    bool swapped = false;
    juce::String message;
};

} // namespace quorlin::tolven
