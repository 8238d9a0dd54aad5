/*
 * Opens plug-in editor windows through ui::TolvenEditorWindows on a real X display and checks
 * which windows exist, which slots they hold and what the hooks were told. A user's close comes in
 * through closeButtonPressed() and finishes in a later message, so those tests run the message
 * loop before they look. The session's closes come in through onRowRemoving and onSlotsRetired,
 * which the windows object fills in when it is made, and take effect before the call returns. Many
 * tests run a nested message loop inside an editor's making or destruction, where queued closes
 * and opens arrive half way through another one. The tests on TestGainSession reach the same hooks
 * through the session's own operations on rows, presets and sends.
 */
#include "ui/controller/TolvenEditorWindows.h"

#include "app/base/CrashMemory.h"
#include "engine/MonitorSlot.h"
#include "hosting/ChainLoader.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"
#include "tests/support/XServerClient.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace quorlin::tolven;
using EditorWindow = ui::TolvenEditorWindows::EditorWindow;

namespace
{
// An editor of a fixed size that runs the test's function from its destructor body, while its own
// members and its base class still exist. That is the moment at which a plug-in's own code can run
// in the middle of a window's closing.
class SizedEditor final : public juce::AudioProcessorEditor
{
public:
    SizedEditor (juce::AudioProcessor& processor, int width, int height, std::function<void()> going = {})
        : AudioProcessorEditor (processor), whileGoing (std::move (going))
    {
        // The size is set before the constructor returns, because the window made around the
        // editor takes its size from it.
        setSize (width, height);
    }

    ~SizedEditor() override
    {
        // The function is empty by default, and calling an empty std::function throws, which in a
        // destructor would end the program.
        if (whileGoing)
            whileGoing();
    }

private:
    std::function<void()> whileGoing;
};

// A device whose editor is of the size asked for, or none (width 0), or whose editor's making
// runs the test's function first (which may throw).
class EditorProcessor final : public test::TestProcessorBase
{
public:
    EditorProcessor (int w, int h) : TestProcessorBase (stereo()), width (w), height (h) {}

    // Runs at the start of createEditor(), before anything is allocated, so a function that throws
    // leaves no half-made editor behind.
    std::function<void()> whileMakingEditor;
    // Copied into each editor as it is made. Set it before the window is opened: a later change
    // doesn't reach an editor that already exists. Whatever it captures by reference must outlive
    // the last such editor.
    std::function<void()> whileEditorGoes;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    // Agrees with createEditor(): a width of 0 gives false here and a null editor there.
    bool hasEditor() const override { return width > 0; }
    juce::AudioProcessorEditor* createEditor() override
    {
        if (whileMakingEditor)
            whileMakingEditor();

        return width > 0 ? new SizedEditor (*this, width, height, whileEditorGoes) : nullptr;
    }

private:
    const int width, height;
};

// Makes a slot that owns a fresh EditorProcessor. The slots made here share one name and one key,
// so a test with several of them can tell them apart only by address, and the hook's line for any
// of them is "slot Device". The optional out pointer doesn't own the processor and is good only
// while something holds the slot.
std::shared_ptr<MonitorSlot> slotWith (int width, int height, EditorProcessor** processor = nullptr)
{
    auto owned = std::make_unique<EditorProcessor> (width, height);

    // The raw pointer is taken before the move below, after which owned is null.
    if (processor != nullptr)
        *processor = owned.get();

    auto slot = std::make_shared<MonitorSlot> (std::move (owned), "Device");
    slot->key = "VST3:device-key";
    return slot;
}

// Turns the slots into bare addresses in the same order, so they can be compared with an expected
// list.
std::vector<const MonitorSlot*> addresses (const std::vector<std::shared_ptr<MonitorSlot>>& slots)
{
    std::vector<const MonitorSlot*> all;
    for (const auto& slot : slots)
        all.push_back (slot.get());
    return all;
}

// Searches JUCE's own list of top-level windows instead of asking the object under test. A hidden
// window is still in that list, so null means that no window of this title exists any more, not
// merely that it can't be seen.
juce::TopLevelWindow* windowTitled (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == title)
            return window;

    return nullptr;
}

// Holds a session with its data in a temporary home and the log of what the windows' hooks were
// told. The members are built before SetUp() runs, so the session exists even when the test is
// then skipped for want of a display.
struct TolvenEditorWindowsTest : ::testing::Test
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
    }

    // Declared before the session, which asks it for its data folder while being built and is
    // destroyed before it.
    test::TemporaryHome home;
    TolvenSession session{[this]
                          {
                              TolvenSession::Setup setup;
                              setup.dataFolder = home.dataFolder();
                              return setup;
                          }()};
    // One line for each hook call, in the order of the calls. Tests clear it after their
    // preparations, so that it holds just what the step under test caused.
    juce::StringArray told;

    // Makes the windows with hooks that write to the log. The hooks keep a pointer to the fixture,
    // so the result must go before the fixture does, as a local of the test body does.
    std::unique_ptr<ui::TolvenEditorWindows> makeWindows()
    {
        auto windows = std::make_unique<ui::TolvenEditorWindows> (session);
        windows->onOpened = [this] (juce::Component& w) { told.add ("opened " + w.getName()); };
        windows->onClosed = [this] { told.add ("closed"); };
        // Reads the slot's name through the pointer, so the slot must still be alive when this
        // hook is called.
        windows->onSlotClosed = [this] (const MonitorSlot* slot) { told.add ("slot " + slot->getName()); };
        return windows;
    }
};
} // namespace

// The second open reports the window again under its first title and ignores the new one. The null
// slot adds neither a window nor a line to the log.
TEST_F (TolvenEditorWindowsTest, OpeningASlotTwiceBringsItsOneWindowToTheFront)
{
    auto windows = makeWindows();
    const auto slot = slotWith (500, 300);

    windows->open (slot, "Device 1");
    windows->open (slot, "Another title");
    windows->open (nullptr, "Nothing");

    EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({slot.get()}));
    EXPECT_EQ (told, juce::StringArray ("opened Device 1", "opened Device 1"));
    auto* window = windowTitled ("Device 1");
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (windowTitled ("Another title"), nullptr);
}

