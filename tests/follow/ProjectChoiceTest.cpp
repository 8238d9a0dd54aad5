/*
 * Checks how chooseProjectFile settles on a project file, and the small helpers that name a pick
 * and rate its certainty. Builder functions make a starting ProjectChoiceInput, a table row
 * changes a few members of it, and one parameterised test runs the chooser on the result and
 * compares the whole ProjectChoice with the row. In the table, verdict 0 goes with a file to take,
 * 1 with the project in use being kept, and 2 with no file, at times with candidates offered
 * instead. Rows start from plain values and share only constants, so they can run in any order.
 */
#include "follow/ProjectChoice.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
// The expected reasons quote these file names without their folder, so renaming a path here means
// changing the reason texts in the table too. A juce::File just holds a path; making one doesn't
// touch the disk.
const juce::File inUseFile ("/p/Song.cpr");
const juce::File laterFile ("/p/Later.cpr");
const juce::File matchA ("/p/A.cpr");
const juce::File matchB ("/p/B.cpr");
const juce::File matchC ("/p/C.cpr");
const juce::File recentFile ("/p/Recent.cpr");
// Not zero, so it differs from a default juce::Time. The rows rely on that difference, not on the
// date itself.
const juce::Time someTime (1700000000000LL);

ProjectChoiceInput pickedBefore() // by hand, in an earlier run
{
    ProjectChoiceInput in;
    // The empty time is what makes this an earlier run. pickedNow differs in that value alone, and
    // it moves the outcome from rule 4 (kept) to rule 8 (offered).
    in.inUse = {inUseFile, 1, {}};
    return in;
}

ProjectChoiceInput pickedNow()
{
    ProjectChoiceInput in;
    in.inUse = {inUseFile, 1, someTime};
    return in;
}

ProjectChoiceInput confirmedNow()
{
    ProjectChoiceInput in;
    // The 2 in place of pickedNow's 1 separates a confirmed project from one chosen by hand: with
    // a later save, this one gives way at rule 10, while the hand pick stops at rule 5.
    in.inUse = {inUseFile, 2, someTime};
    return in;
}

// Rows fill this by position, so the order of the members matters: swapping the two bools or two
// of the ints would still compile and quietly check the wrong thing.
struct ChoiceRow
{
    // Starts with the number of the rule under test. Where that rule gives way, the number is
    // found in afterRule and not in rule.
    const char* what;
    // A function rather than a ready input, so the test can build it afresh for each call to the
    // chooser.
    std::function<ProjectChoiceInput()> input;
    // afterRule is the rule that gave way before the deciding one, or 0 if none did. Rule 7 giving
    // way to rule 20 reads 2, 20, 7.
    int verdict, rule, afterRule;
    // Empty in the rows with verdict 2, set in those with 0 or 1.
    juce::File file;
    // Filled only in rows with verdict 2. Order counts, as juce::Array compares element by
    // element: the project in use or the later save comes before the matches.
    juce::Array<juce::File> offered;
    // letGo is expected when a confirmed project gives way at rule 9 or 14, holdsByHand when an
    // earlier hand pick holds at rule 6.
    bool letGo, holdsByHand;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChoiceRow. Without it a failing row would be printed as raw bytes instead of its description.
void PrintTo (const ChoiceRow& row, std::ostream* os)
{
    *os << row.what;
}

struct ChoiceRule : ::testing::TestWithParam<ChoiceRow>
{
};
} // namespace

// Expectations don't stop the test, so one run shows every member in which a row differs.
TEST_P (ChoiceRule, DecidesByTheFirstRuleThatFits)
{
    const auto& row = GetParam();
    const auto choice = chooseProjectFile (row.input());

    EXPECT_EQ (choice.verdict, row.verdict);
    EXPECT_EQ (choice.rule, row.rule);
    EXPECT_EQ (choice.afterRule, row.afterRule);
    EXPECT_EQ (choice.file, row.file);
    EXPECT_EQ (choice.offered, row.offered);
    EXPECT_EQ (choice.letGo, row.letGo);
    EXPECT_EQ (choice.holdsByHand, row.holdsByHand);
    EXPECT_EQ (choice.reason, juce::String (row.reason));

    // Builds the input anew and decides again, so a chooser that kept state between calls could
    // show up here as a changed reason.
    EXPECT_EQ (chooseProjectFile (row.input()).reason, choice.reason) << "the same input, the same choice";
}

