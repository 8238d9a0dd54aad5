// The whole way from what FL Studio shows to the project it has open: its window's title on the
// X display, its settings in the registry stand-in and a shortcut in the Recent folder.

#include "app/platform/ProcessQueries.h"
#include "app/platform/RegistryQueries.h"
#include "driver/platform/Registry.h"
#include "readers/FlProjectFinder.h"
#include "readers/FlProjectReader.h"
#include "readers/ShellLink.h"
#include "tests/readers/FlTestHelpers.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ShellLinkBuilder.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (FlPick, EndToEndFromFlsWindowTitle)
{
    test::TemporaryHome home;
    const auto drive = home.home().getChildFile ("drive-d");
    // Makes paths on D: lead into this folder, so that the shortcut's "D:\Songs\My Song.flp" comes
    // out as the file mySong.
    const test::DriveD map (drive);

    const auto real = test::realDawFile ("fl/projects/FL-20.8.4.flp");
    const auto mySong = drive.getChildFile ("Songs/My Song.flp");
    const auto copy = drive.getChildFile ("Songs/Copy.flp");
    ASSERT_TRUE (mySong.getParentDirectory().createDirectory());
    // Both files are copies of one project, so their mixers are equal and only the name in the
    // title can tell them apart.
    ASSERT_TRUE (real.copyFileTo (mySong));
    ASSERT_TRUE (real.copyFileTo (copy));

    namespace reg = quorlin::platform::registry;
    // The registry names only the copy and the shortcut below names only the open project. Each
    // source has to work for both files to be found.
    ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, "Software\\Image-Line\\FL Studio\\Recent files",
                                reg::Value::makeString ("File1", "D:\\Songs\\Copy.flp")),
               reg::Status::ok);

    test::lnk::ShellLink link;
    link.unicodeBase = "D:\\Songs\\My Song.flp";
    link.ansiBase = "D:\\Songs\\My Song.flp";
    const auto shortcut = link.bytes();
    ASSERT_TRUE (windowsRecentFolder().createDirectory());
    ASSERT_TRUE (windowsRecentFolder().getChildFile ("My Song.flp.lnk").replaceWithData (shortcut.data(), shortcut.size()));

    const auto program = home.home().getChildFile ("FL64.exe");
    // The helper program is copied under this name so that the process showing the window is
    // called what FL's own program is called.
    ASSERT_TRUE (test::ChildProgram::builtProgram ("window_helper").copyFileTo (program));
    ASSERT_TRUE (program.setExecutePermission (true));
    test::ChildProgram fl (program, {"My Song.flp - FL Studio 2024", "visible"}, juce::StringPairArray());
    ASSERT_TRUE (fl.start());

    juce::String title;
    // The window appears some time after start() returns, so the title is asked for again every 25
    // ms, up to 1200 times, which gives it at least 30 seconds. The loop ends as soon as the title
    // matches.
    for (int i = 0; i < 1200 && title != "My Song.flp - FL Studio 2024"; ++i, juce::Thread::sleep (25))
        title = quorlin::platform::flStudioWindowTitle();
    ASSERT_EQ (title, "My Song.flp - FL Studio 2024");

    // The facts as FL's script tells them: the title, and the mixer's names as the project has them.
    FlProjectFacts facts;
    facts.known = true;
    facts.windowTitle = title;
    facts.changed = 0;
    facts.insertCount = 127;
    // The names are keyed by the track's index in the file, not by its place in the list.
    for (const auto& track : FlProjectReader::readFile (mySong, {ReadOptions::listTracks}).project.tracks)
        facts.insertNames[track.index] = track.name;

    // As the follower asks.
    FlProjectFinder::Ask ask;
    ask.titleNames = flTitleNames (facts);
    ask.storedTexts = []
    {
        std::vector<FlStoredText> texts;
        for (const auto& value : quorlin::platform::imageLineRegistry())
            texts.push_back ({value.keyPath, value.name, value.value});
        return texts;
    };
    ask.recentFolder = windowsRecentFolder();
    ask.facts = facts;
    ask.readLimit = 16;

    const auto pick = FlProjectFinder::findNowUnstoppable (ask);

    EXPECT_EQ (pick.verdict, 1);
    EXPECT_EQ (pick.file, mySong);
    EXPECT_EQ (pick.sameMixerOtherName, juce::Array<juce::File> {copy});
    // The copy is read although the title already fits the other file: only its content shows that
    // it has the same mixer, and it is then reported beside the pick instead of as a tie.
    EXPECT_EQ (pick.filesRead, 2);
}