// The least window is 320 by 120, applied to each side: an editor of 200 by 80 is widened and
// heightened to it, while one of 640 by 380 is taken as it is. Without an editor to show, the
// window holds a sentence at 400 by 120.
TEST_F (TolvenEditorWindowsTest, AWindowFitsItsEditorAndIsNeverSmallerThanTheLeast)
{
    struct Case
    {
        const char* what;
        int editorWidth, editorHeight;
        // The processor's editor is made somewhere else first. A processor has one active editor
        // at a time, so the window can't have one of its own and shows the sentence instead.
        bool alreadyActive;
        int width, height;
        bool sentence;
    };

    const Case cases[] = {
        {"a small editor", 200, 80, false, 320, 120, false},
        {"a large editor", 640, 380, false, 640, 380, false},
        {"no editor", 0, 0, false, 400, 120, true},
        {"an editor already active", 640, 380, true, 400, 120, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto windows = makeWindows();
        EditorProcessor* processor = nullptr;
        const auto slot = slotWith (c.editorWidth, c.editorHeight, &processor);
        // Owns the editor made outside the window. It is declared after the slot, so it is
        // destroyed first and never outlives its processor.
        std::unique_ptr<juce::AudioProcessorEditor> elsewhere (c.alreadyActive ? processor->createEditorIfNeeded()
                                                                               : nullptr);

        windows->open (slot, c.what);
        // A cast of null gives null, so the check below catches both an absent window and one of
        // another type.
        auto* window = dynamic_cast<juce::DocumentWindow*> (windowTitled (c.what));
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), c.width);
        EXPECT_EQ (window->getHeight(), c.height);

        // The content is a label just when the sentence is shown. With an editor inside, this cast
        // gives null.
        auto* label = dynamic_cast<juce::Label*> (window->getContentComponent());
        EXPECT_EQ (label != nullptr, c.sentence);

        if (label != nullptr)
        {
            EXPECT_EQ (label->getText(), "This plug-in has no window of its own.");
            EXPECT_EQ (label->getName(), "");
            EXPECT_EQ (label->getFont().getHeight(), 14.0f);
        }
    }
}

// The close button works in two steps. Its handler hides the window at once but tells nothing,
// since the window can't be destroyed while its own handler is still running. The hooks are called
// and the window is destroyed in a message that runs later.
TEST_F (TolvenEditorWindowsTest, AClosedWindowTellsItsClosingOnlyAfterItsHandlerReturned)
{
    auto windows = makeWindows();
    const auto slot = slotWith (200, 80);
    windows->open (slot, "Closing");
    told.clear();

    auto* window = dynamic_cast<juce::DocumentWindow*> (windowTitled ("Closing"));
    ASSERT_NE (window, nullptr);
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    EXPECT_TRUE (told.isEmpty());

    // Two lines are awaited because a user's close calls two hooks, onClosed first and then
    // onSlotClosed.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return told.size() == 2; }));
    EXPECT_EQ (told, juce::StringArray ("closed", "slot Device"));
    EXPECT_TRUE (windows->openSlots().empty());
    EXPECT_EQ (windowTitled ("Closing"), nullptr);

    // A close still on its way when the windows go finds nothing.
    windows->open (slot, "Closing again");
    told.clear();
    dynamic_cast<juce::DocumentWindow*> (windowTitled ("Closing again"))->closeButtonPressed();
    // No message loop has run since the button was pressed, so the close is still queued when the
    // windows are destroyed. The loop below then delivers it.
    windows.reset();
    test::runMessageLoopFor (100);
    EXPECT_TRUE (told.isEmpty());
}

// The closed hook asks copies for their states; a copy's own loop may let the closed window's
// slot go with its row and make a new copy in its place. The slot told closed is the one whose
// window the user closed, not a copy made since at its address.
TEST_F (TolvenEditorWindowsTest, TheSlotToldClosedIsTheClosedWindowsWhenItWentMeanwhile)
{
    auto windows = makeWindows();
    auto slot = slotWith (200, 80);
    windows->open (slot, "Closing");
    auto* window = dynamic_cast<juce::DocumentWindow*> (windowTitled ("Closing"));
    ASSERT_NE (window, nullptr);
    // Declared outside the hook so that the new slot stays alive until the end of the test,
    // through the call that names the closed slot.
    std::shared_ptr<MonitorSlot> taker;
    windows->onClosed = [&]
    {
        told.add ("closed");
        // Made before the old slot is given up, so that it doesn't take the memory the old slot
        // frees. The new slot made two lines down may then get that address.
        auto processor = std::make_unique<EditorProcessor> (200, 80);
        // The exchange empties the test's own pointer, and the list passed here goes at the end of
        // the statement. From then on the test holds nothing of the old slot, and "Device" can be
        // told only if the windows kept it alive.
        session.onSlotsRetired ({std::exchange (slot, {})});
        taker = std::make_shared<MonitorSlot> (std::move (processor), "Taker");
    };
    std::vector<juce::String> names;
    windows->onSlotClosed = [&] (const MonitorSlot* closed) { names.push_back (closed->getName()); };
    told.clear();

    window->closeButtonPressed();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !names.empty(); }));
    EXPECT_EQ (names, std::vector<juce::String> ({"Device"}));
    EXPECT_TRUE (windows->openSlots().empty());
}

// The close is a message of its own: the window may be opened again, or go with its row and be
// opened anew, before it runs.
TEST_F (TolvenEditorWindowsTest, ALateCloseLeavesAWindowOpenedSinceOpen)
{
    // Two orders are tried: close, then open again while the window still exists, and close, then
    // retire the slot, then open a new window for the same slot.
    auto windows = makeWindows();
    const auto slot = slotWith (200, 80);
    windows->open (slot, "Reopened");
    auto* window = dynamic_cast<juce::DocumentWindow*> (windowTitled ("Reopened"));
    ASSERT_NE (window, nullptr);

    window->closeButtonPressed();
    windows->open (slot, "Reopened");
    told.clear();
    // The user's close is still reported in full although the window was opened again. What must
    // not happen is that the late message takes the window away.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return told.size() == 2; }));
    EXPECT_EQ (told, juce::StringArray ("closed", "slot Device"));
    EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({slot.get()}));
    // The same window object is shown again; no second one was made for the slot.
    EXPECT_EQ (windowTitled ("Reopened"), window);
    EXPECT_TRUE (window->isVisible());

    // Closed, then gone with its slot, then a new window for the slot: the old close tells
    // nothing and leaves the new one.
    window->closeButtonPressed();
    // The test still holds the slot, so the window opened next is for the same address. The queued
    // close therefore can't recognise its window by the slot alone.
    session.onSlotsRetired ({slot});
    windows->open (slot, "Made anew");
    told.clear();
    // Nothing is expected here, so there is no condition to wait for. The loop runs for a fixed
    // time, enough for the queued close to be delivered.
    test::runMessageLoopFor (100);
    EXPECT_TRUE (told.isEmpty());
    EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({slot.get()}));
    ASSERT_NE (windowTitled ("Made anew"), nullptr);
    EXPECT_TRUE (windowTitled ("Made anew")->isVisible());
}

