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
        for (int code :
             {juce::KeyPress::tabKey, juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::leftKey})
            EXPECT_FALSE (page.keyPressed (juce::KeyPress (code)));
    }

    TEST_F (PageKeys, TabPastTheLastAndShiftTabBeforeTheFirstGoBackToTheFace)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto keys = page.controlKeys();
        ASSERT_GT (keys.size(), 2);
        page.focusLast();
        EXPECT_EQ (page.focusedKey(), keys[keys.size() - 1]);
        EXPECT_FALSE (page.keyPressed (tab));
        EXPECT_FALSE (page.hasZoneFocus());
        page.focusFirst();
        EXPECT_EQ (page.focusedKey(), keys[0]);
        EXPECT_TRUE (page.keyPressed (tab));
        EXPECT_EQ (page.focusedKey(), keys[1]);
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
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_EQ (page.focusedKey(), first);
    }

    TEST_F (PageKeys, HomeAndEndOnAPointAreNotUsedArrowsMoveIt)
    {
        show (eqFacts ({0}));
        page.focusFirst();
        while (!page.focusedKey().startsWith ("point:"))
            ASSERT_TRUE (page.keyPressed (tab));
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
        const auto gain = setting ("band1.gain")->value;
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_DOUBLE_EQ (setting ("band1.gain")->value, gain + 0.5);
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
    }

    TEST_F (PageKeys, FoldKeysOpenAndCloseIt)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusLast();
        while (page.focusedKey() != "fold:more")
            ASSERT_TRUE (page.keyPressed (shiftTab));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_FALSE (page.foldOpen ("more"));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_TRUE (page.foldOpen ("more"));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (page.foldOpen ("more"));
    }

} // namespace
} // namespace quorlin::tolven::test
