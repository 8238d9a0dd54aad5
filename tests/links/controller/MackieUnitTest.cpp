/*
 * Feeds raw MIDI bytes to the Mackie and HUI units and checks the answers they queue, the state
 * they keep and the words used to trace or press. A unit takes one message at a time, updates its
 * lamps, faders and display, and reports whether it took the message and what changed. Time is
 * passed in by the caller, so holds and time-outs are tested without waiting: take starts them and
 * tick ends them. Most cases send several messages to one unit, so their order matters.
 */
#include "links/controller/MackieUnit.h"
#include "links/controller/MackieWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
MidiBytes bytesOf (std::initializer_list<int> values)
{
    MidiBytes bytes;
    for (int v : values)
        bytes.push_back ((uint8_t)v);
    return bytes;
}

// The head must come without its end byte: the text goes straight after it, and the closing F7 is
// added here.
MidiBytes withText (MidiBytes head, const std::string& text)
{
    head.insert (head.end(), text.begin(), text.end());
    head.push_back (0xf7);
    return head;
}

UnitTakeResult feed (MackieUnit& unit, const MidiBytes& bytes, MidiAnswers& answers)
{
    return unit.takeHostMessage (bytes.data(), bytes.size(), answers);
}

const MidiBytes serialOne = bytesOf ({'X', 'Y', 'Z', 'T', 'V', 'N', '1'});
} // namespace

TEST (MackieUnit, HandshakeAnswersByModel)
{
    struct Case
    {
        const char* what;
        bool extender;
        MidiBytes message;
        MidiBytes answer; // empty: none
        // Separate from the answer, because a unit can take a message as its own and still say
        // nothing.
        bool taken;
    };

    // Command 01 is followed by the seven serial characters, four more bytes and the end byte. The
    // confirmation (03) and the serial answer (1B) carry the serial alone.
    MidiBytes query = bytesOf ({0xf0, 0x00, 0x00, 0x66, 0x14, 0x01});
    query.insert (query.end(), serialOne.begin(), serialOne.end());
    query.insert (query.end(), {'H', 'L', 'V', '1', 0xf7});
    auto confirmation = bytesOf ({0xf0, 0x00, 0x00, 0x66, 0x14, 0x03});
    confirmation.insert (confirmation.end(), serialOne.begin(), serialOne.end());
    confirmation.push_back (0xf7);
    auto serialAnswer = confirmation;
    // Index 5 is the command byte: F0, 00, 00, 66 and the model come before it. The rest of the
    // two answers is the same.
    serialAnswer[5] = 0x1b;

    // The fifth byte is the model. A query for 14 sent to an Extender, or for 10 sent to a Mackie
    // Control, is taken but not answered, while model 12 is left alone. A reply with eight data
    // bytes is confirmed; one with two is taken in silence.
    const Case cases[] = {
        {"device query to the Mackie Control", false, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x00, 0xf7}), query, true},
        {"a Mackie Control query to an Extender", true, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x00, 0xf7}), {}, true},
        {"a Logic Control query", false, bytesOf ({0xf0, 0, 0, 0x66, 0x10, 0x00, 0xf7}), {}, true},
        {"version request to an Extender", true, bytesOf ({0xf0, 0, 0, 0x66, 0x15, 0x13, 0xf7}),
         bytesOf ({0xf0, 0, 0, 0x66, 0x15, 0x14, 0x56, 0x33, 0x2e, 0x30, 0x30, 0xf7}), true},
        {"host connection reply", false, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x02, 1, 2, 3, 4, 5, 6, 7, 0x00, 0xf7}),
         confirmation, true},
        {"short host connection reply", false, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x02, 1, 2, 0xf7}), {}, true},
        {"serial number request", false, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x1a, 0x00, 0xf7}), serialAnswer, true},
        {"another model", false, bytesOf ({0xf0, 0, 0, 0x66, 0x12, 0x00, 0xf7}), {}, false},
        {"no end byte", false, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x00, 0x00}), {}, false},
        {"too short", false, bytesOf ({0xf0, 0, 0x66, 0x14, 0xf7}), {}, false},
    };

    for (const auto& c : cases)
    {
        // The Extender is built as the second unit, index 1; the Mackie Control as the first.
        MackieUnit unit (c.extender, c.extender ? 1 : 0);
        MidiAnswers answers;
        const auto result = feed (unit, c.message, answers);
        EXPECT_EQ (result.taken, c.taken) << c.what;

        if (c.answer.empty())
        {
            EXPECT_TRUE (answers.empty()) << c.what;
        }
        else
        {
            // Stops the case here if no answer came, since answers[0] is read next.
            ASSERT_EQ (answers.size(), 1u) << c.what;
            auto expected = c.answer;
            if (c.extender && expected.size() > 13 && expected[5] != 0x14)
                expected[12] = '2';
            EXPECT_EQ (answers[0], expected) << c.what;
        }
    }
}

