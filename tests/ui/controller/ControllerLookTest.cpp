/*
 * Checks how the stored look settings become colours on two faces and a window, and how picks
 * travel back into those settings. Each case edits the shared settings or calls the look directly,
 * then reads the faces, the stored text and the counters. Changing a setting alone repaints
 * nothing: chooseAccent or applyAppearance has to run afterwards.
 */
#include "ui/controller/ControllerLook.h"

#include "ui/controller/ControllerWindow.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/widgets/TolvenColourPicker.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    /** The look over two real faces and a window without a native host; the saves, refreshes and
        the tray's recolouring are counted. */
    struct ControllerLookTest : ::testing::Test
    {
        WindowSettings settings;
        TolvenFace face, dropDownFace;
        ControllerWindow window{ControllerWindow::Hooks{}};
        int saves = 0, trayColours = 0, refreshes = 0;
        // Declared last, so it is destroyed first, while the settings, faces, window and counters
        // its functions reach through this still exist.
        ControllerLook look{{settings, [this]() -> TolvenFace& { return face; },
                             [this]() -> TolvenFace& { return dropDownFace; },
                             [this]() -> ControllerWindow& { return window; }, [this] { ++trayColours; },
                             [this] { ++saves; }, [this] { ++refreshes; }, [] {}}};

        void TearDown() override
        {
            // The appearance is the process's: back to the stock one for the next case.
            settings.look = {};
            // Both settings are cleared before applyAppearance, which works from them; the other
            // order would apply the case's own look again.
            settings.background = {};
            look.applyAppearance();
        }

        void expectBothFaces (FaceAccent accent) const
        {
            EXPECT_EQ (face.currentAccent(), accent);
            EXPECT_EQ (dropDownFace.currentAccent(), accent);
        }
    };

    TEST_F (ControllerLookTest, AStoredAccentShowsOnBothFacesAndARetiredOneIsStoredAsViolet)
    {
        struct Case
        {
            const char* stored;
            FaceAccent shown;
            const char* storedAfter;
        };
        // Shown and stored can differ: "lime" shows violet and is rewritten to "violet", while
        // "pink" also shows violet but its text stays "pink".
        const Case cases[] = {
            {"blue", FaceAccent::blue, "blue"},
            {"level", FaceAccent::byLevel, "level"},
            {"lime", FaceAccent::violet, "violet"}, // retired: moved on to violet for good
            {"cyan", FaceAccent::violet, "violet"},
            {"pink", FaceAccent::violet, "pink"}, // unknown (a newer version's?): shown violet, kept
            {"", FaceAccent::violet, ""},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored);
            settings.accent = c.stored;
            look.chooseAccent();
            expectBothFaces (c.shown);
            EXPECT_EQ (look.accentInForce(), c.shown);
            EXPECT_EQ (settings.accent, c.storedAfter);
        }
    }

    TEST_F (ControllerLookTest, TheOwnColourIsReadOnlyFromAWholeHexColour)
    {
        const juce::Colour fallback (defaultCustomAccent);
        // Only a # followed by exactly six hex digits counts, in either letter case, and the
        // result is opaque: "#12ab9f" gives 0xff12ab9f. A missing #, five or seven digits, a G or
        // an empty text gives the fallback.
        const std::pair<const char*, juce::Colour> cases[] = {
            {"#12AB9F", juce::Colour (0xff12ab9f)}, {"#12ab9f", juce::Colour (0xff12ab9f)},
            {"12AB9F", fallback},                   {"#12AB9", fallback},
            {"#12AB9G", fallback},                  {"#12AB9F0", fallback},
            {"", fallback},
        };
        for (const auto& [stored, colour] : cases)
        {
            settings.customAccent = stored;
            EXPECT_EQ (look.customAccentColour(), colour) << stored;
        }
    }

    TEST_F (ControllerLookTest, TheOwnAccentChosenFirstStoresTheStartingColourAndTellsTheTray)
    {
        look.chooseAccentByIndex ((int)FaceAccent::custom);
        expectBothFaces (FaceAccent::custom);
        EXPECT_EQ (settings.accent, "custom");
        EXPECT_EQ (settings.customAccent, "#FF7AB6") << "the starting colour is kept, so the next start shows it";
        EXPECT_EQ (saves, 1);
        EXPECT_EQ (trayColours, 1);

        // Another accent keeps the own colour for when it is chosen again.
        look.chooseAccentByIndex ((int)FaceAccent::blue);
        expectBothFaces (FaceAccent::blue);
        EXPECT_EQ (settings.accent, "blue");
        EXPECT_EQ (settings.customAccent, "#FF7AB6");
        // The counters run on through the case, so 2 means one more save for this choice, not two.
        EXPECT_EQ (saves, 2);
        EXPECT_EQ (trayColours, 2);
    }

    TEST_F (ControllerLookTest, ARingColourDraggedInThePickerIsShownAtOnceAndKeptOnlyWhenLetGo)
    {
        settings.accent = "blue";
        look.chooseAccent();

        // No anchor: the picker is made and takes the colours, though it isn't shown, so no pick
        // is marked.
        look.openColourPicker (TolvenFace::ColourTarget::ownAccent, {});
        auto* picker = look.colourPickerMade();
        ASSERT_NE (picker, nullptr);
        EXPECT_FALSE (look.pickTarget().has_value());

        // The test calls the picker's callback itself; false stands for a colour still being
        // dragged, true for one let go.
        picker->onColour (juce::Colour (0xff203040), false);
        expectBothFaces (FaceAccent::custom);
        EXPECT_EQ (saves, 0) << "nothing is saved while the colour is dragged";
        EXPECT_EQ (trayColours, 0);

        picker->onColour (juce::Colour (0xff12ab9f), true);
        // The colour is stored as # and six upper-case digits without its alpha, so 0xff12ab9f
        // becomes "#12AB9F", a form customAccentColour can read back.
        EXPECT_EQ (settings.customAccent, "#12AB9F");
        EXPECT_EQ (look.customAccentColour(), juce::Colour (0xff12ab9f));
        EXPECT_EQ (saves, 1);
        EXPECT_EQ (trayColours, 1);

        look.closeColourPicker();
        EXPECT_FALSE (look.pickTarget().has_value());
        // A second close saves nothing more.
        const auto savedBefore = saves;
        // The count is taken after the first close, so only this repeated close is required to
        // save nothing.
        look.closeColourPicker();
        EXPECT_EQ (saves, savedBefore);
    }

    TEST_F (ControllerLookTest, TheOwnBackgroundPaintsTheFacesAndTheWindowUntilAStockLookReturns)
    {
        settings.look = "custom";
        settings.background = "#203040";
        look.applyAppearance();
        EXPECT_EQ (face.faceColours().background, juce::Colour (0xff203040));
        EXPECT_EQ (window.content().findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff203040));

        // The background text stays "#203040", so the look alone must decide whether that colour
        // is used.
        settings.look = "light";
        look.applyAppearance();
        EXPECT_NE (face.faceColours().background, juce::Colour (0xff203040));
        // The window's own colour has to be removed, not overwritten: while one is set on the
        // component, findColour returns it ahead of the look and feel's.
        EXPECT_FALSE (window.content().isColourSpecified (juce::ResizableWindow::backgroundColourId))
            << "a stock look paints the look and feel's background";
    }
} // namespace
} // namespace quorlin::tolven::ui
