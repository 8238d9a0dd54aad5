#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

/** A file of this process's own in the temporary folder for a harness to write its input to,
    removed when the program ends: a replay run leaves nothing of its own behind. */
inline juce::File scratchFile (const juce::String& name)
{
    struct Made
    {
        juce::Array<juce::File> files;
        ~Made()
        {
            for (auto& file : files)
                file.deleteFile();
        }
    };
    static Made made;
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("halverin-fuzz-" + juce::String (::getpid()) + "-" + name);
    made.files.add (file);
    return file;
}
