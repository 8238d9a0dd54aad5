/*
 * Checks the steps that project readers share: turning gains into decibels, checking a file before
 * it is parsed, choosing a reader by the kind of file, and decoding bytes into text. Small
 * projects of several DAWs are written into a temporary home and passed through readProjectFile,
 * and each result is compared by its savedBy text or its error. Return tracks take a longer path,
 * in which returnChainFromProjectFile calls the reader and picks one chain from what it read.
 * Several expectations depend on the order of the checks, since the first failing one decides the
 * message.
 */
#include "readers/ByteText.h"
#include "readers/ChainReaders.h"
#include "readers/ProjectFileLoad.h"
#include "readers/ProjectFiles.h"
#include "readers/ProjectWords.h"
#include "readers/ReadProjectFile.h"
#include "readers/ReaperProjectReader.h"

#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/CubaseProjectBuilder.h"
#include "tests/support/StudioSongBuilder.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

using namespace quorlin::tolven;

TEST (ReaderFrame, GainToDecibels)
{
    // The formula is 20 * log10 (gain) with a floor at -200: 1e-9 gives -180, 1e-10 lands on the
    // floor, and 1e-12 would be -240 but is raised to it. Zero, negative values and NaN have no
    // logarithm to use and get the floor as well.
    const struct
    {
        double gain;
        double decibels;
    } cases[] = {
        {1.0, 0.0},          {0.0, -200.0},
        {-1.0, -200.0},      {std::nan (""), -200.0},
        {1e-12, -200.0},     {0.5, -6.020599913279624},
        {10.0, 20.0},        {1e-10, -200.0},
        {-INFINITY, -200.0}, {1e-9, -180.0},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainToDecibels (c.gain), c.decibels, 1e-9) << c.gain;
}

namespace
{
// A file of that size with no byte written: the limit check must not need to read it.
bool makeSparseFile (const juce::File& file, juce::int64 size)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    // ftruncate sets the length without writing data, so even a very large file takes hardly any
    // disk space or time on file systems with sparse files.
    const auto ok = ::ftruncate (fd, (off_t)size) == 0;
    ::close (fd);
    return ok;
}
} // namespace

TEST (ReaderFrame, TheFrontEndChecksInItsOrder)
{
    test::TemporaryHome home;
    const auto folder = home.home().getChildFile ("Projects");
    ASSERT_TRUE (folder.createDirectory());

    const auto overLimit = folder.getChildFile ("Huge.rpp");
    const auto atLimit = folder.getChildFile ("Limit.rpp");
    ASSERT_TRUE (makeSparseFile (overLimit, ReaperProjectReader::maxFileBytes + 1));
    // Three zero bytes get past the size check, so this refusal has to come from looking at the
    // content.
    ASSERT_TRUE (makeSparseFile (atLimit, 3));
    const auto unreadable = folder.getChildFile ("Locked.rpp");
    ASSERT_TRUE (unreadable.replaceWithText ("<REAPER_PROJECT 0.1\n>\n"));
    // Removes every permission, so the file exists and is small enough but fails at opening.
    ASSERT_EQ (::chmod (unreadable.getFullPathName().toRawUTF8(), 0), 0);
    const bool canStillRead = juce::FileInputStream (unreadable).openedOk(); // as root, nothing is locked

    const struct
    {
        juce::File file;
        const char* error;
    } cases[] = {
        {folder.getChildFile ("Gone.rpp"), "the file isn't there"},
        {folder.getChildFile ("Folder.rpp"), "the file isn't there"},
        {overLimit, "the file is larger than HALVERIN reads"},
        {atLimit, "it is not a project REAPER saved"},
        {unreadable, canStillRead ? "" : "the file can't be opened"},
    };
    // The table holds only paths, so the folder can still be made here, before the loop reads it.
    // A folder with a project's extension counts as no file.
    ASSERT_TRUE (folder.getChildFile ("Folder.rpp").createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto result = ReaperProjectReader::readFile (c.file, {});
        // An empty expected error stands for success, which happens for the locked file when the
        // user running the tests can read it anyway.
        EXPECT_EQ (result.ok, juce::String (c.error).isEmpty());
        EXPECT_EQ (result.error, c.error);
    }

    // The one over the limit was refused by its size: the loader read none of it.
    juce::MemoryBlock bytes;
    juce::String error;
    // The message texts come from the caller, so the loader can return each reader's own wording.
    // On refusal the bytes must stay empty.
    EXPECT_FALSE (loadProjectFile (overLimit, {nullptr, 10, "too large", "can't open"}, bytes, error));
    EXPECT_EQ (error, "too large");
    EXPECT_EQ (bytes.getSize(), 0u);
}