TEST (MackieUnit, TakesLampsFadersAndDisplay)
{
    MackieUnit unit (false, 0);
    MidiAnswers answers;

    // Velocity 1 means flashing and is kept as lamp state 2; 7F would give 1 and 0 gives 0. This
    // first message also brings the unit online.
    auto flashing = feed (unit, bytesOf ({0x90, 0x00, 0x01}), answers);
    EXPECT_TRUE (flashing.taken);
    EXPECT_TRUE (flashing.changed);
    EXPECT_EQ (unit.lamps[0], 2);
    EXPECT_TRUE (unit.online);

    EXPECT_FALSE (feed (unit, bytesOf ({0x91, 0x00, 0x7f}), answers).taken) << "channel 2";
    EXPECT_FALSE (feed (unit, bytesOf ({0x90, 0x77, 0x7f}), answers).taken) << "above note 76 (hex)";
    EXPECT_TRUE (feed (unit, bytesOf ({0x90, 0x76, 0x7f}), answers).taken);

    // Channel 9 is the master fader, kept after the eight strips at index 8. Both data bytes at 7F
    // give 127 x 128 + 127 = 16383. It is stored but not told as a fader move, unlike the strip
    // fader below.
    const auto master = feed (unit, bytesOf ({0xe8, 0x7f, 0x7f}), answers);
    EXPECT_TRUE (master.taken);
    EXPECT_FALSE (master.faderMoved);
    EXPECT_EQ (unit.faders[8], 16383);
    EXPECT_TRUE (feed (unit, bytesOf ({0xe0, 0x7f, 0x7f}), answers).faderMoved);
    EXPECT_FALSE (feed (unit, bytesOf ({0xe9, 0x7f, 0x7f}), answers).taken) << "channel 10";

    // Offset 6E with five characters: positions 6E and 6F only.
    const auto display = withText (bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x12, 0x6e}), "ABCDE");
    EXPECT_TRUE (feed (unit, display, answers).changed);
    // 6E is 110 and the display has 112 characters, two rows of 56, so A and B fit and C, D and E
    // are dropped. The text must not grow, as cells are found by position.
    EXPECT_EQ (unit.display.substring (110), "AB");
    EXPECT_EQ (unit.display.length(), 112);

    const auto cells = withText (bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x12, 0x00}), "Vox    Bass");
    feed (unit, cells, answers);
    // A cell is seven characters wide: Vox and four spaces fill the first, so Bass starts at
    // position 7. Trailing spaces are cut, and row 2 is past the two rows, so it reads as empty.
    EXPECT_EQ (displayCell (unit.display, 0, 0), "Vox");
    EXPECT_EQ (displayCell (unit.display, 0, 1), "Bass");
    EXPECT_EQ (displayCell (unit.display, 2, 0), "");
    EXPECT_EQ (unit.displayModel, 0x14);

    const auto reset = feed (unit, bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x63, 0xf7}), answers);
    // A reset is a change as well: the display is cleared and the unit is offline until the host
    // speaks again.
    EXPECT_TRUE (reset.reset);
    EXPECT_TRUE (reset.changed);
    EXPECT_FALSE (unit.online);
    EXPECT_EQ (unit.display.trim(), "");
}

