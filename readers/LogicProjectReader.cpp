/*
 * Finds a project's data file, loads it and turns it into a ReadResult, with failures carried as
 * error text. readFile repeats readOnce while the project is freshly written; readOnce picks the
 * file, loads it, has parse build the tracks and then adds details from the property lists around
 * it. read goes straight to parse, so its result lacks those details and the track count check.
 */
#include "readers/LogicProjectReader.h"

#include "app/base/LinearBuild.h"
#include "readers/LogicTracks.h"
#include "readers/ProjectFileLoad.h"
#include "readers/ProjectFiles.h"
#include "readers/PropertyList.h"

namespace quorlin::tolven
{
namespace
{
    const char* const notLogic = "it is not a project Logic Pro saved";
    constexpr int newestKnownFormat = 2513;

    juce::String alternativeFolderName (int number)
    {
        // Folder names have at least three digits: 7 becomes "007", and 1234 stays as it is.
        return juce::String (number).paddedLeft ('0', 3);
    }

    bool holdsInteger (const juce::var& value)
    {
        // Text and floating-point values don't count, so an "ActiveVariant" of another type is
        // treated as if none were given.
        return value.isInt() || value.isInt64();
    }

    juce::Array<juce::File> alternativeFolders (const juce::File& package)
    {
        return package.getChildFile ("Alternatives")
            .findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes);
    }

    juce::Time later (juce::Time a, juce::Time b)
    {
        return a > b ? a : b;
    }
} // namespace

juce::File logicProjectData (const juce::File& package, juce::String& error)
{
    error.clear();

    if (!package.isDirectory())
    {
        error = "the project is not there";
        return {};
    }

    // A whole number here settles the choice: 2 means Alternatives/002/ProjectData and nothing
    // else.
    const auto active = logicProjectInfoValue (package, "ActiveVariant");

    if (holdsInteger (active))
    {
        const auto data = package.getChildFile ("Alternatives")
                              .getChildFile (alternativeFolderName ((int)(juce::int64)active))
                              .getChildFile ("ProjectData");

        if (data.existsAsFile())
            return data;

        // The open alternative is named: another one would be the wrong project.
        error = "the alternative Logic Pro has open is missing from it";
        return {};
    }

    // With no alternative named, a folder is accepted only if it is the sole one holding project
    // data; guessing among several could open the wrong project.
    juce::Array<juce::File> found;

    for (const auto& folder : alternativeFolders (package))
        if (folder.getChildFile ("ProjectData").existsAsFile())
            found.add (folder.getChildFile ("ProjectData"));

    if (found.size() == 1)
        return found.getFirst();

    error =
        found.isEmpty() ? "it holds no project data" : "it has several alternatives and doesn't say which one is open";
    return {};
}

bool logicSavedRecently (const juce::File& file, juce::Time now)
{
    // Saving may touch the package, an alternative's folder or the data inside it, so the newest
    // time among them decides. A path outside a package is judged by its own time alone.
    const auto base = file.isDirectory() ? file : logicPackageOf (file);
    // A missing item has time 0, so it never makes the newest time later.
    auto newest = (base != juce::File() ? base : file).getLastModificationTime();

    if (base != juce::File())
        for (const auto& folder : alternativeFolders (base))
            newest = later (newest, later (folder.getLastModificationTime(),
                                           folder.getChildFile ("ProjectData").getLastModificationTime()));

    newest = later (newest, file.getLastModificationTime());
    // A save 9999 ms ago is recent and one 10000 ms ago isn't. If nothing is there, the newest
    // time is 0 and readFile gives up without waiting.
    return (now - newest).inMilliseconds() < LogicProjectReader::recentMilliseconds;
}

ReadResult readFailure (const juce::String& error)
{
    ReadResult result;
    result.error = error;
    return result;
}

ReadResult LogicProjectReader::readFile (const juce::File& file, const ReadOptions& options)
{
    return readFile (file, options, {});
}

ReadResult LogicProjectReader::readFile (const juce::File& file, const ReadOptions& options, const Pacing& pacing)
{
    // Pause and clock fall back separately, so a caller may replace just one of them.
    const auto pause = [&pacing] (int milliseconds)
    {
        if (pacing.pause)
            pacing.pause (milliseconds);
        else
            juce::Thread::sleep (milliseconds);
    };
    const auto now = [&pacing] { return pacing.now ? pacing.now() : juce::Time::getCurrentTime(); };

    ReadResult result;

    // Six attempts have five pauses between them, 5 × 250 = 1250 ms at most besides the reading
    // itself. The first attempt never waits.
    for (int attempt = 0; attempt < maxAttempts; ++attempt)
    {
        if (attempt > 0)
            pause (pauseMilliseconds);

        bool unchanged = true;
        result = readOnce (file, options, unchanged);

        // Only a project written in the last seconds may still be on its way to the disk.
        if ((result.ok && unchanged) || !logicSavedRecently (file, now()))
            break;
    }

    // The last attempt's result is returned, success or failure; earlier errors are dropped.
    return result;
}

