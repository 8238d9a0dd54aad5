/*
 * Decides at start which plug-ins stay out after a crash, and answers the loaders for the rest of
 * the run. The constructor's load reads the saved list, then the last run's record, and tries its
 * rules in order until one names somebody. The map leftOut holds a notice for each key; saved
 * marks the keys that save may write, and letIn holds the exceptions to "*". Later, find answers
 * from these and tryAgain undoes a decision. Each load is bracketed by enter and leave, so that a
 * crash in between names its plug-in at the next start.
 */
#include "app/base/CrashGuard.h"
#include "app/base/TextHash.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/LinearBuild.h"
#include "app/base/LoadStepWords.h"
#include "app/base/LocalTimeText.h"
#include "app/base/SettingsFileStore.h"

#include <algorithm>
#include <unordered_map>

namespace quorlin::tolven
{
namespace
{
    using crashmemory::Step;

    // A file of exactly this size is already refused, as the test uses >=.
    constexpr juce::int64 readLimitBytes = 65536;

    // A plug-in that loaded or began to play this long before the crash (or a little after the
    // crash time, which is the file's time and may lag) is a suspect.
    constexpr double suspectBeforeSeconds = 30.0;
    // With both limits, a plug-in noted at 12:00:00 is a suspect for crash times from 11:59:55 to
    // 12:00:30, ends included.
    constexpr double suspectAfterSeconds = 5.0;

    /** The file's JSON object, or void when it is missing, too large or not an object. Our own
        file: bytes that aren't UTF-8 are damage, and it reads as no object. */
    juce::var readObject (const juce::File& file)
    {
        if (!file.existsAsFile() || file.getSize() >= readLimitBytes)
            return {};

        auto parsed = parseJson (quorlin::tolven::wholeUtf8TextOfFile (file).value_or (juce::String()));
        // An array or a bare number parses too, but the callers look up named members, so only an
        // object is passed on.
        return parsed.isObject() ? parsed : juce::var();
    }

