#include "tests/support/ChildProgram.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // The chain list in ui_gallery's real window on the test's display, driven by xdotool as a
    // user would, and looked at through screen grabs.
    class ChainListGalleryTest : public ::testing::TestWithParam<float>
    {
    protected:
        void SetUp() override
        {
            const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

            if (display.isEmpty() || !xdotool.existsAsFile() || !importer.existsAsFile())
                GTEST_SKIP() << "needs a display, xdotool and ImageMagick";

            environment.set ("DISPLAY", display);
            environment.set ("HOME", folder.getFullPathName());
            environment.set ("PATH", "/usr/bin:/bin");

            gallery = std::make_unique<test::ChildProgram> (
                test::ChildProgram::builtProgram ("ui_gallery"),
                juce::StringArray{"--list", "--scale", juce::String (GetParam())}, environment);
            ASSERT_TRUE (gallery->start());

            juce::String at;
            ASSERT_TRUE (test::waitUntil (
                [&]
                {
                    at = gallery->output()
                             .fromFirstOccurrenceOf ("list at ", false, false)
                             .upToFirstOccurrenceOf ("\n", false, false);
                    return at.isNotEmpty();
                },
                20000));

            const auto words = juce::StringArray::fromTokens (at, " ", "");
            ASSERT_EQ (words.size(), 2);
            origin = {words[0].getIntValue(), words[1].getIntValue()};

            // The display is shared: a window another test left may stand above the gallery or
            // hold the keyboard, so the gallery is raised and given the focus before any key.
            xdo ({"search", "--onlyvisible", "--pid", juce::String (gallery->processId()), "windowraise",
                  "windowfocus"});
        }

        void TearDown() override
        {
            if (gallery != nullptr)
                gallery->kill();
            folder.deleteRecursively();
        }

        /** A logical point of the list on the screen's device pixels. */
        juce::Point<int> screen (float x, float y) const
        {
            return {juce::roundToInt (((float)origin.x + x) * GetParam()),
                    juce::roundToInt (((float)origin.y + y) * GetParam())};
        }

        void xdo (const juce::StringArray& arguments) { test::runToEnd (xdotool, arguments, environment); }

        void moveTo (float x, float y)
        {
            const auto p = screen (x, y);
            xdo ({"mousemove", juce::String (p.x), juce::String (p.y)});
        }

        /** The list's 360 × 320 logical area as the screen shows it now. */
        juce::Image grab()
        {
            const auto file = folder.getChildFile ("grab.png");
            const auto p = screen (0.0f, 0.0f);
            const int w = juce::roundToInt (360.0f * GetParam()), h = juce::roundToInt (320.0f * GetParam());
            test::runToEnd (
                importer,
                {"-window", "root", "-crop",
                 juce::String (w) + "x" + juce::String (h) + "+" + juce::String (p.x) + "+" + juce::String (p.y),
                 file.getFullPathName()},
                environment);
            return juce::ImageFileFormat::loadFrom (file);
        }

        /** The list once two grabs in a row agree, starting from `last`: the scroll's ease, a
            row's removal and a hover shade have ended. */
        juce::Image atRest (juce::Image last)
        {
            for (int again = 0; again < 40; ++again)
            {
                juce::Thread::sleep (100);
                auto now = grab();
                if (differing (last, now) == 0)
                    break;
                last = std::move (now);
            }
            return last;
        }

        static int differing (const juce::Image& a, const juce::Image& b)
        {
            if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
                return -1;
            int count = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    count += a.getPixelAt (x, y) != b.getPixelAt (x, y);
            return count;
        }

        /** The heights of the horizontal rules across the grab, top to bottom: device rows that
            are one colour, not the background's, over most of the width; -1 for a rule with a
            blended row beside it (a line off the pixel grid). */
        static std::vector<int> ruleHeights (const juce::Image& image)
        {
            const auto background = image.getPixelAt (image.getWidth() - 3, image.getHeight() - 3);
            const int from = image.getWidth() / 10, to = image.getWidth() * 9 / 10;
            const auto isRule = [&] (int y)
            {
                const auto c = image.getPixelAt (from, y);
                if (c == background)
                    return false;
                int same = 0;
                for (int x = from; x < to; ++x)
                    same += image.getPixelAt (x, y) == c;
                return same >= (to - from) * 9 / 10;
            };
            const auto plain = [&] (int y)
            {
                if (y < 0 || y >= image.getHeight())
                    return true;
                int blended = 0;
                for (int x = from; x < to; ++x)
                    blended += image.getPixelAt (x, y) != background;
                // Text may cross a row beside a rule; a blended edge crosses all of it.
                return blended < (to - from) / 2;
            };
            std::vector<int> heights;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                if (!isRule (y))
                    continue;
                int h = 1;
                while (y + h < image.getHeight() && isRule (y + h) &&
                       image.getPixelAt (from, y + h) == image.getPixelAt (from, y))
                    ++h;
                heights.push_back (plain (y - 1) && plain (y + h) ? h : -1);
                y += h;
            }
            return heights;
        }

        const juce::File xdotool{"/usr/bin/xdotool"}, importer{"/usr/bin/import"};
        const juce::File folder = juce::File::createTempFile ("-gallery");
        juce::StringPairArray environment;
        std::unique_ptr<test::ChildProgram> gallery;
        juce::Point<int> origin;
    };

    TEST_P (ChainListGalleryTest, ClicksKeysAndTheWheel)
    {
        folder.createDirectory();

        // The first device's remove button: 30 px wide at the text's right edge (360 - 2 - 10).
        EXPECT_TRUE (test::waitUntil (
            [&]
            {
                moveTo (333.0f, 20.0f);
                xdo ({"click", "1"});
                return gallery->output().contains ("\nremove");
            },
            10000))
            << gallery->output();

        // Away from every part, so that no hover shade comes and goes in the grabs.
        moveTo (100.0f, 307.0f);
        const auto still = atRest (grab());
        ASSERT_TRUE (still.isValid());
        {
            // The rules between rows are whole device pixels: 1 at scale 1, 1 or 2 at 1.5.
            const auto heights = ruleHeights (still);
            EXPECT_GE (heights.size(), 2u);
            for (const auto h : heights)
                EXPECT_TRUE (h == juce::roundToInt (GetParam()) || h == (int)std::ceil (GetParam()))
                    << "a rule " << h << " device pixels high at scale " << GetParam();
        }

        // Keys go where the shared display's focus is; a program that just ended may have left
        // it nowhere, so the gallery is given the focus again until its keys arrive.
        juce::Image focused;
        test::waitUntil (
            [&]
            {
                xdo ({"search", "--onlyvisible", "--pid", juce::String (gallery->processId()), "windowraise",
                      "windowfocus"});
                xdo ({"key", "Tab"});
                xdo ({"key", "Down"});
                juce::Thread::sleep (300);
                focused = grab();
                return differing (still, focused) > 20;
            },
            6000);
        EXPECT_GT (differing (still, focused), 20) << "no focus ring after Tab and Down";

        // A wheel step scrolls, and the list comes to rest on whole lines (a loaded machine may
        // grab only after the rest, so the cut lines in between are not asked for).
        xdo ({"click", "5"});
        const auto resting = atRest (grab());
        EXPECT_GT (differing (focused, resting), 0) << "the wheel didn't scroll";
        // The focus ring and a hover shade may stand among the rules now; a cut line is a blended one.
        const auto restingRules = ruleHeights (resting);
        EXPECT_EQ (std::count (restingRules.begin(), restingRules.end(), -1), 0) << "a cut line at rest";
    }

    INSTANTIATE_TEST_SUITE_P (Scales, ChainListGalleryTest, ::testing::Values (1.0f, 1.5f));
} // namespace
} // namespace quorlin::tolven::ui
