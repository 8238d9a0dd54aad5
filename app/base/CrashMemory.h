#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The crash memory: process-wide, no object to construct. It knows which plug-in code runs at
    this moment (the loading steps) and which plug-ins ran a moment ago, keeps that in small
    files of the data folder, and lets a crash handler add a short crash text written from
    static buffers only. The crash guard reads what the last run left at the next start.
    Every function may be called from any thread except the real-time audio callback (they write
    files); noteModule from the message thread only. */
namespace quorlin::tolven::crashmemory
{

/** Which plug-in code runs; the numbers and words are also the files' values. */
enum class Step : juce::int32
{
    create = 0,
    settings = 1,
    prepare = 2,
    firstBlocks = 3,
    editor = 4,
    close = 5
};

/** "create", "settings", "prepare", "firstBlocks", "editor", "close"; "create" for any other value. */
juce::String stepWord (Step step);

/** The step a word names; create for an unknown word. */
Step stepFromWord (const juce::String& word);

/** One piece of plug-in code that runs now. */
struct StepEntry
{
    juce::int32 id = 0;
    juce::String classKey;
    juce::String name;
    Step step = Step::create;
    juce::int64 since = 0; // ms since 1970: began, or last changed step
};

/** A plug-in that began to play, or finished a create, settings or prepare step. */
struct RecentEntry
{
    juce::String classKey;
    juce::String name;
    juce::int64 time = 0; // ms since 1970
};

/** A step as the last run left it. */
struct LastRunStep
{
    juce::String classKey;
    juce::String name;
    Step step = Step::create;
    juce::int64 since = 0;
};

/** What readLastRun found. */
struct LastRun
{
    bool loadingFound = false;
    bool crashFound = false;
    juce::String code;
    std::vector<LastRunStep> steps;
    juce::String stackClass, stackName;
    juce::int64 crashTime = 0;
    std::vector<RecentEntry> recent;
    bool otherBuild = false;
    juce::String otherBuildText;
    juce::String otherCode;
    juce::int64 otherCrashTime = 0;
};

/** One remembered start of the program. */
struct StartEntry
{
    juce::int64 at = 0;
    bool survived = false; // lasted a minute, or ended cleanly
    bool clean = false;
};

inline constexpr const char* loadingFileName = "tolven-loading.json";
inline constexpr const char* startsFileName = "tolven-starts.json";
inline constexpr const char* crashFileName = "tolven-crash.txt";

/** Keeps the build (the version) that the records carry. */
void noteBuild (const juce::String& build);

/** The noted build and the running program's path, joined by a tab (tabs and line ends of
    each made spaces): the text that tells this build from any other. */
juce::String buildText();

/** Whether a stored build text names this very build: the same version from the same place. */
bool sameBuild (const juce::String& storedBuildText);

/** Points the crash memory at the data folder; with installHandlers, installs the crash
    handlers once per process and notes this start. An empty folder turns the files off. */
void installCrashHandler (const juce::File& dataFolder, bool installHandlers);

/** The run ends in order: no step is left, the start is marked clean, the handlers stay silent. */
void markCleanExit();

/** The minute timer of a start: from now on the start counts as one that lasted. Message thread. */
void noteMinutePassed (juce::int64 startTime);

/** Notes that plug-in code of this key is about to run in the step; returns the entry's id.
    An empty class key notes nothing and returns 0. An empty name is noted as "A plug-in". */
juce::int32 beginStep (const juce::String& classKey, const juce::String& name, Step step);

/** Moves the entry to another step; id 0 is ignored. */
void setStep (juce::int32 id, Step step);

/** The entry's plug-in code has returned; id 0 is ignored. */
void endStep (juce::int32 id);

/** Ends a step when it goes out of scope, on every path. */
class [[nodiscard]] StepScope
{
public:
    explicit StepScope (juce::int32 stepId) noexcept : id (stepId) {}
    StepScope (StepScope&& other) noexcept : id (std::exchange (other.id, 0)) {}
    StepScope& operator= (StepScope&&) = delete;
    ~StepScope() { endStep (id); }

    juce::int32 stepId() const noexcept { return id; }

private:
    juce::int32 id;
};

/** A guard that calls endStep with the id when its scope ends. */
StepScope endStepOnExit (juce::int32 id);

/** After a plug-in module is loaded: notes the address range of every loaded module that is
    this file, or lies inside this bundle folder, so that a crash inside it is blamed on the
    plug-in. Message thread only. */
void noteModule (const juce::String& classKey, const juce::String& name, const juce::String& modulePath);

/** Reads what the last run left behind and, with removeFiles, deletes its loading record and
    crash text. A run that only reports passes false, so that the evidence stays. */
LastRun readLastRun (const juce::File& dataFolder, bool removeFiles = true);

/** The remembered starts, oldest first. */
std::vector<StartEntry> readStarts (const juce::File& dataFolder);

/** The steps that run now, oldest first (what the loading record holds). */
std::vector<StepEntry> currentSteps();

/** The recent plug-ins, oldest first. */
std::vector<RecentEntry> recentPlugins();

/** The steps text that a crash would write now: an "in" line per step, a "recent" line per
    recent plug-in, cut to whole lines that fit the handler's buffer. */
juce::String preparedStepsText();

} // namespace quorlin::tolven::crashmemory
