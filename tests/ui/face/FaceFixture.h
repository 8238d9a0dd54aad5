#pragma once

#include "tests/support/FaceRecorder.h"
#include "tests/support/ManualFrameClock.h"
#include "ui/face/TolvenFace.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorlin::tolven::test
{

/** A face state read from a JSON file under tests/data/face. */
FaceState faceStateFile (const juce::String& name);

/** A list page of setting rows "<title> 0", "<title> 1" ... reading "On", its list id its identity. */
ui::FacePage listPageOf (const juce::String& title, const juce::String& identity, int rowCount);

/** A face on a manual frame clock, with every callback recorded. */
class FaceFixture : public ::testing::Test
{
protected:
    FaceFixture();
    ~FaceFixture() override;

    /** The zone with the key, in view or not; fails the test when there is none. */
    ui::TolvenFace::Zone zone (const juce::String& key) const;
    bool hasZone (const juce::String& key) const;
    /** Puts the face on a desktop window of its own, shown, so that its tweens and frames run on the
        manual clock; false without an X display. */
    bool showOnDesktop();
    /** Fires the zone with the key at its centre. */
    void fire (const juce::String& key);
    /** A left-button event on the face at the window point, pressed at `down`, as JUCE makes it. */
    juce::MouseEvent mouseEventAt (juce::Point<float> p, juce::Point<float> down) const;
    /** Every zone, in view and off, as "kind key x,y,w,h" lines. */
    juce::StringArray zoneLines() const;
    /** Every zone as a JSON array of {kind, key, x, y, width, height, help, offView}. */
    juce::String zoneListJson() const;

    ManualFrameClock clock;
    RecordingController controller;
    std::unique_ptr<ui::TolvenFace> face;
};

} // namespace quorlin::tolven::test