// No name generator is given, so the tests are numbered by position: a row put in the middle
// shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P (
    ChooseProjectFile, ChoiceRule,
    ::testing::Values (
        ChoiceRow{"1 strips from elsewhere, even while saving",
                  []
                  {
                      // Rule 2 would fit as well, since the project is being saved. Getting rule 1
                      // shows that it is asked first.
                      auto in = confirmedNow();
                      in.stripsFromThisDaw = false;
                      in.inUseBeingSaved = true;
                      return in;
                  },
                  2,
                  1,
                  0,
                  {},
                  {},
                  false,
                  false,
                  "the strips may come from another DAW"},
        ChoiceRow{"2 being saved, confirmed but from an earlier run",
                  []
                  {
                      auto in = confirmedNow();
                      // Clearing the time turns the confirmed project into one from an earlier
                      // run. Having been seen matching is then not enough to keep it during a
                      // save.
                      in.inUse.since = {};
                      in.inUseSeenMatching = true;
                      in.inUseBeingSaved = true;
                      return in;
                  },
                  2,
                  2,
                  0,
                  {},
                  {},
                  false,
                  false,
                  "can't tell yet: Song.cpr is being saved"},
        ChoiceRow{"2 being saved, seen matching: kept",
                  []
                  {
                      auto in = confirmedNow();
                      // Same input as the row above but with the time left in place, which turns
                      // verdict 2 into 1.
                      in.inUseSeenMatching = true;
                      in.inUseBeingSaved = true;
                      return in;
                  },
                  1,
                  2,
                  0,
                  inUseFile,
                  {},
                  false,
                  false,
                  "Song.cpr is being saved: seen matching, kept while it is read again"},
        ChoiceRow{"4 picked in this run holds",
                  [] { return pickedNow(); },
                  1,
                  4,
                  0,
                  inUseFile,
                  {},
                  false,
                  false,
                  "chosen by hand"},
        ChoiceRow{"4 picked in this run, the DAW shows none of it",
                  []
                  {
                      auto in = pickedNow();
                      in.inUseFit = 4;
                      in.inUseSeenMatching = true;
                      // Even a pick from this run isn't kept now. It is still offered, and letGo
                      // stays false.
                      in.dawShowsNoneOfIt = true;
                      return in;
                  },
                  2,
                  4,
                  0,
                  {},
                  {inUseFile},
                  false,
                  false,
                  "Song.cpr was chosen by hand, and the DAW now shows none of it"},
        ChoiceRow{"5 a later save after a pick by hand",
                  []
                  {
                      auto in = pickedNow();
                      // A later save doesn't replace a pick by hand, it is only offered. After a
                      // confirmed project the same save is taken, see rule 10.
                      in.laterSave = laterFile;
                      return in;
                  },
                  2,
                  5,
                  0,
                  {},
                  {laterFile},
                  false,
                  false,
                  "Later.cpr was saved after Song.cpr was chosen by hand"},
        ChoiceRow{"6 picked before and saved in this run",
                  []
                  {
                      auto in = pickedBefore();
                      // The fit is left at its default: a save in this run is enough for the
                      // earlier pick to hold.
                      in.inUseSavedInRun = true;
                      return in;
                  },
                  0,
                  6,
                  0,
                  inUseFile,
                  {},
                  false,
                  true,
                  "Song.cpr was saved in this run: chosen by hand before, and it holds"},
        ChoiceRow{"6 picked before and matching now",
                  []
                  {
                      auto in = pickedBefore();
                      // The other way to hold: fit 2, which the reasons word as "matches", with no
                      // save in this run.
                      in.inUseFit = 2;
                      return in;
                  },
                  0,
                  6,
                  0,
                  inUseFile,
                  {},
                  false,
                  true,
                  "Song.cpr matches now: chosen by hand before, and it holds"},
        ChoiceRow{"6 picked before, saved since, nothing else opened",
                  []
                  {
                      auto in = pickedBefore();
                      in.inUseFit = 2;
                      // A second match would normally leave the choice open. The three settings
                      // below tip it back to the pick; without them the next row offers both
                      // files.
                      in.matching = {matchA};
                      in.pickedAt = someTime;
                      in.savedSincePick = true;
                      in.lookAlikes = 1;
                      return in;
                  },
                  0,
                  6,
                  0,
                  inUseFile,
                  {},
                  false,
                  true,
                  "Song.cpr was chosen by hand and saved since, and nothing else that fits was opened since: it holds"},
        ChoiceRow{"6 picked before, another fits as well",
                  []
                  {
                      auto in = pickedBefore();
                      in.inUseFit = 2;
                      in.matching = {matchA};
                      return in;
                  },
                  2,
                  6,
                  0,
                  {},
                  {inUseFile, matchA},
                  false,
                  false,
                  "Song.cpr was chosen by hand before, and A.cpr fits as well"},
        ChoiceRow{"7 picked before, now not fitting, gives way to rule 20",
                  []
                  {
                      auto in = pickedBefore();
                      // Fit 4 reads as "doesn't fit". Rule 7 steps aside, nothing further down has
                      // a candidate, and rule 20 ends it with 7 in afterRule. Unlike rule 9, the
                      // hand pick isn't let go.
                      in.inUseFit = 4;
                      return in;
                  },
                  2,
                  20,
                  7,
                  {},
                  {},
                  false,
                  false,
                  "Song.cpr doesn't fit, and nothing else does"},
        ChoiceRow{"8 picked before, nothing shows it open",
                  [] { return pickedBefore(); },
                  2,
                  8,
                  0,
                  {},
                  {inUseFile},
                  false,
                  false,
                  "Song.cpr was chosen by hand before, and nothing shows yet that it is open"},
        ChoiceRow{"8 picked before and matching, but strict",
                  []
                  {
                      auto in = pickedBefore();
                      in.inUseFit = 2;
                      // Without strict this input holds at rule 6. Strict drops it to rule 8,
                      // where the file is merely offered.
                      in.strict = true;
                      return in;
                  },
                  2,
                  8,
                  0,
                  {},
                  {inUseFile},
                  false,
                  false,
                  "Song.cpr was chosen by hand before, and nothing shows yet that it is open"},
        ChoiceRow{"9 confirmed in an earlier run gives way and lets go",
                  []
                  {
                      auto in = confirmedNow();
                      // A confirmed project from an earlier run is let go, where a hand pick of
                      // the same age is offered at rule 8.
                      in.inUse.since = {};
                      return in;
                  },
                  2,
                  20,
                  9,
                  {},
                  {},
                  true,
                  false,
                  "Song.cpr doesn't fit, and nothing else does"},
        ChoiceRow{"10 a later save after a confirmed project",
                  []
                  {
                      auto in = confirmedNow();
                      // The later save is taken outright, with verdict 0, though rule 5 only
                      // offers it after a hand pick.
                      in.laterSave = laterFile;
                      return in;
                  },
                  0,
                  10,
                  0,
                  laterFile,
                  {},
                  false,
                  false,
                  "Later.cpr was saved after Song.cpr was taken"},
        ChoiceRow{"11 confirmed and matching",
                  []
                  {
                      auto in = confirmedNow();
                      // Fit 2 alone keeps the project; it needn't have been seen matching before.
                      in.inUseFit = 2;
                      return in;
                  },
                  1,
                  11,
                  0,
                  inUseFile,
                  {},
                  false,
                  false,
                  "Song.cpr matches"},
        ChoiceRow{"12 confirmed with more put in",
                  []
                  {
                      auto in = confirmedNow();
                      in.inUseFit = 3;
                      // Fit 3 means more was put in since the save. Having been seen matching
                      // earlier is what keeps the project here; without it, see rule 14.
                      in.inUseSeenMatching = true;
                      return in;
                  },
                  1,
                  12,
                  0,
                  inUseFile,
                  {},
                  false,
                  false,
                  "Song.cpr with more put in since its save"},
        ChoiceRow{"12 a save in this run outweighs an exact match",
                  []
                  {
                      auto in = confirmedNow();
                      in.inUseFit = 3;
                      in.inUseSavedInRun = true;
                      // The save in this run stands in for having been seen matching, and also
                      // keeps A.cpr from making it a tie as in rule 13.
                      in.savedInRunHolds = true;
                      in.matching = {matchA};
                      return in;
                  },
                  1,
                  12,
                  0,
                  inUseFile,
                  {},
                  false,
                  false,
                  "Song.cpr with more put in since its save"},
        ChoiceRow{"13 more put in, and another matches exactly",
                  []
                  {
                      auto in = confirmedNow();
                      in.inUseFit = 3;
                      in.inUseSeenMatching = true;
                      // Seen matching speaks for Song.cpr, the exact match for A.cpr. Neither
                      // wins, so both are offered.
                      in.matching = {matchA};
                      return in;
                  },
                  2,
                  13,
                  0,
                  {},
                  {inUseFile, matchA},
                  false,
                  false,
                  "Song.cpr with more put in, and A.cpr matches exactly"},
        ChoiceRow{"14 more put in, never seen matching: gives way past the later save",
                  []
                  {
                      auto in = confirmedNow();
                      in.inUseFit = 3;
                      in.matching = {matchA};
                      // With neither a sighting nor a save behind Song.cpr, rule 14 gives way.
                      // There is no later save for rule 15, so rule 16 takes A.cpr, and letGo is
                      // true.
                      in.matchTellsMuch = true;
                      return in;
                  },
                  0,
                  16,
                  14,
                  matchA,
                  {},
                  true,
                  false,
                  "A.cpr matches, and no other project"},
        ChoiceRow{"15 a later save in this run",
                  []
                  {
                      // From here on most rows start with no project in use, which leaves the
                      // rules up to 14 with nothing to decide.
                      ProjectChoiceInput in;
                      in.laterSave = laterFile;
                      return in;
                  },
                  0,
                  15,
                  0,
                  laterFile,
                  {},
                  false,
                  false,
                  "Later.cpr was saved in this run"},
        ChoiceRow{"15 an inexact later save beside an exact match",
                  []
                  {
                      ProjectChoiceInput in;
                      in.laterSave = laterFile;
                      // Being inexact matters because matchA is there as well. With no exact match
                      // beside it, the later save is still taken, as the last row shows.
                      in.laterSaveInexact = true;
                      in.matching = {matchA};
                      return in;
                  },
                  2,
                  15,
                  0,
                  {},
                  {laterFile, matchA},
                  false,
                  false,
                  "Later.cpr was saved, but A.cpr matches exactly"},
        ChoiceRow{"16 one match that tells much",
                  []
                  {
                      ProjectChoiceInput in;
                      in.matching = {matchA};
                      in.matchTellsMuch = true;
                      return in;
                  },
                  0,
                  16,
                  0,
                  matchA,
                  {},
                  false,
                  false,
                  "A.cpr matches, and no other project"},
        ChoiceRow{"16 one match, strict: only offered",
                  []
                  {
                      ProjectChoiceInput in;
                      in.matching = {matchA};
                      in.matchTellsMuch = true;
                      // Strict leaves the deciding rule at 16 but turns taking into offering, so
                      // verdict and file change while rule doesn't.
                      in.strict = true;
                      return in;
                  },
                  2,
                  16,
                  0,
                  {},
                  {matchA},
                  false,
                  false,
                  "A.cpr matches (only offered)"},
        ChoiceRow{"17 one match that tells little",
                  []
                  {
                      ProjectChoiceInput in;
                      // matchTellsMuch stays unset, and that alone moves the single match from
                      // rule 16 to rule 17.
                      in.matching = {matchA};
                      return in;
                  },
                  2,
                  17,
                  0,
                  {},
                  {matchA},
                  false,
                  false,
                  "A.cpr matches, but the match tells little"},
        ChoiceRow{"18 three matches",
                  []
                  {
                      ProjectChoiceInput in;
                      // The 3 in the reason is the number of entries here, so adding a match means
                      // changing the text.
                      in.matching = {matchA, matchB, matchC};
                      return in;
                  },
                  2,
                  18,
                  0,
                  {},
                  {matchA, matchB, matchC},
                  false,
                  false,
                  "3 projects match as well as each other"},
        ChoiceRow{"19 only the recent list's first",
                  []
                  {
                      ProjectChoiceInput in;
                      // The weakest hint: it is reached with no later save and no match, and is
                      // never more than offered here.
                      in.recentFirst = recentFile;
                      return in;
                  },
                  2,
                  19,
                  0,
                  {},
                  {recentFile},
                  false,
                  false,
                  "Recent.cpr is only first in the DAW's recent list"},
        ChoiceRow{
            "20 nothing at all", [] { return ProjectChoiceInput(); }, 2, 20, 0, {}, {}, false, false, "nothing fits"},
        ChoiceRow{"20 a project in use that doesn't fit",
                  []
                  {
                      auto in = confirmedNow();
                      // The time is set, so rule 9 doesn't come into it: afterRule stays 0 and
                      // letGo false, unlike the row for a confirmed project from an earlier run.
                      in.inUseFit = 4;
                      return in;
                  },
                  2,
                  20,
                  0,
                  {},
                  {},
                  false,
                  false,
                  "Song.cpr doesn't fit, and nothing else does"},
        ChoiceRow{"7 gives way to an exact later save",
                  []
                  {
                      auto in = pickedBefore();
                      // A later save makes an earlier hand pick give way at rule 7 even though its
                      // fit was never set; without the save, the same pick stops at rule 8. As
                      // matching is empty, rule 15 then takes Later.cpr.
                      in.laterSave = laterFile;
                      in.laterSaveInexact = true;
                      return in;
                  },
                  0,
                  15,
                  7,
                  laterFile,
                  {},
                  false,
                  false,
                  "Later.cpr was saved in this run"}));

