/*
 * Sends key presses to an effect page and checks four results: whether keyPressed used the key,
 * which control holds the focus, what the settings became and which hints went out. Content goes
 * in first through show or showBuiltInReverb, and the focus comes after it from focusFirst,
 * focusLast or a walk with Tab. The page, its reports and its hints belong to the fixture behind
 * the PageKeys alias. Controls are named by prefixed strings such as "row:band4" or "fold:more",
 * so a test can walk until focusedKey matches the one it wants.
 */
#include "effects/OwnParameterValues.h"
#include "effects/ResponseGraphFacts.h"
#include "tests/support/MetricFont.h"
#include "tests/ui/effectpage/PagePointer.h"
#include "ui/graphs/ResponseGraphs.h"

namespace quorlin::tolven::test
{
namespace
{
    using PageKeys = EffectPageTest;

    TEST_F (PageKeys, WithoutFocusNoKeyIsUsed)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        // The page has content, but nothing gave it the focus, so even Tab has to come back
        // unused.
        for (int code :
             {juce::KeyPress::tabKey, juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::leftKey})
            EXPECT_FALSE (page.keyPressed (juce::KeyPress (code)));
    }

    TEST_F (PageKeys, TabPastTheLastAndShiftTabBeforeTheFirstGoBackToTheFace)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto keys = page.controlKeys();
        // With three or more controls, the Tab from keys[0] lands on a control that is not also
        // the last one.
        ASSERT_GT (keys.size(), 2);
        page.focusLast();
        EXPECT_EQ (page.focusedKey(), keys[keys.size() - 1]);
        // JUCE passes an unused key on to the parent component, so the false result and the
        // dropped focus belong together.
        EXPECT_FALSE (page.keyPressed (tab));
        EXPECT_FALSE (page.hasZoneFocus());
        page.focusFirst();
        EXPECT_EQ (page.focusedKey(), keys[0]);
        EXPECT_TRUE (page.keyPressed (tab));
        EXPECT_EQ (page.focusedKey(), keys[1]);
        // The first Shift+Tab only undoes the Tab, from keys[1] to keys[0]. The second one leaves
        // the page and is therefore not used.
        EXPECT_TRUE (page.keyPressed (shiftTab));
        EXPECT_FALSE (page.keyPressed (shiftTab));
        EXPECT_FALSE (page.hasZoneFocus());
    }

    TEST_F (PageKeys, ShiftF10ActsAsReturnAndF10AloneDoesNot)
    {
        page.showBuiltInReverb (30);
        int menus = 0;
        page.onActionMenu = [&] (const juce::String&, juce::Point<int>) { ++menus; };
        page.focusFirst();
        ASSERT_EQ (page.focusedKey(), "reverb");
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::F10Key)));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        // Shift+F10 and Return each asked for the menu once and F10 alone did not, which makes 2.
        EXPECT_EQ (menus, 2);
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_EQ (page.builtInReverbAmount(), 40);
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
    }

    TEST_F (PageKeys, VerticalNeighbours)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor);
        facts.place = 2;
        show (facts);
        page.setShowsReplace (true);
        page.setShowsRemove (true);
        const auto& settings = page.shownFacts().settings;
        const auto firstRow = "row:" + settings[0].id;
        const auto secondRow = "row:" + settings[1].id;
        struct Case
        {
            juce::String from;
            bool down;
            juce::String to;
        };
        // An empty "to" means no neighbour, which is also the answer for an unknown key. Down from
        // either button leads to the same first row, so the way back up has to choose one of the
        // two.
        const Case cases[] = {
            {"replace", true, firstRow},  {"remove", true, firstRow},   {firstRow, true, secondRow},
            {secondRow, false, firstRow}, {firstRow, false, "replace"}, // the nearer middle wins over "remove"
            {"replace", false, ""},       {"nothing", true, ""}};
        for (const auto& c : cases)
            EXPECT_EQ (page.verticalNeighbour (c.from, c.down), c.to) << c.from;
    }

    TEST_F (PageKeys, UpOnTheTopRowKeepsTheFocusAndIsUsed)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        const auto first = page.focusedKey();
        // Up has nowhere to go here, yet it counts as used, so the key does not travel on to the
        // parent.
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_EQ (page.focusedKey(), first);
    }

    TEST_F (PageKeys, HomeAndEndOnAPointAreNotUsedArrowsMoveIt)
    {
        show (eqFacts ({0}));
        page.focusFirst();
        // Tab past the last control returns false, so the assertion ends this walk if the page has
        // no point.
        while (!page.focusedKey().startsWith ("point:"))
            ASSERT_TRUE (page.keyPressed (tab));
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
        const auto gain = setting ("band1.gain")->value;
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        // One press of Up is worth 0.5 on this setting, and it is a whole gesture in itself, so
        // its report already carries ended.
        EXPECT_DOUBLE_EQ (setting ("band1.gain")->value, gain + 0.5);
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
    }

    // The controller answers each change with the page's content again, as here.
    TEST_F (PageKeys, ABandTheKeysSwitchOffKeepsItsRowAndTheFocus)
    {
        page.setSize (408, 240);
        // eqFacts counts bands from 0 and the ids count from 1, so the 3 here is "band4".
        show (eqFacts ({0, 1, 2, 3}));
        page.onValueChanged = [this] (const juce::String& id, double value, bool ended)
        {
            reports.push_back ({id, value, ended});
            // This takes a copy, so showEffect does not read from the same content it is
            // replacing.
            auto facts = page.shownFacts();
            page.showEffect (facts);
        };
        page.focusFirst();
        while (page.focusedKey() != "row:band4")
            ASSERT_TRUE (page.keyPressed (tab));
        ASSERT_FALSE (page.foldOpen ("off"));

        for (const int key : {juce::KeyPress::leftKey, juce::KeyPress::homeKey})
        {
            const auto* element = page.screenReaderElement ("row:band4");
            // A value above 0.5 means the band is on. The loop suits both keys, whether one press
            // is enough to go below that or several are needed.
            while (setting ("band4")->value > 0.5)
                ASSERT_TRUE (page.keyPressed (juce::KeyPress (key)));
            EXPECT_EQ (page.focusedKey(), "row:band4");
            // This compares addresses: the row must keep the very same element object when it
            // moves into the fold, not get an equal new one.
            EXPECT_EQ (page.screenReaderElement ("row:band4"), element) << "a screen reader lost the band's element";
            EXPECT_TRUE (page.foldOpen ("off")) << "the band went into the closed fold";
            // The page is only 240 px high, so a row that moves into the fold can land outside the
            // view unless the page scrolls to it.
            const auto ring = page.keyBounds ("row:band4");
            EXPECT_FALSE (ring.isEmpty());
            EXPECT_GE (ring.getY(), 0.0f);
            EXPECT_LE (ring.getBottom(), (float)page.getHeight()) << "its row is out of view";

            // The next key is the row's own: the band comes back on into the table.
            EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
            EXPECT_GT (setting ("band4")->value, 0.5);
            EXPECT_EQ (page.focusedKey(), "row:band4");
            const auto back = page.keyBounds ("row:band4");
            EXPECT_FALSE (back.isEmpty());
            EXPECT_GE (back.getY(), 0.0f) << "its row went up out of view";
            EXPECT_LE (back.getBottom(), (float)page.getHeight()) << "its row went down out of view";
            // Closes the fold again so that the round with Home starts as the one with Left did,
            // with the band on and the fold closed.
            page.toggleFold ("off", false);
        }
    }

    TEST_F (PageKeys, FoldKeysOpenAndCloseIt)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusLast();
        while (page.focusedKey() != "fold:more")
            ASSERT_TRUE (page.keyPressed (shiftTab));
        // Left closes, Right opens and Return switches, so the Return that follows Right has to
        // close the fold.
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_FALSE (page.foldOpen ("more"));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_TRUE (page.foldOpen ("more"));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (page.foldOpen ("more"));
    }

    void focusOn (ui::TolvenEffectPage& page, const juce::String& key)
    {
        // The key is compared before Tab is pressed, so the walk stops on the wanted control. If
        // the page lacks it, the last Tab returns false and the focus has left the page, which is
        // why callers check focusedKey afterwards.
        page.focusFirst();
        while (page.focusedKey() != key && page.keyPressed (tab))
            ;
    }

    // The DAW changes what a focused handle's keys do: its words in the hint follow, and a control
    // the new content drops takes its words with it. A hint the face took back stays the face's.
    TEST_F (PageKeys, AFocusedControlTellsItsNewKeyHelpWhenTheDawChangesIt)
    {
        page.setVisible (true);
        auto tremolo = factsOfKind (OwnEffectKind::tremolo);
        tremolo.standIn.tremolo.sync = 0.0f;
        show (tremolo);
        focusOn (page, "handle:lfo");
        ASSERT_EQ (page.focusedKey(), "handle:lfo");
        ASSERT_FALSE (hints.isEmpty());
        EXPECT_TRUE (hints[hints.size() - 1].startsWith ("Left and Right change the rate"));
        // Remembers the count, so that a repeated hint with the same words would still be noticed.
        const auto told = hints.size();

        show (tremolo); // nothing changed: nothing told again
        EXPECT_EQ (hints.size(), told);

        tremolo.standIn.tremolo.sync = 1.0f;
        show (tremolo);
        EXPECT_EQ (page.focusedKey(), "handle:lfo");
        EXPECT_EQ (hints[hints.size() - 1],
                   "Up and Down change the depth, with Shift for small steps. Return goes back to the default.");

        auto utility = factsOfKind (OwnEffectKind::utility);
        show (utility);
        focusOn (page, "handle:width");
        ASSERT_EQ (page.focusedKey(), "handle:width");
        EXPECT_TRUE (hints[hints.size() - 1].startsWith ("Left and Right change the width"));
        utility.standIn.utility.mono = true;
        utility.settings = ownSettingsOf (utility.standIn);
        show (utility);
        // In mono the width handle is gone, so the focus goes with it and an empty hint clears its
        // words.
        EXPECT_FALSE (page.hasZoneFocus());
        EXPECT_TRUE (hints[hints.size() - 1].isEmpty()) << "the hint still tells the keys of a handle that went";

        // Tab off the end gives the focus and the tip line back to the face: new content leaves them.
        utility.standIn.utility.mono = false;
        utility.settings = ownSettingsOf (utility.standIn);
        show (utility);
        focusOn (page, "handle:width");
        page.focusLast();
        EXPECT_FALSE (page.keyPressed (tab));
        // Counted after the Tab, so a hint sent on leaving is already included and only the new
        // content could add another.
        const auto faceHas = hints.size();
        utility.standIn.utility.mono = true;
        utility.settings = ownSettingsOf (utility.standIn);
        show (utility);
        EXPECT_EQ (hints.size(), faceHas);
    }

} // namespace
} // namespace quorlin::tolven::test
