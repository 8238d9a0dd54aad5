#include "driver/BufferPlan.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::bufferPlan;

TEST (BufferPlanTest, DawBufferOffers)
{
    struct Case
    {
        int32_t n, wanted;
        BufferSizeRange expected;
    };
    const Case cases[] = {
        {64, 1024, {128, 4096, 1024, -1}}, {48, 1000, {96, 4080, 1008, 48}},
        {64, 3000, {128, 4096, 2048, -1}}, // 952 away against 1096
        {96, 144, {192, 4032, 192, 96}},   // nearest is the smallest
        {48, 120, {96, 4080, 96, 48}},     // a tie goes to the smaller
        {0, 1024, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const auto range = bufferSizeRange (c.n, c.wanted);
        EXPECT_EQ (range.minSize, c.expected.minSize) << c.n << "/" << c.wanted;
        EXPECT_EQ (range.maxSize, c.expected.maxSize) << c.n << "/" << c.wanted;
        EXPECT_EQ (range.preferredSize, c.expected.preferredSize) << c.n << "/" << c.wanted;
        EXPECT_EQ (range.granularity, c.expected.granularity) << c.n << "/" << c.wanted;
    }
}

TEST (BufferPlanTest, MonitorBlockTheInterfaceAllows)
{
    struct Case
    {
        const char* what;
        BufferSizeRange real;
        int32_t asked, block;
    };
    const Case cases[] = {
        {"powers of two, preferred too large", {32, 2048, 512, -1}, 64, 64},
        {"no steps and a range", {32, 2048, 512, 0}, 64, 0},
        {"one size only", {48, 48, 48, 0}, 64, 48},
        {"nonsense range, preferred too large", {0, 0, 300, 0}, 64, 64},
        {"nonsense range, usable preferred", {0, 0, 128, 0}, 64, 128},
        {"max below min", {256, 128, 128, 1}, 32, 128},
        {"steps of 48 from 48", {48, 1024, 480, 48}, 64, 48}, // 16 away against 32
        {"steps: a tie goes to the smaller", {32, 512, 512, 32}, 48, 32},
        {"preferred nearest", {16, 4096, 96, 0}, 100, 96},
        {"all above the largest block", {512, 2048, 512, -1}, 64, 0},
        {"one size above the largest block", {512, 512, 512, 0}, 64, 0},
        {"steps stop above the largest block", {16, 0x7FFFFFFF, 0, 1}, 200, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ (chooseMonitorBlock (c.real, c.asked), c.block) << c.what;
}

TEST (BufferPlanTest, AdviceNamesTheSizesTheInterfaceRunsAt)
{
    EXPECT_EQ (bufferAdviceText ({32, 2048, 512, 0}, "Focusrite USB ASIO", 256),
               "Focusrite USB ASIO runs at 512 samples. Set it to 16 to 256 in its own panel, then choose HALVERIN "
               "again");
    EXPECT_EQ (bufferAdviceText ({512, 2048, 1024, -1}, "X", 256),
               "X runs at 512 to 2048 samples. Set it to 16 to 256 in its own panel, then choose HALVERIN again");
    EXPECT_EQ (bufferAdviceText ({0, 0, 0, 0}, "X", 256),
               "X runs at 0 samples. Set it to 16 to 256 in its own panel, then choose HALVERIN again");
}