TEST (ChooseProjectFile, NothingDecidedReadsRuleTwenty)
{
    // Pins the defaults, so a choice that no rule has filled in reads as taking nothing under rule
    // 20.
    const ProjectChoice none;
    EXPECT_EQ (none.verdict, ProjectChoice::takeNone);
    EXPECT_EQ (none.rule, 20);
    EXPECT_EQ (none.afterRule, 0);
    EXPECT_TRUE (none.reason.isEmpty());
}

TEST (ProjectPick, WordsAndCertainty)
{
    // Each pair is checked in both directions, so a word changed on one side only will fail.
    const std::pair<ProjectPick, const char*> words[] = {
        {ProjectPick::none, ""},     {ProjectPick::hand, "hand"},   {ProjectPick::newest, "newest"},
        {ProjectPick::open, "open"}, {ProjectPick::chain, "chain"}, {ProjectPick::tracks, "tracks"}};

    for (const auto& [pick, word] : words)
    {
        EXPECT_EQ (projectPickName (pick), juce::String (word));
        EXPECT_EQ (projectPickFromName (word), pick);
    }

    // A number outside the listed picks must still get an answer.
    EXPECT_EQ (projectPickName ((ProjectPick)9), "");
    EXPECT_EQ (projectPickFromName ("Hand"), ProjectPick::none) << "case counts";
    // Words are matched exactly: the trailing space isn't trimmed, and an unknown word falls back
    // to none.
    EXPECT_EQ (projectPickFromName ("tracks "), ProjectPick::none);

    // Without a file the certainty is 0, whatever the pick says. With one it is at least 1 in the
    // cases below, and open or tracks raise it to 2.
    EXPECT_EQ (projectCertainty ({}, ProjectPick::chain), 0);
    EXPECT_EQ (projectCertainty (inUseFile, ProjectPick::none), 1);
    EXPECT_EQ (projectCertainty (inUseFile, ProjectPick::newest), 1);
    EXPECT_EQ (projectCertainty (inUseFile, ProjectPick::open), 2);
    EXPECT_EQ (projectCertainty (inUseFile, ProjectPick::tracks), 2);

    // Strict isn't the default for these four, so the outcomes that turn a match into a mere offer
    // need it switched on.
    for (const auto* daw : {"cubase", "logic", "fl-studio", "studio-one"})
        EXPECT_FALSE (strictProjectPickDefault (daw));
}