ReadResult LogicProjectReader::read (const void* data, size_t size, const ReadOptions& options)
{
    // Data that isn't null but is too short is turned down later, by the header check in
    // walkProjectData.
    if (data == nullptr)
        return readFailure (notLogic);

    return parse (ProjectDataView (data, size), options);
}

ReadResult LogicProjectReader::readOnce (const juce::File& file, const ReadOptions& options, bool& unchanged)
{
    // Set first so that the early failure returns below leave the caller a defined value.
    unchanged = true;
    auto package = logicPackageOf (file);
    auto dataFile = file;

    if (file.isDirectory())
    {
        package = file;
        juce::String error;
        dataFile = logicProjectData (file, error);

        if (dataFile == juce::File())
            return readFailure (error);
    }

    if (!dataFile.existsAsFile())
        return readFailure ("the file is not there");

    if (dataFile.getSize() > maxFileBytes)
        return readFailure ("the file is too large for HALVERIN to read");

    // Size and time must be noted before loading; taken afterwards, they couldn't show a change
    // made during the read.
    const auto notedSize = dataFile.getSize();
    const auto notedTime = dataFile.getLastModificationTime();

    juce::MemoryBlock bytes;
    juce::String error;
    const ProjectFileChecks checks{"the file is not there", maxFileBytes, "the file is too large for HALVERIN to read",
                                   "the file can't be opened"};

    if (!loadProjectFile (dataFile, checks, bytes, error))
        return readFailure (error);

    // The bytes loaded must match the size noted before, and size and time must still be the same
    // now. A file that grows from 5000 to 6000 bytes meanwhile counts as changed, and readFile
    // tries again if the save is recent.
    unchanged = (juce::int64)bytes.getSize() == notedSize && notedSize == dataFile.getSize() &&
                dataFile.getLastModificationTime() == notedTime;

    if (bytes.isEmpty())
        return readFailure (notLogic);

    auto result = parse (ProjectDataView (bytes.getData(), bytes.getSize()), options);

    // The property lists are consulted only for a project that parsed, so a parse error is passed
    // on as it is.
    if (!result.ok)
        return result;

    if (package != juce::File())
    {
        const auto savedFrom = logicProjectInfoValue (package, "LastSavedFrom");

        // Replaces the file format text parse put there, but only with text that isn't empty.
        if (savedFrom.isString() && savedFrom.toString().isNotEmpty())
            result.project.savedBy = savedFrom.toString();
    }

    // This list lies beside the data file, so it belongs to the chosen alternative, unlike the
    // package-wide one read above.
    const auto metaData = dataFile.getSiblingFile ("MetaData.plist");

    // Logic Pro counts the project's tracks beside it: tracks it counts and we don't find are a
    // layout this reader doesn't know, never an empty project.
    if (const auto counted = plistFileValue (metaData, "NumberOfTracks");
        holdsInteger (counted) && (juce::int64)counted > 0 && result.project.tracks.empty())
        return readFailure ("HALVERIN found no tracks in Logic Pro's project, though Logic Pro counts " +
                            juce::String ((juce::int64)counted) + " in it");

    // Whole and fractional tempos are both accepted.
    const auto tempo = plistFileValue (metaData, "BeatsPerMinute");

    if (holdsInteger (tempo) || tempo.isDouble())
    {
        const auto beats = (double)tempo;

        // Both limits are included. A value outside them leaves tempo and tempoKnown as parse set
        // them, without failing the read.
        if (beats >= 5.0 && beats <= 999.0)
        {
            result.project.tempo = beats;
            result.project.tempoKnown = true;
        }
    }

    return result;
}

ReadResult LogicProjectReader::parse (const ProjectDataView& view, const ReadOptions& options)
{
    // The states of the project's plug-ins share one budget of names new to the pool.
    const NameBudget::Scope names;
    const auto walk = walkProjectData (view);

    if (walk.error.isNotEmpty())
        return readFailure (walk.error);

    ReadResult result;
    auto& project = result.project;
    project.formatVersion = juce::String (walk.formatNumber);
    // A stand-by such as "Logic Pro (file format 2513)", kept when no package names the saving
    // application.
    project.savedBy = "Logic Pro (file format " + project.formatVersion + ")";

    // A higher format number only adds a note; reading carries on.
    if (walk.formatNumber > newestKnownFormat)
        project.notes.add ("This project was saved by a newer Logic Pro than HALVERIN knows. Its plug-ins are read the "
                           "same way.");

    if (const auto error = readLogicTracks (view, walk.chunks, options, project); error.isNotEmpty())
        return readFailure (error);

    // Set only after both the chunk walk and the track reading have passed, since readFile and
    // readOnce rely on it.
    result.ok = true;
    return result;
}

} // namespace quorlin::tolven
