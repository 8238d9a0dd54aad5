/*
 * Opens the controller's prompts, set-up picture and colour picker, and checks what they answer,
 * where they stand and when they go. A question goes in through popUps(), the test takes the open
 * prompt from openPrompt(), and finish() answers it. The callback runs inside finish(), but the
 * prompt itself goes only once messages have run, so the tests pump the message loop before they
 * expect it gone. The placement tests and the colour picker's test need a window on a display and
 * skip themselves when the main window has no native host.
 */
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/widgets/TolvenColourPicker.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Members are destroyed in reverse order, so the follower goes before the session it was made on,
// and the temporary folder goes last. Each test makes its controller as a local, which ends before
// any of these.
struct PromptsTest : ::testing::Test
{
    test::TemporaryHome home;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (setup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
    }

    // Sets no ask hooks, so a controller made from it opens its own prompts; a test that wants
    // hooks adds them to the returned copy. The window's settings file lies in the temporary home,
    // so no placement carries over from another run.
    ui::TolvenController::Setup controllerSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        return setup;
    }
};
} // namespace

TEST_F (PromptsTest, TheHooksAskFirst)
{
    auto setup = controllerSetup();
    juce::StringArray asked;
    // Each hook answers before it returns, which is why the test can check the results without
    // running the message loop.
    setup.askForText = [&] (const juce::String& title, const juce::String&, const juce::String& initial, auto answer)
    {
        asked.add (title + ": " + initial);
        answer (true, "typed");
    };
    setup.askForChoice = [&] (const juce::String& title, const juce::StringArray& names, auto answer)
    {
        asked.add (title + ": " + names.joinIntoString (","));
        // A hook answers with a position counted from 1, not with an id: 2 picks the second
        // choice, B, whose id is 12.
        answer (2);
    };
    setup.askForFile = [&] (const juce::String& title, const juce::File& start, const juce::String& pattern, auto answer)
    {
        asked.add (title + ": " + start.getFullPathName() + " " + pattern);
        answer (juce::File ("/tmp/chosen.json"));
    };
    ui::TolvenController controller (*session, *follow, setup);

    juce::String text;
    // Starts at a value that is neither a choice's id nor the 0 of a cancelled choice, so a
    // callback that never ran would show.
    int id = -1;
    juce::File file;
    controller.popUps().askForText ("Name", "The preset's name", "Lead",
                                    [&] (bool ok, const juce::String& t) { text = ok ? t : "-"; });
    controller.popUps().askForChoice ("Plug-in", {{"A", "", 11}, {"B", "", 12}}, "", "",
                                      [&] (int chosen) { id = chosen; });
    controller.popUps().askForFile ("Project", juce::File ("/tmp/projects"), "*.json", [&] (const juce::File& f) { file = f; });

    EXPECT_EQ (asked, juce::StringArray ("Name: Lead", "Plug-in: A,B", "Project: /tmp/projects *.json"));
    EXPECT_EQ (text, "typed");
    EXPECT_EQ (id, 12) << "the hook's position names the choice's own id";
    EXPECT_EQ (file, juce::File ("/tmp/chosen.json"));
    // With a hook set, the question is the hook's alone: no prompt is made beside it.
    EXPECT_EQ (controller.popUps().openPrompt(), nullptr);
}

TEST_F (PromptsTest, TheTextAnswerComesBeforeThePromptGoes)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    bool confirmed = false;
    juce::String answer;
    bool promptThere = false;
    int calls = 0;

    controller.popUps().askForText ("Name", "The preset's name", "Old",
                                    [&] (bool ok, const juce::String& text)
                                    {
                                        ++calls;
                                        confirmed = ok;
                                        answer = text;
                                        // Read inside the callback, because the order is the point
                                        // here: whoever answers can still find the prompt open at
                                        // that moment.
                                        promptThere = controller.popUps().openPrompt() != nullptr;
                                    });
    auto* prompt = controller.popUps().openPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->textField().getText(), "Old");
    ASSERT_NE (prompt->window(), nullptr);
    EXPECT_TRUE (prompt->window()->isOnDesktop());

    // Centred on the main display while no face lends it a row.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_NEAR (prompt->window()->getScreenBounds().getCentreX(), display->userArea.getCentreX(), 2);

    // The spaces at both ends are there to be trimmed: the answer arrives as "Bright lead", with
    // its inner space kept.
    prompt->textField().setText ("  Bright lead  ");
    prompt->finish (true);
    // No message has run since finish(), so the answer came within that call, and once only. The
    // prompt pointer must not be used after the loop below has run.
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (confirmed);
    EXPECT_EQ (answer, "Bright lead");
    EXPECT_TRUE (promptThere);
    test::runMessageLoopFor (50);
    EXPECT_EQ (controller.popUps().openPrompt(), nullptr) << "gone after its answer";
}

