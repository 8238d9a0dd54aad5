/*
 * Drives a TolvenColourPicker by set colours, keys, drags, typed hex and its own window, and
 * records what it sends through onColour and onClose. The fixture hands the picker a Probe that
 * reads plain fields, so a test sets the time, focus, button or pointer and then calls watch()
 * itself. A close has two halves: the window hides at once, while onClose and the release of the
 * window follow in a posted message. Tests therefore run the message loop before they count
 * closes.
 */
#include "ui/widgets/TolvenColourPicker.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorlin::tolven::ui
{
namespace
{
    // One call of onColour, stamped with the fixture's clock so that the gap between two sends can
    // be measured.
    struct Sent
    {
        juce::Colour colour;
        bool final;
        double at;
    };

    struct PickerTest : ::testing::Test
    {
        // The probe's lambdas read the fields afresh at each call. Those fields are declared
        // before the picker, so they hold their values by the time it is constructed.
        PickerTest()
            : picker (TolvenColourPicker::Probe{[this] { return clock; },
                                                [this] (const juce::Component&) { return focused; },
                                                [this] { return button; }, [this] { return pointer; }})
        {
            picker.setSize (404, 256);
            picker.onColour = [this] (juce::Colour c, bool final) { sent.push_back ({c, final, clock}); };
            picker.onClose = [this] { ++closes; };
        }

        // The event carries no modifiers or buttons, and its mouse-down position is its own
        // position. The handler a test calls is what makes it a press, a drag or a release.
        juce::MouseEvent at (float x, float y)
        {
            const juce::Point<float> p (x, y);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &picker, &picker, juce::Time(), p, juce::Time(), 1, false);
        }

        // In milliseconds; it moves only when a test adds to it.
        double clock = 1000.0;
        bool focused = false, button = false;
        juce::Point<int> pointer;
        TolvenColourPicker picker;
        std::vector<Sent> sent;
        int closes = 0;
    };

    TEST_F (PickerTest, GreyAndBlackKeepWhatTheyCannotSay)
    {
        picker.setColour (juce::Colour (0xffff0000));
        picker.setColour (juce::Colour (0xff808080));
        EXPECT_EQ (picker.currentHue(), 0.0f);
        EXPECT_EQ (picker.currentSaturation(), 0.0f);

        picker.setColour (juce::Colour (0xff00ff00));
        // Black has neither hue nor saturation, so green's 1/3 and 1 stay and only the brightness
        // drops to 0. A grey, as above, does set the saturation to 0.
        picker.setColour (juce::Colour (0xff000000));
        EXPECT_NEAR (picker.currentHue(), 1.0f / 3.0f, 1e-6);
        EXPECT_EQ (picker.currentSaturation(), 1.0f);
        EXPECT_EQ (picker.currentBrightness(), 0.0f);
        EXPECT_TRUE (sent.empty()) << "setting a colour sends nothing";
    }

    TEST_F (PickerTest, HsbAgreesWithPython)
    {
        const juce::uint32 samples[] = {0xff3366cc, 0xffe0a040, 0xff10f080, 0xff7f007f, 0xfffafafa, 0xff202830};
        juce::String script = "import colorsys\nfor c in [";
        // The mask strips the alpha, so a sample is written as 0x3366cc. Python allows the comma
        // left after the last one.
        for (const auto c : samples)
            script << "0x" << juce::String::toHexString ((int)(c & 0xffffff)) << ",";
        script << "]:\n    h,s,v = colorsys.rgb_to_hsv(((c>>16)&255)/255,((c>>8)&255)/255,(c&255)/255)\n"
                  "    print('%.6f %.6f %.6f' % (h,s,v))\n";
        juce::ChildProcess python;
        juce::StringArray command;
        command.add ("/usr/bin/python3");
        command.add ("-c");
        command.add (script);
        // The arguments go to the interpreter as a list and not through a shell, so the script's
        // quotes and line breaks need no escaping.
        ASSERT_TRUE (python.start (command));
        const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
        // Stops here unless Python printed one line for each sample, since the loop pairs them by
        // index.
        ASSERT_EQ (lines.size(), 6);
        for (int i = 0; i < 6; ++i)
        {
            picker.setColour (juce::Colour (samples[i]));
            const auto v = juce::StringArray::fromTokens (lines[i], " ", "");
            if (v[1].getFloatValue() > 0.0f) // a grey keeps the hue it had
            {
                EXPECT_NEAR (picker.currentHue(), v[0].getFloatValue(), 2e-3) << lines[i];
            }
            EXPECT_NEAR (picker.currentSaturation(), v[1].getFloatValue(), 2e-3) << lines[i];
            EXPECT_NEAR (picker.currentBrightness(), v[2].getFloatValue(), 2e-3) << lines[i];
            // The colour must come back exactly, although hue, saturation and brightness are only
            // compared within 2e-3.
            EXPECT_EQ (picker.colour(), juce::Colour (samples[i]));
        }
    }

    TEST_F (PickerTest, HueKeysWrap)
    {
        picker.setColour (juce::Colour (0xffff0000));
        picker.handleKey (juce::KeyPress (juce::KeyPress::tabKey)); // to the hue strip
        picker.handleKey (juce::KeyPress (juce::KeyPress::rightKey));
        // One arrow moves the hue by 1/120 of the circle. Two steps left from there pass 0 and
        // wrap to 119/120 and not to a negative hue.
        EXPECT_NEAR (picker.currentHue(), 1.0f / 120.0f, 1e-6);
        picker.handleKey (juce::KeyPress (juce::KeyPress::leftKey));
        picker.handleKey (juce::KeyPress (juce::KeyPress::leftKey));
        EXPECT_NEAR (picker.currentHue(), 119.0f / 120.0f, 1e-6);
        ASSERT_EQ (sent.size(), 3u);
        EXPECT_TRUE (sent.back().final);

        // Shift and Tab go back to the shade, where an arrow with Shift moves the brightness by
        // 0.005. Red already stands at 1, so the step is held at 1.
        picker.handleKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        const auto before = picker.currentBrightness();
        picker.handleKey (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
        EXPECT_NEAR (picker.currentBrightness(), std::min (1.0f, before + 0.005f), 1e-6);
    }

    TEST_F (PickerTest, DragsSendOneColourPer33msAndTheLastAsFinal)
    {
        picker.mouseDown (at (12, 100));
        for (int i = 1; i <= 30; ++i)
        {
            // Thirty moves 10 ms apart cover 300 ms, so most of them fall inside the 33 ms gap and
            // must be held back.
            clock += 10.0;
            picker.mouseDrag (at (12.0f + 10.0f * static_cast<float> (i), 100));
        }
        int notFinal = 0;
        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_FALSE (sent[i].final);
            ++notFinal;
            if (i > 0)
            {
                EXPECT_GE (sent[i].at - sent[i - 1].at, 33.0);
            }
        }
        // One send for the press and at most one per full 33 ms after it: 300 / 33 is 9 in whole
        // numbers, which allows 10.
        EXPECT_LE (notFinal, 1 + 300 / 33);
        picker.mouseUp (at (320, 100));
        ASSERT_FALSE (sent.empty());
        EXPECT_TRUE (sent.back().final);
        // The shade starts 12 in from the left and is 380 wide, so a release at 320 means 308/380,
        // about 0.81. The sent colour has 8-bit channels, hence the wider tolerance.
        EXPECT_NEAR (sent.back().colour.getSaturation(), 308.0f / 380.0f, 0.01f);

        // A burst held back reaches the caller as final on finish.
        sent.clear();
        // The clock has not moved since the release above sent its final colour, so this press is
        // held back, and so is the drag 5 ms later. finish() must send only the newest of the two.
        picker.mouseDown (at (12, 60));
        clock += 5.0;
        picker.mouseDrag (at (40, 60));
        const auto held = picker.colour();
        picker.finish();
        ASSERT_EQ (sent.size(), 1u) << "both moves came within 33 ms of the last send";
        EXPECT_TRUE (sent.back().final);
        EXPECT_EQ (sent.back().colour, held);
    }

    TEST_F (PickerTest, HexFieldTakesSevenCharactersOfHex)
    {
        auto& field = picker.hexField();
        field.setText ({}, juce::dontSendNotification);
        // Inserted text is filtered: the "g" is dropped and the rest stays. In the second try the
        // eighth character is cut off.
        field.insertTextAtCaret ("#12g4");
        EXPECT_EQ (field.getText(), "#124");
        field.setText ({}, juce::dontSendNotification);
        field.insertTextAtCaret ("#3366cc9");
        EXPECT_EQ (field.getText(), "#3366cc");
        // The field's change note is posted, so nothing need have been sent before the loop runs.
        test::runMessageLoopFor (30);
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back().colour, juce::Colour (0xff3366cc));
        EXPECT_TRUE (sent.back().final);
    }

    // A hex completed with the key that leaves the field, both handled before the field's posted
    // change note (the program was busy a moment): the typed colour is taken, once, as final.
    TEST (PickerKeysTest, AHexCompletedWithTheKeyThatLeavesIsTaken)
    {
        for (const auto leave : {juce::KeyPress::tabKey, juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
        {
            TolvenColourPicker picker;
            std::vector<juce::Colour> sent;
            picker.onColour = [&] (juce::Colour c, bool final)
            {
                EXPECT_TRUE (final);
                sent.push_back (c);
            };
            picker.setSize (404, 256);
            picker.setColour (juce::Colour (0xffff0000));
            picker.handleKey (juce::KeyPress (juce::KeyPress::tabKey));
            picker.handleKey (juce::KeyPress (juce::KeyPress::tabKey)); // shade, hue, the field
            auto& field = picker.hexField();
            field.setText ({}, juce::dontSendNotification);
            // Six of the seven characters, typed as key presses, leave the colour incomplete.
            for (const auto ch : juce::String ("#00ff0"))
                field.keyPressed (juce::KeyPress ((int)ch, {}, ch));
            test::runMessageLoopFor (30);
            ASSERT_TRUE (sent.empty()) << "a part of a colour sends nothing";
            field.keyPressed (juce::KeyPress ('0', {}, '0'));
            // No message loop runs between the last digit and this key, so the picker has to read
            // the field itself. The late note that follows must not send the colour a second time.
            field.keyPressed (juce::KeyPress (leave));
            test::runMessageLoopFor (30);
            EXPECT_EQ (sent, std::vector<juce::Colour>{juce::Colour (0xff00ff00)}) << leave;
            EXPECT_EQ (picker.colour(), juce::Colour (0xff00ff00)) << leave;
            EXPECT_EQ (field.getText(), "#00ff00") << leave;
        }
    }

    TEST_F (PickerTest, APressHeldFromTheOpeningClickDoesNotClose)
    {
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        EXPECT_TRUE (colourPickInProgress());
        // Outside the window's bounds, which start at 900, 600.
        pointer = {10, 10};

        button = true; // still down from the click that opened it
        picker.watch();
        EXPECT_TRUE (picker.window()->isVisible());
        // Seeing the button up once is what arms the picker; the next press outside then closes
        // it.
        button = false;
        picker.watch();
        button = true;
        picker.watch();
        // The window is hidden but still exists until the posted half of the close has run.
        EXPECT_FALSE (picker.window()->isVisible());
        test::runMessageLoopUntil ([this] { return closes > 0; }, 2000);
        EXPECT_EQ (closes, 1);
        EXPECT_EQ (picker.window(), nullptr);
        EXPECT_FALSE (colourPickInProgress());
    }

    TEST_F (PickerTest, ClosesWhenTheWindowLosesTheFocusItHad)
    {
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        // The focus must be seen once before its absence counts as a loss, so a window still
        // waiting for focus is not closed.
        focused = true;
        picker.watch();
        EXPECT_TRUE (picker.window()->isVisible());
        focused = false;
        picker.watch();
        test::runMessageLoopUntil ([this] { return closes > 0; }, 2000);
        EXPECT_EQ (closes, 1);
    }

    // Shut by its own key it held the keys, and the window takes them back; shut because the
    // focus went to another program, it answers no even before JUCE has heard of the loss, so
    // nothing is taken from that program.
    TEST_F (PickerTest, ItHeldTheKeysAtItsCloseOnlyWhenTheFocusDidNotLeave)
    {
        // This test waits for real keyboard focus, which the probe's field can't supply.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return picker.hasKeyboardFocus (true); }, 3000));
        EXPECT_TRUE (picker.handleKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        test::runMessageLoopUntil ([this] { return closes > 0; }, 2000);
        EXPECT_TRUE (picker.hadKeysAtClose());

        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        EXPECT_FALSE (picker.hadKeysAtClose()) << "a new opening starts afresh";
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return picker.hasKeyboardFocus (true); }, 3000));
        // Only the probe's answer changes here. JUCE still believes that the picker has the focus,
        // so hadKeysAtClose must not rest on JUCE's answer alone.
        focused = true;
        picker.watch();
        focused = false;
        picker.watch();
        // The count runs on from the first opening, so the second close is awaited as more than 1.
        test::runMessageLoopUntil ([this] { return closes > 1; }, 2000);
        EXPECT_EQ (closes, 2);
        EXPECT_FALSE (picker.hadKeysAtClose());
    }

    // The controller opens the picker again (finish, then openInWindow) on a swatch's click that
    // came in behind the Escape that closed it, before the close's posted half ran.
    TEST_F (PickerTest, OpenedAgainBeforeItsCloseRanItStaysOpen)
    {
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        EXPECT_TRUE (picker.handleKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (picker.window()->isVisible());

        picker.finish();
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        // Gives the first close's posted half time to run. It must see that the picker was opened
        // again and neither hide the window nor call onClose.
        test::runMessageLoopFor (50);
        ASSERT_NE (picker.window(), nullptr);
        EXPECT_TRUE (picker.window()->isVisible());
        EXPECT_TRUE (colourPickInProgress());
        EXPECT_EQ (closes, 0);

        // Its own close still closes it and says so once.
        EXPECT_TRUE (picker.handleKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        test::runMessageLoopUntil ([this] { return closes > 0; }, 2000);
        EXPECT_EQ (closes, 1);
        EXPECT_EQ (picker.window(), nullptr);
        EXPECT_FALSE (colourPickInProgress());
    }

    // The last opening ended while its hex field had the keys (a colour typed, then Escape); the
    // controller's next opening, for another colour, shows that colour's hex, and Return in the
    // field sends nothing that was typed the time before.
    TEST_F (PickerTest, OpenedAgainAfterTypingShowsItsOwnColoursHex)
    {
        picker.setColour (juce::Colour (0xffff7ab6));
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        // The click gives the keys to the hex field, so the text is typed where the picker would
        // take it from.
        picker.mouseDown (at (100, 229));
        picker.mouseUp (at (100, 229));
        picker.hexField().setText ({}, juce::dontSendNotification);
        picker.hexField().insertTextAtCaret ("#112233");
        test::runMessageLoopFor (30);
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back().colour, juce::Colour (0xff112233));
        EXPECT_TRUE (picker.handleKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        test::runMessageLoopUntil ([this] { return closes > 0; }, 2000);
        ASSERT_EQ (closes, 1);

        picker.finish();
        picker.setColour (juce::Colour (0xff3366cc));
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        EXPECT_EQ (picker.hexField().getText(), hexColourText (juce::Colour (0xff3366cc)));

        sent.clear();
        // Two Tabs reach the field only if the new opening put the keys back on the shade and did
        // not leave them where the last one ended.
        picker.handleKey (juce::KeyPress (juce::KeyPress::tabKey));
        picker.handleKey (juce::KeyPress (juce::KeyPress::tabKey)); // shade, hue, the field
        EXPECT_TRUE (picker.handleKey (juce::KeyPress (juce::KeyPress::returnKey)));
        // The message reads sent.front() only when the check fails, and then there is an entry to
        // read.
        EXPECT_TRUE (sent.empty()) << "Return sent " << hexColourText (sent.front().colour);
        // Lets the posted half of this close run while the fixture's fields still exist.
        test::runMessageLoopUntil ([this] { return closes > 1; }, 2000);
    }

    // Return closes while an arrow still repeats, all of it in one batch of X events: the keys
    // behind the Return reach the hidden window (its focus is given away) and change nothing.
    TEST_F (PickerTest, KeysBehindTheCloseChangeNothing)
    {
        // Middle values leave the Up key room to change the brightness without meeting a limit.
        picker.setColour (juce::Colour::fromHSV (0.5f, 0.5f, 0.5f, 1.0f));
        picker.openInWindow ({900, 600, 404, 256}, 1.0f);
        // Keys are given to the window's peer, the way the system delivers them. The window is not
        // released until the message loop runs, so this pointer holds through the burst below.
        auto* peer = picker.window()->getPeer();
        ASSERT_NE (peer, nullptr);

        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
        ASSERT_EQ (sent.size(), 1u);
        const auto taken = picker.colour();
        EXPECT_EQ (sent.back().colour, taken);

        for (const auto behind : {juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::upKey,
                                  juce::KeyPress::tabKey, juce::KeyPress::rightKey})
            peer->handleKeyPress (juce::KeyPress (behind));

        EXPECT_EQ (picker.colour(), taken);
        test::runMessageLoopUntil ([this] { return closes > 0; }, 2000);
        EXPECT_EQ (closes, 1);
        EXPECT_EQ (picker.window(), nullptr);
        ASSERT_EQ (sent.size(), 1u) << "sent after the close: " << hexColourText (sent.back().colour);
    }

    TEST (PickerPlacementTest, BelowElseAboveWithinTheArea)
    {
        using R = juce::Rectangle<int>;
        const R area (0, 0, 1280, 1000);
        const juce::Point<int> size (404, 256);
        // The right edges line up, 100 + 500 - 404 = 196, and the top sits at the anchor's bottom,
        // 130. With the anchor at 600 the bottom would be 886, past 760 though still inside the
        // area, so it goes above at 600 - 256 = 344. A narrow anchor would give x = -204, which is
        // held at 0.
        EXPECT_EQ (TolvenColourPicker::placeNear ({100, 100, 500, 30}, size, 760, area), R (196, 130, 404, 256));
        EXPECT_EQ (TolvenColourPicker::placeNear ({100, 600, 500, 30}, size, 760, area), R (196, 344, 404, 256));
        EXPECT_EQ (TolvenColourPicker::placeNear ({0, 100, 200, 30}, size, 760, area), R (0, 130, 404, 256));
    }

} // namespace
} // namespace quorlin::tolven::ui
