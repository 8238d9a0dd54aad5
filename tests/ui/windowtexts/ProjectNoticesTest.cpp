/*
 * Checks the sentences the window shows about the DAW project: which project is open, whether its
 * file can be found, and what the tracks play in the meantime. The tests build a TolvenWindowFacts
 * with projectFacts, change a few fields, and run it through windowNotice or onlyNotice. Notices
 * are told apart by number: 40 is the main project notice, 41 offers a newer file and 42 says the
 * file was saved long ago. Several tests keep one facts object and change it step by step, so a
 * later check depends on the fields set or cleared before it. Track names in the expected texts
 * mostly go through nbsp, so a plain space there would fail the comparison.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{

// Starts from quietFacts and adds a known project and the asked number of lanes. No project file
// is set here, so a test that needs one must fill projectFileName or candidateFiles itself.
TolvenWindowFacts projectFacts (int lanes)
{
    auto f = quietFacts();
    f.projectKnown = true;
    f.dawName = "REAPER";
    f.dawNameShown = "REAPER";
    f.dawId = "reaper";
    f.isLive = false;
    f.projectWord = "project";

    // Names count from one while i counts from zero, so three lanes come out as Lead Vox, Track 2
    // and Track 3. The expected sentences below spell these names out, so changing them here
    // breaks those texts.
    for (int i = 0; i < lanes; ++i)
        f.lanes.push_back (laneNamed (i == 0 ? "Lead Vox" : "Track " + juce::String (i + 1)));

    return f;
}

// Short form for checks that need just the words. Tests that also look at the title, button or
// action call onlyNotice and keep the whole notice.
juce::String projectText (const TolvenWindowFacts& f, int id = 40)
{
    return onlyNotice (f, id).text;
}

} // namespace

// The first check proves that these facts do give notice 40. Without it, the two zero counts below
// could pass for an unrelated reason.
TEST (ProjectNotices, NothingUnlessConnectedAndKnown)
{
    auto f = projectFacts (1);
    f.projectReading = true;
    f.followTrackPlugins = false;
    EXPECT_EQ (countId (windowNotice (f), 40), 1);

    f.projectKnown = false;
    EXPECT_EQ (countId (windowNotice (f), 40), 0);

    // Puts projectKnown back before the link is changed, so the second zero comes from the link
    // fields and not from the step before.
    f.projectKnown = true;
    f.linkState = 3;
    f.hasScriptLink = true;
    EXPECT_EQ (countId (windowNotice (f), 40), 0);
}

// Runs each case twice, with stillReading on and then off, to show that the same subject goes into
// both sentences. The verb is part of the subject string because it changes with the number of
// tracks: "plays" for one, "play" for more.
TEST (ProjectNotices, StillReadingSubjects)
{
    struct Case
    {
        int lanes;
        juce::StringArray reading;
        juce::String subject;
    };

    // Pairs a lane count with the tracks named as waiting. An empty list with one lane falls back
    // to that lane's name. Two names out of three lanes are both spelled out, but two out of two
    // become "the armed tracks", since naming them would tell the user nothing more.
    const Case cases[] = {
        {1, {}, nbsp ("Lead Vox") + " plays"},
        {3, {"Track 2", "Track 3"}, nbsp ("Track 2") + " and " + nbsp ("Track 3") + " play"},
        {2, {"Lead Vox", "Track 2"}, "the armed tracks play"},
        {2, {"Track 2"}, nbsp ("Track 2") + " plays"},
    };

    for (const auto& c : cases)
    {
        auto f = projectFacts (c.lanes);
        f.projectReading = true;
        f.followTrackPlugins = false; // else the no-file step speaks too
        f.tracksWhileReading = c.reading;
        f.stillReading = true;
        EXPECT_EQ (projectText (f),
                   "HALVERIN is still reading your REAPER projects, so " + c.subject + " without plug-ins.");
        // Only this flag changes between the two checks. The subject stays, but the sentence now
        // tells the user what to do, because waiting may no longer be enough.
        f.stillReading = false;
        EXPECT_EQ (projectText (f),
                   "HALVERIN can't tell yet which REAPER project is open, so " + c.subject +
                       " without plug-ins. Save the project in REAPER. If this stays, quit HALVERIN and "
                       "open it again.");
    }
}

// Here a project file name is known, and the notice still says the project is unclear. A single
// track is named twice, once for what it plays now and once for what saving would bring back.
TEST (ProjectNotices, ProjectUnclearWithAFile)
{
    auto f = projectFacts (1);
    f.projectFileName = "Song.RPP";
    f.tracksWithoutPlugins = {"Lead Vox"};
    EXPECT_EQ (projectText (f), "HALVERIN can't tell which REAPER project is open, so " + nbsp ("Lead Vox") +
                                    " plays without plug-ins. Save the project in REAPER to hear " + nbsp ("Lead Vox") +
                                    " with its plug-ins.");
    // Two names against the one lane added by projectFacts give the collective form, so neither A
    // nor B appears in the text and the ending says "them". The check covers the end of the
    // sentence only, since its opening is compared in full above.
    f.tracksWithoutPlugins = {"A", "B"};
    EXPECT_TRUE (projectText (f).endsWith ("so the armed tracks play without plug-ins. Save the project in REAPER to "
                                           "hear them with their plug-ins."));
}

// The extension has to go whatever its case, so Beat.flp, Beat.FLP and Beat.Flp must all read as
// Beat. Other tests here keep the extension, as in Song.RPP.
TEST (ProjectNotices, LookAlikeDropsFlpInAnyCase)
{
    for (const auto* name : {"Beat.flp", "Beat.FLP", "Beat.Flp"})
    {
        auto f = projectFacts (1);
        f.dawName = "FL Studio";
        f.dawId = "fl-studio";
        f.projectFileName = name;
        // Arrives as one finished phrase and is used as it stands in the sentence, so the joining
        // "and" belongs to the input.
        f.sameLookingNames = "Beat and Beat 2";
        f.candidateFiles = {};
        const auto n = onlyNotice (f, 40);
        EXPECT_EQ (n.text, "HALVERIN still plays the plug-ins from Beat, because Beat and Beat 2 look the same to "
                           "HALVERIN. Choose the project you're working on.");
        EXPECT_EQ (n.action, 8);
        EXPECT_EQ (n.button, "Choose");
        EXPECT_EQ (n.title, "Which project is open?");
    }
}

// The same facts could support two notices: the project file is gone, and a newer file was found.
// While projectNotSaved is set, the missing file wins and 41 stays away; once it is cleared, 40
// goes.
TEST (ProjectNotices, MovedFileBeatsTheNewerOne)
{
    auto f = projectFacts (1);
    f.projectFileName = "Song.RPP";
    f.foundFileName = "Song 2.RPP";
    // Holds the whole phrase with its verb, which the text puts after "was". Leaving out "saved"
    // here would give "was 5 minutes ago".
    f.foundSavedAgo = "saved 5 minutes ago";
    f.projectNotSaved = true;
    // Takes the full list because the test has to show that one number is absent while another is
    // present.
    auto list = windowNotice (f);
    EXPECT_EQ (countId (list, 41), 0);
    EXPECT_EQ (findId (list, 40)->text, "Song.RPP isn't where it was any more, so HALVERIN can't play each track's own "
                                        "plug-ins. Choose the project you're working on.");

    f.projectNotSaved = false;
    list = windowNotice (f);
    EXPECT_EQ (countId (list, 40), 0);
    // Notice 41 is expected only when the facts don't offer the found file in another way. When
    // offersFoundFile() is true, this half checks just that 40 is gone.
    if (!f.offersFoundFile())
    {
        // findId gives a pointer, so the test has to stop here if the notice is missing; going on
        // would read through null.
        ASSERT_NE (findId (list, 41), nullptr);
        EXPECT_EQ (findId (list, 41)->text,
                   "Song 2.RPP was saved 5 minutes ago, after Song.RPP, and HALVERIN still plays "
                   "from Song.RPP. If Song 2.RPP is the project you are working on, press Use "
                   "it.");
        EXPECT_EQ (findId (list, 41)->action, 9);
    }
}

// An old save matters only if something from that file is being played. The fields alone give no
// notice 42 until a lane has entryLoaded set.
TEST (ProjectNotices, SavedLongAgoNeedsAnOwnChain)
{
    auto f = projectFacts (1);
    f.projectFileName = "Song.RPP";
    f.projectExists = true;
    f.savedLongAgo = true;
    // Only the length of time, unlike foundSavedAgo: the sentence adds "last saved" before it and
    // "ago" after it.
    f.savedAgoShort = "3 days";
    EXPECT_EQ (countId (windowNotice (f), 42), 0) << "no lane with a chain entry";

    f.lanes[0].entryLoaded = true;
    EXPECT_EQ (projectText (f, 42),
               "Song.RPP was last saved 3 days ago. HALVERIN plays the plug-ins as they were then, "
               "so one you added since isn't heard here yet. Save in REAPER to hear them as they "
               "are now.");
    // With devices reported by the DAW, the clause about a plug-in added since then drops out,
    // while the rest of the notice stays the same.
    f.lanes[0].dawReportsDevices = true;
    EXPECT_EQ (projectText (f, 42),
               "Song.RPP was last saved 3 days ago. HALVERIN plays the plug-ins as they were then. "
               "Save in REAPER to hear them as they are now.");
}

// Walks one facts object through the reasons for having no project file. Each new reason first
// clears the field that chose the sentence before it, so the blocks can't be reordered or cut
// without checking what is still set.
TEST (ProjectNotices, NoFileYet)
{
    auto f = projectFacts (1);
    f.lookAlikeNames = "Song and Song 2";
    auto n = onlyNotice (f, 40);
    EXPECT_EQ (n.text, "Song and Song 2 look the same to HALVERIN, so it can't tell which one is open in REAPER. Until "
                       "you choose, HALVERIN plays presets. Press Choose to pick the one you are working on.");
    // The flag picks this wording, not the number of names: lookAlikeNames still holds "Song and
    // Song 2" from the step above.
    f.oneLookAlike = true;
    EXPECT_TRUE (projectText (f).startsWith ("REAPER's title doesn't name the project, so HALVERIN can't tell whether "
                                             "Song and Song 2 is the one open."));
    EXPECT_EQ (onlyNotice (f, 40).title, "Which project is open?");

    f.lookAlikeNames = {};
    f.notSavedYet = true;
    EXPECT_EQ (projectText (f),
               "HALVERIN plays presets, because your REAPER project isn't saved yet. Save it in REAPER, "
               "and HALVERIN finds it by itself.");

    f.notSavedYet = false;
    f.noSavedMatch = true;
    f.expectedProjectName = "Album";
    EXPECT_EQ (projectText (f),
               "HALVERIN finds no saved project called Album with the mixer you have open in REAPER, so "
               "it plays presets. Save the project in REAPER, or press Choose to pick its file.");

    // The expected name alone still gives a notice, but without "with the mixer you have open",
    // which needs noSavedMatch.
    f.noSavedMatch = false;
    EXPECT_EQ (projectText (f),
               "HALVERIN finds no saved project called Album, so it plays presets. Save the project in "
               "REAPER, or press Choose to pick its file.");

    // With no expected name, a found file becomes the suggestion, and the action changes to 9 to
    // use it directly.
    f.expectedProjectName = {};
    f.foundFileName = "Album.RPP";
    f.foundSavedAgo = "saved today";
    n = onlyNotice (f, 40);
    EXPECT_EQ (n.text,
               "HALVERIN plays presets, because it doesn't know your REAPER project yet. If it is Album.RPP, saved "
               "today, use it, and HALVERIN plays each track's own plug-ins.");
    EXPECT_EQ (n.action, 9);

    f.foundFileName = {};
    f.lanes[0].entryLoaded = true;
    // The lane now has its own entry but is heard dry, so "plays presets" would be untrue and the
    // sentence starts from what the user hears.
    f.lanes[0].presetKind = 5; // heard dry
    n = onlyNotice (f, 40);
    EXPECT_EQ (n.text, "You hear your input dry, because HALVERIN doesn't know your REAPER project yet. Choose it, and "
                       "HALVERIN plays each track's own plug-ins.");

    // Both flags are on together. The notice must stay, but with action 0 instead of the 8 or 9
    // seen where there is a button to press.
    f.projectLookStopped = true;
    f.lookingForProject = true;
    EXPECT_EQ (onlyNotice (f, 40).action, 0);
}

// With exactly one candidate file, the reason number picks only the first sentence. The rest of
// the text, the button and action 9 are the same for the whole table, so it is written once in the
// loop.
TEST (ProjectNotices, OneCandidateReasons)
{
    struct Case
    {
        int reason;
        juce::String dawId;
        int own;
        juce::String why;
    };

    // Reason 17 needs more than its number. The DAW's id chooses between the plug-in sentence and
    // the track-name one, and ownNameCount then sets the form: 1 gives "one name of your own
    // isn't", 3 gives "3 names of your own aren't", and -1 says that the names are the DAW's
    // defaults.
    const Case cases[] = {
        {5, "reaper", 0, "Song.RPP was saved after the project you chose."},
        {8, "reaper", 0, "You chose Song.RPP earlier, and nothing in REAPER shows yet that it is still open."},
        {19, "reaper", 0, "Song.RPP is first in REAPER's list of recent projects."},
        {17, "cubase", 0,
         "Song.RPP has the same plug-in on " + nbsp ("Lead Vox") + ", but one plug-in is on many tracks."},
        {17, "reaper", 1,
         "Song.RPP has tracks of the same names, but it was saved more than a day ago, and one name of your own isn't "
         "enough to tell projects apart."},
        {17, "reaper", 3,
         "Song.RPP has tracks of the same names, but it was saved more than a day ago, and 3 names of your own aren't "
         "enough to tell projects apart."},
        {17, "reaper", -1, "Song.RPP's tracks have REAPER's own names, which many projects have."},
        {0, "logic", 0, "Song.RPP has the same tracks."},
        {2, "reaper", 0, "Song.RPP has the same plug-ins on " + nbsp ("Lead Vox") + "."},
    };

    for (const auto& c : cases)
    {
        auto f = projectFacts (1);
        // Changes the id but leaves dawName alone, which is why the shared ending names the same
        // DAW in every case.
        f.dawId = c.dawId;
        f.candidateFiles = {"Song.RPP"};
        f.candidateReason = c.reason;
        f.ownNameCount = c.own;
        const auto n = onlyNotice (f, 40);
        EXPECT_EQ (n.text, c.why + " HALVERIN can't tell whether it is the project open in REAPER, so " +
                               nbsp ("Lead Vox") + " plays without plug-ins. If it is, press Use it.")
            << c.reason;
        EXPECT_EQ (n.action, 9);
        EXPECT_EQ (n.button, "Use it");
    }

    // Reason 5 again, now with the chosen file's name. Knowing both names, the text can set the
    // two files against each other instead of saying "the project you chose".
    auto f = projectFacts (1);
    f.candidateFiles = {"Song.RPP"};
    f.candidateReason = 5;
    f.chosenFileName = "Old.RPP";
    EXPECT_EQ (projectText (f),
               "You chose Old.RPP, and REAPER saved Song.RPP since, so HALVERIN can't tell which one is "
               "open. Until you choose, " +
                   nbsp ("Lead Vox") +
                   " plays without plug-ins. If Song.RPP is the one open, press Use "
                   "it.");
}

// Reason 4 means two different things to the user, depending on whether the one candidate is the
// file they chose before. Both forms use action 9, so the button's words carry the difference.
TEST (ProjectNotices, CubaseChoseForms)
{
    auto f = projectFacts (1);
    f.dawId = "cubase";
    f.dawName = "Cubase";
    f.candidateReason = 4;
    f.chosenFileName = "Mix.cpr";
    // Same name as chosenFileName, so the question is whether to stay with it and the button says
    // Keep it.
    f.candidateFiles = {"Mix.cpr"};
    const auto lead = nbsp ("Lead Vox");
    auto n = onlyNotice (f, 40);
    EXPECT_EQ (n.text, "You chose Mix.cpr, but " + lead +
                           " in Cubase now has none of the plug-ins Mix.cpr has on it, so " + lead +
                           " plays without plug-ins. If Mix.cpr is still the one open, press Keep it.");
    EXPECT_EQ (n.button, "Keep it");
    EXPECT_EQ (n.action, 9);

    // A different file now, so the text must explain both: why the chosen one is in doubt and why
    // this one fits. It also says how to keep the old choice, since the button no longer does
    // that.
    f.candidateFiles = {"Mix 2.cpr"};
    n = onlyNotice (f, 40);
    EXPECT_EQ (n.text,
               "You chose Mix.cpr, but " + lead +
                   " in Cubase now has none of the plug-ins Mix.cpr has on it. Mix "
                   "2.cpr has the same plug-ins on " +
                   lead + ". Until you choose, " + lead +
                   " plays without plug-ins. If Mix 2.cpr is the one open, press Use it. To keep Mix.cpr, choose "
                   "it again with Change.");
}

// Covers two things at once: how a longer list of files is shortened, and how tracks that play
// different things share one sentence.
TEST (ProjectNotices, SeveralCandidatesAndPresets)
{
    auto f = projectFacts (3);
    f.lanes[1].entryLoaded = true;
    f.lanes[1].presetKind = 2;
    f.lanes[1].presetName = "Warm Bass";
    f.candidateFiles = {"A", "B", "C", "D", "E"};
    // Tracks are grouped by what they play, not by lane order: Lead Vox and Track 3 come first
    // together, and Track 2 follows with its preset, although it sits between them.
    const auto what = nbsp ("Lead Vox") + " and " + nbsp ("Track 3") + " play without plug-ins, " + nbsp ("Track 2") +
                      " plays your preset " + nbsp ("Warm Bass");
    auto n = onlyNotice (f, 40);
    EXPECT_EQ (n.text,
               "A, B, C and 2 more all fit what REAPER shows, so HALVERIN can't tell which one is open. Until you "
               "choose, " +
                   what + ". Press Choose to pick the one you are working on.");
    EXPECT_EQ (n.action, 8);

    // Four names are still written out in full. Shortening starts at five, where three are shown
    // and 5 - 3 = 2 become "2 more". Two files also change "all fit" to "both fit".
    f.candidateFiles = {"A", "B", "C", "D"};
    EXPECT_TRUE (projectText (f).startsWith ("A, B, C and D all fit what REAPER shows"));
    f.candidateFiles = {"A", "B"};
    EXPECT_TRUE (projectText (f).startsWith ("A and B both fit what REAPER shows"));
}