TEST_F (PromptsTest, ACancelledChoiceGivesZeroAndANewQuestionReplacesTheOld)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    std::vector<int> answers;
    // Both questions record into the same list, so it shows the order of the answers and any
    // answer given twice.
    const auto record = [&] (int id) { answers.push_back (id); };

    controller.popUps().askForChoice ("Plug-in", {{"Alpha", "Maker", 5}, {"Beta", "Maker", 6}}, "Choose", "Cancel",
                                      record);
    auto* first = controller.popUps().openPrompt();
    ASSERT_NE (first, nullptr);
    first->finish (false);
    // Cancelling still calls back, with 0. A choice whose own id was 0 could not be told from a
    // cancel.
    EXPECT_EQ (answers, std::vector<int> ({0}));

    // The first prompt's late removal leaves a newer question alone.
    controller.popUps().askForChoice ("Plug-in", {{"Alpha", "Maker", 5}}, "Choose", "Cancel", record);
    // The loop hasn't run since the first prompt finished, so that prompt's removal is still
    // waiting when this one opens. It happens during the run below, and the same pointer
    // afterwards shows that it took only its own prompt.
    auto* second = controller.popUps().openPrompt();
    test::runMessageLoopFor (50);
    EXPECT_EQ (controller.popUps().openPrompt(), second);
    // A negative marked row means that no choice is marked yet. The down key marks one, so that
    // confirming has a choice to give; with a single row that is id 5.
    if (second->markedRow() < 0)
        second->handleKey (juce::KeyPress (juce::KeyPress::downKey));
    second->finish (true);
    test::runMessageLoopFor (50);
    // The first question's 0 stands once: being replaced did not make it answer again.
    EXPECT_EQ (answers, std::vector<int> ({0, 5}));
    EXPECT_EQ (controller.popUps().openPrompt(), nullptr);
}

TEST_F (PromptsTest, TheSetUpPictureIsCentredAndCappedByTheDisplay)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    ListRow row;
    row.kind = 8;
    row.number = 2;
    row.title = "live-control-surface-mac";
    row.value = "Open Live.";

    controller.showSetupPicture (row);
    auto* window = controller.setupPictureWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "HALVERIN set-up");
    EXPECT_TRUE (window->isVisible());

    // The picture goes to the display under the mouse pointer, which need not be the main one, so
    // the limits below are taken from that display.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (
        juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt());
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    auto* content = window->getContentComponent();
    ASSERT_NE (content, nullptr);
    // The content leaves 80 free across and 120 down, with 1 allowed for rounding. On a user area
    // of 1920 by 1040 it may be at most 1841 by 921.
    EXPECT_LE (content->getWidth(), area.getWidth() - 80 + 1);
    EXPECT_LE (content->getHeight(), area.getHeight() - 120 + 1);
    EXPECT_NEAR (window->getBounds().getCentreX(), area.getCentreX(), 2);

    // Another picture takes the first one's place; Escape in it closes it, a message later.
    controller.showSetupPicture (row);
    ASSERT_NE (controller.setupPictureWindow(), nullptr);
    // Fetched anew after the second showSetupPicture(), since the first picture's window has been
    // replaced. The view goes with its window, so it is not touched after the loop has run.
    auto* view = dynamic_cast<ui::TolvenSetupPictureView*> (controller.setupPictureWindow()->getContentComponent());
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The window outlives the key press, so the view isn't deleted while its own keyPressed() is
    // still running.
    EXPECT_NE (controller.setupPictureWindow(), nullptr);
    test::runMessageLoopFor (50);
    EXPECT_EQ (controller.setupPictureWindow(), nullptr);
}

