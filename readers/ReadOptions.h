#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

struct ReadResult;

/** What a project reader is asked to read: the project's tracks only, or also one track (or
    every track) in full with its plug-ins' saved states. The asked track is given by name and
    index, or as a Return track by name and its place among the Return tracks. */
struct ReadOptions
{
    static constexpr int listTracks = 0;
    static constexpr int readAskedTrack = 1;
    static constexpr int readEveryTrack = 2;

    int mode = readAskedTrack;
    juce::String trackName;
    int trackIndex = -1;
    bool isReturn = false;
    int returnIndex = -1;
};

/** A reader of one DAW's project files, as the links hand it to the chain readers. */
using ProjectReader = std::function<ReadResult (const juce::File&, const ReadOptions&)>;

} // namespace quorlin::tolven
