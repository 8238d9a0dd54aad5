/*
 * Writes small Logic Pro preferences files into a temporary home, reads them back, and checks how
 * the surfaces in them are sorted into HALVERIN's own units, old ones, other controllers and units
 * that aren't Mackie. The reader gives its entries in file order; the classes, counts and text are
 * worked out from that list and the number of units HALVERIN uses.
 */
#include "links/controller/LogicSurfacePrefs.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
struct LogicPrefs : ::testing::Test
{
    test::TemporaryHome home;
    juce::File prefs = home.home().getChildFile ("com.apple.logic.pro.cs");

    void write (juce::StringArray surfaces, int pad = 0) { test::writeLogicPrefs (prefs, surfaces, pad); }
};
} // namespace

TEST_F (LogicPrefs, ReadsTheSurfacesAndClassifiesThem)
{
    write ({"Mackie Control:XYZTVN2", "Logic Control:TolvenA1", "Mackie Control:OTHER1", "MCU Pro:XYZTVN1",
            "Mackie Control:XYZTVN1", "Mackie Control:XYZTVN1"});
    const auto entries = readLogicSurfacePrefsFile (prefs);
    ASSERT_EQ (entries.size(), 6u);
    EXPECT_EQ (entries[0].unit, 1);
    EXPECT_TRUE (entries[1].old);
    EXPECT_FALSE (entries[3].mackie);

    // With one unit in use XYZTVN2 is left over and counts as old (1); with two it is HALVERIN's
    // own (0). Of the two XYZTVN1 entries the first is own and the repeat is old.
    EXPECT_EQ (logicSurfaceClasses (entries, 1), (std::vector<int>{1, 1, 2, 3, 0, 1}));
    EXPECT_EQ (logicSurfaceClasses (entries, 2), (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ (logicSurfaceCounts (entries, 2), std::make_pair (2, 1));
    EXPECT_EQ (
        logicUnitsText (entries, 2),
        "Mackie Control: HALVERIN's unit 2; Logic Control: an old HALVERIN controller (TolvenA1); Mackie Control: "
        "another controller; MCU Pro: not a Mackie unit; Mackie Control: HALVERIN's unit 1; Mackie Control: an "
        "old HALVERIN controller (XYZTVN1)");
}

TEST_F (LogicPrefs, FilesThatGiveNoEntries)
{
    EXPECT_TRUE (readLogicSurfacePrefsFile (prefs).empty()) << "missing";
    EXPECT_EQ (logicUnitsText ({}, 1), "none read");

    prefs.replaceWithText ("FORM and then some text that is long enough");
    EXPECT_TRUE (readLogicSurfacePrefsFile (prefs).empty()) << "not MROF";

    // The pad alone is 8 MiB (8 x 1024 x 1024), so the record before it pushes the file over the
    // limit.
    write ({"Mackie Control:XYZTVN1"}, 8388608);
    EXPECT_TRUE (readLogicSurfacePrefsFile (prefs).empty()) << "above 8 MiB";

    // A record whose name holds a byte outside the printable range has no name: no entry.
    write ({"Mackie Control:XYZTVN1"});
    juce::MemoryBlock bytes;
    prefs.loadFileAsData (bytes);
    static_cast<char*> (bytes.getData())[16 + 7 + 14 + 2] = 0x07;
    EXPECT_TRUE (readLogicSurfacePrefs (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()).empty());
}
