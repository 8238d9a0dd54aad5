#include "links/scripts/DawScriptCubase.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** Cubase's and Nuendo's driver-script folders in a temporary Documents folder. */
struct CubaseScript : ::testing::Test
{
    test::TemporaryHome home;
    juce::File documents = home.home().getChildFile ("Documents");
    juce::File cubase = cubaseScriptFolder (documents, "Cubase");
    juce::File nuendo = cubaseScriptFolder (documents, "Nuendo");
    juce::File source = home.home().getChildFile ("program/Quorlin_HALVERIN.js");
    test::CapturedLog log;

    static juce::String scriptText (const juce::String& tag) { return "var VERSION = \"" + tag + "\"\n// body\n"; }

    juce::File put (const juce::File& file, const juce::String& text) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    void SetUp() override
    {
        put (source, scriptText (cubaseScriptTag));
        ASSERT_TRUE (cubase.createDirectory());
    }
};
} // namespace

TEST_F (CubaseScript, Places)
{
    EXPECT_EQ (cubase, documents.getChildFile ("Steinberg/Cubase/MIDI Remote/Driver Scripts"));
    EXPECT_EQ (cubaseScriptFile (cubase), cubase.getChildFile ("Local/Quorlin/HALVERIN/Quorlin_HALVERIN.js"));
    const auto older = olderCubaseScriptFile (cubase);
    EXPECT_EQ (older.getParentDirectory().getFileName(), "HALVERIN");
    EXPECT_NE (older.getParentDirectory().getParentDirectory().getFileName(), "Quorlin");
    EXPECT_EQ (older.getFileName(), older.getParentDirectory().getParentDirectory().getFileName() + "_HALVERIN.js");
    EXPECT_EQ (cubaseScriptSource().getFileName(), "Quorlin_HALVERIN.js");
    EXPECT_TRUE (isCubaseTrackId ("cubase:vocal"));
    EXPECT_FALSE (isCubaseTrackId ("mc:vocal"));
}

TEST_F (CubaseScript, CopyKeepsANewerScriptAndReplacesAnOlderOne)
{
    struct Case
    {
        const char* installed;
        bool replaced;
    };
    const Case cases[] = {
        {"tolven-cubase-0.4.0", false},
        {"tolven-cubase-0.3.2", true},
        {"tolven-cubase-0.3.11", true},
        {"someone-else-9.0.0", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.installed);
        const auto target = put (cubaseScriptFile (cubase), scriptText (c.installed));
        juce::String error;
        EXPECT_TRUE (copyCubaseScript (source, cubase, error));
        EXPECT_TRUE (error.isEmpty());
        EXPECT_EQ (target.loadFileAsString() == source.loadFileAsString(), c.replaced);
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << "no temporary sibling is left";
    }

    // Nothing there yet, no folder at all.
    cubaseScriptFile (cubase).getParentDirectory().deleteRecursively();
    juce::String error;
    EXPECT_TRUE (copyCubaseScript (source, cubase, error));
    EXPECT_TRUE (cubaseScriptOnDisk (cubase).exists);
    EXPECT_EQ (cubaseScriptOnDisk (cubase).tag, cubaseScriptTag);
}

TEST_F (CubaseScript, AFailedCopyNamesTheFolderAndLeavesTheScriptBefore)
{
    // Where the script's folder should be stands a file.
    const auto parent = cubaseScriptFile (cubase).getParentDirectory();
    put (parent, "in the way");
    juce::String error;
    EXPECT_FALSE (copyCubaseScript (source, cubase, error));
    EXPECT_EQ (error, parent.getFullPathName());
    EXPECT_EQ (parent.loadFileAsString(), "in the way");

    error.clear();
    EXPECT_FALSE (installCubaseScript (source, cubase, error));
    EXPECT_EQ (error, parent.getFullPathName());

    error.clear();
    EXPECT_FALSE (installCubaseScript (source.getSiblingFile ("missing.js"), cubase, error));
    EXPECT_EQ (error, source.getSiblingFile ("missing.js").getFullPathName());

    error.clear();
    EXPECT_FALSE (installCubaseScript (source, {}, error));
}

TEST_F (CubaseScript, InstallCopiesForNuendoWhenItsFolderIsBeside)
{
    juce::String error;
    ASSERT_TRUE (installCubaseScript (source, cubase, error));
    EXPECT_TRUE (cubaseScriptFile (cubase).existsAsFile());
    EXPECT_FALSE (nuendo.exists()) << "no Nuendo: Cubase only";
    EXPECT_TRUE (log.take().isEmpty());

    ASSERT_TRUE (nuendo.createDirectory());
    const auto older = put (olderCubaseScriptFile (nuendo), scriptText ("tolven-cubase-0.2.0"));
    ASSERT_TRUE (installCubaseScript (source, cubase, error));
    EXPECT_TRUE (cubaseScriptFile (nuendo).existsAsFile());
    EXPECT_FALSE (older.getParentDirectory().getParentDirectory().exists()) << "Nuendo's earlier copy went too";

    // Nuendo's copy fails: one line, Cubase's install stands.
    cubaseScriptFile (nuendo).getParentDirectory().deleteRecursively();
    put (cubaseScriptFile (nuendo).getParentDirectory(), "in the way");
    EXPECT_TRUE (installCubaseScript (source, cubase, error));
    const auto lines = log.take();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("HALVERIN: the Cubase script couldn't be copied for Nuendo too ("));
}