// Closes that come from the session take effect during the call and leave the log empty, unlike
// the user's close button, which reports through both hooks.
TEST_F (TolvenEditorWindowsTest, RowsAndSlotsThatGoCloseTheirWindowsWithoutTellingTheUsersClose)
{
    auto windows = makeWindows();
    const auto first = slotWith (200, 80);
    const auto second = slotWith (200, 80);
    const auto third = slotWith (200, 80);
    windows->open (first, "First");
    windows->open (second, "Second");
    windows->open (third, "Third");
    told.clear();

    // No track is selected: there is no row 0.
    ASSERT_TRUE (session.selectedTrackRows().empty());
    session.onRowRemoving (0);
    EXPECT_EQ (windows->openSlots().size(), 3u);

    // The list may contain null, which is passed over. Only the second window goes, although the
    // three slots have equal names and keys.
    session.onSlotsRetired ({second, nullptr});
    EXPECT_EQ (windows->openSlots().size(), 2u);
    EXPECT_EQ (windowTitled ("Second"), nullptr);

    // An index of -1 stands for every row and closes the remaining windows, including those of
    // slots that belong to no row, as these two do.
    session.onRowRemoving (-1);
    EXPECT_TRUE (windows->openSlots().empty());
    EXPECT_EQ (windowTitled ("First"), nullptr);

    // Gives a report that was wrongly posted for later the time to arrive before the log is
    // checked.
    test::runMessageLoopFor (50);
    EXPECT_TRUE (told.isEmpty());
}

// The session's own road: a send the user removes takes its effect's window with it.
TEST_F (TolvenEditorWindowsTest, ACopyTheSessionLetsGoClosesItsWindow)
{
    auto windows = makeWindows();
    juce::String message, name;
    ASSERT_TRUE (session.addOwnEffectSend ("reverb", message)) << message;
    // Gives the slot of the send at index 0 and fills in the name, which serves as the window's
    // title below.
    const auto slot = session.ownSendEditor (0, name);
    ASSERT_NE (slot, nullptr);
    windows->open (slot, name);
    ASSERT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({slot.get()}));
    ASSERT_NE (windowTitled (name), nullptr);
    told.clear();

    // The test still holds the slot, so the window closes because the session told it to, not
    // because the slot ran out of owners.
    session.removeOwnSend (0);
    EXPECT_TRUE (windows->openSlots().empty());
    EXPECT_EQ (windowTitled (name), nullptr);
    test::runMessageLoopFor (50);
    EXPECT_TRUE (told.isEmpty()) << "not the user's close";
}

// The session outlives the windows here, so callbacks left in it would point to a destroyed
// object. The windows' destructor must set both to null.
TEST_F (TolvenEditorWindowsTest, GoingAwayEmptiesTheSessionsCallbacksAndClosesEveryWindow)
{
    auto windows = makeWindows();
    ASSERT_TRUE (session.onRowRemoving != nullptr);
    ASSERT_TRUE (session.onSlotsRetired != nullptr);
    // The slot is a temporary, so after this line the test has no pointer to it.
    windows->open (slotWith (200, 80), "Open at the end");
    told.clear();

    windows.reset();
    EXPECT_TRUE (session.onRowRemoving == nullptr);
    EXPECT_TRUE (session.onSlotsRetired == nullptr);
    EXPECT_EQ (windowTitled ("Open at the end"), nullptr);
    // Destroying the windows is not a user's close, so neither hook is called for the window that
    // was still open.
    EXPECT_TRUE (told.isEmpty());
}

// A plug-in whose window goes with the windows runs a loop of its own there, in which a close
// the user pressed before runs: it finds nothing, and every window goes once.
TEST_F (TolvenEditorWindowsTest, ACloseRunWhileTheWindowsGoFindsNothing)
{
    auto windows = makeWindows();
    std::vector<std::shared_ptr<MonitorSlot>> slots;
    // Counts editor destructions. Exactly 4 shows that no window was destroyed twice and none was
    // left behind.
    int editorsGone = 0;

    for (int i = 0; i < 4; ++i)
    {
        EditorProcessor* processor = nullptr;
        slots.push_back (slotWith (200, 80, &processor));
        // Each editor runs the message loop from its destructor, so the closes queued below are
        // delivered while the windows object is in the middle of its own destruction.
        processor->whileEditorGoes = [&editorsGone]
        {
            ++editorsGone;
            test::runMessageLoopFor (20);
        };
        windows->open (slots.back(), "Going " + juce::String (i));
    }

    // The four closes are queued before any loop runs, so each of them is still on its way when
    // the first editor goes.
    for (int i = 0; i < 4; ++i)
        dynamic_cast<juce::DocumentWindow*> (windowTitled ("Going " + juce::String (i)))->closeButtonPressed();

    told.clear();
    windows.reset();
    test::runMessageLoopFor (50);

    EXPECT_EQ (editorsGone, 4);
    EXPECT_TRUE (told.isEmpty()) << told.joinIntoString (", ");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (windowTitled ("Going " + juce::String (i)), nullptr);
}

