/*
 * Checks the notes dawScriptStartNotes returns together with the script files it leaves on disk.
 * SetUp writes just the program's own copies; a test then puts scripts of some version where the
 * DAWs would hold them, calls the function and compares sentences and files. The call itself
 * moves, replaces and deletes files, so a second call in the same test starts from what the first
 * one left.
 */
#include "links/scripts/DawScriptStartNotes.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** A temporary Documents folder with Cubase's and Nuendo's driver-script folders and FL Studio's
    Hardware folder, and the program's own copies of the two scripts. */
struct StartNotes : ::testing::Test
{
    // Has to stay the first member: documents and places are initialised from it, in the order of
    // declaration.
    test::TemporaryHome home;
    juce::File documents = home.home().getChildFile ("Documents");
    DawScriptStartPlaces places{home.home().getChildFile ("program/Quorlin_HALVERIN.js"),
                                cubaseScriptFolder (documents, "Cubase"), cubaseScriptFolder (documents, "Nuendo"),
                                home.home().getChildFile ("program/FL/HALVERIN"),
                                documents.getChildFile ("Image-Line/FL Studio/Settings/Hardware")};

    // Makes the missing parent folders, then overwrites the file, so a test can call it again on
    // the same path to change the version.
    static juce::File put (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    static juce::String cubaseScript (const juce::String& tag) { return "var VERSION = \"" + tag + "\"\n"; }
    static juce::String flScript (const juce::String& tag) { return "VERSION = \"" + tag + "\"\n# script\n"; }

    /** An earlier release's script at the earlier maker's place in that driver-script folder. */
    juce::File putOlderCubase (const juce::File& folder) const
    {
        return put (olderCubaseScriptFile (folder), cubaseScript ("tolven-cubase-0.2.0"));
    }

    juce::File installedFl() const { return places.flHardware.getChildFile ("HALVERIN/device_HALVERIN.py"); }

    // Gives both program copies the tags the code expects, so a renewal can succeed unless a test
    // deletes or overwrites a copy afterwards.
    void SetUp() override
    {
        put (places.cubaseScript, cubaseScript (cubaseScriptTag));
        put (places.flScript.getChildFile ("device_HALVERIN.py"), flScript (quorlin::platform::flScriptTag));
    }
};
} // namespace

TEST_F (StartNotes, NothingOfAnEarlierReleaseGivesNoNotes)
{
    EXPECT_TRUE (dawScriptStartNotes (places).isEmpty());

    // The current scripts in place: nothing to say either.
    put (cubaseScriptFile (places.cubaseFolder), cubaseScript (cubaseScriptTag));
    put (installedFl(), flScript (quorlin::platform::flScriptTag));
    EXPECT_TRUE (dawScriptStartNotes (places).isEmpty());
}

TEST_F (StartNotes, CubaseThenNuendoMoveFromTheEarlierMakersFolder)
{
    const auto cubaseOld = putOlderCubase (places.cubaseFolder);
    const auto nuendoOld = putOlderCubase (places.nuendoFolder);
    // Something of the user's beside Nuendo's old script: that folder stays.
    put (nuendoOld.getSiblingFile ("mine.txt"), "mine");
    // The earlier maker's folder name is read from the old script's path, two levels above the
    // file, so the expected sentences follow olderCubaseScriptFile.
    const auto earlier = "Local/" + cubaseOld.getParentDirectory().getParentDirectory().getFileName();
    ASSERT_NE (earlier, "Local/Quorlin");

    EXPECT_EQ (
        dawScriptStartNotes (places),
        juce::StringArray ("TOLVEN: Cubase's script from " + earlier + " is in Local/Quorlin now, the old one is gone",
                           "TOLVEN: Nuendo's script from " + earlier +
                               " is in Local/Quorlin now, the old one stayed (something else is beside it)"));
    EXPECT_FALSE (cubaseOld.exists());
    EXPECT_TRUE (nuendoOld.existsAsFile());
    for (const auto& folder : {places.cubaseFolder, places.nuendoFolder})
        EXPECT_EQ (cubaseScriptOnDisk (folder).tag, cubaseScriptTag) << folder.getFullPathName();

    // Without the program's own copy nothing can be put in place, and the old one stays.
    ASSERT_TRUE (places.cubaseScript.deleteFile());
    // The first call put a current script here; it has to go as well, so that this case starts
    // with the old script alone.
    ASSERT_TRUE (cubaseScriptFile (places.cubaseFolder).deleteFile());
    putOlderCubase (places.cubaseFolder);
    const auto notes = dawScriptStartNotes (places);
    ASSERT_FALSE (notes.isEmpty());
    EXPECT_EQ (notes[0], "TOLVEN: Cubase's script from " + earlier +
                             " couldn't be put in Local/Quorlin, the old one stayed (something else is beside it)");
}

