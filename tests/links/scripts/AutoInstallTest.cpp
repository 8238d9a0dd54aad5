/*
 * Checks how the program puts its DAW scripts in place by itself, from the bare decision up to the
 * built executable. Tables of facts go through scriptOutcome and putOneDawScript, then
 * autoInstallDawScripts works on temporary folders, autoInstallDawScriptsEach runs with a step
 * that blocks, and last the real program starts in a temporary home and is judged by its log and
 * files. The ids one run reports as put are handed to the next as put before, which is how a
 * script the user deleted stays out. The keys of onceKeys outlive a single call, so the test that
 * starts checks waits until they are free.
 */
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/DawScriptSwitches.h"
#include "links/scripts/FlScriptInstall.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorlin::tolven;
namespace platform = quorlin::platform;

namespace
{
/** A temporary folder with the program's copies of every script, removed with everything in it. */
struct AutoTree
{
    // Makes the root and the program's copies on disk but only names the DAW folders, so a test
    // decides which DAWs count as installed by creating theirs. For Live and FL Studio the place
    // is the folder around the file that was put, for REAPER and Bitwig Studio the file itself.
    AutoTree()
    {
        root.createDirectory();
        places.liveUserLibrary = root.getChildFile ("User Library");
        places.liveScript = put ("program/HALVERIN/__init__.py", "VERSION = \"tolven-0.15.2\"\n").getParentDirectory();
        places.flHardware = root.getChildFile ("Image-Line/FL Studio/Settings/Hardware");
        places.flScript = put ("program/fl/device_HALVERIN.py", "VERSION = \"tolven-fl-0.3.6\"\n").getParentDirectory();
        places.reaperFolder = root.getChildFile ("REAPER");
        places.reaperScript = put ("program/HALVERIN.lua", "local VERSION = \"tolven-reaper-1.9.1\"\n");
        places.bitwigFolder = root.getChildFile ("Bitwig Studio/Controller Scripts");
        places.bitwigScript = put ("program/HALVERIN.control.js", "const VERSION = \"tolven-bitwig-1.14.0\"\n");
    }
    ~AutoTree() { root.deleteRecursively(); }

    // Creates the missing folders and overwrites what is there, so a test can call it again to
    // swap an installed script for another version. The fixed "\n" keeps the bytes the same on
    // each platform.
    juce::File put (const juce::String& path, const juce::String& text) const
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // The places where an install must end up, spelled out by hand instead of asked from the code
    // under test. Not to be confused with places.reaperScript and places.bitwigScript, which are
    // the program's copies that get installed.
    juce::File reaperScript() const { return places.reaperFolder.getChildFile ("Scripts/Quorlin/HALVERIN.lua"); }
    juce::File bitwigScript() const { return places.bitwigFolder.getChildFile ("Quorlin/HALVERIN.control.js"); }