// The last window going: its plug-in runs a loop of its own there, in which a close the user
// pressed before finds nothing and a window opened meanwhile stays open.
TEST_F (TolvenEditorWindowsTest, CallsRunWhileTheLastWindowGoesFindTheWindowsSound)
{
    struct Case
    {
        const char* what;
        bool withItsSlot; // else closed by the user
        // The expected log, with its lines joined by commas.
        const char* told;
    };

    // When the slot is retired, the window goes during that call and the queued close finds
    // nothing, so only the new opening is logged. When the user's close does the work, its two
    // lines come before the opening, although the opening was asked for while the old editor was
    // going.
    const Case cases[] = {
        {"with its slot", true, "opened Opened meanwhile"},
        {"by the user", false, "closed, slot Device, opened Opened meanwhile"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto windows = makeWindows();
        EditorProcessor* processor = nullptr;
        const auto going = slotWith (200, 80, &processor);
        const auto other = slotWith (200, 80);
        // Posts the opening and then runs the loop itself, so that open() is called from inside
        // the destructor of the editor that is going.
        processor->whileEditorGoes = [&]
        {
            juce::MessageManager::callAsync ([&] { windows->open (other, "Opened meanwhile"); });
            test::runMessageLoopFor (20);
        };
        windows->open (going, "Going");
        told.clear();
        dynamic_cast<juce::DocumentWindow*> (windowTitled ("Going"))->closeButtonPressed();

        // Comes after the button was pressed but before any loop has run, so the session's close
        // overtakes the user's.
        if (c.withItsSlot)
            session.onSlotsRetired ({going});

        test::runMessageLoopFor (50);

        EXPECT_EQ (told.joinIntoString (", "), c.told);
        EXPECT_EQ (windowTitled ("Going"), nullptr);
        EXPECT_NE (windowTitled ("Opened meanwhile"), nullptr);
        EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({other.get()}));
    }
}

// The editor that goes is still its processor's active one while its plug-in's code runs: the
// same device opened again meanwhile opens its editor once the old one has gone.
TEST_F (TolvenEditorWindowsTest, TheSameDeviceOpenedWhileItsWindowGoesOpensOnceItWent)
{
    struct Case
    {
        const char* what;
        int goes; // 0 closed by the user, 1 with its slot, 2 with every row
        int opens;
        int thenGoes; // after the opens, in the same loop: 1 its slot goes, 2 every row goes
        const char* told;
    };

    // An opening asked for while the window goes is put off until the old editor is gone. After a
    // user's close it is then carried out, and two requests give one window reported twice. If the
    // slot or every row goes, whether that began the closing or follows the request, the opening
    // is dropped and nothing more is told.
    const Case cases[] = {
        {"closed by the user, opened once", 0, 1, 0, "closed, slot Device, opened Again"},
        {"closed by the user, opened twice", 0, 2, 0, "closed, slot Device, opened Again, opened Again"},
        {"gone with its slot", 1, 1, 0, ""},
        {"gone with every row", 2, 1, 0, ""},
        {"closed by the user, opened, then its slot goes", 0, 1, 1, "closed, slot Device"},
        {"closed by the user, opened, then every row goes", 0, 1, 2, "closed, slot Device"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto windows = makeWindows();
        EditorProcessor* processor = nullptr;
        const auto going = slotWith (200, 80, &processor);
        bool asked = false; // only the first editor's going asks again
        processor->whileEditorGoes = [&]
        {
            // The editor of the window opened again carries a copy of this function too. The flag
            // is shared by reference, so that second editor goes without asking for anything.
            if (std::exchange (asked, true))
                return;

            for (int i = 0; i < c.opens; ++i)
                juce::MessageManager::callAsync ([&] { windows->open (going, "Again"); });

            // Posted after the openings, so it runs when they have already been asked for and must
            // cancel them.
            if (c.thenGoes == 1)
                juce::MessageManager::callAsync ([&] { session.onSlotsRetired ({going}); });
            else if (c.thenGoes == 2)
                juce::MessageManager::callAsync ([&] { session.onRowRemoving (-1); });

            // Runs the posted calls here, while the old editor's destructor is still on the stack.
            test::runMessageLoopFor (20);
        };
        windows->open (going, "Going");
        told.clear();
        dynamic_cast<juce::DocumentWindow*> (windowTitled ("Going"))->closeButtonPressed();

        if (c.goes == 1)
            session.onSlotsRetired ({going});
        else if (c.goes == 2)
            session.onRowRemoving (-1);

        test::runMessageLoopFor (50);

        EXPECT_EQ (told.joinIntoString (", "), c.told);
        EXPECT_EQ (windowTitled ("Going"), nullptr);

        // In these cases the slot was withdrawn, so no window may remain and the checks on the new
        // one are skipped.
        if (c.goes != 0 || c.thenGoes != 0)
        {
            EXPECT_TRUE (windows->openSlots().empty());
            EXPECT_EQ (windowTitled ("Again"), nullptr);
            continue;
        }

        EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({going.get()}));
        auto* again = dynamic_cast<juce::DocumentWindow*> (windowTitled ("Again"));
        ASSERT_NE (again, nullptr);
        // Had the new window been filled while the old editor was still active, it would show the
        // sentence, as in the test of sizes. An editor as its content shows that the filling
        // waited.
        EXPECT_NE (dynamic_cast<juce::AudioProcessorEditor*> (again->getContentComponent()), nullptr);
        EXPECT_EQ (processor->getActiveEditor(), again->getContentComponent());
        // The editor still open here reads the flag "asked" as it goes. That flag is declared
        // after the windows and would be destroyed before them at the end of the round, so the
        // windows are closed while it still exists.
        windows.reset();
    }
}

TEST_F (TolvenEditorWindowsTest, AnOpenWindowKeepsItsProcessorAlive)
{
    auto windows = makeWindows();
    EditorProcessor* processor = nullptr;
    auto slot = slotWith (200, 80, &processor);
    bool destroyed = false;
    processor->onDestroy = [&destroyed] { destroyed = true; };
    // Kept for comparing after the test's own pointer is emptied; the window keeps the slot at
    // this address alive.
    const auto* key = slot.get();

    windows->open (slot, "Kept");
    // The slot is dropped by a path that didn't tell the windows.
    slot.reset();
    EXPECT_FALSE (destroyed);
    EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({key}));

    // Closing the window releases the last owner, so the processor is destroyed before this call
    // returns.
    session.onRowRemoving (-1);
    EXPECT_TRUE (destroyed);
}

