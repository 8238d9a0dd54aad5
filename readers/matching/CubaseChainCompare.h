#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** How one candidate project compares with the inserts that Cubase reports for the armed track. */
enum class CubaseVerdict : int
{
    same = 0,       // an audio track of the armed track's name has the reported plug-ins
    differs = 1,    // audio tracks of that name were found, none with those plug-ins
    noTrack = 2,    // the project was read but holds no audio track of that name
    unreadable = 3, // reading the project file failed
};

/** One candidate project file of a comparison. The three flags are set only when it differs. */
struct CubaseCandidate
{
    juce::File file;
    CubaseVerdict verdict = CubaseVerdict::unreadable;
    juce::String note; // why it differs, which track is missing, or the read error
    juce::Time modified;
    bool moreInCubase = false;    // Cubase holds the file's plug-ins in order, and more
    bool nothingInCommon = false; // no plug-in of the file's track is among Cubase's
    bool sameButSwitches = false; // the chains agree once on/off switches are not compared
};

/** The candidates of one comparison in the order they were given, with the positions of those
    that have the same plug-ins in `sameAt` (ascending). Built on the follower's worker, read
    on the message thread as a plain value. */
struct CubaseChainCompare
{
    std::vector<CubaseCandidate> candidates;
    std::vector<int> sameAt;

    /** Some candidate was read, yet none has the armed track's plug-ins: the window then says
        that the projects found don't hold them, rather than that none was found. */
    bool readButNoneSame() const;
};

} // namespace quorlin::tolven