TEST (MackieUnit, PlainModeHoldsAShortRecRdyOff)
{
    MackieUnit unit (false, 0);
    MidiAnswers answers;
    const auto on = bytesOf ({0x90, 0x02, 0x7f});
    const auto off = bytesOf ({0x90, 0x02, 0x00});

    // The last two numbers are the time and the hold. The off at 1100 waits until 1400, so the
    // lamp still reads lit and the unit is busy meanwhile.
    unit.take (on.data(), on.size(), answers, 1000, 300);
    unit.take (off.data(), off.size(), answers, 1100, 300);
    EXPECT_EQ (unit.lamps[2], 1) << "held within 300 ms";
    EXPECT_TRUE (unit.busy());
    EXPECT_FALSE (unit.tick (1350, 300));
    // On again at 1350, before 1400, which cancels the waiting off. That is why the tick at 2000
    // finds nothing to do; otherwise a blinking lamp would read as a run of disarms.
    unit.take (on.data(), on.size(), answers, 1350, 300);
    EXPECT_FALSE (unit.tick (2000, 300));
    EXPECT_EQ (unit.lamps[2], 1) << "never shown off";

    unit.take (off.data(), off.size(), answers, 3000, 300);
    // With no new on, the off is carried out at exactly 3000 + 300.
    EXPECT_TRUE (unit.tick (3300, 300));
    EXPECT_EQ (unit.lamps[2], 0);
}

TEST (MackieUnit, LogicTimingArmsOnlyABlinkingLamp)
{
    struct Case
    {
        const char* what;
        int toggles; // changes every 500 ms from t = 1000
        int lampAfter;
    };

    const Case cases[] = {
        {"on once and steady", 1, 0},
        {"blinking", 6, 1},
    };

    for (const auto& c : cases)
    {
        MackieUnit unit (false, 0);
        // With these gaps set, a lamp arms when it changes again 200 to 1000 ms after the last
        // change, and not by being lit. The plain case above leaves them at their defaults.
        unit.blinkHold = 1600;
        unit.shortestGap = 200;
        unit.longestGap = 1000;
        MidiAnswers answers;

        for (int i = 0; i < c.toggles; ++i)
        {
            // Even steps light the lamp and odd steps put it out, so one toggle is a lamp that is
            // lit once and stays lit.
            const auto message = bytesOf ({0x90, 0x00, i % 2 == 0 ? 0x7f : 0x00});
            unit.take (message.data(), message.size(), answers, (uint32_t)(1000 + 500 * i), 1600);

            if (i >= 1)
            {
                // The second change, at 1500, is an off, yet the lamp now reads armed: a gap of
                // 500 ms shows a blink, and the dark half of a blink doesn't disarm.
                EXPECT_EQ (unit.lamps[0], 1) << c.what << " from the second change on";
            }
        }

        EXPECT_EQ (unit.lamps[0], c.lampAfter) << c.what;
        // A blink that stops goes off after the hold.
        unit.tick ((uint32_t)(1000 + 500 * c.toggles + 2000), 1600);
        // For six toggles the last change is at 3500 and the tick at 6000, which is 2500 ms later
        // and past the hold of 1600.
        EXPECT_EQ (unit.lamps[0], 0) << c.what;
    }
}