// A plug-in that goes with its window runs its own code, which may close other windows meanwhile.
TEST_F (TolvenEditorWindowsTest, WindowsClosedWhileEveryWindowClosesCloseOnce)
{
    auto windows = makeWindows();
    std::vector<std::shared_ptr<MonitorSlot>> slots;
    std::vector<EditorProcessor*> processors;

    for (int i = 0; i < 6; ++i)
    {
        EditorProcessor* processor = nullptr;
        slots.push_back (slotWith (200, 80, &processor));
        processors.push_back (processor);
        windows->open (slots.back(), "Window " + juce::String (i));
    }

    // Each one, going, closes the window of every other: some are gone by then. The list names
    // the slots without holding them.
    std::vector<std::shared_ptr<MonitorSlot>> named;
    // Builds a shared_ptr from an empty owner and an address: it is not null but holds nothing.
    // While the windows close, some of these point to slots already destroyed, so whoever gets the
    // list may compare the addresses but not follow them.
    for (const auto& slot : slots)
        named.push_back (std::shared_ptr<MonitorSlot> (std::shared_ptr<MonitorSlot>(), slot.get()));

    int destroyed = 0;
    // Each processor's destruction asks for the other windows to close, which destroys further
    // processors within the same call. The closing thus calls itself several levels deep, while
    // the outer round over the windows isn't finished.
    for (auto* processor : processors)
        processor->onDestroy = [this, &destroyed, named]
        {
            ++destroyed;
            session.onSlotsRetired (named);
        };

    // Only the windows hold the plug-ins now.
    std::vector<std::weak_ptr<MonitorSlot>> held (slots.begin(), slots.end());
    slots.clear();
    session.onRowRemoving (-1);

    EXPECT_EQ (destroyed, 6);
    EXPECT_TRUE (windows->openSlots().empty());
    for (const auto& slot : held)
        EXPECT_TRUE (slot.expired());
}

// A plug-in whose editor runs a message loop of its own while it is made: posted calls run in it.
TEST_F (TolvenEditorWindowsTest, PostedCallsRunWhileAnEditorIsMadeLeaveTheWindowsSound)
{
    struct Case
    {
        const char* what;
        // Gets the windows and the slot by reference, so that a case can reset the test's own
        // pointers while open() is still running.
        std::function<void (TolvenEditorWindowsTest&, std::unique_ptr<ui::TolvenEditorWindows>&,
                            std::shared_ptr<MonitorSlot>&)>
            posted;
        bool windowKept;
        // The number of lines in the log after the outer open() has returned.
        int opened;
    };

    // If the slot or every window is closed while the editor is being made, the outer open() gives
    // up and reports nothing, and an opening asked for right after that close is dropped as well.
    // A plain second opening is reported, and so is the outer one, which makes 2. When the caller
    // drops its slot, the running open() keeps it alive and reports once.
    const Case cases[] = {
        {"its slot closes", [] (auto& t, auto&, auto& slot) { t.session.onSlotsRetired ({slot}); }, false, 0},
        {"every window closes", [] (auto& t, auto&, auto&) { t.session.onRowRemoving (-1); }, false, 0},
        {"its slot closes and it is opened again",
         [] (auto& t, auto& windows, auto& slot)
         {
             t.session.onSlotsRetired ({slot});
             windows->open (slot, "Again");
         },
         false, 0},
        {"every window closes and it is opened again",
         [] (auto& t, auto& windows, auto& slot)
         {
             t.session.onRowRemoving (-1);
             windows->open (slot, "Again");
         },
         false, 0},
        {"it is opened again", [] (auto&, auto& windows, auto& slot) { windows->open (slot, "Again"); }, true, 2},
        {"the caller lets its slot go", [] (auto&, auto&, auto& slot) { slot.reset(); }, true, 1},
        {"the windows go", [] (auto&, auto& windows, auto&) { windows.reset(); }, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        told.clear();
        // Declared before the windows and the slot, because the processor's destructor writes to
        // the first flag and may run as late as the end of the round.
        bool destroyed = false, destroyedWhileMade = false, madeOnce = false;
        auto windows = makeWindows();
        EditorProcessor* processor = nullptr;
        auto slot = slotWith (500, 300, &processor);
        const auto* key = slot.get();
        processor->onDestroy = [&destroyed] { destroyed = true; };
        processor->whileMakingEditor = [&]
        {
            // The device is opened a second time further down, and its editor must then be made
            // without the posted call.
            if (std::exchange (madeOnce, true))
                return;

            bool ran = false;
            juce::MessageManager::callAsync (
                [&]
                {
                    c.posted (*this, windows, slot);
                    ran = true;
                });
            // Returns from this function alone if the call never ran; the test itself goes on.
            ASSERT_TRUE (test::runMessageLoopUntil ([&ran] { return ran; }));
            // Noted while createEditor() is still on the stack. The processor may not be destroyed
            // before that call has returned, even when the windows themselves were reset.
            destroyedWhileMade = destroyed;
        };

        windows->open (slot, "Made");

        EXPECT_FALSE (destroyedWhileMade);
        EXPECT_EQ (told.size(), c.opened);
        EXPECT_EQ (windowTitled ("Again"), nullptr);
        // The window keeps the title of the first opening, so "Again" is never found and "Made"
        // tells whether a window remained.
        EXPECT_EQ (windowTitled ("Made") != nullptr, c.windowKept);

        // The windows are null after the case that resets them, and then there is no list to ask
        // for.
        if (windows != nullptr)
            EXPECT_EQ (addresses (windows->openSlots()),
                       c.windowKept ? std::vector<const MonitorSlot*> ({key}) : std::vector<const MonitorSlot*>());

        // Whatever happened during the first opening must not block the slot: a further open() has
        // to end with exactly one window for it.
        if (windows != nullptr && slot != nullptr)
        {
            windows->open (slot, "Made");
            EXPECT_EQ (addresses (windows->openSlots()), std::vector<const MonitorSlot*> ({key}));
            EXPECT_NE (windowTitled ("Made"), nullptr);
        }

        windows.reset();
        EXPECT_EQ (windowTitled ("Made"), nullptr);
    }
}

// The editor step is written to the loading file around foreign code, so that a crash there leaves
// a trace of what was running. It must be in the file while the editor is made or destroyed and
// out of it afterwards, also when the making throws.
TEST_F (TolvenEditorWindowsTest, TheCrashMemoryHoldsTheEditorStepWhileTheEditorIsMadeAndClosed)
{
    home.dataFolder().createDirectory();
    crashmemory::installCrashHandler (home.dataFolder(), false);
    const auto loadingFile = home.dataFolder().getChildFile ("tolven-loading.json");
    // Reads the file afresh at each call. A file that isn't there reads as empty text and so
    // counts as not noted.
    const auto editorStepNoted = [&] { return loadingFile.loadFileAsString().contains ("\"editor\""); };

    auto windows = makeWindows();
    EditorProcessor* processor = nullptr;
    const auto slot = slotWith (200, 80, &processor);
    bool notedWhileMade = false;
    processor->whileMakingEditor = [&] { notedWhileMade = editorStepNoted(); };

    windows->open (slot, "Noted");
    EXPECT_TRUE (notedWhileMade);
    EXPECT_FALSE (editorStepNoted());

    EditorProcessor* throwing = nullptr;
    const auto throwingSlot = slotWith (200, 80, &throwing);
    throwing->whileMakingEditor = [&]
    {
        notedWhileMade = editorStepNoted();
        throw std::runtime_error ("the editor can't be made");
    };
    // Set back so that the check below rests on the throwing editor and not on the first one.
    notedWhileMade = false;
    // The exception passes through open() to its caller, and the note is taken back on the way
    // out.
    EXPECT_THROW (windows->open (throwingSlot, "Throwing"), std::runtime_error);
    EXPECT_TRUE (notedWhileMade);
    EXPECT_FALSE (editorStepNoted());

    // Its editor's code runs as the window closes too.
    EditorProcessor* second = nullptr;
    const auto secondSlot = slotWith (200, 80, &second);
    bool secondNoted = false;
    second->whileEditorGoes = [&] { secondNoted = editorStepNoted(); };
    windows->open (secondSlot, "Second");
    // Destroys the windows still open, the first one included; the second editor looks into the
    // file from its destructor.
    windows.reset();
    EXPECT_TRUE (secondNoted);
    EXPECT_FALSE (editorStepNoted());

    // Called again without a folder, before the fixture's temporary home goes.
    crashmemory::installCrashHandler ({}, false);
}

TEST_F (TolvenEditorWindowsTest, TheXServerShowsTheWindowAndItsCloseButtonClosesIt)
{
    auto windows = makeWindows();
    windows->open (slotWith (200, 80), "Halverin editor under X");
    told.clear();

    // Seen from outside the program, as any X client sees it: the window of that title, its size
    // and whether it is shown.
    const auto runXwininfo = [] (const juce::StringArray& arguments)
    {
        // The output is empty if the program can't be started. The wait below then never finds its
        // window and fails.
        juce::StringArray command ("xwininfo");
        command.addArray (arguments);
        juce::ChildProcess xwininfo;
        return xwininfo.start (command) ? xwininfo.readAllProcessOutput() : juce::String();
    };

    juce::String line, info;
    // The X server shows a window some time after it was asked to, so the window tree and the
    // state are read again in each turn until the window is viewable.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto lines = juce::StringArray::fromLines (runXwininfo ({"-root", "-tree"}));
            // Emptied in each turn, so that a match from an earlier reading isn't taken for a
            // current one.
            line = {};
            for (const auto& l : lines)
                if (l.contains ("\"Halverin editor under X\""))
                    line = l.trim();
            if (line.isEmpty())
                return false;
            // The line begins with the window's number, which ends at the first blank.
            info = runXwininfo ({"-id", line.upToFirstOccurrenceOf (" ", false, false)});
            return info.contains ("Map State: IsViewable");
        }))
        << line << info;
    // The editor of 200 by 80 is given the least window. The blank before and the plus sign after
    // the size keep a longer number, such as 1320x120, from matching.
    EXPECT_TRUE (line.contains (" 320x120+")) << line;
    // Takes the hexadecimal digits between "0x" and the next blank and turns them into the number
    // the X calls need.
    const auto id = (unsigned long)line.fromFirstOccurrenceOf ("0x", false, false)
                        .upToFirstOccurrenceOf (" ", false, false)
                        .getHexValue64();
    ASSERT_NE (id, 0u);

    // The message a window manager's close button sends.
    ASSERT_TRUE (test::sendWindowManagerClose (id));

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return told.size() == 2; })) << told.joinIntoString (", ");
    EXPECT_EQ (told, juce::StringArray ("closed", "slot Device"));
    EXPECT_TRUE (windows->openSlots().empty());
}

