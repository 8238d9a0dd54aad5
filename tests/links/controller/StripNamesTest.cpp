/*
 * Drives StripNames through a fake display source: a test writes text into a unit's display, asks
 * for a read and checks the names kept for the strips. StripNames calls back into the same fake
 * for the clock and the side's choices, so a test steers it by setting fields and sees its
 * requests as counts. The fake is declared before the names built on it, and filled before
 * unitsMade() where names are expected straight after that call.
 */
#include "links/controller/StripNames.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Two units' displays, a clock and a side's choices, as the link gives them to the names.
struct FakeDisplays : StripNames::Displays
{
    std::vector<UnitSurface> units = std::vector<UnitSurface> (2);
    std::vector<int> order; // empty: build order
    juce::uint32 now = 1000;
    bool settles = false, upper = false;
    int settleAsks = 0, rowChanges = 0;

    int displayCount() const override { return (int)units.size(); }
    const UnitSurface& displayOf (int unit) const override { return units[(size_t)unit]; }
    // A place past the end of the list stands for the unit of the same number; {1, 0} puts unit 1
    // at place 0.
    int unitAtPlace (int place) const override { return place < (int)order.size() ? order[(size_t)place] : place; }
    juce::uint32 nowMs() const override { return now; }
    bool settlesNames() const override { return settles; }
    bool namesOnUpperRow() const override { return upper; }
    // Only counts the request: no timer runs, so a test moves the clock on and asks for the read
    // itself.
    void settleNamesLater (int) override { ++settleAsks; }
    void nameRowsChanged() override { ++rowChanges; }

    // Writes a display row as the DAW does: 6 characters a cell and a gap.
    void show (int unit, int row, const juce::StringArray& cells)
    {
        juce::String text;

        // Eight cells are written even from a shorter list: juce::StringArray gives an empty
        // string past its end, so {"Kick"} fills one cell and blanks seven.
        for (int k = 0; k < 8; ++k)
            text << cells[k].substring (0, 6).paddedRight (' ', 7);

        showText (unit, row, text);
    }

    void showText (int unit, int row, const juce::String& text)
    {
        // Padding keeps the other row at its offset but never cuts, so the text must not be longer
        // than a row.
        auto& display = units[(size_t)unit].display;
        const int from = row * UnitSurface::rowSize;
        display = display.substring (0, from) + text.paddedRight (' ', UnitSurface::rowSize) +
                  display.substring (from + UnitSurface::rowSize);
    }
};

const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};
} // namespace

