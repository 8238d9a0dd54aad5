/*
 * Sets up a ControllerDawLink whose ports, clock and callbacks belong to the test. A test takes
 * defaults, changes what it needs, calls make and then starts the link itself. Messages from the
 * DAW go through the record into the link's queue and are handled when dawSends drains it; what
 * the link sends is read back from the same record, and its reports collect in the vectors.
 */
#pragma once

#include "links/controller/ControllerDawLink.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

/** A control-surface link on fake ports with a clock the test drives; the test takes the queued
    messages and fires the timers itself. */
struct ControllerLinkFixture : ::testing::Test
{
    std::shared_ptr<FakePorts::Record> record = std::make_shared<FakePorts::Record>();
    juce::uint32 now = 10000;
    CapturedLog log;
    std::vector<LiveArmReport> reports;
    std::vector<std::vector<LiveMixChange>> mixes;
    std::vector<LiveLinkState> states;
    // Declared last so that it is destroyed first, while the clock and the vectors its callbacks
    // write to still exist.
    std::unique_ptr<ControllerDawLink> link;

    ControllerDawLink::Options defaults (int units = 1)
    {
        ControllerDawLink::Options o;
        o.unitCount = units;
        o.makePorts = FakePorts::maker (record);
        o.clock = [this] { return now; };
        o.reviewDelayMs = 0;
        return o;
    }

    void make (const juce::String& dawId, ControllerDawLink::Options o)
    {
        link = std::make_unique<ControllerDawLink> (*findControllerDaw (dawId), std::move (o));
        link->armReport = [this] (const LiveArmReport& r) { reports.push_back (r); };
        link->mixChanges = [this] (const std::vector<LiveMixChange>& m) { mixes.push_back (m); };
        link->state = [this] (LiveLinkState s) { states.push_back (s); };
    }

    /** Plays messages from the DAW on a unit and lets the link take them. */
    void dawSends (int unit, std::initializer_list<MidiBytes> messages)
    {
        for (const auto& m : messages)
            EXPECT_TRUE (record->receive (unit, m));
        link->takeQueuedMessages();
    }

    static MidiBytes names (const juce::StringArray& strips, int offset = 0, int model = 0x14)
    {
        MidiBytes bytes{0xf0, 0x00, 0x00, 0x66, (uint8_t)model, 0x12, (uint8_t)offset};
        for (int k = 0; k < 8; ++k)
        {
            // Each strip has a cell of 7 characters, a name of up to 6 and at least one space, so
            // "Vocal" gets two. Places past the end of a StringArray read as empty, so a short
            // list blanks the remaining strips and the text is always 8 x 7 = 56 bytes.
            const auto cell = strips[k].substring (0, 6).paddedRight (' ', 7);
            for (auto c : cell)
                bytes.push_back ((uint8_t)c);
        }
        bytes.push_back (0xf7);
        return bytes;
    }

    static MidiBytes lamp (int note, int velocity) { return {0x90, (uint8_t)note, (uint8_t)velocity}; }
};

} // namespace quorlin::tolven::test
