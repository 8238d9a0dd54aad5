/*
 * Appends MIDI messages as stamped text lines to a file that rolls over to one older copy. note
 * words a message and either counts it as left out or passes the finished line to writeLine, which
 * prints the pending count first. The mutex covers the count, the roll and the append; formatting
 * and the clock run outside it.
 */
#include "links/controller/MidiTrace.h"

#include "links/controller/MackieWords.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quorlin::tolven
{

namespace
{
    // A display message that fills all 112 characters is 6 + 1 + 112 + 1 = 120 bytes, so it is
    // still shown whole.
    constexpr size_t mostBytes = 120;
    constexpr int unitNameWidth = 11;

    juce::String stampOf (const juce::Time& time)
    {
        return time.formatted ("%Y-%m-%d %H:%M:%S.") + juce::String (time.getMilliseconds()).paddedLeft ('0', 3) + "  ";
    }
} // namespace

// A limit below 4096 bytes is raised to 4096.
MidiTrace::MidiTrace (juce::File file, juce::int64 sizeLimit, std::function<juce::Time()> timeSource)
    : traceFile (std::move (file)), limit (juce::jmax ((juce::int64)4096, sizeLimit)), clock (std::move (timeSource))
{
}

juce::String MidiTrace::lineOf (bool incoming, int unit, const uint8_t* bytes, size_t size, const juce::String& words)
{
    juce::String hex;
    const auto shown = std::min (size, mostBytes);

    for (size_t i = 0; i < shown; ++i)
    {
        if (i > 0)
            hex << " ";
        hex << juce::String::toHexString ((int)bytes[i]).paddedLeft ('0', 2).toUpperCase();
    }

    const juce::String unitName = unit == 0 ? juce::String ("HALVERIN") : "HALVERIN " + juce::String (unit + 1);

    return juce::String (incoming ? "in  " : "out ") + unitName.paddedRight (' ', unitNameWidth) + " " + hex +
           (size > mostBytes ? " ..." : "") + "   " + words;
}

void MidiTrace::note (bool incoming, int unit, const uint8_t* bytes, size_t size)
{
    const auto words = describeMackieMessage (bytes, size, incoming);

    if (words.isEmpty())
    {
        // Locked in this branch alone: writeLine takes the same mutex, which one thread can't lock
        // twice.
        const std::lock_guard<std::mutex> guard (lock);
        ++leftOut;
        return;
    }

    writeLine (lineOf (incoming, unit, bytes, size, words));
}

void MidiTrace::writeLine (const juce::String& line)
{
    // CRLF is replaced first, or it would turn into two separators instead of one.
    const auto text = line.replace ("\r\n", " / ").replace ("\n", " / ").replace ("\r", " / ");
    const auto time = clock ? clock() : juce::Time::getCurrentTime();

    const std::lock_guard<std::mutex> guard (lock);

    // Tested before the append, so the last block may carry the file past the limit. One older
    // copy is kept; the one before it is deleted.
    if (traceFile.getSize() >= limit)
    {
        const auto older =
            traceFile.getSiblingFile (traceFile.getFileNameWithoutExtension() + "-1" + traceFile.getFileExtension());
        older.deleteFile();
        traceFile.moveFileTo (older);
    }

    // The data folder may not be made yet when the first ports open.
    if (!traceFile.getParentDirectory().isDirectory())
        traceFile.getParentDirectory().createDirectory();

    // Appended and flushed line by line, without syncing the disk each time: a trace of a
    // busy surface writes hundreds of lines a second.
    std::unique_ptr<std::FILE, int (*) (std::FILE*)> out (std::fopen (traceFile.getFullPathName().toRawUTF8(), "a"),
                                                          &std::fclose);

    // This line is lost, but leftOut keeps its count for the next line that can be written.
    if (out == nullptr)
        return;

    juce::String block;

    if (leftOut > 0)
    {
        block << stampOf (time) << "(" << juce::String (leftOut) << " meter, V-Pot or time code messages left out)\n";
        leftOut = 0;
    }

    block << stampOf (time) << text << "\n";
    const auto* utf8 = block.toRawUTF8();
    std::fwrite (utf8, 1, std::strlen (utf8), out.get());
    std::fflush (out.get());
}

} // namespace quorlin::tolven