    // The random suffix keeps trees of tests running at the same time apart. It matters because
    // the destructor deletes this folder with everything in it. The constructor fills places from
    // it, so it has to be set before the constructor's body runs.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("halverin-auto-" + juce::String::toHexString (juce::Random().nextInt64()));
    DawScriptAutoPlaces places;
};

bool waitFor (const std::function<bool()>& condition)
{
    // At most 6000 sleeps of 10 ms, so about 60 seconds. The condition is asked once more after
    // the loop, even when it was just met, so it must give the same answer when called again and
    // have no side effects.
    for (int i = 0; i < 6000 && !condition(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return condition();
}
} // namespace

// The outcomes as the rows show them: 0 no DAW folder, 1 already in place, 2 a newer one stays, 3
// put in place, 4 left for the button because the DAW runs, 5 a file that isn't ours, 6 put before
// and since taken out. 7, a failed copy, isn't a decision and appears only among the words below.
TEST (ScriptOutcomeTest, TruthTable)
{
    // Some pairs of rows differ in one fact. A running DAW turns 3 into 4, except that an older
    // REAPER script is replaced while REAPER runs. Renewing the same tag does wait for REAPER to
    // end. An empty installed tag or an empty prefix gives 5, so a script that can't be recognised
    // is never overwritten.
    const struct
    {
        bool folder, there;
        const char* installed;
        const char* prefix;
        const char* builtIn;
        bool runs, before, renew;
        int outcome;
    } rows[] = {
        {false, true, "tolven-reaper-1", "tolven-reaper-", "tolven-reaper-1", false, false, false, 0},
        {true, false, "", "tolven-", "tolven-0.15.2", false, true, false, 6},
        {true, false, "", "tolven-", "tolven-0.15.2", true, true, false, 6},
        {true, false, "", "tolven-", "tolven-0.15.2", false, false, false, 3},
        {true, false, "", "tolven-", "tolven-0.15.2", true, false, false, 4},
        {true, true, "tolven-reaper-1.9.1", "tolven-reaper-", "tolven-reaper-1.9.1", false, false, true, 3},
        {true, true, "tolven-reaper-1.9.1", "tolven-reaper-", "tolven-reaper-1.9.1", true, false, true, 4},
        {true, true, "someone-1.9.1", "tolven-reaper-", "tolven-reaper-1.9.1", false, false, true, 5},
        {true, true, "tolven-reaper-1.9.1", "tolven-reaper-", "tolven-reaper-1.9.1", true, true, false, 1},
        {true, true, "someone-1", "tolven-reaper-", "tolven-reaper-1.9.1", false, false, false, 5},
        {true, true, "tolven-reaper-1", "", "tolven-reaper-1.9.1", false, false, false, 5},
        {true, true, "", "tolven-bitwig-", "tolven-bitwig-1.14.0", false, false, false, 5},
        {true, true, "tolven-bitwig-2.0", "tolven-bitwig-", "tolven-bitwig-1.14.0", true, false, false, 2},
        {true, true, "tolven-bitwig-1.0", "tolven-bitwig-", "tolven-bitwig-1.14.0", true, false, false, 4},
        {true, true, "tolven-reaper-1.0", "tolven-reaper-", "tolven-reaper-1.9.1", true, false, false, 3},
        {true, true, "tolven-bitwig-1.0", "tolven-bitwig-", "tolven-bitwig-1.14.0", false, false, false, 3},
    };

    for (const auto& r : rows)
    {
        // Fresh facts for each row, so nothing carries over from the row before.
        DawScriptFacts f;
        f.folderFound = r.folder;
        f.scriptThere = r.there;
        f.installedTag = r.installed;
        f.prefix = r.prefix;
        f.builtInTag = r.builtIn;
        f.dawRuns = r.runs;
        f.putBefore = r.before;
        f.renew = r.renew;
        EXPECT_EQ (scriptOutcome (f), r.outcome) << r.installed << " runs " << r.runs << " renew " << r.renew;
    }

    // The words go with the numbers above. 8 is one past the last outcome and gives an empty word
    // instead of a wrong one.
    EXPECT_EQ (scriptOutcomeWord (3), "put in place");
    EXPECT_EQ (scriptOutcomeWord (7), "couldn't be copied");
    EXPECT_TRUE (scriptOutcomeWord (8).isEmpty());
}

// All calls add to the same run, so the index into run.lines counts the calls that had something
// to say. The copy callback counts its calls, and the zero at the end proves that none of the
// refused cases got as far as copying.
TEST (ScriptOutcomeTest, OneDawsLines)
{
    const juce::File script ("/x/HALVERIN.lua");
    DawScriptFacts f;
    f.folderFound = true;
    f.prefix = "tolven-reaper-";
    f.builtInTag = "tolven-reaper-1.9.1";

    DawScriptsPut run;
    int copies = 0;
    auto unreadable = f;
    unreadable.scriptThere = true;
    unreadable.unreadable = true;
    // The callback would report success if it were asked. A script that can't be read must be
    // turned down before that, and it goes into refused, not into notCopied.
    putOneDawScript (run, "reaper", unreadable, script, [&] { return ++copies > 0; });
    EXPECT_EQ (run.refused, juce::StringArray ("reaper"));
    EXPECT_EQ (run.lines[0], "HALVERIN: its script for REAPER can't be opened (/x/HALVERIN.lua): the system doesn't "
                             "let HALVERIN into that folder");

    // An empty built-in tag means the program carries no script for this DAW. That is told in a
    // line of its own, before anything is copied.
    auto noCopy = f;
    noCopy.builtInTag = {};
    putOneDawScript (run, "reaper", noCopy, script, [&] { return ++copies > 0; });
    EXPECT_EQ (run.lines[1], "HALVERIN: its script for REAPER: none inside this app to put in place");

    // The one call here that reaches its callback: the folder is there, no script is in it and the
    // DAW doesn't run, so the decision is to put it in place. The callback's false then turns that
    // into notCopied.
    putOneDawScript (run, "reaper", f, script, [] { return false; });
    EXPECT_EQ (run.notCopied, juce::StringArray ("reaper"));
    EXPECT_EQ (run.lines[2], "HALVERIN: its script for REAPER couldn't be copied (/x/HALVERIN.lua)");

    auto newer = f;
    newer.scriptThere = true;
    newer.installedTag = "tolven-reaper-2.0";
    putOneDawScript (run, "reaper", newer, script, [&] { return ++copies > 0; });
    // The installed tag is shown whole, the program's own without its prefix: tolven-reaper-1.9.1
    // becomes 1.9.1.
    EXPECT_EQ (run.lines[3], "HALVERIN: left REAPER's script tolven-reaper-2.0 in place: it is newer than this "
                             "HALVERIN's 1.9.1 (/x/HALVERIN.lua)");

    // Copied from the newer case, so scriptThere stays true and only the tag changes, which makes
    // the outcome 1 instead of 2.
    auto same = newer;
    same.installedTag = f.builtInTag;
    putOneDawScript (run, "reaper", same, script, [&] { return ++copies > 0; });
    auto missing = f;
    missing.folderFound = false;
    putOneDawScript (run, "reaper", missing, script, [&] { return ++copies > 0; });
    EXPECT_EQ (run.lines.size(), 4) << "already in place and not installed add nothing";
    EXPECT_EQ (copies, 0);
}

// Three runs on the same tree: everything is missing, everything is in place, and then one script
// has been deleted by the user.
TEST (AutoInstallTest, FirstRunPutsScriptsWhereTheDawsAre)
{
    AutoTree tree;
    // Live gets its User Library itself. FL Studio and Bitwig Studio get only the folder above
    // theirs, so the install has to recognise them by that and make the Hardware and Controller
    // Scripts folders on its own.
    tree.places.liveUserLibrary.createDirectory();
    tree.places.flHardware.getParentDirectory().createDirectory();
    tree.put ("REAPER/reaper.ini", "[reaper]\n");
    tree.places.bitwigFolder.getParentDirectory().createDirectory();

    auto run = autoInstallDawScripts (tree.places, {}, {});
    // The ids come in the order in which the DAWs are handled, not sorted by name. REAPER is
    // third, so its line is lines[2] below.
    EXPECT_EQ (run.put, juce::StringArray ("live", "fl-studio", "reaper", "bitwig"));
    EXPECT_EQ (run.lines[2],
               "HALVERIN: its script for REAPER put in place (" + tree.reaperScript().getFullPathName() + ")");
    EXPECT_TRUE (tree.places.liveUserLibrary.getChildFile ("Remote Scripts/HALVERIN/__init__.py").existsAsFile());
    EXPECT_EQ (platform::flScriptFile (tree.places.flHardware).version, "tolven-fl-0.3.6");
    EXPECT_TRUE (tree.bitwigScript().existsAsFile());

    // The last argument holds the ids that were put before. It is read before run is assigned the
    // new result. Having been put before doesn't matter while the script is still there: the same
    // tag means nothing to do and no line.
    run = autoInstallDawScripts (tree.places, {}, run.put);
    EXPECT_TRUE (run.put.isEmpty());
    EXPECT_TRUE (run.lines.isEmpty()) << run.lines.joinIntoString ("\n");

    // Taken out by the user after HALVERIN put it there: it stays out.
    tree.places.liveUserLibrary.getChildFile ("Remote Scripts/HALVERIN").deleteRecursively();
    // Only Live is passed as put before. The other three still have their scripts with the same
    // tag and stay silent, so Live's line is the first one.
    run = autoInstallDawScripts (tree.places, {}, {"live"});
    EXPECT_TRUE (run.put.isEmpty());
    EXPECT_TRUE (run.lines[0].startsWith ("HALVERIN: its script for Live left out: HALVERIN put it there before"));
}

// Goes through the reasons for not simply copying, one after the other on the same tree. Each step
// overwrites REAPER's script with the version it needs, so the order of the steps matters.
TEST (AutoInstallTest, RunningDawsAndWhatIsInstalled)
{
    AutoTree tree;
    tree.put ("REAPER/reaper.ini", "[reaper]\n");
    tree.places.bitwigFolder.getParentDirectory().createDirectory();
    // Narrows the places to one DAW by leaving the others as empty files, which count as not
    // installed. Bitwig Studio's folder exists at this point and still must not be touched through
    // reaperOnly.
    const auto reaperOnly = placesForDaw (tree.places, "reaper");
    EXPECT_EQ (reaperOnly.bitwigFolder, juce::File());

    // The second argument names the running DAWs. With no script there yet, even REAPER has to
    // wait for the button.
    auto run = autoInstallDawScripts (reaperOnly, {"reaper"}, {});
    EXPECT_EQ (run.leftForButton, juce::StringArray ("reaper"));
    EXPECT_FALSE (tree.reaperScript().exists());

    // An older script of the family: REAPER's is replaced while it runs, Bitwig Studio's waits.
    tree.put ("REAPER/Scripts/Quorlin/HALVERIN.lua", "local VERSION = \"tolven-reaper-1.0\"\n");
    tree.put ("Bitwig Studio/Controller Scripts/Quorlin/HALVERIN.control.js", "var VERSION = \"tolven-bitwig-1.0\"\n");
    run = autoInstallDawScripts (tree.places, {"reaper", "bitwig"}, {});
    EXPECT_EQ (run.put, juce::StringArray ("reaper"));
    EXPECT_EQ (run.leftForButton, juce::StringArray ("bitwig"));
    EXPECT_EQ (platform::scriptVersionInText (tree.reaperScript().loadFileAsString()), "tolven-reaper-1.9.1");

    // The same tag with the removal marker and no start line: the script and its line come back.
    tree.places.reaperFolder.getChildFile ("Scripts/__startup.lua").replaceWithText ("-- mine\n");
    tree.put ("REAPER/Scripts/Quorlin/tolven-link/halverin-removed.txt", "");
    // With the same tag alone this would count as in place. The marker and the missing start line
    // make it a renewal, the case with renew set in the truth table, which gives 3 while REAPER
    // isn't running. That REAPER was put before doesn't hold it back, because the script file is
    // still there.
    run = autoInstallDawScripts (reaperOnly, {}, {"reaper"});
    EXPECT_EQ (run.put, juce::StringArray ("reaper"));
    EXPECT_TRUE (reaperScriptState (0, tree.places.reaperFolder).startLine);
    EXPECT_FALSE (reaperScriptState (0, tree.places.reaperFolder).removed);

    // Somebody else's file of that name, and a newer one of the family.
    tree.put ("REAPER/Scripts/Quorlin/HALVERIN.lua", "local VERSION = \"other-3.0\"\n");
    // Whose file it is gets decided before any version is compared: 3.0 is higher than 1.9.1, but
    // other- isn't the prefix, so the file is left alone as somebody else's and not as a newer
    // one.
    run = autoInstallDawScripts (reaperOnly, {}, {});
    EXPECT_EQ (run.lines[0], "HALVERIN: its script for REAPER left alone: a file of that name isn't HALVERIN's (" +
                                 tree.reaperScript().getFullPathName() + ", other-3.0 there)");
    tree.put ("REAPER/Scripts/Quorlin/HALVERIN.lua", "local VERSION = \"tolven-reaper-2.0\"\n");
    run = autoInstallDawScripts (reaperOnly, {}, {});
    EXPECT_TRUE (run.lines[0].startsWith ("HALVERIN: left REAPER's script tolven-reaper-2.0 in place"));
    EXPECT_EQ (platform::scriptVersionInText (tree.reaperScript().loadFileAsString()), "tolven-reaper-2.0");

    // No DAW folder: nothing at all.
    AutoTree empty;
    // A second tree, because the first has its DAW folders by now. Looking for DAWs must not
    // create the folders it looks for.
    run = autoInstallDawScripts (empty.places, {}, {});
    EXPECT_TRUE (run.lines.isEmpty()) << run.lines.joinIntoString ("\n");
    EXPECT_FALSE (empty.places.reaperFolder.exists());
    EXPECT_FALSE (empty.places.flHardware.exists());
}

// Shows that a check which hangs, as when the system asks the user for permission, holds up
// neither its caller nor the other DAWs, and that no second check of the same DAW piles up behind
// it.
TEST (AutoInstallTest, BlockedCheckIsReportedAndNotStartedTwice)
{
    AutoTree tree;
    // Made with manual reset: once signalled it stays so, and the Live check of the third call
    // passes straight through. The event and the counter are shared pointers held by the step,
    // because a check may still be running after this function has returned early on a failed
    // ASSERT.
    const auto release = std::make_shared<juce::WaitableEvent> (true);
    const auto calls = std::make_shared<std::atomic<int>> (0);
    const auto blocking = [release, calls] (const DawScriptAutoPlaces& one)
    {
        // Each check gets the places of one DAW only, which is why looking at a single folder
        // tells which check this is. The id "other" would show up in the results if places that
        // belong to neither DAW arrived here.
        ++*calls;
        DawScriptsPut put;
        if (one.liveUserLibrary != juce::File())
            release->wait (-1);
        else
            put.put.add (one.reaperFolder != juce::File() ? "reaper" : "other");
        return put;
    };

    // Starts from empty places instead of the tree's, so that no check starts for FL Studio or
    // Bitwig Studio and the count of calls stays predictable.
    auto liveAndReaper = DawScriptAutoPlaces();
    liveAndReaper.liveUserLibrary = tree.places.liveUserLibrary;
    liveAndReaper.reaperFolder = tree.places.reaperFolder;

    auto liveOnly = DawScriptAutoPlaces();
    liveOnly.liveUserLibrary = tree.places.liveUserLibrary;

    // A limit of 0 returns at once: the Live check that blocks is not checked yet.
    const auto first = autoInstallDawScriptsEach (liveOnly, {}, {}, 0, blocking);
    EXPECT_EQ (first.notChecked, juce::StringArray ("live"));
    EXPECT_EQ (first.lines, juce::StringArray ("HALVERIN: its script for Live isn't checked yet: reading its folder "
                                               "hasn't ended (the system may be asking whether HALVERIN may open it)"));
    // The key is held for as long as the check runs, also after the caller has given up waiting.
    // The next call finds it and leaves Live out.
    EXPECT_TRUE (onceKeys ("install:live", 0));

    // The next call starts no second Live check and is not held up by the first.
    const auto second = autoInstallDawScriptsEach (liveAndReaper, {}, {}, 60000, blocking);
    // Live is reported at once in spite of the limit of 60 seconds, while REAPER's own check runs
    // to its end and delivers.
    EXPECT_EQ (second.notChecked, juce::StringArray ("live"));
    EXPECT_EQ (second.put, juce::StringArray ("reaper"));
    EXPECT_EQ (second.lines, juce::StringArray ("HALVERIN: its script for Live isn't checked again: the check before "
                                                "still waits"));
    // The first call returned without waiting, so its check may not have counted itself yet. Two
    // are expected in all: Live from the first call and REAPER from the second.
    ASSERT_TRUE (waitFor ([&] { return calls->load() >= 2; }));
    EXPECT_EQ (calls->load(), 2) << "no second Live check";

    release->signal();
    // The keys are freed only when the checks end. Without this wait the third call could still
    // find Live's key taken and report it as not checked again.
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("install:live", 0) && !onceKeys ("install:reaper", 0); }));

    // Ended checks are merged in DAW order with a long limit.
    const auto third = autoInstallDawScriptsEach (liveAndReaper, {}, {}, 60000, blocking);
    EXPECT_TRUE (third.notChecked.isEmpty());
    EXPECT_EQ (third.put, juce::StringArray ("reaper"));

    // The real step on real folders.
    tree.put ("REAPER/reaper.ini", "[reaper]\n");
    // An empty step means the real install. All places are passed, but only REAPER's folder exists
    // in this tree, so it is the only id put.
    const auto real = autoInstallDawScriptsEach (tree.places, {}, {}, 60000, {});
    EXPECT_EQ (real.put, juce::StringArray ("reaper"));
    // Lets the check end before the tree is deleted and leaves the key free for other tests in
    // this process.
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("install:reaper", 0); }));
}

