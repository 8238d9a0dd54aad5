#include "hosting/clap/ClapEditor.h"
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"
#include "tests/support/MessageLoop.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

namespace
{
/** The plug-in's editor under the test display, with JUCE's scale at 150 %. */
struct ClapEditorTest : ::testing::Test
{
    ClapTree tree;
    juce::File file = tree.place ("halverin-clap-gain", "gain.clap");
    halverin_test_clap& control = ClapTree::control (file);
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Display* display = XOpenDisplay (nullptr);

    void SetUp() override
    {
        ASSERT_NE (display, nullptr);
        juce::Desktop::getInstance().setGlobalScaleFactor (1.5f);
    }

    void TearDown() override
    {
        instance.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        if (display != nullptr)
            XCloseDisplay (display);
    }

    void make()
    {
        for (const auto& plugin : pluginsOfClapFile (file))
            if (plugin.id == test::testGainId)
            {
                juce::String error;
                instance = createClapInstance (plugin, 48000.0, 64, error);
            }
        ASSERT_NE (instance, nullptr);
    }

    Window parentOf (Window window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree (children);
        return parent;
    }

    juce::Point<int> sizeOf (Window window)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return {};
        return {attributes.width, attributes.height};
    }
};
} // namespace

TEST_F (ClapEditorTest, OpensAtTheDisplayScaleWithThePlugInsWindowAsAChildOfItsHostWindow)
{
    make();
    ASSERT_TRUE (clapHasEditor (instance.get()));
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    EXPECT_DOUBLE_EQ (control.gui_scale, 1.5);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 200);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (control.gui_shows, 1);

    const auto host = static_cast<ClapEditor*> (editor.get())->hostWindow();
    ASSERT_NE (host, 0u);
    ASSERT_NE (control.gui_window, 0u);
    EXPECT_EQ (control.gui_parent, host);
    EXPECT_EQ (parentOf ((Window)control.gui_window), (Window)host);
    EXPECT_EQ (sizeOf ((Window)control.gui_window), juce::Point<int> (600, 300));

    // On screen, the host window takes the editor's size in physical pixels.
    editor->addToDesktop (0);
    editor->setVisible (true);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return sizeOf ((Window)host) == juce::Point<int> (600, 300); }));

    // Closing: the plug-in hides and destroys its window, then the host window goes. The server
    // says so itself: once the plug-in's connection closes, its window's id may be a new client's.
    const auto pluginWindow = (Window)control.gui_window;
    XSelectInput (display, pluginWindow, StructureNotifyMask);
    XSync (display, False);
    editor.reset();
    EXPECT_EQ (control.gui_hides, 1);
    EXPECT_EQ (control.gui_destroys, 1);
    EXPECT_EQ (control.gui_x_errors, 0);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    XSync (display, False);
    XEvent destroyed{};
    EXPECT_TRUE (XCheckTypedWindowEvent (display, pluginWindow, DestroyNotify, &destroyed));
}

TEST_F (ClapEditorTest, APlugInThatCannotOpenItsWindowGivesAnEmptyEditor)
{
    control.gui_create_fails = 1;
    make();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 120);
    editor.reset();
    EXPECT_EQ (control.gui_destroys, 0);
}

TEST_F (ClapEditorTest, SizesThePlugInAsksForAreTakenAndConfirmedNotEchoed)
{
    control.gui_can_resize = 1;
    make();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isResizable());
    control.gui_set_size_calls = 0;

    ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_RESIZE, 900, 450);
    EXPECT_EQ (control.gui_request_resize_answer, 1);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor->getWidth() == 600; }));
    EXPECT_EQ (editor->getHeight(), 300);
    EXPECT_EQ (control.gui_set_size_calls, 1);
    EXPECT_EQ (control.gui_set_width, 900u);
    EXPECT_EQ (control.gui_set_height, 450u);

    // The user's size goes to the plug-in in physical pixels.
    editor->setSize (500, 250);
    EXPECT_EQ (control.gui_set_size_calls, 2);
    EXPECT_EQ (control.gui_set_width, 750u);
    EXPECT_EQ (control.gui_set_height, 375u);

    // A size past every display is held to the largest one.
    ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_RESIZE, 100000, 100000);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return control.gui_set_size_calls == 3; }));
    const auto capped = cappedPluginSize (100000, 100000);
    EXPECT_LT (capped.x, 100000u);
    EXPECT_EQ (control.gui_set_width, capped.x);
    EXPECT_LE (editor->getWidth(), 100000 / 2);
}

