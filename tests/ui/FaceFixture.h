#pragma once

#include "tests/support/ManualFrameClock.h"
#include "ui/TolvenFace.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorlin::tolven::test
{

/** Every callback a face makes, as one line each: its name and its arguments. */
struct RecordingController
{
    juce::StringArray calls;
    /** Runs inside every callback, after it is recorded (to re-enter the face, say). */
    std::function<void()> during;

    void record (const juce::String& line)
    {
        calls.add (line);
        if (during)
            during();
    }

    /** Fills all the face's callbacks. */
    void wire (ui::TolvenFace& face);

    juce::String last() const { return calls.isEmpty() ? juce::String() : calls[calls.size() - 1]; }
};

/** A face state read from a JSON file under tests/data/face (or a JSON text). */
FaceState faceStateFromJson (const juce::String& json);
FaceState faceStateFile (const juce::String& name);

/** A face on a manual frame clock, with every callback recorded. */
class FaceFixture : public ::testing::Test
{
protected:
    FaceFixture();
    ~FaceFixture() override;

    /** The zone with the key, in view or not; fails the test when there is none. */
    ui::TolvenFace::Zone zone (const juce::String& key) const;
    bool hasZone (const juce::String& key) const;
    /** Fires the zone with the key at its centre. */
    void fire (const juce::String& key);
    /** Every zone, in view and off, as "kind key x,y,w,h" lines. */
    juce::StringArray zoneLines() const;

    ManualFrameClock clock;
    RecordingController controller;
    std::unique_ptr<ui::TolvenFace> face;
};

} // namespace quorlin::tolven::test