TEST_F (StartNotes, FlStudiosEarlierScriptIsRenewedAndSaysSo)
{
    const juce::String tag (quorlin::platform::flScriptTag);
    // An older version is replaced, or reported when a foreign file prevents that; a newer one is
    // left and reported; an unfamiliar tag is left without a note. The third sentence spells out
    // 0.3.6 where the others use tag, so it has to be changed by hand when the version does.
    const struct
    {
        const char* installed;
        const char* foreignBeside; // a file of someone else's in the script's folder: no renewal
        juce::String note;
    } cases[] = {
        {"tolven-fl-0.3.1", nullptr, "HALVERIN: FL Studio's script tolven-fl-0.3.1 replaced by " + tag},
        {"tolven-fl-0.3.1", "notes.txt",
         "HALVERIN: FL Studio's script tolven-fl-0.3.1 is older than " + tag + " and couldn't be replaced"},
        {"tolven-fl-9.1", nullptr,
         "HALVERIN: left FL Studio's script tolven-fl-9.1 in place: it is newer than this HALVERIN's 0.3.6"},
        {"someone-else-1.0", nullptr, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.installed);
        // Clears what the case before left, such as notes.txt, which would otherwise lie beside
        // the next script too.
        places.flHardware.deleteRecursively();
        put (installedFl(), flScript (c.installed));
        if (c.foreignBeside != nullptr)
            put (installedFl().getSiblingFile (c.foreignBeside), "mine");

        // No note means an empty array; an array built from an empty string would hold one empty
        // note and compare unequal.
        EXPECT_EQ (dawScriptStartNotes (places), c.note.isEmpty() ? juce::StringArray() : juce::StringArray (c.note));
        const auto onDisk = quorlin::platform::flScriptFile (places.flHardware);
        // The expected version follows from the note: the tag when it says "replaced by",
        // otherwise the installed version untouched. "couldn't be replaced" lacks the word "by",
        // so that case expects the old script.
        EXPECT_EQ (onDisk.version, c.note.contains ("replaced by") ? tag : juce::String (c.installed));
    }

    // The program's own copy that isn't the expected one is never put in place.
    places.flHardware.deleteRecursively();
    put (installedFl(), flScript ("tolven-fl-0.3.1"));
    // 0.3.2 is newer than the installed 0.3.1, yet it isn't flScriptTag, and being newer alone
    // isn't enough to be installed.
    put (places.flScript.getChildFile ("device_HALVERIN.py"), flScript ("tolven-fl-0.3.2"));
    EXPECT_EQ (dawScriptStartNotes (places),
               juce::StringArray ("HALVERIN: FL Studio's script tolven-fl-0.3.1 is older than " + tag +
                                  " and couldn't be replaced"));
}

TEST_F (StartNotes, TheNotesComeInTheirOrder)
{
    // Nuendo's file is written before Cubase's, so the order of the notes can't come from the
    // order in which the files were made.
    putOlderCubase (places.nuendoFolder);
    putOlderCubase (places.cubaseFolder);
    put (installedFl(), flScript ("tolven-fl-0.3.1"));
    const auto notes = dawScriptStartNotes (places);
    ASSERT_EQ (notes.size(), 3) << notes.joinIntoString ("\n");
    EXPECT_TRUE (notes[0].startsWith ("TOLVEN: Cubase's script"));
    EXPECT_TRUE (notes[1].startsWith ("TOLVEN: Nuendo's script"));
    EXPECT_TRUE (notes[2].startsWith ("HALVERIN: FL Studio's script"));
}