namespace
{
using TolvenEditorWindowsOfRowsTest = test::TestGainSession;
} // namespace

TEST_F (TolvenEditorWindowsOfRowsTest, ARowThatGoesClosesItsWindowAndNoOther)
{
    // This fixture doesn't have the SetUp() above, so each test on it looks for the display
    // itself, before it builds a session.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    EXPECT_TRUE (session->selectedTrackRows().empty());

    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f), gainDevice (0.25f)};
    session->setArmedTracks ({test::armedTrack ("Vocal")});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    // The armed track is the selected one; its rows hold their loaded copies.
    const auto& rows = session->selectedTrackRows();
    ASSERT_EQ (rows.size(), 2u);
    ASSERT_NE (rows[0].slot, nullptr);
    ASSERT_NE (rows[1].slot, nullptr);
    const auto* first = rows[0].slot.get();

    // A local of the test body, so it is destroyed while the fixture's session still exists.
    ui::TolvenEditorWindows windows (*session);
    windows.open (rows[0].slot, "Row 0");
    windows.open (rows[1].slot, "Row 1");

    // The rows are 0 and 1, so index 2 names no row and closes nothing.
    session->onRowRemoving (2);
    EXPECT_EQ (windows.openSlots().size(), 2u);

    // The hook is called directly here. It closes the window of the slot in row 1 and leaves the
    // one of row 0 open.
    session->onRowRemoving (1);
    EXPECT_EQ (addresses (windows.openSlots()), std::vector<const MonitorSlot*> ({first}));
    EXPECT_EQ (windowTitled ("Row 1"), nullptr);
}