TEST (AutoInstallTest, NamesAndWords)
{
    // Executable names with and without a path, and with version numbers in them as in FL64.exe
    // and Cubase14.exe. An unrelated program and an empty path both give an empty id.
    const struct
    {
        const char* path;
        const char* id;
    } names[] = {
        {"C:\\Program Files\\Ableton\\Live 12 Suite\\Program\\Ableton Live 12 Suite.exe", "live"},
        {"Live.exe", "live"},
        {"FL64.exe", "fl-studio"},
        {"reaper.exe", "reaper"},
        {"C:\\Program Files\\Bitwig Studio\\Bitwig Studio.exe", "bitwig"},
        {"Cubase14.exe", "cubase"},
        {"Studio One.exe", "studio-one"},
        {"ProTools.exe", "pro-tools"},
        {"explorer.exe", ""},
        {"", ""},
    };

    for (const auto& n : names)
        EXPECT_EQ (dawIdOfExecutablePath (n.path, true), n.id) << n.path;

    // The result follows the DAW order and not the order of the paths: Live comes first although
    // it is fourth in the list. reaper.exe and REAPER.exe become one entry, and paths without a
    // known DAW drop out.
    EXPECT_EQ (
        dawIdsOfPaths ({"reaper.exe", "Cubase14.exe", "explorer.exe", "Live.exe", "REAPER.exe", "Logic Pro"}, true),
        juce::StringArray ("live", "cubase", "reaper"));

    EXPECT_EQ (dawDisplayName ("live"), "Live");
    EXPECT_EQ (dawDisplayName ("studio-one"), "Studio Pro");
    EXPECT_TRUE (dawDisplayName ("nothing").isEmpty());
    EXPECT_EQ (folderListWords ({"live", "reaper", "cubase"}),
               "Live's User Library, REAPER's Scripts folder and Cubase's MIDI Remote folder");
    // Unknown ids are skipped. If none is left, the whole sentence is empty, as the next check
    // shows.
    EXPECT_EQ (folderListWords ({"bitwig", "x"}), "Bitwig Studio's Controller Scripts folder");
    EXPECT_TRUE (scriptsPutText ({"x"}).isEmpty());
    // Here the order given is kept, FL Studio before Live, unlike in dawIdsOfPaths.
    EXPECT_EQ (scriptsPutText ({"fl-studio", "live"}),
               "HALVERIN put its script in FL Studio's Hardware folder and Live's User Library.");
    EXPECT_EQ (waitingToOpenText ({"live"}, {"reaper"}, {}),
               "HALVERIN is still waiting to open Live's User Library. Until then, HALVERIN can't put its script "
               "there. Windows doesn't let HALVERIN open REAPER's Scripts folder, so HALVERIN can't put its script "
               "there. Check that HALVERIN may change files in that folder, then open HALVERIN again.");
    EXPECT_TRUE (waitingToOpenText ({}, {}, {"live"}).isEmpty());

    // The number chooses what onceKeys does: 0 only asks, 1 adds the key and answers whether it
    // was there already, -1 removes it. The test ends with the key free again.
    EXPECT_FALSE (onceKeys ("test:k", 0));
    EXPECT_FALSE (onceKeys ("test:k", 1)) << "adding a free key answers: not busy";
    EXPECT_TRUE (onceKeys ("test:k", 1)) << "adding it again answers: busy";
    EXPECT_TRUE (onceKeys ("test:k", 0));
    EXPECT_FALSE (onceKeys ("test:k", -1));
    EXPECT_FALSE (onceKeys ("test:k", 0));
}

