/*
 * Checks two things about the records behind the face: which values a fresh record holds, and that
 * a copy shares no storage with its source. The copy tests fill a record, copy it, then change or
 * clear the source and read the copy, so the order of those steps is what gives the checks their
 * meaning.
 */
#include "ui/sharedwords/FaceRecords.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quorlin::tolven;

TEST (FaceRecords, ADefaultRowPointsAtNothingAndCanBeClicked)
{
    const FaceRow row;
    // -1 stands for no entry, because 0 would already be the position of the first entry in a
    // list.
    EXPECT_EQ (row.ownSendIndex, -1);
    EXPECT_EQ (row.inputEffectIndex, -1);
    EXPECT_TRUE (row.clickable);
    // The flags are joined with ||, so a failure tells that one of them is set but not which one.
    EXPECT_FALSE (row.hasSwitch || row.on || row.showsOff || row.warn || row.isHeading || row.isReverb);
    EXPECT_EQ (row.look, 0);
    EXPECT_EQ (row.nameAction, 0);
    EXPECT_EQ (row.takeCommand, 0);
    EXPECT_EQ (row.actionKind, 0);
    EXPECT_TRUE (row.name.isEmpty() && row.detail.isEmpty() && row.takeKey.isEmpty());
    EXPECT_TRUE (row.bylineShortForms.isEmpty() && row.detailShortForms.isEmpty());
}

TEST (FaceRecords, TheStateStartsWithYourDawAndTheSourceAndLevelShown)
{
    const auto state = faceStateDefaults();
    EXPECT_EQ (state.dawName, "your DAW");
    // These flags start true while the flags checked together below start false, so a zero-filled
    // state would not match the defaults.
    EXPECT_TRUE (state.showsSource);
    EXPECT_TRUE (state.levelShown);
    EXPECT_TRUE (state.sourceChangeable);
    EXPECT_EQ (state.sourceStep, -1);
    EXPECT_EQ (state.sourceKind, 0);
    EXPECT_FALSE (state.playing || state.noticeShown || state.inputShown || state.tunerInStrip);
    EXPECT_TRUE (state.rows.empty() && state.sendRows.empty() && state.inputRows.empty());
    EXPECT_TRUE (state.statusWord.isEmpty() && state.headline.isEmpty());
    EXPECT_EQ (state.noticeCount, 0);
    EXPECT_EQ (state.noticeIndex, 0);
    EXPECT_EQ (state.levelPosition, 0.0);
}

TEST (FaceRecords, ListRowsStartOutsideAnyList)
{
    const ListRow row;
    EXPECT_EQ (row.kind, 0);
    EXPECT_EQ (row.index, -1);
    EXPECT_EQ (row.state, 0);
    EXPECT_FALSE (row.stateFlag || row.hasSwitch || row.foldable);
}

TEST (FaceRecords, ACopiedSettingRowCarriesItsOwnChoices)
{
    FaceSettingRow row;
    row.look = 1;
    row.title = "Buffer";
    row.more = {"help", "more help", "Check now"};
    row.setting.id = 3;
    row.setting.value = "128 samples";
    row.setting.choices = {{"64 samples", false, 64}, {"128 samples", true, 128}, {"256 samples", false, 256}};

    FaceSettingRow copy = row;
    // The edits come after the copy and hit three depths: a field inside an element, the length of
    // the vector and one string in more. Storage shared with copy would show up in the checks
    // below.
    row.setting.choices[1].chosen = false;
    row.setting.choices.pop_back();
    row.more[2] = "changed";

    // ASSERT ends the test on a wrong size, since choices[1] and choices[2] would otherwise be
    // read out of range.
    ASSERT_EQ (copy.setting.choices.size(), 3u);
    EXPECT_TRUE (copy.setting.choices[1].chosen);
    EXPECT_EQ (copy.setting.choices[2].text, "256 samples");
    EXPECT_EQ (copy.setting.choices[2].id, 256);
    EXPECT_EQ (copy.setting.value, "128 samples");
    EXPECT_EQ (copy.more[2], "Check now");
    EXPECT_EQ (copy.look, 1);
}

TEST (FaceRecords, AStateCopyOwnsItsRowsAndMovesLeaveTheTargetWhole)
{
    FaceState state = faceStateDefaults();
    FaceRow row;
    row.name = "Pro-Q 3";
    row.pill.commands = {{PillCommand::openCopy, "Open HALVERIN's copy"}};
    state.rows.push_back (row);
    state.notice.text = "A notice";
    state.notice.rows = {1, 2};
    // The entry is filled by position, so the order of the fields matters here: the last braces
    // land in numbers, which is read back below as {4}.
    state.tabNotes.push_back ({1, "face", "window", "title", {}, {}, {}, 0, {4}});

    FaceState copy = state;
    state.rows[0].pill.commands.clear();
    state.notice.rows.clear();
    state.tabNotes[0].numbers.clear();

    ASSERT_EQ (copy.rows.size(), 1u);
    ASSERT_EQ (copy.rows[0].pill.commands.size(), 1u);
    EXPECT_EQ (copy.rows[0].pill.commands[0].first, PillCommand::openCopy);
    EXPECT_EQ (copy.notice.rows, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ (copy.tabNotes[0].numbers, (std::vector<int32_t>{4}));

    FaceRow target;
    // The moved-from row is not read again, because its contents are no longer certain.
    // ownSendIndex was never set, so target has to show the default -1 after a push, a copy and a
    // move.
    target = std::move (copy.rows[0]);
    EXPECT_EQ (target.name, "Pro-Q 3");
    EXPECT_EQ (target.pill.commands.size(), 1u);
    EXPECT_EQ (target.ownSendIndex, -1);
}
