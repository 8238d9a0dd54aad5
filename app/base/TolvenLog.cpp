#include "app/base/TolvenLog.h"
#include "app/base/Utf8Text.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    /** Takes a line and does nothing with it. */
    class DroppingLogger final : public juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    // Set once at the start, read by whichever thread ends a log.
    std::atomic<juce::Logger*> withoutLog{nullptr};
} // namespace

TolvenLog::TolvenLog (const juce::File& folder, juce::int64 sizeLimitBytes)
    : dataFolder (folder), sizeLimit (juce::jmax (smallestLimit, sizeLimitBytes))
{
    dataFolder.createDirectory();
}

TolvenLog::~TolvenLog()
{
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (loggerWithoutLog());

    const juce::ScopedLock sl (lock);
    stream.reset();
}

juce::String TolvenLog::formatLine (const juce::String& message, juce::Time when)
{
    return when.formatted ("%Y-%m-%d %H:%M:%S.") + juce::String (when.getMilliseconds()).paddedLeft ('0', 3) + "  " +
           message.replace ("\n", " / ") + "\n";
}

void TolvenLog::endAtShutdown (std::unique_ptr<TolvenLog> log)
{
    if (log == nullptr)
        return;

    if (juce::Logger::getCurrentLogger() == log.get())
        juce::Logger::setCurrentLogger (loggerWithoutLog());

    {
        const juce::ScopedLock sl (log->lock);
        log->ended = true;
        log->stream.reset();
    }

    // Reachable to the end, never destroyed: a thread may still be on its way into it.
    static auto* const endedLogs = new std::vector<std::unique_ptr<TolvenLog>>();
    static std::mutex endedLock;
    const std::lock_guard<std::mutex> guard (endedLock);
    endedLogs->push_back (std::move (log));
}

void TolvenLog::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);

    // After the program's end a line would open the file again behind the stop line.
    if (ended)
        return;

    const auto current = getCurrentFile();

    const bool exists = current.existsAsFile();

    if (exists && current.getSize() >= sizeLimit)
    {
        stream.reset();
        const auto previous = dataFolder.getChildFile (previousFileName);
        previous.deleteFile();
        current.moveFileTo (previous);
    }

    // Here an open file can be deleted or moved away, which Windows refuses; the stream would
    // then write every later line into a file nobody can read.
    if (!exists)
        stream.reset();

    if (stream == nullptr)
    {
        if (!dataFolder.isDirectory())
            dataFolder.createDirectory();

        auto opened = std::make_unique<juce::FileOutputStream> (current, 16384);

        if (!opened->openedOk())
            return;

        stream = std::move (opened);
    }

    const auto line = formatLine (message, juce::Time::getCurrentTime());
    stream->write (line.toRawUTF8(), line.getNumBytesAsUTF8());
    // Flushed at once so the size on disk is current for the next rollover test and a crash
    // loses no written line.
    stream->flush();
}

void TolvenLog::logOnChange (const juce::String& key, const juce::String& text)
{
    {
        const juce::ScopedLock sl (lock);

        auto [entry, added] = lastTextByKey.try_emplace (caseBlind (key), text);

        if (!added)
        {
            if (entry->second == text)
                return;

            entry->second = text;
        }
    }

    logMessage (text);
}

void TolvenLog::forgetKey (const juce::String& key)
{
    const juce::ScopedLock sl (lock);
    lastTextByKey.erase (caseBlind (key));
}

TolvenLog* currentTolvenLog()
{
    return dynamic_cast<TolvenLog*> (juce::Logger::getCurrentLogger());
}

void dropLinesWithoutLog()
{
    // Never deleted: a thread may still hand it a line as the process ends.
    static auto* const dropping = new DroppingLogger();
    withoutLog.store (dropping, std::memory_order_release);

    if (juce::Logger::getCurrentLogger() == nullptr)
        juce::Logger::setCurrentLogger (dropping);
}

juce::Logger* loggerWithoutLog() noexcept
{
    return withoutLog.load (std::memory_order_acquire);
}

void logOnChange (const juce::String& key, const juce::String& text)
{
    if (auto* log = currentTolvenLog())
        log->logOnChange (key, text);
}

void forgetLogKey (const juce::String& key)
{
    if (auto* log = currentTolvenLog())
        log->forgetKey (key);
}

juce::StringArray readLogTail (const juce::File& dataFolder, int lineCount)
{
    juce::StringArray lines;

    for (auto* name : {TolvenLog::previousFileName, TolvenLog::currentFileName})
    {
        const auto file = dataFolder.getChildFile (name);

        if (!file.existsAsFile())
            continue;

        juce::StringArray fileLines;
        fileLines.addLines (quorlin::tolven::textOfUtf8File (file));

        for (auto& line : fileLines)
            if (line.trim().isNotEmpty())
                lines.add (line);
    }

    if (lineCount <= 0)
        return {};

    if (lines.size() > lineCount)
        lines.removeRange (0, lines.size() - lineCount);

    return lines;
}

} // namespace quorlin::tolven