// A plug-in whose window's destroy runs a message loop of its own, in which a resize it asked for
// is served: the editor going is no longer the one open, so nothing is sized or sent back.
TEST_F (ClapEditorTest, AResizeServedWhileThePlugInsWindowIsDestroyedLeavesTheClosingEditorAlone)
{
    control.gui_can_resize = 1;
    make();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    struct Meanwhile
    {
        juce::File file;
        bool ran = false;
    } meanwhile{file};

    control.in_gui_destroy = [] (void* context)
    {
        auto& m = *static_cast<Meanwhile*> (context);
        m.ran = true;
        ClapTree::act (m.file, HALVERIN_TEST_CLAP_REQUEST_RESIZE, 900, 450);
        test::runMessageLoopFor (80);
    };
    control.in_gui_destroy_context = &meanwhile;
    control.gui_set_size_calls = 0;

    editor.reset();
    control.in_gui_destroy = nullptr;

    EXPECT_TRUE (meanwhile.ran);
    EXPECT_EQ (control.gui_destroys, 1);
    EXPECT_EQ (control.gui_set_size_calls, 0);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

// A plug-in that runs a message loop of its own while it adjusts a size the user gave its window,
// in which that window is closed: nothing is sent to the plug-in whose window went.
TEST_F (ClapEditorTest, AWindowClosedWhileThePlugInAdjustsItsSizeSendsNoSizeAfter)
{
    control.gui_can_resize = 1;
    make();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    struct Meanwhile
    {
        bool ran = false;
    } meanwhile;

    control.in_gui_adjust_size = [] (void* context)
    {
        static_cast<Meanwhile*> (context)->ran = true;
        test::runMessageLoopFor (80);
    };
    control.in_gui_adjust_size_context = &meanwhile;

    // The close the user asked for waits in the queue, as a close button's posted close does.
    juce::MessageManager::callAsync ([&editor] { editor.reset(); });
    control.gui_set_size_calls = 0;

    auto* const shown = editor.get();
    shown->setSize (500, 250);
    control.in_gui_adjust_size = nullptr;

    EXPECT_TRUE (meanwhile.ran);
    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (control.gui_destroys, 1);
    EXPECT_EQ (control.gui_set_size_calls, 0);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

// The same while it answers whether its window can be resized, before any size is adjusted.
TEST_F (ClapEditorTest, AWindowClosedWhileThePlugInSaysWhetherItResizesAsksNothingAfter)
{
    control.gui_can_resize = 1;
    make();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    struct Meanwhile
    {
        bool ran = false;
    } meanwhile;

    control.in_gui_can_resize = [] (void* context)
    {
        if (std::exchange (static_cast<Meanwhile*> (context)->ran, true))
            return;

        test::runMessageLoopFor (80);
    };
    control.in_gui_can_resize_context = &meanwhile;

    juce::MessageManager::callAsync ([&editor] { editor.reset(); });
    control.gui_set_size_calls = 0;
    control.gui_adjust_size_calls = 0;

    auto* const shown = editor.get();
    shown->setSize (500, 250);
    control.in_gui_can_resize = nullptr;

    EXPECT_TRUE (meanwhile.ran);
    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (control.gui_destroys, 1);
    EXPECT_EQ (control.gui_adjust_size_calls, 0);
    EXPECT_EQ (control.gui_set_size_calls, 0);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

// A plug-in that asks for its size while it shows its window, and runs a message loop of its own
// there in which the request is served: the editor still being made takes the size once made.
TEST_F (ClapEditorTest, ASizeAskedAndServedWhileTheEditorIsMadeIsTakenByIt)
{
    control.gui_can_resize = 1;
    make();

    struct Meanwhile
    {
        juce::File file;
        bool ran = false;
    } meanwhile{file};

    control.in_gui_show = [] (void* context)
    {
        auto& m = *static_cast<Meanwhile*> (context);
        m.ran = true;
        ClapTree::act (m.file, HALVERIN_TEST_CLAP_REQUEST_RESIZE, 900, 450);
        test::runMessageLoopFor (80);
    };
    control.in_gui_show_context = &meanwhile;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    control.in_gui_show = nullptr;
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (meanwhile.ran);

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor->getWidth() == 600; }));
    EXPECT_EQ (editor->getHeight(), 300);
    // Confirmed to the plug-in last, after the size the editor first gave it.
    EXPECT_EQ (control.gui_set_width, 900u);
    EXPECT_EQ (control.gui_set_height, 450u);
}