TEST_F (PromptsTest, AQuestionStandsUnderTheButtonThatAskedOrUnderTheHeaderWhenTheRowIsLow)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    controller.showWindow (true);
    auto* host = controller.mainWindow().nativeHost();
    if (host == nullptr)
        GTEST_SKIP() << "no display for the window";
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller.windowFace().isShowing(); }, 3000));

    auto& face = controller.windowFace();
    // Turns the face's units into screen units. An expected place is the host's position plus the
    // face's offset times this scale.
    const auto scale = controller.mainWindow().scaleInForce();
    double x = 0.0, y = 0.0;
    host->position (x, y);
    const auto metrics = face.metrics();

    struct Case
    {
        const char* what;
        // Both are in the face's own units. An empty button means that only the row is known.
        juce::Rectangle<float> row, button;
        bool underTheButton;
    } cases[] = {
        {"a button high up", {1.0f, 300.0f, 402.0f, 36.0f}, {340.0f, 303.0f, 30.0f, 30.0f}, true},
        {"a row at the face's bottom", {1.0f, (float)face.getHeight() - 40.0f, 402.0f, 36.0f}, {}, false},
    };

    for (const auto& c : cases)
    {
        // These areas tell the prompt where the question came from. They are set only around the
        // call, so the place must be worked out while askForText() runs, and the next question
        // doesn't inherit them.
        face.fireRowArea = c.row;
        face.fireZoneArea = c.button;
        controller.popUps().askForText ("Name", "The preset's name", "Old", [] (bool, const juce::String&) {});
        face.fireRowArea = face.fireZoneArea = {};

        auto* prompt = controller.popUps().openPrompt();
        ASSERT_NE (prompt, nullptr) << c.what;
        ASSERT_NE (prompt->window(), nullptr) << c.what;
        const auto placed = prompt->window()->getScreenBounds();
        EXPECT_NEAR (placed.getX(), x + metrics.textLeft * scale, 1.0) << c.what;
        // The high button ends at 303 + 30 = 333, and a gap of 2 puts the prompt at 335 face
        // units, which is 502.5 screen units below the host's top at a scale of 1.5. The low row
        // leaves no such place, so the prompt moves up to 4 units under the header.
        if (c.underTheButton)
            EXPECT_NEAR (placed.getY(), y + c.button.getBottom() * scale + 2.0 * scale, 1.5) << c.what;
        else
            EXPECT_NEAR (placed.getY(), y + (metrics.headerHeight + 4.0f) * scale, 1.5) << c.what << ": moved up";
        prompt->finish (false);
        // Lets the finished prompt go before the next case asks.
        test::runMessageLoopFor (30);
    }
}

// A question with no row of its own (a link on a page's list, say) stands under what the face
// shows at its top, between the rows' text edges: on the main page under the source switch, with
// the settings page open under the page's header, not over its back button and title.
TEST_F (PromptsTest, AQuestionWithNoRowStandsUnderTheTopOfWhatTheFaceShows)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    controller.showWindow (true);
    auto* host = controller.mainWindow().nativeHost();
    if (host == nullptr)
        GTEST_SKIP() << "no display for the window";
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller.windowFace().isShowing(); }, 3000));

    auto& face = controller.windowFace();
    const auto scale = controller.mainWindow().scaleInForce();
    const auto metrics = face.metrics();

    // The main page has to come first: the settings page is opened in the second turn and not
    // closed again.
    for (const bool settings : {false, true})
    {
        if (settings)
        {
            controller.openSettings();
            ASSERT_TRUE (face.isSettingsOpen());
        }
        const char* what = settings ? "the settings page" : "the main page";
        // Under the page's header, or under the source switch and its tabs.
        const auto under = settings
                               ? metrics.headerHeight + 48.0f
                               : face.metrics().listTop + face.metrics().tabBand + 14.0f + face.metrics().sourceBand;
        // Keeps the expected place well clear of the spot 4 units under the header where a
        // question from a low row lands, so the two placements can't be mistaken for each other.
        ASSERT_GT (under, metrics.headerHeight + 30.0f) << what;

        controller.popUps().askForText ("Rename preset", "Its new name.", "Old", [] (bool, const juce::String&) {});
        auto* prompt = controller.popUps().openPrompt();
        ASSERT_NE (prompt, nullptr) << what;
        ASSERT_NE (prompt->window(), nullptr) << what;
        double x = 0.0, y = 0.0;
        host->position (x, y);
        const auto placed = prompt->window()->getScreenBounds();
        // The prompt's own width is in unscaled units, unlike its screen position, so no scale is
        // applied here.
        EXPECT_EQ (prompt->getWidth(), juce::roundToInt (metrics.textRight - metrics.textLeft)) << what;
        EXPECT_NEAR (placed.getX(), x + metrics.textLeft * scale, 1.0) << what;
        EXPECT_NEAR (placed.getY(), y + (under + 2.0f) * scale, 1.5) << what << ": not under the top of the face";
        prompt->finish (false);
        test::runMessageLoopFor (30);
    }

    // Folded to the strip, such a question stands right under the strip.
    controller.foldToStrip (true);
    // The strip is 50 units high, and the fold needs messages to run before the face has that
    // height. The prompt then stands 2 units under it, at 52, or 78 screen units down at a scale
    // of 1.5.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return face.getHeight() == 50; }, 3000));
    controller.popUps().askForText ("Rename preset", "Its new name.", "Old", [] (bool, const juce::String&) {});
    auto* prompt = controller.popUps().openPrompt();
    ASSERT_NE (prompt, nullptr);
    ASSERT_NE (prompt->window(), nullptr);
    double x = 0.0, y = 0.0;
    host->position (x, y);
    EXPECT_NEAR (prompt->window()->getScreenBounds().getY(), y + 52.0 * scale, 1.5) << "not under the strip";
    prompt->finish (false);
    test::runMessageLoopFor (30);
}

