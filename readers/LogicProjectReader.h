#pragma once

#include "model/records/ChainRecords.h"
#include "readers/LogicProjectData.h"
#include "readers/ReadOptions.h"

#include <functional>

namespace quorlin::tolven
{

/** Reads a Logic Pro project: a package folder ("<name>.logicx") whose information list names
    the open alternative, or an alternative's "ProjectData" file itself. While Logic Pro is still
    saving, the file form reads again after short pauses, so it may hold its caller for about
    1.25 s: worker threads only. Stateless; several threads may read at once. */
class LogicProjectReader
{
public:
    static constexpr juce::int64 maxFileBytes = (juce::int64)1024 * 1024 * 1024;
    static constexpr int maxAttempts = 6;
    static constexpr int pauseMilliseconds = 250;
    static constexpr juce::int64 recentMilliseconds = 10000;

    /** The pauses between attempts and the clock that tells a project just saved; the real
        sleep and clock unless a test gives others. */
    struct Pacing
    {
        std::function<void (int milliseconds)> pause;
        std::function<juce::Time()> now;
    };

    /** Finds the project data, reads it (again while a just-saved file is moving or fails), and
        adds the saving application's name and the tempo. */
    static ReadResult readFile (const juce::File& file, const ReadOptions& options);
    static ReadResult readFile (const juce::File& file, const ReadOptions& options, const Pacing& pacing);

    /** Reads project data already in memory. */
    static ReadResult read (const void* data, size_t size, const ReadOptions& options);

    /** One attempt; `unchanged` tells whether the file kept its size and time while it was read. */
    static ReadResult readOnce (const juce::File& file, const ReadOptions& options, bool& unchanged);

    /** Walks the project data into tracks. */
    static ReadResult parse (const ProjectDataView& view, const ReadOptions& options);
};

/** The project data file of the package's open alternative, or an empty file with the reason in
    `error` (cleared first). */
juce::File logicProjectData (const juce::File& package, juce::String& error);

/** The package (or the file) was written less than ten seconds before `now`. */
bool logicSavedRecently (const juce::File& file, juce::Time now = juce::Time::getCurrentTime());

/** A failed result that holds only the error text. */
ReadResult readFailure (const juce::String& error);

} // namespace quorlin::tolven
