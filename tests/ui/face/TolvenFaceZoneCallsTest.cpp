/*
 * Drives the face's zones as a click would and checks what reaches the controller. The fixture's
 * controller records its callbacks as text such as "onRowName Compressor", so a test compares
 * strings, while its `during` hook runs test code in the middle of a callback. `fire` takes a zone
 * by key, and `fireZone` takes one built by hand, laid out or not. The recorded calls pile up
 * until cleared, so a test that compares or counts the whole list clears it after its setup.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/face/FaceFixture.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    using ui::TolvenFace;
    namespace zk = ui::zoneKind;
} // namespace

// ---- Firing ----------------------------------------------------------------------------------

TEST_F (FaceFixture, FaceFireEveryKeyCallsItsCallback)
{
    face->showState (faceStateFile ("chain.json"));
    const struct
    {
        const char* key;
        // The whole recorded text, calls joined by "; ". Empty means the zone must call nothing.
        const char* call;
    } cases[] = {
        {"settings", "onSettings"},
        {"minify", "onStrip 1"},
        {"close", "onClose"},
        {"shape", "onWide 1"},
        {"chain", ""},
        {"mute", "onMute 1"},
        {"switch:0", "onRowSwitch Gate"},
        {"name:1", "onRowName Compressor"},
        {"add", "onAddPlugin "},
        {"source:2", "onSource 2"},
        {"level", ""},
        {"levelicon", ""},
        {"peak", ""},
    };

    for (const auto& c : cases)
    {
        if (juce::String (c.key) == "chain")
            continue; // the strip's zone
        controller.calls.clear();
        fire (c.key);
        EXPECT_EQ (controller.calls.joinIntoString ("; "), juce::String (c.call)) << c.key;
    }

    // The strip's zones need strip mode on first. The list isn't cleared between the two fires, so
    // the expected text also pins their order, and expand undoes minify: "onStrip 0" against
    // "onStrip 1".
    face->setStrip (true);
    controller.calls.clear();
    fire ("chain");
    fire ("expand");
    EXPECT_EQ (controller.calls.joinIntoString ("; "),
               "onOpenDropdown " + juce::String ((float)face->stripWidth() + 48 + 22 + 381) + ",10,70,30; onStrip 0");
}

TEST_F (FaceFixture, FaceFireSourceFiveIsThePreset)
{
    face->showState (faceStateFile ("chain.json"));
    // Index 5 must reach the controller as 2, the same value the laid-out "source:2" gives.
    face->fireZone ({zk::source, {20, 339, 121, 38}, 5, {}, false}, {30, 350});
    EXPECT_EQ (controller.last(), "onSource 2");
}

TEST_F (FaceFixture, FaceFireThePanelsMenuPointIsInWindowCoordinates)
{
    face->setPanelMode (true);
    // The zone spans y 300 to 340, yet the callback gets 66: the vertical offset is taken off,
    // while x stays 19.
    face->fireZone ({zk::addSend, {19, 300, 30, 40}, 0, {}, false}, {0, 0});
    EXPECT_EQ (controller.last(), "onAddSend 19,66");
}

TEST_F (FaceFixture, FaceFireAnchorsHoldDuringTheCallAndComeBackAfterAThrow)
{
    face->showState (faceStateFile ("chain.json"));
    juce::Rectangle<float> row, own;
    // Both areas are filled only while the callback runs, so they are copied here and compared
    // after `fire` returns.
    controller.during = [&]
    {
        row = face->fireRowArea;
        own = face->fireZoneArea;
    };
    const auto z = zone ("switch:0");
    fire ("switch:0");
    // The row's area shares the switch's top and height but spans the row's width, 402 from x 1.
    EXPECT_EQ (row, juce::Rectangle<float> (1, z.bounds.getY(), 402, z.bounds.getHeight()));
    EXPECT_EQ (own, z.bounds);
    EXPECT_TRUE (face->fireRowArea.isEmpty());
    EXPECT_TRUE (face->fireZoneArea.isEmpty());

    // The reset has to happen while the exception unwinds too, or the next callback would find a
    // stale anchor.
    controller.during = [] { throw std::runtime_error ("the controller failed"); };
    EXPECT_THROW (fire ("close"), std::runtime_error);
    EXPECT_TRUE (face->fireRowArea.isEmpty());
    EXPECT_TRUE (face->fireZoneArea.isEmpty());
}

TEST_F (FaceFixture, FaceFireACallbackThatReLaysTheFaceLeavesFireClean)
{
    // The controller answers a switch with a new state that has no rows at all: the zone and
    // the row the face fired from are gone by the time the callback returns.
    face->showState (faceStateFile ("chain.json"));
    controller.during = [&]
    {
        controller.during = nullptr;
        face->showState (faceStateDefaults());
    };
    fire ("switch:2");
    EXPECT_EQ (controller.last(), "onRowSwitch Broken Delay");
    EXPECT_TRUE (face->displayRows().empty());
    EXPECT_TRUE (face->fireRowArea.isEmpty());
}

TEST_F (FaceFixture, FaceFireTheTabChangesTheList)
{
    face->showState (faceStateFile ("chain.json"));
    // The face switches tabs by itself, with no word to the controller.
    fire ("tab:1");
    EXPECT_EQ (face->currentListTab(), 1);
    EXPECT_TRUE (controller.calls.isEmpty());
    EXPECT_FALSE (hasZone ("source:0")) << "the sends tab has no source switch";
    EXPECT_TRUE (hasZone ("addsend"));
    fire ("addsend");
    EXPECT_TRUE (controller.last().startsWith ("onAddSend 19,"));
}

TEST_F (FaceFixture, FaceFireThePrintSettingFlashesOnlyWhenThePageOpens)
{
    face->showState (faceStateFile ("chain.json"));
    // Built by hand, so the click doesn't depend on this zone being laid out.
    const ui::TolvenFace::Zone print{zk::printSetting, {19, 400, 200, 32}, -1, {}, false};

    // A controller that opens the page later: no flash.
    face->fireZone (print, {30, 410});
    EXPECT_EQ (controller.last(), "onSettings");
    EXPECT_EQ (face->flashedSetting(), -1);

    FaceSettingRow printRow;
    printRow.look = 1;
    printRow.setting.id = 15;
    face->setSettingRows ({printRow});
    // Replaces the recording callback with one that opens the page before it returns. The row with
    // id 15 is already in place, so the flash has a target by then.
    face->onSettings = [&] { face->setSettingsOpen (true); };
    face->fireZone (print, {30, 410});
    EXPECT_EQ (face->flashedSetting(), 15);
    EXPECT_DOUBLE_EQ (face->settingFlashTime(), 2.6);
}

TEST_F (FaceFixture, FaceFirePressMuteFiresTheMuteZone)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_TRUE (face->pressMute());
    EXPECT_EQ (controller.last(), "onMute 1");
}

// A greyed settings row, or one whose button is busy, takes no click, its switch neither.
TEST_F (FaceFixture, FaceFireASettingRowThatIsGreyedOrBusyDoesNothing)
{
    struct Case
    {
        const char* what;
        int look;
        bool inert, busy;
        // Goes into `more[2]`, the button's word. Busy blocks the click only when this isn't
        // empty: "Install" gives no call, "" still gives one.
        const char* label;
        bool calls;
    };
    const Case cases[] = {
        {"a plain row", 0, false, false, "", true},
        {"a switch", 1, false, false, "", true},
        {"a greyed row", 0, true, false, "", false},
        {"a greyed switch", 1, true, false, "", false},
        {"a busy button", 6, false, true, "Install", false},
        {"a busy row without a button", 0, false, true, "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<FaceSettingRow> rows (1);
        rows[0].title = "Row";
        rows[0].look = c.look;
        rows[0].inert = c.inert;
        rows[0].busy = c.busy;
        rows[0].more[2] = c.label;
        rows[0].setting.id = 9;
        face->setSettingRows (rows);
        face->setSettingsOpen (true);
        // Cleared after the page is set up, so only the click's own calls count.
        controller.calls.clear();
        fire ("setting:0");
        // Compares how many calls came, not which.
        EXPECT_EQ (controller.calls.size(), c.calls ? 1 : 0) << controller.calls.joinIntoString (",");
    }
}

} // namespace quorlin::tolven::test