TEST (FaderDbText, PiecesAndRounding)
{
    // Values outside 0 to 16383 read as the nearest end: -1 as silence, 20000 as 10.0 dB. Only 0
    // is -inf; 1 already gives a number.
    const std::pair<int, const char*> cases[] = {
        {-1, "-inf dB"},    {0, "-inf dB"},    {1, "-90.0 dB"},    {1024, "-60.0 dB"}, {4096, "-30.0 dB"},
        {8192, "-10.0 dB"}, {12288, "0.0 dB"}, {16383, "10.0 dB"}, {20000, "10.0 dB"},
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (faderDbText (value), text) << value;
}

TEST (MackieUnit, TraceWords)
{
    // 56 characters fill one row exactly, eight strips of seven, so the words name strips 1-8.
    const auto upper = withText (bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x12, 0x00}), std::string (56, 'a'));

    struct Case
    {
        MidiBytes bytes;
        bool incoming;
        juce::String words;
    };

    // Direction picks the words: the same kind of note is a button pressed or let go when sent,
    // and a lamp's state when received. Notes run in blocks of eight, so 1A is 24 + 2, SELECT of
    // strip 3. Controller and channel pressure messages give no words, and offset 72 (114) lies
    // past the 112 characters.
    const Case cases[] = {
        {upper, true,
         "display upper row strip 1-8 (offset 0): \"" + juce::String::repeatedString ("a", 56) +
             "\" (as Mackie Control)"},
        {bytesOf ({0x90, 0x10, 0x7f}), false, "MUTE strip 1 pressed"},
        {bytesOf ({0x90, 0x10, 0x00}), false, "MUTE strip 1 let go"},
        {bytesOf ({0x90, 0x34, 0x7f}), false, "button note 34 pressed"},
        {bytesOf ({0x90, 0x02, 0x01}), true, "REC/RDY strip 3 flash"},
        {bytesOf ({0x80, 0x1a, 0x00}), true, "SELECT strip 3 off (Note Off)"},
        {bytesOf ({0x91, 0x32, 0x40}), true, "FLIP on (velocity 64) (channel 2)"},
        {bytesOf ({0xe8, 0x7f, 0x7f}), true, "master fader at 16383 (10.0 dB)"},
        {bytesOf ({0xb0, 0x30, 0x01}), true, ""},
        {bytesOf ({0xd0, 0x13}), true, ""},
        {bytesOf ({0xf0, 0, 0, 0x66, 0x15, 0x13, 0xf7}), true, "version request (as Extender)"},
        {bytesOf ({0xf0, 0, 0, 0x66, 0x10, 0x00, 0xf7}), true, "Device Query (as Logic Control)"},
        {bytesOf ({0xf0, 0, 0, 0x66, 0x14, 0x12, 0x72, 0x41, 0xf7}), true,
         "display text, offset out of range (as Mackie Control)"},
        {bytesOf ({0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7}), true, "SysEx, not Mackie Control's"},
        {bytesOf ({0xc0, 0x01}), true, "other message"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (describeMackieMessage (c.bytes.data(), c.bytes.size(), c.incoming), c.words) << c.words;

    EXPECT_EQ (describeMackieMessage (nullptr, 0, true), "nothing");
}

TEST (MackieUnit, PressBuilders)
{
    // Strips count from 0, so strip 2 is note 10 + 2 = 12 (hex). A press is two messages, down and
    // up; strip 8 doesn't exist and gives none.
    const auto press = mutePressMessages (2);
    ASSERT_EQ (press.size(), 2u);
    EXPECT_EQ (press[0], bytesOf ({0x90, 0x12, 0x7f}));
    EXPECT_EQ (press[1], bytesOf ({0x90, 0x12, 0x00}));
    EXPECT_TRUE (mutePressMessages (8).empty());
}

//==============================================================================
#include "links/controller/HuiUnit.h"

TEST (HuiUnit, PingsNamesFadersAndSwitches)
{
    HuiUnit unit (0);
    MidiAnswers answers;
    // Messages come at 1000 unless a case says otherwise, which fixes the time of the ping for the
    // silence check at the end.
    auto take = [&] (const MidiBytes& bytes, uint32_t now = 1000)
    { return unit.takeHostMessage (bytes.data(), bytes.size(), answers, now); };

    const auto ping = take (bytesOf ({0x90, 0x00, 0x00}));
    EXPECT_TRUE (ping.taken);
    EXPECT_TRUE (ping.changed) << "online with the first ping";
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0], bytesOf ({0x90, 0x00, 0x7f}));
    EXPECT_EQ (unit.pings, 1);

    // A 4-character strip name into the first four characters of strip 2's upper cell.
    EXPECT_TRUE (take (bytesOf ({0xf0, 0, 0, 0x66, 0x05, 0x00, 0x10, 0x01, 'V', 'o', 'x', 0x01, 0xf7})).changed);
    // Strip index 01 is the second strip. The fourth byte sent, 01, isn't a printable character
    // and doesn't show in the name.
    EXPECT_EQ (displayCell (unit.display, 0, 1), "Vox");
    EXPECT_FALSE (take (bytesOf ({0xf0, 0, 0, 0x66, 0x05, 0x00, 0x10, 0x01, 'V', 'o', 'x', 0xf7})).taken) << "12 bytes";
    EXPECT_FALSE (take (bytesOf ({0xf0, 0, 0, 0x66, 0x05, 0x00, 0x13, 0x01, 'V', 'o', 'x', 'x', 0xf7})).taken);

    // Fader of strip 3: high byte, then low byte.
    EXPECT_TRUE (take (bytesOf ({0xb0, 0x02, 0x40})).faderMoved);
    EXPECT_TRUE (take (bytesOf ({0xb0, 0x22, 0x05})).faderMoved);
    // The low byte's controller is the high byte's plus 20 (hex). Together they give 64 x 128 + 5
    // = 8197.
    EXPECT_EQ (unit.faders[2], (0x40 << 7) | 5);

    // Zone 2, then REC/RDY (port 7) on, then off: lit until the hold passed.
    EXPECT_TRUE (take (bytesOf ({0xb0, 0x0c, 0x02, 0x2c, 0x47})).changed);
    // Controller 0C picks the zone, and 2C names a port in it: 40 (hex) added means on, so 47 is
    // port 7 on and 07 is port 7 off.
    EXPECT_EQ (unit.lamps[2], 1);
    EXPECT_FALSE (take (bytesOf ({0xb0, 0x0c, 0x02, 0x2c, 0x07}), 2000).changed);
    // State 2 still counts as lit: the off came at 2000 and takes effect at 3000, after the hold
    // of 1000.
    EXPECT_EQ (unit.lamps[2], 2);
    EXPECT_FALSE (unit.tick (2500, 0, 1000).changed);
    EXPECT_TRUE (unit.tick (3000, 0, 1000).changed);
    EXPECT_EQ (unit.lamps[2], 0);

    // MUTE (port 2) and SELECT (port 1) of the zone's strip; a zone out of range is ignored.
    take (bytesOf ({0xb0, 0x0c, 0x02, 0x2c, 0x42, 0x2c, 0x41}));
    // One zone choice serves both ports after it in the same message. Lamps lie as on the Mackie
    // unit, with MUTE from 16 and SELECT from 24.
    EXPECT_EQ (unit.lamps[16 + 2], 1);
    EXPECT_EQ (unit.lamps[24 + 2], 1);
    EXPECT_FALSE (take (bytesOf ({0xb0, 0x0c, 0x1e, 0x2c, 0x43})).changed);

    // Silence: without pings for the time-out, offline.
    const auto silent = unit.tick (1000 + 3000, 3000, 1000);
    // The tick is at 4000, exactly the time-out of 3000 after the ping at 1000.
    EXPECT_TRUE (silent.reset);
    EXPECT_FALSE (unit.online);
    EXPECT_EQ (unit.pings, 1) << "the count survives a reset";
}
