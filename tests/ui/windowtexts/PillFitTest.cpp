/*
 * Pins which pills fitPills keeps when they don't all fit, with room for a "+n" behind them, and
 * how shortenMiddle cuts a text around an ellipsis. Widths and limits are plain numbers from small
 * helper functions, so no font is needed and the sums can be done by hand.
 */
#include "ui/windowtexts/PillFit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Makes one pill per state. The second list holds indexes into the first, marks those pills as
// named in the notice, and must stay in range because the access isn't checked.
std::vector<Pill> pills (std::initializer_list<int> states, std::initializer_list<int> named = {})
{
    std::vector<Pill> list;
    for (const auto state : states)
    {
        Pill pill;
        pill.state = state;
        list.push_back (pill);
    }
    for (const auto index : named)
        list[(size_t)index].inFirstNotice = true;
    return list;
}

// Ignores the number it is given, so "+1" and "+12" are equally wide and the sums below stay
// simple.
std::function<float (int)> fixedMore (float width)
{
    return [width] (int) { return width; };
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (PillFit, WhichPillsStay)
{
    struct Case
    {
        const char* what;
        std::vector<Pill> pills;
        std::vector<float> widths;
        int lines;
        float more;
        float start;
        std::vector<int32_t> kept;
        int dropped;
    };

    // The line is 312 wide with gaps of 6, so three pills of 100 fit exactly: 300 + 12. Four of 90
    // don't; three and a "+1" of 20 take 282 + 6 + 20 = 308, but with 30 it is 318 and a second
    // pill goes. Unnamed pills in state 3 go first, then other unnamed ones, then named ones, the
    // last in the row first within a group.
    const Case cases[] = {
        {"three in one line", pills ({0, 0, 0}), {100, 100, 100}, 1, 20, 0, {0, 1, 2}, 0},
        {"the +1 fits behind three", pills ({0, 0, 0, 0}), {90, 90, 90, 90}, 1, 20, 0, {0, 1, 2}, 1},
        {"a wider +n drops a second", pills ({0, 0, 0, 0}), {90, 90, 90, 90}, 1, 30, 0, {0, 1}, 2},
        {"not heard go first", pills ({3, 0, 3, 0}), {90, 90, 90, 90}, 1, 30, 0, {1, 3}, 2},
        {"named in the notice last", pills ({0, 0, 0, 0}, {1, 2, 3}), {90, 90, 90, 90}, 1, 30, 0, {1, 2}, 2},
        {"not heard but named stays", pills ({3, 3, 0, 0}, {0}), {90, 90, 90, 90}, 1, 30, 0, {0, 2}, 2},
        {"all named", pills ({0, 0, 0}, {0, 1, 2}), {200, 200, 200}, 1, 10, 0, {0}, 2},
        {"two lines", pills ({0, 0, 0, 0}), {150, 150, 150, 150}, 2, 20, 0, {0, 1, 2, 3}, 0},
        {"wider than the line", pills ({0, 0}), {500, 500}, 2, 20, 0, {0, 1}, 0},
        {"a first line further in", pills ({0, 0, 0}), {100, 100, 100}, 1, 20, 20, {0, 1}, 1},
        {"no lines counts as one", pills ({0, 0, 0}), {100, 100, 100}, 0, 0, 0, {0, 1, 2}, 0},
        {"fewer widths", pills ({0, 0, 0}), {100}, 1, 0, 0, {0}, 0},
        {"no pills", {}, {}, 1, 0, 0, {}, 0},
    };

    for (const auto& c : cases)
    {
        const auto fit = fitPills (c.pills, c.widths, 312.0f, 6.0f, c.lines, fixedMore (c.more), c.start);
        EXPECT_EQ (fit.kept, c.kept) << c.what;
        EXPECT_EQ (fit.dropped, c.dropped) << c.what;
    }

    // Calling an empty std::function throws, so fitPills must manage without the width of the
    // "+n". Three pills take 282 and stay.
    const auto noMeasure = fitPills (pills ({0, 0, 0, 0}), {90, 90, 90, 90}, 312.0f, 6.0f, 1, {}, 0.0f);
    EXPECT_EQ (noMeasure.kept.size(), 3u);
}

TEST (ShortenMiddle, CutsInTheMiddleByCodePoints)
{
    // Stands in for a font: a text fits if it has at most this many characters.
    auto fitsAt = [] (int most) { return [most] (const juce::String& t) { return t.length() <= most; }; };

    // Four characters are left whole even though only one fits, and without a measuring function
    // any text comes back unchanged.
    EXPECT_EQ (shortenMiddle ("abcd", fitsAt (1)), "abcd");
    EXPECT_EQ (shortenMiddle ("Long name here", {}), "Long name here");
    EXPECT_EQ (shortenMiddle ("Short", fitsAt (10)), "Short");

    // 20 characters; 13 fit: n = 12 kept, c = 4, head 8, tail 4.
    EXPECT_EQ (shortenMiddle ("abcdefghijklmnopqrst", fitsAt (13)), utf8 ("abcdefgh\xe2\x80\xa6qrst"));
    // Blanks at the cut are dropped.
    EXPECT_EQ (shortenMiddle ("abcdefg  ijklmnopqrst", fitsAt (13)), utf8 ("abcdefg\xe2\x80\xa6pqrst"));
    // When nothing fits, the result stops at one character and the ellipsis instead of becoming
    // empty.
    EXPECT_EQ (shortenMiddle ("abcdefghij", fitsAt (0)), utf8 ("a\xe2\x80\xa6"));

    // An accent and an emoji count as one character each.
    const auto accented = utf8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    // Ten characters, 6 fit: 5 stay beside the ellipsis, 3 in front and 2 behind.
    EXPECT_EQ (shortenMiddle (accented, fitsAt (6)), utf8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x80\xa6\xc3\xa9\xc3\xa9"));
    const auto emoji = utf8 ("Lead \xf0\x9f\x8e\xb8 Guitar Solo");
    // 10 fit, so 9 stay: 6 in front, the emoji being the last of them, and 3 behind. A cut counted
    // in bytes could split the emoji, which takes four.
    const auto shortEmoji = shortenMiddle (emoji, fitsAt (10));
    EXPECT_EQ (shortEmoji, utf8 ("Lead \xf0\x9f\x8e\xb8\xe2\x80\xa6olo"));
    EXPECT_EQ (shortEmoji.length(), 10);
}