TEST_F (TolvenEditorWindowsOfRowsTest, APresetEditsCopyClosesItsWindowWhenTheEditEnds)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    ui::TolvenEditorWindows windows (*session);
    auto& presets = session->presets();
    const auto warm = presets.add ("Warm", {gainEffect (0.5f)}, {});
    const auto cold = presets.add ("Cold", {gainEffect (0.25f)}, {});
    ASSERT_TRUE (warm.isNotEmpty() && cold.isNotEmpty());

    // Opens the edit of a preset and its plug-in's window; the copy is held only by its entry
    // and the window.
    const auto openEdit = [&] (const juce::String& key, const juce::String& title)
    {
        session->setEditedPreset (key);
        const auto ref = TolvenSession::presetEditRef (*presets.find (key));
        std::shared_ptr<MonitorSlot> copy;
        // An EXPECT and not an ASSERT, because a fatal check can return only from a function
        // without a result. If the wait fails, copy is null and open() ignores it.
        EXPECT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                // The entry is looked up again in each turn, since loading goes on between the
                // turns. Its slot is taken only once it is loaded and has exactly one row.
                const auto* entry = session->trackChains().findEntry (ref);
                copy = entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1
                           ? entry->rows[0].slot
                           : nullptr;
                return copy != nullptr;
            },
            30000));
        windows.open (copy, title);
        EXPECT_NE (windowTitled (title), nullptr);
        // A weak pointer, so the local owner goes on return and the caller can see when the copy
        // is destroyed.
        return std::weak_ptr<MonitorSlot> (copy);
    };

    // Leaving the page ends the edit.
    auto copy = openEdit (warm, "Warm's gain");
    ASSERT_FALSE (copy.expired());
    session->setEditedPreset ({});
    EXPECT_TRUE (windows.openSlots().empty());
    EXPECT_EQ (windowTitled ("Warm's gain"), nullptr);
    EXPECT_TRUE (copy.expired()) << "the window let the processor go with it";

    // The edit of a preset that was deleted ends when the edits are tidied.
    copy = openEdit (cold, "Cold's gain");
    ASSERT_FALSE (copy.expired());
    // Deleting the preset is not yet the end of its edit here; the call below ends it and also
    // empties the edited key.
    ASSERT_TRUE (presets.remove (cold));
    session->closePresetEdits();
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
    EXPECT_TRUE (windows.openSlots().empty());
    EXPECT_EQ (windowTitled ("Cold's gain"), nullptr);
    EXPECT_TRUE (copy.expired());
}

TEST_F (TolvenEditorWindowsOfRowsTest, ADeviceReplacedOrPutBackClosesTheWindowOfTheCopyThatGoes)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f), gainDevice (0.25f)};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    const auto& rows = session->selectedTrackRows();
    ASSERT_EQ (rows.size(), 2u);
    const auto* first = rows[0].slot.get();

    ui::TolvenEditorWindows windows (*session);
    windows.open (rows[0].slot, "Row 0");
    windows.open (rows[1].slot, "Row 1");
    // Only compared below, to see that the row was given another slot.
    const auto* replaced = rows[1].slot.get();

    juce::String message;
    ASSERT_TRUE (session->replaceDevice (vocal.track, 1, gain, message)) << message;
    // The rows are asked for again after the replacement, which put a new slot into row 1.
    const auto& after = session->selectedTrackRows();
    ASSERT_EQ (after.size(), 2u);
    ASSERT_NE (after[1].slot.get(), replaced);
    EXPECT_EQ (addresses (windows.openSlots()), std::vector<const MonitorSlot*> ({first}));
    EXPECT_EQ (windowTitled ("Row 1"), nullptr);

    // Putting the track's own device back closes the stand-in's window.
    windows.open (after[1].slot, "Stand-in");
    session->resetRow (vocal.track, 1);
    EXPECT_EQ (addresses (windows.openSlots()), std::vector<const MonitorSlot*> ({first}));
    EXPECT_EQ (windowTitled ("Stand-in"), nullptr);
    EXPECT_NE (windowTitled ("Row 0"), nullptr);
}

// An own send given another plug-in, or removed, no longer plays its plug-in: the window the user
// had open on it goes, and lets the plug-in go with it.
TEST_F (TolvenEditorWindowsOfRowsTest, AnOwnSendReplacedOrRemovedClosesItsPlugInsWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    ui::TolvenEditorWindows windows (*session);
    juce::String message, name;
    // Both sends play the same plug-in, so closing the right window depends on telling the two
    // copies apart.
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;

    // Opens the window of one send's plug-in and returns a weak pointer, so that afterwards the
    // test itself doesn't keep the plug-in alive.
    const auto openSend = [&] (int send, const juce::String& title)
    {
        const auto slot = session->ownSendEditor (send, name);
        EXPECT_NE (slot, nullptr);
        windows.open (slot, title);
        EXPECT_NE (windowTitled (title), nullptr);
        return std::weak_ptr<MonitorSlot> (slot);
    };

    auto first = openSend (0, "First send");
    const auto second = openSend (1, "Second send");
    ASSERT_TRUE (session->replaceOwnSendPlugin (0, gain, message)) << message;
    EXPECT_EQ (windowTitled ("First send"), nullptr);
    EXPECT_TRUE (first.expired()) << "the replaced plug-in is let go";
    // The temporary owner made by lock() goes at the end of the statement; just the address is
    // compared.
    EXPECT_EQ (addresses (windows.openSlots()), std::vector<const MonitorSlot*> ({second.lock().get()}));

    // The send now plays its new plug-in, so this opens a window on another copy than before.
    first = openSend (0, "First send");
    session->removeOwnSend (0);
    EXPECT_EQ (windowTitled ("First send"), nullptr);
    EXPECT_TRUE (first.expired());
    EXPECT_NE (windowTitled ("Second send"), nullptr) << "the other send's window stays";
}