namespace
{
/** The built program in a temporary home where REAPER and FL Studio are installed. */
struct AutoInstallProgramTest : ::testing::Test
{
    // A skip here also skips the test's body. FL Studio gets only the folder above Hardware, so a
    // Hardware folder that exists later was made by the program.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        if (!program.existsAsFile() || !platform::bundledScriptFile (0).existsAsFile())
            GTEST_SKIP() << "the program is not built here";

        reaper().createDirectory();
        reaper().getChildFile ("reaper.ini").replaceWithText ("[reaper]\n");
        hardware().getParentDirectory().createDirectory();
    }

    juce::File reaper() const { return home.home().getChildFile (".config/REAPER"); }
    juce::File hardware() const
    {
        return home.home().getChildFile ("Documents/Image-Line/FL Studio/Settings/Hardware");
    }
    // Reads the whole file anew at each call, since the program keeps writing to it. Before the
    // log exists this gives an empty text, so it can be polled from the start.
    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }
    // Counts the lines that contain the text, so two hits in one line count once.
    int timesSaid (const juce::String& text) const
    {
        int said = 0;
        for (const auto& logLine : juce::StringArray::fromLines (log()))
            said += logLine.contains (text) ? 1 : 0;
        return said;
    }

    /** Runs the program until its log says each line (or that it runs, with none), then quits it. */
    void runUntil (const juce::StringArray& arguments, juce::StringArray lines)
    {
        // With no line, the first line the running program logs once its message loop runs.
        if (lines.isEmpty())
            lines.add ("TOLVEN: TOLVEN's script in Live: waiting for Live");
        // A second run in the same home adds to the same log. Counting first makes sure that only
        // lines of this run end the wait: if a line was there once, it has to be there twice.
        std::vector<int> saidBefore;
        for (const auto& line : lines)
            saidBefore.push_back (timesSaid (line));
        const auto allSaid = [&]
        {
            for (int i = 0; i < lines.size(); ++i)
                if (timesSaid (lines[i]) <= saidBefore[(size_t)i])
                    return false;
            return true;
        };
        test::ChildProgram halverin (program, arguments, home.environment());
        ASSERT_TRUE (halverin.start());
        // An ASSERT in here leaves only this function, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE (test::waitUntil (allSaid, 60000)) << log();
        halverin.askToQuit();
        EXPECT_NE (halverin.waitForExit (30000), -1) << log();
        // The stop line has to be the last one, which shows that the program went through its
        // orderly end and logged nothing after it.
        EXPECT_TRUE (log().trimEnd().endsWith ("TOLVEN: stop")) << log();
    }

    /** A copy of sleep under the DAW's program name, standing for the running DAW. */
    std::unique_ptr<test::RunningProgram> runningDaw (const juce::String& programName) const
    {
        return std::make_unique<test::RunningProgram> (home.home().getChildFile ("bin"), programName);
    }

    /** Where the script goes in Cubase's MIDI Remote folder, which is made (Cubase installed). */
    juce::File cubaseInstalled() const
    {
        const auto midiRemote = home.home().getChildFile ("Documents/Steinberg/Cubase/MIDI Remote");
        // Only MIDI Remote is made. The Driver Scripts folder below it is left for the program to
        // create.
        midiRemote.createDirectory();
        return cubaseScriptFile (midiRemote.getChildFile ("Driver Scripts"));
    }

    test::TemporaryHome home;
    juce::File program = test::ChildProgram::builtProgram ("HALVERIN");
};
} // namespace

