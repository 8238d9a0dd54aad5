// HALVERIN's script in Live's User Library, as the running controller finds it on disk in the
// test's own home: each version it may find there is told by the walk's step and the settings
// page's Live row, and a copy that fails names the folder it couldn't write.

#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "session/TolvenSession.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/SetUpWalk.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** A controller over a session that follows Live, reading Live's User Library under the test's
    home with the program's own look and install. */
struct LiveScriptOnDisk : ::testing::Test
{
    TemporaryHome home;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    juce::File scriptSource;

    void SetUp() override
    {
        ASSERT_TRUE (home.dataFolder().createDirectory());
        // The script as HALVERIN carries it, to copy into Live's User Library.
        scriptSource = home.home().getChildFile ("bundled/HALVERIN");
        ASSERT_TRUE (scriptSource.createDirectory());
        ASSERT_TRUE (scriptSource.getChildFile ("__init__.py").replaceWithText ("VERSION = \"tolven-0.15.2\"\n"));
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    static juce::File scriptFolder()
    {
        return platform::liveUserLibrary().getChildFile ("Remote Scripts").getChildFile ("HALVERIN");
    }

    /** Leaves a script of that version in Live's User Library; none for an empty tag. */
    static void putScript (const juce::String& tag)
    {
        scriptFolder().deleteRecursively();
        if (tag.isEmpty())
            return;
        ASSERT_TRUE (scriptFolder().createDirectory());
        ASSERT_TRUE (scriptFolder().getChildFile ("__init__.py").replaceWithText ("VERSION = \"" + tag + "\"\n"));
    }

    void start()
    {
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        session->setDawLink ("live");
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});

        const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
        windowFile.replaceWithText ("{}");
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.liveScriptOnDisk = [] { return platform::liveScriptOnDisk (platform::liveUserLibrary()); };
        setup.installLiveScript = [source = scriptSource]
        { return platform::installLiveScript (source, platform::liveUserLibrary(), false).installed; };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
        controller->refresh();
    }

    SetUpStep liveStep() const
    {
        for (const auto& step : controller->windowWords().steps)
            if (step.id == SetUpStep::Id::LiveScript)
                return step;
        return {};
    }

    juce::String liveRowText()
    {
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id == 5)
                return row.setting.text;
        return "(no row)";
    }
};
} // namespace

TEST_F (LiveScriptOnDisk, EachVersionFoundIsToldByTheWalkAndTheLiveRow)
{
    const struct
    {
        const char* tag; // in the script's __init__.py; empty: no script
        bool installed, current, newer;
        const char* stepTitle; // empty: the walk has no step for it left
        const char* stepButton;
        const char* rowText;
    } cases[] = {
        {"", false, false, false, "Install HALVERIN's script", "Install", "Install the script"},
        {"tolven-0.14.9", true, false, false, "Install the script again", "Install again", "Install again"},
        {"tolven-0.15.2", true, true, false, "", "", "Choose HALVERIN"},
        {"tolven-0.16.0", true, false, true, "A newer script is installed", "", "Newer version"},
    };

    start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        putScript (c.tag);
        controller->scriptFolders().lookAgain();
        controller->refresh();

        const auto& facts = controller->windowFacts();
        EXPECT_EQ (facts.liveScriptInstalled, c.installed);
        EXPECT_EQ (facts.liveScriptCurrent, c.current);
        EXPECT_EQ (facts.liveScriptNewer, c.newer);
        EXPECT_FALSE (facts.liveScriptInstallFailed);
        EXPECT_TRUE (facts.liveScriptFolder.isEmpty()) << "named only when a copy failed";

        const auto step = liveStep();
        EXPECT_EQ (step.title, c.stepTitle);
        EXPECT_EQ (step.button, c.stepButton);
        EXPECT_FALSE (step.failed);
        EXPECT_EQ (liveRowText(), c.rowText);
    }
}

TEST_F (LiveScriptOnDisk, ACopyThatFailsNamesTheFolderAndOneThatWorksIsFound)
{
    // A file where Live keeps its Remote Scripts folder: nothing can be copied into it.
    const auto remoteScripts = platform::liveUserLibrary().getChildFile ("Remote Scripts");
    ASSERT_TRUE (remoteScripts.getParentDirectory().createDirectory());
    ASSERT_TRUE (remoteScripts.replaceWithText ("not a folder"));
    start();
    ASSERT_EQ (liveStep().button, "Install");

    controller->scriptFolders().installLiveScript();
    const auto& failed = controller->windowFacts();
    EXPECT_TRUE (failed.liveScriptInstallFailed);
    EXPECT_FALSE (failed.liveScriptInstalled);
    EXPECT_EQ (failed.liveScriptFolder, scriptFolder().getFullPathName());
    auto step = liveStep();
    EXPECT_TRUE (step.failed);
    EXPECT_EQ (step.folder, scriptFolder().getFullPathName());
    EXPECT_EQ (step.text, "HALVERIN couldn't copy its script into Live's User Library, so Live can't tell it what is "
                          "armed. Check that you can save files in that folder, then press Install.");

    // The folder mended, the same press puts the script in and the walk's step goes.
    ASSERT_TRUE (remoteScripts.deleteFile());
    controller->scriptFolders().installLiveScript();
    const auto& installed = controller->windowFacts();
    EXPECT_FALSE (installed.liveScriptInstallFailed);
    EXPECT_TRUE (installed.liveScriptInstalled);
    EXPECT_TRUE (installed.liveScriptCurrent);
    EXPECT_TRUE (installed.liveScriptFolder.isEmpty());
    EXPECT_TRUE (liveStep().title.isEmpty()) << liveStep().title;
}

} // namespace quorlin::tolven::test
