/*
 * Checks that measuredWidth and faceFont can be called from eight threads at once, and that the
 * widths still equal those measured beforehand on one thread.
 */
#include "ui/facepieces/FaceText.h"

#include "tests/support/MetricFont.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (FaceTextThreadsTest, EightThreadsMeasure)
    {
        const auto f = test::metricFont (20.0f);
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};

        // The widths as one thread measures them, before the others start.
        std::vector<float> expected;
        // Measured by the font itself, so this loop does not put the texts through measuredWidth
        // first.
        for (int n = 0; n < 600; ++n)
            expected.push_back (f.getStringWidthFloat ("thread text " + juce::String (n)));

        for (int t = 0; t < 8; ++t)
            threads.emplace_back (
                [&, t]
                {
                    for (int i = 0; i < 500; ++i)
                    {
                        // Steps of 7 give a thread 500 different texts, and threads overlap:
                        // thread 0 asks at step i + 1 for what thread 7 asks at step i.
                        const int n = (i * 7 + t) % 600;
                        if (measuredWidth (f, "thread text " + juce::String (n)) != expected[(size_t)n])
                            ++wrong;
                        faceFont (12.0f + (float)(i % 4), 400);
                    }
                });

        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (wrong.load(), 0);
    }

} // namespace
} // namespace quorlin::tolven::ui
