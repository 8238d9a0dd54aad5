#pragma once

#include "app/base/TextHash.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The program's one log: "tolven.log" in the data folder, rolled over to "tolven-1.log"
    once it reaches its size limit. The application object makes it JUCE's current logger,
    so every subsystem writes through juce::Logger::writeToLog. Any thread may log. */
class TolvenLog : public juce::Logger
{
public:
    static constexpr const char* currentFileName = "tolven.log";
    static constexpr const char* previousFileName = "tolven-1.log";
    static constexpr juce::int64 smallestLimit = 1024;

    TolvenLog (const juce::File& dataFolder, juce::int64 sizeLimitBytes);
    ~TolvenLog() override;

    /** The end of the program's log at shut-down: it stops being JUCE's logger and closes its
        file, and a line that still reaches it is dropped. Threads the program lets finish on
        their own may log at any time, and JUCE hands a line to the logger it read without a
        lock, so the object is kept until the process ends rather than deleted. Message thread. */
    static void endAtShutdown (std::unique_ptr<TolvenLog> log);

    /** Writes one line; a line that can't be written is dropped without a report. */
    void logMessage (const juce::String& message) override;

    /** Writes the text only when it differs from the last one written under the key. */
    void logOnChange (const juce::String& key, const juce::String& text);
    void forgetKey (const juce::String& key);

    juce::File getCurrentFile() const { return dataFolder.getChildFile (currentFileName); }
    juce::int64 getSizeLimit() const noexcept { return sizeLimit; }

    /** The text of one line as it stands in the file, line end included. */
    static juce::String formatLine (const juce::String& message, juce::Time when);

private:
    const juce::File dataFolder;
    const juce::int64 sizeLimit;
    juce::CriticalSection lock;
    std::unique_ptr<juce::FileOutputStream> stream;
    bool ended = false;
    // Keyed by the key in upper case, as keys are told apart ignoring case: callers key by
    // track, so over a long run there are many, and each look-up must not walk them all.
    TextMap<juce::String> lastTextByKey;

    static juce::String caseBlind (const juce::String& key) { return key.toUpperCase(); }

    JUCE_DECLARE_NON_COPYABLE (TolvenLog)
};

/** JUCE's current logger when it is a TolvenLog, else nullptr. */
TolvenLog* currentTolvenLog();

/** From now on a line that no TolvenLog takes goes nowhere. JUCE's own default writes it to
    standard error, where it would reach the terminal a program was started from, and mix into
    what a console command prints. Called once, first thing in the process; message thread. */
void dropLinesWithoutLog();

/** The logger that stands while no TolvenLog is current: the one that drops every line once
    dropLinesWithoutLog ran, else none (JUCE's default). Any thread. */
juce::Logger* loggerWithoutLog() noexcept;

/** Logs the text under the key when the current logger is a TolvenLog and the text is new. */
void logOnChange (const juce::String& key, const juce::String& text);

/** Makes the next logOnChange under the key write again. */
void forgetLogKey (const juce::String& key);

/** The last lines of "tolven-1.log" then "tolven.log", blank lines left out, oldest dropped
    first when there are more than the count asked for. */
juce::StringArray readLogTail (const juce::File& dataFolder, int lineCount);

} // namespace quorlin::tolven