TEST (ProjectDispatch, EachKindReachesItsReader)
{
    test::TemporaryHome home;
    const auto folder = home.home().getChildFile ("Projects");
    const auto package = folder.getChildFile ("Song.logicx/Alternatives/000");
    ASSERT_TRUE (package.createDirectory());

    const auto liveSet = folder.getChildFile ("Song.ALS");
    ASSERT_TRUE (
        liveSet.replaceWithText ("<?xml version=\"1.0\"?><Ableton Creator=\"Ableton Live 12\"><LiveSet/></Ableton>"));
    const auto reaper = folder.getChildFile ("Mix.rpp");
    ASSERT_TRUE (reaper.replaceWithText ("<REAPER_PROJECT 0.1 \"7.0/linux\"\n  <TRACK {1}\n    NAME Vox\n  >\n>\n"));
    const auto projectData = package.getChildFile ("ProjectData");
    ASSERT_TRUE (projectData.replaceWithText ("not really"));
    // Saved long ago, so the Logic Pro reader's first answer is final.
    for (const auto& item : {projectData, package, package.getParentDirectory().getParentDirectory()})
        ASSERT_TRUE (item.setLastModificationTime (juce::Time (2024, 0, 1, 0, 0)));
    const auto cubase = folder.getChildFile ("Song.cpr");
    const auto cubaseBytes = test::cubaseProjectOf ({});
    ASSERT_TRUE (cubase.replaceWithData (cubaseBytes.getData(), cubaseBytes.getSize()));
    const auto flProject = folder.getChildFile ("Beat.flp");
    ASSERT_TRUE (test::realDawFile ("fl/projects/FL-20.8.4.flp").copyFileTo (flProject));
    const auto song = folder.getChildFile ("Song.song");
    ASSERT_TRUE (test::writeSongZip (
        song,
        {test::textEntry ("Devices/audiomixer.xml", "<AudioMixer/>"),
         test::textEntry ("metainfo.xml",
                          "<MetaInfo><Attribute id=\"Document:Generator\" value=\"Studio One/6.5\"/></MetaInfo>")}));

    // The text is savedBy when ok is true and the error otherwise. Neither notes.txt, .bwproject
    // nor Gone.als is ever created, yet the three get different messages: the unknown kind is
    // settled from the name before the disk is looked at.
    const struct
    {
        juce::File file;
        bool ok;
        const char* savedByOrError;
    } cases[] = {
        {liveSet, true, "Ableton Live 12"},
        {reaper, true, "REAPER 7.0/linux"},
        {folder.getChildFile ("notes.txt"), false, "not a project file HALVERIN can read"},
        {projectData, false, "it is not a project Logic Pro saved"},
        {song, true, "Studio One/6.5"},
        {cubase, true, "Cubase 13.0.41"},
        {flProject, true, "FL Studio 20.8.4.2576"},
        {folder.getChildFile (".bwproject"), false, "the file can't be opened"},
        {folder.getChildFile ("Gone.als"), false, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        const auto result = readProjectFile (c.file, {});
        EXPECT_EQ (result.ok, c.ok) << result.error;

        // A null text marks the missing file, whose message contains the full path and so is only
        // known at run time.
        if (c.savedByOrError == nullptr)
            EXPECT_EQ (result.error, "There is no file at " + c.file.getFullPathName() + ".");
        else
            EXPECT_EQ (c.ok ? result.project.savedBy : result.error, c.savedByOrError);
    }

    EXPECT_FALSE (folder.getChildFile ("notes.txt").exists()) << "a file of no known kind is not touched";

    ReadOptions options;
    options.mode = ReadOptions::listTracks;
    const auto listed = readProjectFile (reaper, options);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ (listed.project.tracks.size(), 1u);
    EXPECT_EQ (listed.project.tracks[0].name, "Vox");
}

TEST (ProjectDispatch, ReturnTracksOfCubaseProjectsAndSongsAreReadInFull)
{
    test::TemporaryHome home;
    const auto folder = home.home().getChildFile ("Projects");
    ASSERT_TRUE (folder.createDirectory());

    using test::CubaseValues;
    const auto reverb =
        CubaseValues()
            .integer ("Type", 6)
            .list ("Name", CubaseValues().text ("String", "Reverb"))
            .list ("InsertFolder",
                   CubaseValues().lists (
                       "Slot", {CubaseValues().list (
                                   "Plugin", CubaseValues()
                                                 .text ("Plugin Name", "Room")
                                                 .list ("Plugin UID", CubaseValues().text (
                                                                          "GUID", "0123456789ABCDEF0123456789ABCDEF"))
                                                 .blob ("audioComponent", juce::MemoryBlock ("room", 4)))}));
    const auto cubase = folder.getChildFile ("Mix.cpr");
    // Vox comes first, so Reverb is the second channel of the project but the first of its Return
    // tracks.
    const auto cubaseBytes = test::cubaseProjectOf (
        {CubaseValues().integer ("Type", 1).list ("Name", CubaseValues().text ("String", "Vox")), reverb});
    ASSERT_TRUE (cubase.replaceWithData (cubaseBytes.getData(), cubaseBytes.getSize()));

    const auto song = folder.getChildFile ("Mix.song");
    ASSERT_TRUE (test::writeSongZip (
        song, {test::textEntry (
                  "Devices/audiomixer.xml",
                  "<AudioMixer><ChannelGroup><AudioEffectChannel label=\"Reverb\"><UID x:id=\"uniqueID\" uid=\"{FX}\"/>"
                  "<Attributes x:id=\"Inserts\"><Attributes bypass=\"1\"><UID x:id=\"deviceClassID\" "
                  "uid=\"{1}\"/><Attributes x:id=\"ghostData\"><Attributes x:id=\"classInfo\" name=\"Room\" "
                  "subCategory=\"(Native)\"/></Attributes></Attributes></Attributes></AudioEffectChannel>"
                  "</ChannelGroup></AudioMixer>")}));

    const std::pair<juce::File, const char*> cases[] = {{cubase, "Cubase"}, {song, "Studio Pro"}};
    for (const auto& [file, daw] : cases)
    {
        SCOPED_TRACE (daw);
        // The index counts among the Return tracks: 0 is Reverb in both files, and the chain's
        // sendTargetId is expected to be the same 0.
        TrackRef ref;
        ref.projectFile = file;
        ref.name = "Reverb";
        ref.index = 0;
        ref.isReturn = true;
        // readProjectFile is passed in as the reader, so the extension of ref.projectFile decides
        // how the file is read.
        const auto handOver =
            returnChainFromProjectFile (ref, readProjectFile, daw, projectWord (projectKindOfFile (file)));
        EXPECT_TRUE (handOver.message.isEmpty()) << handOver.message;
        EXPECT_EQ (handOver.chain.name, "Reverb");
        EXPECT_EQ (handOver.chain.sendTargetId, 0);
        ASSERT_EQ (handOver.chain.devices.size(), 1u);
        EXPECT_EQ (handOver.chain.devices[0].name, "Room");
        // Only the Cubase project stores a state for its plug-in, the four bytes "room" in
        // audioComponent. The song's insert names the device but holds no state.
        EXPECT_EQ (handOver.chain.devices[0].hasStates, file == cubase); // read in full
    }
}

TEST (ReaderFrame, ProjectBytesBecomeWellFormedText)
{
    // The input is a std::string because one case contains a zero byte: its length of 10 covers
    // "up to", the zero and "here", and decoding stops at the zero. Every byte that is not part of
    // a valid sequence becomes its own U+FFFD, so the three bytes of an encoded surrogate give
    // three, and a sequence cut after two bytes gives two.
    const std::pair<std::string, const char*> cases[] = {
        {"plain", "plain"},
        {"Gr\xc3\xbc\xc3\x9f", "Gr\xc3\xbc\xc3\x9f"},
        {std::string ("up to\0here", 10), "up to"},
        {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"lone \x80 byte", "lone \xef\xbf\xbd byte"},
        {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"emoji \xf0\x9f\x8e\xb8", "emoji \xf0\x9f\x8e\xb8"},
        {"\xe2", "\xef\xbf\xbd"},
    };

    for (const auto& [bytes, text] : cases)
    {
        const auto decoded = textOfUtf8Bytes (bytes.data(), bytes.size());
        EXPECT_EQ (decoded, juce::String (juce::CharPointer_UTF8 (text))) << text;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (decoded.toRawUTF8(), (int)decoded.getNumBytesAsUTF8()));
        // Changing the case walks the text character by character, so an equal length shows that
        // no character was lost or joined on the way.
        EXPECT_EQ (decoded.toUpperCase().length(), decoded.length());
    }
}
