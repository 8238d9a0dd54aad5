#pragma once

#include "app/base/CrashMemory.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quorlin::tolven
{

/** Keeps plug-ins that brought the program down out of later runs, and lets the user take them
    back in. The chain model owns one, made once per monitoring session: when it is made it reads
    what the last run left in the crash memory together with its own saved list, blames the
    plug-ins that were running when the last run died (or every plug-in after two early closes)
    and saves the list again. The loaders ask it before they load and wrap each load in its
    guarded step. Message thread only; it has no lock. */
class CrashGuard
{
public:
    /** One decision taken at this start. */
    struct LeftOut
    {
        juce::String key; // the plug-in key, or "*"
        juce::String name;
        bool stepKnown = false;
        crashmemory::Step step = crashmemory::Step::create;
        juce::String code;      // the last run's crash code; empty without a crash text
        juce::int64 time = 0;   // ms since 1970: the crash, the step's start, or the last start for "*"
        juce::int32 reason = 0; // 0 in a step, 1 on the crashed thread, 2 shortly before, 3 early closes
        juce::int32 count = 1;  // blames of this key so far, this one included
        double seconds = 0.0;   // reason 2: from its load or start of play to the crash
    };

    /** A guarded step as enter hands it out. */
    struct GuardStep
    {
        juce::int32 id = 0; // the crash memory's step; 0 when none was noted
        juce::StringArray before;
        bool listed = false;
        double start = 0.0; // ms of the high-resolution counter
    };

    /** What leave found. */
    struct StepEnd
    {
        double seconds = 0.0;
        juce::StringArray appeared; // texts listed at the end that were not listed at entry
    };

    static constexpr const char* leftOutFileName = "tolven-left-out-plugins.json";
    static constexpr const char* countsFileName = "tolven-crash-counts.json";
    static constexpr const char* everyPlugin = "*";
    static constexpr const char* aaxStatePrefix = "aax-state:";

    /** An empty folder reads and writes nothing and notes no step. With reportOnly (the support
        report's run) it reads and decides as usual but consumes, clears and writes nothing, so
        the last crash's evidence is still there for the next real start. */
    CrashGuard (juce::File dataFolder, std::function<juce::StringArray()> snapshotSource, bool reportOnly = false);

    /** Why the plug-in is left out; none when it may load. */
    std::optional<juce::String> find (const juce::String& key) const;

    /** Leaves the plug-in out for this run only. */
    void leaveOut (const juce::String& key, const juce::String& reason);

    /** Takes a plug-in, or "*", back in; false when nothing changed. */
    bool tryAgain (const juce::String& key);

    bool allLeftOut() const;

    /** Begins a guarded loading step (a "create" step of the crash memory). */
    GuardStep enter (const juce::String& key, const juce::String& name, bool listTexts);

    /** Ends it; the step's id becomes 0. */
    StepEnd leave (GuardStep& step);

    /** Moves the step to the one that a loader's progress word names. */
    void noteStepByName (const GuardStep& step, const juce::String& word);

    /** The keys written to the file: those left out because of a crash. */
    const std::set<juce::String>& savedKeys() const noexcept { return saved; }

    /** The entries decided at this start, in order. */
    const std::vector<LeftOut>& history() const noexcept { return decided; }

    /** The last run's crash code when nobody could be blamed ("unknown" without one); else empty. */
    const juce::String& unblamedCrashCode() const noexcept { return unblamedCode; }

    /** The text for a plug-in that is out only because "*" is. */
    const juce::String& allReason() const noexcept { return allText; }

private:
    juce::File dataFolder;
    std::function<juce::StringArray()> snapshotSource;
    std::map<juce::String, juce::String> leftOut; // juce::String orders by code point: UTF-8 byte order
    std::set<juce::String> saved;
    std::vector<LeftOut> decided;
    juce::String unblamedCode;
    std::set<juce::String> letIn;
    juce::String allText;
    bool reportOnly = false;

    void load();
    void save();
    juce::StringArray snapshot() const;

    JUCE_DECLARE_NON_COPYABLE (CrashGuard)
};

/** The user's notice for an entry. */
juce::String leftOutNotice (const CrashGuard::LeftOut& entry);

/** The short reason for the log. */
juce::String leftOutReason (const CrashGuard::LeftOut& entry);

} // namespace quorlin::tolven
