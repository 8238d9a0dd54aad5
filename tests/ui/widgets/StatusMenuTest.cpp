/*
 * Feeds statusMenu a set of inputs and checks the state, tooltip and rows it builds from them. The
 * table test starts each case from one baseline, lets the case change it, and flattens the
 * resulting rows to strings so that order, wording and ids are compared in one go. Two smaller
 * tests cover how long lines are cut and what is said after a try at starting at login.
 */
#include "ui/widgets/StatusMenu.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    // The bytes are UTF-8 and go through CharPointer_UTF8, since a juce::String made from a plain
    // char pointer expects ASCII.
    const juce::String dot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    const juce::String ellipsis = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    // A row becomes "text#id", for example "Mute#3", and a separator becomes "---" whatever text
    // or id it holds. Lines that only inform, such as the headline, show up with id 0.
    juce::StringArray textsOf (const StatusMenu& menu)
    {
        juce::StringArray texts;
        for (const auto& row : menu.rows)
            texts.add (row.separator ? juce::String ("---") : row.text + "#" + juce::String (row.id));
        return texts;
    }

    // The baseline comes back by value, so what one case changes can't reach the next. Unchanged,
    // it gives StatusItemState::monitoring and a headline row of name, figure and unit.
    StatusMenuInputs monitoring()
    {
        StatusMenuInputs in;
        in.state = 3;
        in.headline = "Vocals";
        in.headlineFigure = "4.5";
        in.headlineUnit = "ms";
        in.dawName = "Live";
        in.canCompare = true;
        return in;
    }

    TEST (StatusMenuTest, EdgeCases)
    {
        struct Case
        {
            const char* what;
            std::function<void (StatusMenuInputs&)> change;
            bool shown;
            StatusItemState state;
            juce::String tooltip;
            juce::StringArray rows;
        };
        // These rows end the menu in each case, so a case lists only what stands above them. The
        // lambda takes its head by value and appends to that copy.
        const juce::StringArray tail{"---", "HALVERIN Help#8", "Quit HALVERIN#5"};
        const auto with = [&] (juce::StringArray head)
        {
            head.addArray (tail);
            return head;
        };

        const Case cases[] = {
            {"monitoring", [] (StatusMenuInputs&) {}, false, StatusItemState::monitoring,
             "HALVERIN" + dot + "Vocals" + dot + "4.5 ms",
             with ({"Vocals" + dot + "4.5 ms#0", "---", "Show HALVERIN#1", "Mute#3", "Hear Live#6"})},
            {"muted and comparing",
             [] (StatusMenuInputs& in)
             {
                 // Muting puts "Muted" where the headline stood, and the tooltip keeps the
                 // comparing line. Since this case also passes shown as true, all three toggles
                 // take their other form: Hide 2 for Show 1, Unmute 4 for Mute 3, and 7 for 6.
                 in.muted = true;
                 in.comparing = true;
             },
             true, StatusItemState::quiet, "HALVERIN" + dot + "You hear Live",
             with ({"You hear Live#0", "Muted#0", "---", "Hide HALVERIN#2", "Unmute#4", "Hear HALVERIN#7"})},
            {"comparing without canCompare",
             [] (StatusMenuInputs& in)
             {
                 // The row that leads back, id 7, stays while a comparison runs, even though a new
                 // one could not be started.
                 in.comparing = true;
                 in.canCompare = false;
             },
             false, StatusItemState::quiet, "HALVERIN" + dot + "You hear Live",
             with ({"You hear Live#0", "Vocals" + dot + "4.5 ms#0", "---", "Show HALVERIN#1", "Mute#3",
                    "Hear HALVERIN#7"})},
            {"comparing with no DAW to name",
             [] (StatusMenuInputs& in)
             {
                 // Without a name there is no "You hear" line and the tooltip falls back to the
                 // headline, yet the state is still quiet.
                 in.comparing = true;
                 in.dawName = {};
             },
             false, StatusItemState::quiet, "HALVERIN" + dot + "Vocals" + dot + "4.5 ms",
             with ({"Vocals" + dot + "4.5 ms#0", "---", "Show HALVERIN#1", "Mute#3", "Hear HALVERIN#7"})},
            {"clipping with an open notice",
             [] (StatusMenuInputs& in)
             {
                 // Clipping outranks the monitoring state. Of the two notices only the one flagged
                 // false gets a row, and an empty figure drops the unit and its dot too, although
                 // the unit is still "ms".
                 in.clippingInputs.add ("Input 1");
                 in.notices = {{"Put away", true}, {"Turn it down.", false}};
                 in.headlineFigure = {};
             },
             false, StatusItemState::clipping, "HALVERIN" + dot + "Vocals",
             with ({"Vocals#0", "Turn it down.#0", "---", "Show HALVERIN#1", "Mute#3", "Hear Live#6"})},
            {"a notice equal to the headline",
             [] (StatusMenuInputs& in)
             {
                 // The same words must not stand in the menu twice, so the notice adds no second
                 // "Vocals" row.
                 in.state = 1;
                 in.notices = {{"Vocals", false}};
             },
             false, StatusItemState::attention, "HALVERIN" + dot + "Vocals",
             with ({"Vocals#0", "---", "Show HALVERIN#1", "Mute#3", "Hear Live#6"})},
            {"all empty",
             [] (StatusMenuInputs& in)
             {
                 in = {};
                 in.state = 2;
                 in.notices = {{"put away", true}};
                 // A headline of white space counts as none: the tooltip is the bare program name
                 // and the rows begin with the separator.
                 in.headline = "  ";
             },
             false, StatusItemState::idle, "HALVERIN", with ({"---", "Show HALVERIN#1", "Mute#3"})},
            {"set-up with every step done",
             [] (StatusMenuInputs& in)
             {
                 in = {};
                 in.headline = "Finish set-up";
                 in.setUpSteps = {{"Start HALVERIN at login", true}};
             },
             false, StatusItemState::attention, "HALVERIN" + dot + "Finish set-up",
             with ({"Finish set-up#0", "---", "Show HALVERIN#1", "Mute#3"})},
            {"set-up's first open step",
             [] (StatusMenuInputs& in)
             {
                 in = {};
                 in.headline = "Finish set-up";
                 // Only the first step not yet done is shown, so "Two" gets a row while "One" and
                 // "Three" don't.
                 in.setUpSteps = {{"One", true}, {"Two", false}, {"Three", false}};
             },
             false, StatusItemState::attention, "HALVERIN" + dot + "Finish set-up",
             with ({"Finish set-up#0", "Two#0", "---", "Show HALVERIN#1", "Mute#3"})},
            {"an installer ready",
             [] (StatusMenuInputs& in)
             {
                 in.update.kind = updates::UpdateStatus::installerReady;
                 in.update.version = "1.2.0";
             },
             false, StatusItemState::monitoring, "HALVERIN" + dot + "Vocals" + dot + "4.5 ms",
             [&]
             {
                 auto rows = with ({"Vocals" + dot + "4.5 ms#0", "---", "Show HALVERIN#1", "Mute#3", "Hear Live#6"});
                 // The list has eight rows here, so the new one goes in at index 6: after the
                 // tail's separator and before Help.
                 rows.insert (rows.size() - 2, "Install HALVERIN 1.2.0#9");
                 return rows;
             }()},
            {"an installer already opening",
             [] (StatusMenuInputs& in)
             {
                 in.update.kind = updates::UpdateStatus::installerReady;
                 in.update.version = "1.2.0";
                 in.update.installerOpening = true;
             },
             false, StatusItemState::monitoring, "HALVERIN" + dot + "Vocals" + dot + "4.5 ms",
             with ({"Vocals" + dot + "4.5 ms#0", "---", "Show HALVERIN#1", "Mute#3", "Hear Live#6"})},
            {"an installer without a version",
             [] (StatusMenuInputs& in) { in.update.kind = updates::UpdateStatus::installerReady; }, false,
             StatusItemState::monitoring, "HALVERIN" + dot + "Vocals" + dot + "4.5 ms",
             with ({"Vocals" + dot + "4.5 ms#0", "---", "Show HALVERIN#1", "Mute#3", "Hear Live#6"})},
        };

        for (const auto& c : cases)
        {
            auto in = monitoring();
            c.change (in);
            const auto menu = statusMenu (in, c.shown);
            EXPECT_EQ (menu.state, c.state) << c.what;
            EXPECT_EQ (menu.tooltip, c.tooltip) << c.what;
            EXPECT_EQ (textsOf (menu), c.rows) << c.what << ": " << textsOf (menu).joinIntoString ("|");
            // The same inputs must build menus that sameStatusMenu calls equal.
            EXPECT_TRUE (sameStatusMenu (menu, statusMenu (in, c.shown)));
        }
    }

    TEST (StatusMenuTest, LongLinesAreShortenedByCodePoints)
    {
        auto in = monitoring();
        in.headlineFigure = {};
        // One code point but two bytes in UTF-8, so a limit counted in bytes would cut the 78
        // letters, 156 bytes, far too early.
        const juce::String e = juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"));

        juce::String line78;
        for (int i = 0; i < 78; ++i)
            line78 += e;
        in.headline = line78;
        EXPECT_EQ (statusMenu (in, false).rows[0].text, line78);

        in.headline = line78 + "x";
        // 79 code points are one too many: 77 are kept and the ellipsis makes 78 again.
        EXPECT_EQ (statusMenu (in, false).rows[0].text, line78.substring (0, 77) + ellipsis);

        // White space at the cut goes before the ellipsis.
        in.headline = line78.substring (0, 75) + "  xyz";
        // The line has 80 code points. A cut at 77 leaves 75 letters and two spaces, and the
        // spaces go, so the result is 76 long.
        EXPECT_EQ (statusMenu (in, false).rows[0].text, line78.substring (0, 75) + ellipsis);
    }

    TEST (StatusMenuTest, StartAtLoginWords)
    {
        EXPECT_EQ (ui::startAtLoginMessage (LoginItemState::failed),
                   "HALVERIN couldn't turn this on, so it won't open when your DAW does. Try again.");
        for (const auto state :
             {LoginItemState::off, LoginItemState::on, LoginItemState::needsApproval, LoginItemState::notFound})
            EXPECT_TRUE (ui::startAtLoginMessage (state).isEmpty());
    }

} // namespace
} // namespace quorlin::tolven