// The Custom look asks for the background's colour against the background row that it brings.
// When that row comes in under the page's visible band (the look row was the last one shown),
// the picker still opens, against the row where it stands.
TEST_F (PromptsTest, TheCustomLookOpensItsPickerAlsoWhenTheBackgroundRowComesInBelowThePage)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    controller.showWindow (true);
    auto* host = controller.mainWindow().nativeHost();
    if (host == nullptr)
        GTEST_SKIP() << "no display for the window";
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller.windowFace().isShowing(); }, 3000));

    auto& face = controller.windowFace();
    controller.openSettings();
    ASSERT_TRUE (face.isSettingsOpen());
    int lookRow = -1;
    for (int i = 0; i < (int)face.shownSettings().size() && lookRow < 0; ++i)
        if (face.shownSettings()[(size_t)i].look == 2)
            lookRow = i;
    ASSERT_GE (lookRow, 0) << "no look row on the settings page";

    // The look row stands last in the page's band, whole.
    const auto wanted = face.settingRowArea (lookRow).getBottom() - face.contentHeight();
    // Scrolls by the distance from the page's bottom edge to the row's: a row ending at 700 in a
    // page 620 high needs 80. A row that ends higher up gives a negative distance and scrolls the
    // other way.
    face.scrollSettingsBy (wanted);
    // The scroll may not go as far as asked, so the test makes sure of its starting point: the row
    // is whole and ends within the last 40 units, leaving little room under it for a new row.
    ASSERT_LE (face.settingRowArea (lookRow).getBottom(), face.contentHeight());
    ASSERT_GT (face.settingRowArea (lookRow).getBottom(), face.contentHeight() - 40.0f);

    // A click on Custom.
    const ui::TolvenFace::Zone* custom = nullptr;
    for (const auto& zone : face.zones())
        if (face.zoneKey (zone) == "look:2")
            custom = &zone;
    ASSERT_NE (custom, nullptr);
    // The centre is copied out before the click, so nothing is read through the zone pointer once
    // the click has changed the page.
    const auto at = custom->bounds.getCentre();
    const auto now = juce::Time::getCurrentTime();
    // The press point and the current point are the same, as are the two times, with one click and
    // no drag. The point is in the face's own coordinates, since the face is both the event's
    // component and its origin.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &face, &face, now,
                                  at, now, 1, false);
    face.mouseDown (click);
    face.mouseUp (click);
    // The picker may not be made yet, or may have no window yet, so each step is checked before
    // the next one is used.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* picker = controller.look().colourPickerMade();
            return picker != nullptr && picker->window() != nullptr && picker->window()->isVisible();
        },
        2000))
        << "the picker the Custom look asks for never showed";
    // The target is optional: it has to be there before the next line reads it.
    ASSERT_TRUE (controller.look().pickTarget().has_value());
    EXPECT_EQ (*controller.look().pickTarget(), ui::TolvenFace::ColourTarget::background);
    controller.look().closeColourPicker();
}