TEST_F (AutoInstallProgramTest, WithTheSwitchTheScriptsArePutInPlaceAndRemembered)
{
    const auto script = platform::scriptTargetFile (0, reaper());
    // A test that runs a program under FL Studio's name at the same time holds FL Studio's
    // script back until that program ends; the process watch then puts it in place.
    runUntil ({"--install-daw-scripts"},
              {"HALVERIN: its script for REAPER put in place (" + script.getFullPathName() + ")",
               "HALVERIN: its script for FL Studio put in place ("});
    EXPECT_TRUE (script.existsAsFile());
    EXPECT_EQ (platform::flScriptFile (hardware()).version, platform::flScriptTag);

    const auto window = juce::JSON::parse (home.dataFolder().getChildFile ("tolven-window.json").loadFileAsString());
    juce::StringArray put;
    // Without the setting getArray gives null, the list stays empty and the comparison below fails
    // with a readable message.
    if (auto* ids = window["dawScriptsPut"].getArray())
        for (auto& id : *ids)
            put.add (id.toString());
    put.sort (false); // in the order they were put, which the FL Studio stand-in may change
    EXPECT_EQ (put, juce::StringArray ("fl-studio", "reaper"));

    // Taken out by the user: the next start leaves it out.
    script.deleteFile();
    runUntil ({"--install-daw-scripts"}, {"HALVERIN: its script for REAPER left out: HALVERIN put it there before"});
    EXPECT_FALSE (script.exists());
}

