#pragma once

#include "ui/face/TolvenFace.h"

#include <functional>

namespace quorlin::tolven::test
{

/** Every callback a face makes, as one line each: its name and its arguments. For the face's
    tests and for face_demo, which prints them. */
struct RecordingController
{
    juce::StringArray calls;
    /** Runs inside every callback, after it is recorded (to re-enter the face, say). */
    std::function<void()> during;
    /** Sees each line as it is recorded. */
    std::function<void (const juce::String&)> onLine;

    void record (const juce::String& line)
    {
        calls.add (line);
        if (onLine)
            onLine (line);
        if (during)
            during();
    }

    /** Fills all the face's callbacks. */
    void wire (ui::TolvenFace& face);

    juce::String last() const { return calls.isEmpty() ? juce::String() : calls[calls.size() - 1]; }
};

/** A face state from JSON: a few of its fields by name, the three row lists as arrays. */
FaceState faceStateFromJson (const juce::String& json);

} // namespace quorlin::tolven::test
