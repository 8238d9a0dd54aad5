#pragma once

// The names Live shows for the tracks a Live 8 Set leaves unnamed, made up apart from the Set reader's walk.

#include "model/records/ChainRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The name Live shows for a track that has no typed one, from its kind text: "3-Audio",
    "3-MIDI" or "3-Group" for the third numbered track, "B-Return" for the second Return track
    (returnPlace 1); empty for a kind Live doesn't name so. */
juce::String liveDefaultTrackName (const juce::String& kind, int number, int returnPlace);

/** Live 8 writes no name for a MIDI track the user didn't name, and shows it by its number and
    its instrument ("2-Operator", or a Simpler's sample: "9-GET_tom_03"), known only once the track's devices are read.
   Owned by the Live Set reader, one track at a time; the reader's thread. */
class LiveInstrumentNaming
{
public:
    /** A track begins, with its number among the tracks Live numbers. */
    void beginTrack (int number) noexcept
    {
        namedByInstrument = false;
        trackNumber = number;
        samples.clear();
    }

    /** Where a text naming a Simpler's sample stands: Live shows the part's own name, else its
        file's name, else the last step of its path, each without the extension. */
    enum class SampleText
    {
        partName,
        fileName,
        path
    };

    /** A sample part of the Simpler at that place among the track's devices begins. */
    void simplerPartBegins (size_t device);

    /** A text of the Simpler's sample part: only its first part names it, as Live shows it. */
    void sampleOfSimpler (size_t device, const juce::String& text, SampleText from);

    /** An element inside a Simpler's Player/MultiSampleMap/SampleParts/MultiSamplePart at depth
        (4 for the part itself) below the device, whose path from the device's level pathIs
        (from, path) tells; value is its "Value". */
    template <typename PathIs>
    void simplerElement (size_t device, size_t depth, size_t level, PathIs&& pathIs, const juce::String& value)
    {
        const auto part = level + 3;

        if (depth == 4 && pathIs (level, "Player/MultiSampleMap/SampleParts/MultiSamplePart"))
            simplerPartBegins (device);
        else if (depth == 5 && pathIs (part, "MultiSamplePart/Name"))
            sampleOfSimpler (device, value, SampleText::partName);
        else if (depth == 7 && pathIs (part, "MultiSamplePart/SampleRef/FileRef/Name"))
            sampleOfSimpler (device, value, SampleText::fileName);
        else if (depth == 7 && (pathIs (part, "MultiSamplePart/SampleRef/FileRef/Path") ||
                                pathIs (part, "MultiSamplePart/SampleRef/FileRef/RelativePath")))
            sampleOfSimpler (device, value, SampleText::path);
    }

    /** The track took Live's default name: a MIDI track with no other name is named later. */
    void tookDefaultName (const TrackChain& track)
    {
        namedByInstrument = track.otherName.isEmpty() && track.kind == "MidiTrack";
    }

    /** A track to be named after its instrument may be asked for by that name: its number leads it. */
    bool mayBeAskedAs (const juce::String& asked) const
    {
        return namedByInstrument && asked.startsWith (juce::String (trackNumber) + "-");
    }

    /** Once the track's devices are read: names it after its instrument, when it has one Live names it after. */
    void nameTrack (TrackChain& track) const;

private:
    // A Live 8 MIDI track without a typed name, which Live names after its instrument once that
    // is known, by the track's number.
    bool namedByInstrument = false;
    int trackNumber = 0;
    // Live names a track led by a Simpler after its sample: the samples of the track's Simplers,
    // in the order they begin, so the open Simpler is always the last.
    struct SimplerSample
    {
        size_t device = 0;
        int parts = 0;
        juce::String name;
        SampleText from = SampleText::path;
    };
    std::vector<SimplerSample> samples;
};

} // namespace quorlin::tolven