TEST_F (AutoInstallProgramTest, ARunningDawWaitsForTheButton)
{
    // A copy of sleep under Bitwig Studio's program name stands for the running DAW; no other
    // test here installs into Bitwig Studio, which they would see running too.
    const auto controllerScripts = home.home().getChildFile ("Documents/Bitwig Studio/Controller Scripts");
    controllerScripts.getParentDirectory().createDirectory();
    auto daw = runningDaw ("Bitwig Studio");
    ASSERT_TRUE (daw->started());

    runUntil ({"--install-daw-scripts"}, {"HALVERIN: its script for Bitwig Studio left for the button: the DAW runs"});
    EXPECT_FALSE (platform::scriptTargetFile (1, controllerScripts).exists());
    daw->stop();
}

TEST_F (AutoInstallProgramTest, CubaseGetsItsScriptUnlessItRuns)
{
    // One test, so that no other test here sees its Cubase running.
    const auto script = cubaseInstalled();
    const auto putLine = "HALVERIN: its script for Cubase put in place (" + script.getFullPathName() + ")";
    {
        auto daw = runningDaw ("Cubase");
        ASSERT_TRUE (daw->started());
        // Started by hand and not through runUntil, because the program has to keep running while
        // Cubase ends.
        test::ChildProgram halverin (program, {"--install-daw-scripts"}, home.environment());
        ASSERT_TRUE (halverin.start());
        ASSERT_TRUE (test::waitUntil (
            [&] { return timesSaid ("HALVERIN: its script for Cubase left for the button: the DAW runs") > 0; }, 60000))
            << log();
        EXPECT_FALSE (script.exists());

        // The process watch sees Cubase end and puts the script in place without a restart.
        daw->stop();
        // The wait for the "left for the button" line above has to come first. Otherwise Cubase
        // could end before the program had looked, and the start-up look would put the script in
        // place instead of the watch.
        ASSERT_TRUE (test::waitUntil ([&] { return timesSaid (putLine) > 0; }, 60000)) << log();
        EXPECT_EQ (platform::scriptTagOfFile (script), cubaseScriptTag);
        halverin.askToQuit();
        EXPECT_NE (halverin.waitForExit (30000), -1) << log();
    }

    // Without Cubase running it goes in at the start. The settings that remember it was put go
    // too, else its absence would count as the user's choice.
    ASSERT_TRUE (script.deleteFile());
    ASSERT_TRUE (home.dataFolder().getChildFile ("tolven-window.json").deleteFile());
    // The same line is already in the log from the first part. runUntil counts it beforehand and
    // so waits for a second one.
    runUntil ({"--install-daw-scripts"}, {putLine});
    EXPECT_EQ (platform::scriptTagOfFile (script), cubaseScriptTag);
}

TEST_F (AutoInstallProgramTest, WithoutTheSwitchNoDawFolderChanges)
{
    // The start-up look runs off the message thread; once its note is logged the look is over,
    // and it put nothing in place.
    runUntil ({}, {buildFolderNote()});
    EXPECT_FALSE (reaper().getChildFile ("Scripts").exists());
    EXPECT_FALSE (hardware().exists());

    // With both switches given, the one that forbids wins.
    runUntil ({"--install-daw-scripts", "--no-daw-scripts"}, {buildFolderNote()});
    EXPECT_FALSE (reaper().getChildFile ("Scripts").exists());
}