TEST_F (TolvenEditorWindowsTest, ARealPluginsSmallEditorGetsTheLeastWindow)
{
    // The quirks test plug-in, loaded as a chain's device is; its editor is 200 by 80.
    const auto bundle = juce::File (HALVERIN_TEST_QUIRKS_CODE_FOLDER).getParentDirectory().getParentDirectory();
    InstalledVst3Module module;
    module.path = bundle.getFullPathName();
    module.examined = true;
    juce::String error;
    // Fills the list of classes from the bundle itself; the first of them is the one loaded below.
    ASSERT_TRUE (listModuleClasses (bundle, module.classes, error)) << error;
    InstalledVst3Index installed;
    installed.put (module);

    ChainDevice device;
    device.kind = kindVst3;
    device.name = "Halverin Test Quirks";
    device.classId = module.classes.front().classId;
    device.hasStates = true;
    device.stateEmpty = true;
    LoadOptions options;
    options.giveOnceAsDaw = true;
    auto loaded = loadChainStage1 (device, installed, options);
    ASSERT_NE (loaded.processor, nullptr) << loaded.detail;
    const auto slot = std::make_shared<MonitorSlot> (std::move (loaded.processor), "Quirks");

    auto windows = makeWindows();
    windows->open (slot, "Quirks' own window");
    auto* window = dynamic_cast<juce::DocumentWindow*> (windowTitled ("Quirks' own window"));
    ASSERT_NE (window, nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioProcessorEditor*> (window->getContentComponent()), nullptr);
    // The editor is smaller than the least window on both sides, so the window is 320 by 120, as
    // for the test editor of the same size.
    EXPECT_EQ (window->getWidth(), 320);
    EXPECT_EQ (window->getHeight(), 120);

    // Its editor is the processor's active one until the window goes.
    EXPECT_NE (slot->getProcessor().getActiveEditor(), nullptr);
    // The test still holds the slot, so the processor can be asked afterwards whether it let its
    // editor go.
    windows.reset();
    EXPECT_EQ (slot->getProcessor().getActiveEditor(), nullptr);
}

// The session tells the windows before a row of the selected track goes, and before its whole
// chain goes: an added own effect's page closes with its row, and a DAW or project left behind
// takes every window with it, the own sends' included.
TEST_F (TolvenEditorWindowsOfRowsTest, TheSessionTellsTheWindowsBeforeTheSelectedTracksRowsGo)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    ui::TolvenEditorWindows windows (*session);
    std::vector<int> told;
    // A copy of the windows' own callback. The function put in its place notes the index and then
    // passes it on, so the windows still close while the test sees what the session told.
    const auto install = session->onRowRemoving;
    session->onRowRemoving = [&told, install] (int index)
    {
        told.push_back (index);
        install (index);
    };

    juce::String message, name;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message));
    const auto sendSlot = session->ownSendEditor (0, name);
    ASSERT_NE (sendSlot, nullptr);

    const std::vector<std::pair<const char*, std::function<void()>>> leavings = {
        {"the DAW changes", [&] { session->forgetLanes(); }},
        {"another project opens", [&] { session->setProject (rig.folder.getChildFile ("Other.als")); }},
    };

    // Both ways of leaving go through the same steps, and each round builds its chain anew.
    for (const auto& [what, leave] : leavings)
    {
        SCOPED_TRACE (what);
        session->setArmedTracks ({vocal});
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));
        // The delay becomes row 1 and the plug-in row 2, after the track's own device in row 0.
        ASSERT_TRUE (session->trackChains().addOwnEffect (vocal.track, "delay", message)) << message;
        ASSERT_TRUE (session->trackChains().addVst3Class (vocal.track, gain, message)) << message;
        const auto& rows = session->selectedTrackRows();
        ASSERT_EQ (rows.size(), 3u);
        // An own effect's row keeps its slot in ownEffect, so its window is opened on that and not
        // on the row's slot field.
        ASSERT_NE (rows[1].ownEffect, nullptr);

        windows.open (rows[0].slot, "Row 0");
        windows.open (rows[1].ownEffect, "Added delay");
        windows.open (rows[2].slot, "Added gain");
        windows.open (sendSlot, "Own send");
        told.clear();

        // The index told is the row's place before the removal. Row 1 goes, and the added gain
        // moves up from 2 to 1.
        session->removeAddedPlugin (vocal.track, 1);
        EXPECT_EQ (told, std::vector<int> ({1}));
        EXPECT_EQ (windowTitled ("Added delay"), nullptr);
        EXPECT_NE (windowTitled ("Added gain"), nullptr);
        EXPECT_NE (windowTitled ("Row 0"), nullptr);
        ASSERT_EQ (session->selectedTrackRows().size(), 2u);

        // A row the user never added stays, and nothing is told.
        told.clear();
        session->removeAddedPlugin (vocal.track, 0);
        EXPECT_TRUE (told.empty());
        EXPECT_EQ (session->selectedTrackRows().size(), 2u);

        // The added plug-in goes too, so the next round reads the chain as it was.
        session->removeAddedPlugin (vocal.track, 1);
        EXPECT_EQ (told, std::vector<int> ({1}));
        EXPECT_EQ (windowTitled ("Added gain"), nullptr);
        told.clear();

        leave();
        // One call with -1 covers the whole chain; there are no calls for single rows.
        EXPECT_EQ (told, std::vector<int> ({-1}));
        EXPECT_TRUE (windows.openSlots().empty());
        EXPECT_EQ (windowTitled ("Own send"), nullptr);
        EXPECT_EQ (session->ownSends().size(), 1u) << "the send plays on";
        told.clear();
    }
}

// Closing a window runs the plug-in's code, whose message loop may take another row first: the
// row asked for is the one that goes.
TEST_F (TolvenEditorWindowsOfRowsTest, ARowThatMovesWhileItsWindowClosesIsTheOneRemoved)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    juce::String message;
    ASSERT_TRUE (session->trackChains().addOwnEffect (vocal.track, "delay", message)) << message;
    ASSERT_TRUE (session->trackChains().addVst3Class (vocal.track, gain, message)) << message;

    ui::TolvenEditorWindows windows (*session);
    const auto install = session->onRowRemoving;
    bool nested = false;
    // Lets the windows close first and then removes another row from within the hook, as a
    // plug-in's own message loop might while its window goes.
    session->onRowRemoving = [&, install] (int index)
    {
        install (index);

        // The removal below calls this hook again. The flag lets it happen once; otherwise the
        // hook would keep calling itself.
        if (!std::exchange (nested, true))
            session->removeAddedPlugin (vocal.track, 1);
    };

    // Asks for row 2. While the hook runs, row 1 is removed and the row asked for moves from 2 to
    // 1, so an index kept from before the hook would no longer name it.
    session->removeAddedPlugin (vocal.track, 2);
    const auto& rows = session->selectedTrackRows();
    ASSERT_EQ (rows.size(), 1u) << "both added rows went, and the track's own device stayed";
    // The key is empty for a device of the track itself, so the row that stayed is not one of the
    // two added ones.
    EXPECT_EQ (rows[0].addedKey, juce::String());
}