    // The stored text is version, tab, program path: "1.2", a tab and "/Apps/H" are logged as "1.2
    // at /Apps/H". Code and time follow only when a crash text supplied them.
    juce::String otherBuildWords (const crashmemory::LastRun& run)
    {
        juce::String which;

        if (run.otherBuildText.isEmpty())
        {
            which = "one from before 15 Nov that doesn't say which";
        }
        else
        {
            const auto version = run.otherBuildText.upToFirstOccurrenceOf ("\t", false, false);
            which = (version.isNotEmpty() ? version : juce::String ("no version")) + " at " +
                    run.otherBuildText.fromFirstOccurrenceOf ("\t", false, false);
        }

        if (run.otherCode.isNotEmpty())
            which << ", code " << run.otherCode;

        if (run.otherCrashTime != 0)
            which << ", " << localDateTimeText (juce::Time (run.otherCrashTime));

        return "TOLVEN: a crash file or note from another HALVERIN (" + which +
               ") was in the data folder: removed, nothing is left out for it";
    }
} // namespace

CrashGuard::CrashGuard (juce::File folder, std::function<juce::StringArray()> source, bool onlyReport)
    : dataFolder (std::move (folder)), snapshotSource (std::move (source)), reportOnly (onlyReport)
{
    // This must come before the handler call below, which rewrites or deletes the loading record
    // for the present run; the last run's open steps would be lost unread.
    load();

    if (dataFolder != juce::File() && !reportOnly)
        crashmemory::installCrashHandler (dataFolder, false);
}

void CrashGuard::load()
{
    if (dataFolder == juce::File())
        return;

    const auto savedList = readObject (dataFolder.getChildFile (leftOutFileName));

    if (auto* object = savedList.getDynamicObject())
    {
        // Keys from the file also go into saved, or the next save would drop them.
        for (auto& member : object->getProperties())
        {
            const auto key = member.name.toString();
            leftOut[key] = member.value.toString();
            saved.insert (key);
        }
    }

    allText = "HALVERIN started without your plug-ins this time, so this one is left out.";

    // Whether "*" was out before this start decides whether it is reported again; a "*" blamed
    // below for this very crash has its own notice.
    const bool wasAll = allLeftOut();

    // Removing the files makes one crash count once. A report-only run leaves them in place and so
    // reaches the same verdict without using it up.
    const auto run = crashmemory::readLastRun (dataFolder, !reportOnly);

    if (run.otherBuild)
        juce::Logger::writeToLog (otherBuildWords (run));

    // The blame list: the first rule that names anyone.
    std::vector<LeftOut> blamed;

    // First rule: each plug-in with an open step is blamed. When the process ended without a crash
    // text, the step's own start stands in for the crash time.
    for (auto& step : run.steps)
        blamed.push_back ({step.classKey, step.name, true, step.step, run.code,
                           run.crashFound ? run.crashTime : step.since, 0, 1, 0.0});

    // Second rule, asked only when no step was open: the plug-in whose module was found for the
    // crashed thread.
    if (blamed.empty() && run.stackClass.isNotEmpty())
        blamed.push_back ({run.stackClass, run.stackName, false, Step::create, run.code, run.crashTime, 1, 1, 0.0});

    if (blamed.empty() && run.crashFound)
    {
        for (auto& recent : run.recent)
        {
            // A "*" taken from a recent line would leave out every plug-in, so it can't become a
            // suspect here.
            if (recent.classKey.isEmpty() || recent.classKey == everyPlugin)
                continue;

            // Both times are in milliseconds: a crash at 100000 and a load at 88000 give 12.0 s, a
            // suspect, while a load at 60000 gives 40.0 s and is passed over.
            const double seconds = (double)(run.crashTime - recent.time) / 1000.0;

            if (seconds >= -suspectAfterSeconds && seconds <= suspectBeforeSeconds)
                blamed.push_back ({recent.classKey, recent.name, false, Step::create, run.code, run.crashTime, 2, 1,
                                   juce::jmax (0.0, seconds)});
        }

        if (blamed.empty())
            unblamedCode = run.code.isNotEmpty() ? run.code : juce::String ("unknown");
    }

    // A crash while a plug-in took its Pro Tools settings only stops those settings, for good.
    const auto isAaxState = [] (const LeftOut& entry) { return entry.key.startsWith (aaxStatePrefix); };

    for (const auto& entry : blamed)
    {
        if (!isAaxState (entry))
            continue;

        // The key keeps its prefix, so this entry alone doesn't stop the plug-in itself from
        // loading.
        leftOut[entry.key] = (entry.name.isNotEmpty() ? entry.name : juce::String ("A plug-in")) +
                             " closed HALVERIN unexpectedly once while it took the settings Pro Tools saved for its "
                             "AAX version, so it never gets those again.";
        saved.insert (entry.key);
    }

    if (std::any_of (blamed.begin(), blamed.end(), isAaxState))
    {
        // Saved here because the erase below may empty the blame list, and the save at the end of
        // load would then be skipped. The erased entries get no crash count and no place in the
        // history.
        save();
        blamed.erase (std::remove_if (blamed.begin(), blamed.end(), isAaxState), blamed.end());
    }

    if (!blamed.empty())
    {
        const auto countsFile = dataFolder.getChildFile (countsFileName);
        auto counts = readObject (countsFile);

        if (!counts.isObject())
            counts = juce::var (new juce::DynamicObject());

        // Each count found by a map of the stored keys: getProperty looks through every key. Only
        // a new key, of the few blamed in one run, goes through set's look.
        auto& stored = counts.getDynamicObject()->getProperties();
        TextMap<int> places;

        for (int i = 0; i < stored.size(); ++i)
            places.emplace (stored.getName (i).toString(), i);

        for (auto& entry : blamed)
        {
            // A new key gets the index at which set is about to append it, while a known key keeps
            // its old one and its earlier count.
            const auto [place, isNew] = places.try_emplace (entry.key, stored.size());

            if (isNew)
                stored.set (juce::Identifier (entry.key), 0);

            // The pointer is taken after set, which may move the stored values when it grows the
            // list.
            auto& count = *stored.getVarPointerAt (place->second);
            // A stored 2 becomes 3 both in the entry and in the file, and a reason 2 notice then
            // says "3 times".
            entry.count = (int)count + 1;
            count = entry.count;
        }

        if (!reportOnly)
        {
            dataFolder.createDirectory();
            writeTextFileSafely (countsFile, JsonWriter::indented (counts) + "\n");
        }

        // A second loop, since leftOutNotice needs the final count.
        for (auto& entry : blamed)
        {
            leftOut[entry.key] = leftOutNotice (entry);
            saved.insert (entry.key);
            decided.push_back (entry);
        }
    }

    // Two starts in a row that closed within a minute, without a clean exit.
    const auto starts = crashmemory::readStarts (dataFolder);
    const auto count = starts.size();
    // The size test comes first because count is unsigned: with a single start, count - 2 would
    // wrap around.
    const bool earlyCloses = count >= 2 && !starts[count - 1].survived && !starts[count - 2].survived;
    const bool blamedAll =
        std::any_of (decided.begin(), decided.end(), [] (const LeftOut& e) { return e.key == everyPlugin; });

    // A "*" that still stands from an earlier start is decided again, so it shows in this start's
    // history too. One blamed by key above already has its entry.
    if ((earlyCloses || wasAll) && !blamedAll)
    {
        LeftOut all{everyPlugin, {}, false, Step::create, run.code, earlyCloses ? starts.back().at : 0, 3, 1, 0.0};
        leftOut[everyPlugin] = leftOutNotice (all);
        saved.insert (everyPlugin);
        decided.push_back (all);
    }

    // A "*" that was merely carried over is in the file already and needs no write.
    if (!blamed.empty() || (earlyCloses && !wasAll))
        save();
}

void CrashGuard::save()
{
    if (dataFolder == juce::File() || reportOnly)
        return;

    // In the map's order. setProperty looks through the keys set before; the file read back
    // holds at most TreeLimits::mostMembers of them, which keeps that look bounded.
    auto object = juce::var (new juce::DynamicObject());
    auto& members = object.getDynamicObject()->getProperties();

    // Keys that only leaveOut added are not in saved, so they end with this run.
    for (auto& [key, text] : leftOut)
        if (saved.count (key) != 0)
            members.set (juce::Identifier (key), text);

    const auto file = dataFolder.getChildFile (leftOutFileName);

    // An empty list is kept as no file at all, which load reads as nobody left out.
    if (object.getDynamicObject()->getProperties().isEmpty())
    {
        file.deleteFile();
        return;
    }

    dataFolder.createDirectory();
    writeTextFileSafely (file, JsonWriter::indented (object) + "\n");
}

// A plug-in's own entry is looked up before "*", so the user sees its own reason rather than the
// general one. An empty key is never held back by "*".
std::optional<juce::String> CrashGuard::find (const juce::String& key) const
{
    if (auto it = leftOut.find (key); it != leftOut.end())
        return it->second;

    if (key.isNotEmpty() && allLeftOut() && letIn.count (key) == 0)
        return allText;

    return std::nullopt;
}

void CrashGuard::leaveOut (const juce::String& key, const juce::String& reason)
{
    // The set saved stays untouched, which is what limits a new key to this run.
    leftOut[key] = reason;
}

bool CrashGuard::tryAgain (const juce::String& key)
{
    // The plug-in is out only through "*". Letting it in is held in memory alone, so nothing is
    // saved and it lasts for this run.
    if (key != everyPlugin && leftOut.count (key) == 0 && allLeftOut())
    {
        if (key.isEmpty() || letIn.count (key) != 0)
            return false;

        letIn.insert (key);
        return true;
    }

    if (leftOut.erase (key) == 0)
        return false;

    // Without "*" there is nothing to make exceptions from; old ones would let plug-ins past a
    // later "*".
    if (key == everyPlugin)
        letIn.clear();
    else if (allLeftOut())
        // Asked for by name: it loads, though every other plug-in stays out.
        letIn.insert (key);

    // The key leaves saved and the history as well, but its number in the counts file stays, so a
    // later blame counts on from there.
    saved.erase (key);
    std::erase_if (decided, [&key] (const LeftOut& entry) { return entry.key == key; });
    save();
    return true;
}

bool CrashGuard::allLeftOut() const
{
    return leftOut.count (everyPlugin) != 0;
}

juce::StringArray CrashGuard::snapshot() const
{
    return snapshotSource ? snapshotSource() : juce::StringArray();
}

// The step is noted first, so a crash while the texts are listed is put down to it too, and the
// clock starts last, so neither job adds to the measured time. The id stays 0 without a folder or
// in a report-only run.
CrashGuard::GuardStep CrashGuard::enter (const juce::String& key, const juce::String& name, bool listTexts)
{
    GuardStep step;

    if (dataFolder != juce::File() && !reportOnly)
        step.id = crashmemory::beginStep (key, name, Step::create);

    if (listTexts)
    {
        step.listed = true;
        step.before = snapshot();
    }

    step.start = juce::Time::getMillisecondCounterHiRes();
    return step;
}

CrashGuard::StepEnd CrashGuard::leave (GuardStep& step)
{
    StepEnd end;
    // Read before the step is ended, since endStep may write to the disk and the second listing
    // takes time as well.
    end.seconds = (juce::Time::getMillisecondCounterHiRes() - step.start) / 1000.0;
    crashmemory::endStep (step.id);
    // With the id at 0, a second leave ends nothing in the crash memory.
    step.id = 0;

    if (step.listed)
        for (auto& text : snapshot())
            if (!step.before.contains (text))
                end.appeared.add (text);

    return end;
}

void CrashGuard::noteStepByName (const GuardStep& step, const juce::String& word)
{
    // The tests run in order on lower-case text: "Applying state" gives settings, "giving silence"
    // has no "state" and gives prepare, "Creating" gives create. A word that fits none leaves the
    // step as it was.
    const auto lower = word.toLowerCase();

    if (lower.contains ("state") &&
        (lower.contains ("giving") || lower.contains ("applying") || lower.contains ("again")))
        crashmemory::setStep (step.id, Step::settings);
    else if (lower.contains ("silence"))
        crashmemory::setStep (step.id, Step::prepare);
    else if (lower.contains ("creating") || lower.contains ("module"))
        crashmemory::setStep (step.id, Step::create);
}

juce::String leftOutNotice (const CrashGuard::LeftOut& entry)
{
    const auto name = entry.name.isNotEmpty() ? entry.name : juce::String ("A plug-in");
    const juce::String tail = " when HALVERIN closed unexpectedly, so HALVERIN leaves it out.";

    // Reasons 1 to 3 have their own wording; reason 0 drops through to the second switch, which
    // words the step.
    switch (entry.reason)
    {
    case 3:
        return "HALVERIN closed unexpectedly within a minute of each of its last two starts, so it starts without "
               "your plug-ins this time. Its own effects still play.";

    case 2:
    {
        const auto plugin = entry.name.isNotEmpty() ? entry.name : juce::String ("a plug-in");

        // Count 1 has no number, 2 reads "twice", and 5 reads "5 times"; from 2 on the text ends
        // in "again".
        if (entry.count <= 1)
            return "HALVERIN closed unexpectedly soon after it loaded " + plugin + ", so it leaves " + plugin + " out.";

        const auto times = entry.count == 2 ? juce::String ("twice") : juce::String (entry.count) + " times";
        return "HALVERIN closed unexpectedly " + times + " soon after it loaded " + plugin + ", so it leaves " +
               plugin + " out again.";
    }

    case 1:
        return name + " was running" + tail;

    default:
        break;
    }

    switch (entry.step)
    {
    case Step::settings:
        return name + " was taking new settings" + tail;
    case Step::prepare:
        return name + " was getting ready to play" + tail;
    case Step::firstBlocks:
        return name + " was starting to play" + tail;
    case Step::editor:
        return name + " was opening its window" + tail;
    case Step::close:
        return name + " was closing" + tail;
    case Step::create:
        // Loading shares the last return with a step value that no case matches.
        break;
    }

    return name + " was loading" + tail;
}

juce::String leftOutReason (const CrashGuard::LeftOut& entry)
{
    switch (entry.reason)
    {
    case 0:
        return loadStepWords (entry.step);
    case 1:
        return "found on the crashed thread";
    case 2:
    {
        // One decimal is shown, so 12.34 reads "12.3 s".
        auto text = "no step and no plug-in on the crashed thread; loaded or started to play " +
                    juce::String (entry.seconds, 1) + " s before the crash";

        if (entry.count >= 2)
            text << ", blamed " << entry.count << " times";

        return text;
    }
    case 3:
        return "every third-party plug-in, as the last two starts each closed within a minute";
    default:
        return {};
    }
}

} // namespace quorlin::tolven