TEST_F (CubaseScript, TheEarlierCopyGoesOnlyWhenItIsOursAlone)
{
    const auto older = olderCubaseScriptFile (cubase);
    const auto d = older.getParentDirectory();
    const auto p = d.getParentDirectory();

    EXPECT_TRUE (removeOlderCubaseScript (cubase)) << "nothing there";

    put (older, scriptText ("tolven-cubase-0.2.0"));
    put (d.getChildFile ("notes.txt"), "mine");
    EXPECT_FALSE (removeOlderCubaseScript (cubase)) << "a stranger's file beside it";
    EXPECT_TRUE (older.existsAsFile());

    d.getChildFile ("notes.txt").deleteFile();
    put (d.getChildFile (".DS_Store"), "");
    put (p.getChildFile (".DS_Store"), "");
    EXPECT_TRUE (removeOlderCubaseScript (cubase));
    EXPECT_FALSE (p.exists()) << "the maker folder held nothing else";

    put (older, scriptText ("someone-1.0"));
    EXPECT_FALSE (removeOlderCubaseScript (cubase)) << "not ours";
    EXPECT_TRUE (older.existsAsFile());
}

TEST_F (CubaseScript, MovingFromTheEarlierPlace)
{
    struct Case
    {
        bool older, inPlace, sourceThere;
        CubaseScriptMove expected;
    };
    const Case cases[] = {
        {false, false, true, {false, false, false}},
        {true, true, false, {true, true, true}},
        {true, false, true, {true, true, true}},
        {true, false, false, {true, false, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.older) + juce::String ((int)c.inPlace) + juce::String ((int)c.sourceThere));
        cubase.deleteRecursively();
        cubase.createDirectory();
        if (c.older)
            put (olderCubaseScriptFile (cubase), scriptText ("tolven-cubase-0.2.0"));
        if (c.inPlace)
            put (cubaseScriptFile (cubase), scriptText (cubaseScriptTag));
        const auto from = c.sourceThere ? source : source.getSiblingFile ("missing.js");
        const auto move = moveOlderCubaseScript (from, cubase);
        EXPECT_EQ (move.found, c.expected.found);
        EXPECT_EQ (move.inPlace, c.expected.inPlace);
        EXPECT_EQ (move.removed, c.expected.removed);
    }

    EXPECT_FALSE (moveOlderCubaseScript (source, {}).found);
}

TEST (CubaseScriptStateTest, TruthTable)
{
    const juce::String ours (cubaseScriptTag);
    struct Case
    {
        bool exists;
        const char* tag;
        const char* told;
        bool connected;
        int state;
    };
    const Case cases[] = {
        {true, "tolven-cubase-0.3.11", "tolven-cubase-0.3.11", true, 6},
        {false, "", "tolven-cubase-0.3.11", true, 6},
        {false, "", "", false, 0},
        {true, "tolven-cubase-0.4.0", "", false, 2},
        {true, "tolven-cubase-0.4.0", "tolven-cubase-0.3.11", false, 2},
        {true, "tolven-cubase-0.3.2", "", false, 1},
        {true, "", "", false, 1},
        {true, "tolven-cubase-0.3.11", "tolven-cubase-0.3.11", false, 5},
        {true, "tolven-cubase-0.3.11", "tolven-cubase-0.3.2", true, 4},
        {true, "tolven-cubase-0.3.11", "", false, 3},
    };

    for (const auto& c : cases)
    {
        CubaseScriptOnDisk onDisk;
        onDisk.exists = c.exists;
        onDisk.tag = c.tag;
        EXPECT_EQ (cubaseScriptState (onDisk, c.told, c.connected), c.state)
            << c.exists << " " << c.tag << " " << c.told << " " << c.connected;
    }
}

TEST (CubaseScriptWordsTest, StatesAndTheCopyFailure)
{
    for (int state = 0; state <= 6; ++state)
    {
        const auto words = cubaseScriptStatusTexts (state);
        EXPECT_TRUE (words.title.isNotEmpty()) << state;
        EXPECT_EQ (words.flag, state != 6) << state;
        EXPECT_EQ (words.button.isNotEmpty(), state <= 1) << state;
    }
    EXPECT_TRUE (cubaseScriptStatusTexts (7).title.isEmpty());
    EXPECT_FALSE (cubaseScriptStatusTexts (-1).flag);
    EXPECT_EQ (cubaseScriptStatusTexts (3).text,
               "The script is installed. Restart Cubase 12 or later. If it hasn't added HALVERIN a minute later, More "
               "help shows the steps.");

    const juce::String start = "HALVERIN couldn't copy its script into Cubase's MIDI Remote folder, so Cubase can't run "
                               "it yet. Check that you can save files there, then press ";
    EXPECT_EQ (cubaseCopyFailedText ("Install the script"), start + "Install the script again.");
    EXPECT_EQ (cubaseCopyFailedText ("Install again"), start + "Install again.");
}
