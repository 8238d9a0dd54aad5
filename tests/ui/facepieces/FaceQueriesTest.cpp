/*
 * Checks small decisions about what a face shows, then two helpers that act over time. FocusKeeper
 * notes where the focus was and hands it back when its scope ends, and ScrollBurst reports
 * scrolling until a pause follows the last step. The scroll test runs the real message loop and
 * measures real time, so its checks allow for a slow machine.
 */
#include "ui/facepieces/FaceQueries.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (FaceQueriesTest, ClipsPhraseAndPage)
    {
        EXPECT_TRUE (inputClipShown (true, true, 2.5));
        EXPECT_FALSE (inputClipShown (true, false, 2.5));
        EXPECT_FALSE (inputClipShown (true, true, 0.0));
        EXPECT_FALSE (clipNoticeShown (false, true, 6.0));
        EXPECT_TRUE (clipNoticeShown (true, true, 0.1));

        // Each line after the first changes one argument of the case that shows the phrase, so
        // each condition is seen to hide it by itself.
        EXPECT_TRUE (showsStatusPhrase (true, false, "", "Listening"));
        EXPECT_FALSE (showsStatusPhrase (true, false, "4.5", "Listening"));
        EXPECT_FALSE (showsStatusPhrase (true, true, "", "Listening"));
        EXPECT_FALSE (showsStatusPhrase (true, false, "", ""));
        EXPECT_FALSE (showsStatusPhrase (false, false, "", "Listening"));

        EXPECT_TRUE (pageHasContent (true, false, false, 0));
        EXPECT_FALSE (pageHasContent (true, false, false, -1));
        EXPECT_FALSE (pageHasContent (false, true, false, 0));
        // The block is 70 px plus the width passed in, so a width of 0 still takes 70.
        EXPECT_EQ (stripTextBlockWidth (0), 70.0f);
        EXPECT_EQ (stripTextBlockWidth (41.5f), 111.5f);
    }

    TEST (FaceQueriesTest, BackdropIsOpaqueAndKindTwoWhenCustom)
    {
        // The alpha of 0x40 is replaced by full opacity. The appearance follows the custom colour,
        // not the one passed in: white gives light although dark is asked for.
        const auto seeThrough = juce::Colour (0x40ffffff);
        const auto custom = backdropOf (seeThrough, Appearance::dark);
        EXPECT_TRUE (custom.isCustom);
        EXPECT_EQ (custom.colour, juce::Colour (0xffffffff));
        EXPECT_EQ (custom.appearance, Appearance::light);
        EXPECT_EQ (backdropKind (custom), 2);
        EXPECT_EQ (backdropKind (backdropOf (juce::Colour (0x20000000), Appearance::light)), 2);

        // Without a custom colour the appearance decides the kind: 0 for dark, 1 for light.
        EXPECT_EQ (backdropKind (backdropOf (std::nullopt, Appearance::dark)), 0);
        EXPECT_EQ (backdropKind (backdropOf (std::nullopt, Appearance::light)), 1);
    }

    // Has the members FocusKeeper works with, and records what it is handed back instead of moving
    // any focus.
    struct KeptFace
    {
        juce::String view = "main";
        int place = 7;
        int restores = 0;
        juce::String restoredView;
        int restoredPlace = 0;

        juce::String viewKey() const { return view; }
        int focusPlace() const { return place; }
        void restoreFocusPlace (const juce::String& key, int kept)
        {
            ++restores;
            restoredView = key;
            restoredPlace = kept;
        }
    };

    TEST (FaceQueriesTest, KeeperRestoresOnceEvenThroughAnException)
    {
        KeptFace face;
        try
        {
            // The keeper takes "main" and 7 here, before the changes below. The throw leaves its
            // scope, so its destructor does the restoring, before the catch block runs.
            const FocusKeeper<KeptFace> keeper (face);
            face.view = "settings";
            face.place = 2;
            throw std::runtime_error ("a setter failed");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ (face.restores, 1);
        EXPECT_EQ (face.restoredView, "main");
        EXPECT_EQ (face.restoredPlace, 7);
    }

    TEST (FaceQueriesTest, ScrollingHoldsUntil300msAfterTheLastStep)
    {
        // Declared before the burst, whose callback refers to it, so that it outlives the burst.
        int repaints = 0;
        ScrollBurst burst ([&] { ++repaints; });
        EXPECT_FALSE (burst.scrolling());

        // The second step comes 200 ms after the first and must start the 300 ms again; counted
        // from the first step alone, scrolling would be over by the check at 400 ms.
        burst.step();
        test::runMessageLoopFor (200);
        burst.step();
        const auto second = juce::Time::getMillisecondCounterHiRes();
        test::runMessageLoopFor (200);
        // A loaded machine may hand the loop back late; the rule is only checked while it holds.
        if (juce::Time::getMillisecondCounterHiRes() - second < 290.0)
        {
            EXPECT_TRUE (burst.scrolling()) << "400 ms after the first step, 200 after the second";
            EXPECT_EQ (repaints, 0);
        }

        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !burst.scrolling(); }, 3000));
        // The clock was read just after the step, so the measured time can fall slightly short of
        // 300 ms.
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - second, 295.0);
        EXPECT_EQ (repaints, 1);
    }

} // namespace
} // namespace quorlin::tolven::ui