TEST (StripNames, ReadsNamesInPlaceOrderWithTheValuesUnderThem)
{
    FakeDisplays displays;
    displays.order = {1, 0};
    displays.show (0, 0, {"A", "B", "C", "D", "E", "F", "G", "Master"});
    displays.show (0, 1, {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", ""});
    displays.show (1, 0, eight);
    StripNames names (displays, "Logic Pro", false, 0, false);
    names.unitsMade (2);

    // Unit 1 stands first, so its names take indexes 0 to 7 and unit 0's begin at 8; nameAt()
    // still goes by unit.
    const auto inOrder = names.inPlaceOrder();
    ASSERT_EQ (inOrder.size(), 16);
    EXPECT_EQ (inOrder[0], "Kick");
    EXPECT_EQ (inOrder[8], "A");
    EXPECT_EQ (names.nameAt (0, 7), "Master");
    EXPECT_TRUE (names.isBlankMaster (0, 7));

    displays.show (0, 1, {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "-6.0"});
    names.readUnitDisplay (0);
    EXPECT_FALSE (names.isBlankMaster (0, 7)) << "a strip with a value is a track called Master";
}

TEST (StripNames, TakesTheNamesFromTheRowThatShowsThem)
{
    struct Case
    {
        const char* what;
        bool lowerRow, sideShowsUpper;
        juce::String upper, lower, expected;
    };

    const Case cases[] = {
        {"the set row shows names", true, false, "Pan", "Kick", "Kick"},
        {"the set row shows numbers, the other names", true, false, "Kick", "-6.0", "Kick"},
        {"the set row is blank and the side keeps to it", true, false, "Kick", "", ""},
        {"the set row is blank and the side shows names above", true, true, "Kick", "", "Kick"},
        {"the upper row shows numbers, the lower names", false, false, "0.0", "Kick", "Kick"},
    };

    for (const auto& c : cases)
    {
        FakeDisplays displays;
        displays.upper = c.sideShowsUpper;
        displays.show (0, 0, {c.upper});
        displays.show (0, 1, {c.lower});
        StripNames names (displays, "Studio One", false, 0, c.lowerRow);
        names.unitsMade (2);
        EXPECT_EQ (names.nameAt (0, 0), c.expected) << c.what;
        // Taking a name from the other row leaves the set row alone: in the second case Kick comes
        // from above and this stays true.
        EXPECT_EQ (names.onLowerRow(), c.lowerRow) << c.what;
    }

    // The answer follows the displays without a read in between: one name on the other unit's
    // lower row is enough to change it.
    FakeDisplays displays;
    displays.show (0, 0, {"0.0", "-6.0"});
    StripNames names (displays, "Logic Pro", false, 0, false);
    EXPECT_TRUE (names.displaysShowValuesOnly());
    displays.show (1, 1, {"Kick"});
    EXPECT_FALSE (names.displaysShowValuesOnly());
}

TEST (StripNames, LetsAChangedNameSettleUnlessItMoved)
{
    FakeDisplays displays;
    displays.settles = true;
    displays.show (0, 0, eight);
    StripNames names (displays, "Logic Pro", false, 1200, false);
    names.unitsMade (2);
    ASSERT_EQ (names.nameAt (0, 2), "Vocal");

    displays.show (0, 0, {"Kick", "Snare", "Lead", "Bass", "Mute", "Gtr", "Pad", "FX"});
    names.readUnitDisplay (0);
    EXPECT_EQ (names.nameAt (0, 2), "Vocal") << "waits for the settle time";
    EXPECT_EQ (names.nameAt (0, 4), "Keys") << "a control word never replaces a name";
    EXPECT_TRUE (names.anyPending());
    EXPECT_EQ (displays.settleAsks, 1);

    // Exactly the settle time after the change, 1000 to 2200, is enough. Mute still shows on strip
    // 4, yet nothing is left pending.
    displays.now += 1200;
    names.readEveryDisplay();
    EXPECT_EQ (names.nameAt (0, 2), "Lead");
    EXPECT_FALSE (names.anyPending());

    // A bank move: the old name shows on another strip, so the new one is taken at once.
    displays.show (0, 0, {"Snare", "Lead", "Bass", "Keys", "Gtr", "Pad", "FX", "Kick"});
    // The clock stands still since the last read, so only the shift of the names explains why they
    // are taken.
    names.readUnitDisplay (0);
    EXPECT_EQ (names.nameAt (0, 0), "Snare");
    EXPECT_EQ (names.nameAt (0, 7), "Kick");
}

TEST (StripNames, KeepsTheNamesUnderAMessageAcrossTheCells)
{
    FakeDisplays displays;
    displays.show (0, 0, eight);
    StripNames names (displays, "Cubase", true, 0, false);
    names.unitsMade (2);
    names.noteNameRows();
    EXPECT_EQ (displays.rowChanges, 1);
    names.noteNameRows();
    EXPECT_EQ (displays.rowChanges, 1) << "rows that stand still are no change";

    // Cut every seven characters this gives "Saving " and then "the pro", with a letter where
    // show() leaves a gap.
    displays.showText (0, 0, "Saving the project, please wait for it to finish writing");
    names.readUnitDisplay (0);
    EXPECT_EQ (names.nameAt (0, 0), "Kick");
    // The shown row changed, so this counts although Kick is kept as the strip's name.
    names.noteNameRows();
    EXPECT_EQ (displays.rowChanges, 2);

    // With the noted rows forgotten, the same rows count as a change again.
    names.forgetNameRows();
    names.noteNameRows();
    EXPECT_EQ (displays.rowChanges, 3);
}
