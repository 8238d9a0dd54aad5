#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneCalls.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The settings page: its shown rows, their layout and scroll, the highlighted row, the colour
    rows the picker anchors to, its zones and its painting. Owned by the face; message thread only. */
class TolvenFace::SettingsView : public ZoneCalls::Settings,
                                 public PointerInput::Settings,
                                 public AccessibleZones::Settings
{
public:
    /** What the page reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        const std::optional<BackgroundInForce>& ownBackground;
        const FaceAccent& accent;
        const juce::Colour& customAccent;
        const std::optional<ColourTarget>& colourPickFor;
        const bool& indicatorShown;
        std::function<Metrics()> metrics;
        std::function<float()> contentHeight, panelHeaderHeight;
        // Marks the list's print headings as the page's rows say.
        std::function<void (const std::vector<FaceSettingRow>&)> markListHeadings;
        // What the tip line is about: its text, whether the keys hold it, the focused zone and
        // where the pointer last was.
        std::function<juce::String()> tipLine;
        std::function<bool()> tipHeld;
        std::function<FocusPlace()> focused;
        std::function<juce::Point<float>()> lastPointer;
        // A switch knob's slide, by its key.
        std::function<float (const juce::String&, float)> fadeValue;
        // The face's zones: how many are laid, those from an index on moved out of view, the
        // out-of-view zone of a kind and index (none: nullptr), and the list's viewport dropped.
        std::function<size_t()> zoneCount;
        std::function<void (size_t)> moveZonesOffView;
        std::function<const Zone*(std::uint32_t, int)> offViewZone;
        std::function<void()> dropListViewport;
        std::function<void()> relayout, repaint, updateAnimation, layoutFooter;
    };

    explicit SettingsView (Context c) : face (std::move (c)) {}

    // The settings page.
    /** Scrolls the first value, switch or action row of the setting into view and highlights it
        for 2.6 s; false (nothing changes) while the page is closed or when no such row shows. */
    bool showSettingRow (int type) override;
    void forgetScroll() override { settingsScrollSaved = false; }
    /** A page opens over this one: this one comes back where it was left. */
    void keepScrollForReturn()
    {
        savedSettingsScroll = settingsScroll;
        settingsScrollSaved = true;
    }
    /** The page opens where a page opened over it left it, else at its top, with no row lit. */
    void pageOpened();
    /** The page closes: nothing lit, nothing kept. */
    void pageClosed();
    void setRows (std::vector<FaceSettingRow> rows);
    /** The scroll held within the range, as the window's size changes. */
    void clampScroll() { settingsScroll = juce::jlimit (0.0f, settingsMaxScroll(), settingsScroll); }
    /** What the lit row does, while it is lit; empty otherwise. */
    juce::String flashedHelp() const;
    /** The highlighted row's index in the shown rows, -1 none. */
    int highlightedSetting() const;
    /** 0..1: full for 2 s, then fading over 0.6 s. */
    float settingHighlight() const;
    /** The shown row's rectangle on the face, scrolled; empty for an index out of range. */
    juce::Rectangle<float> settingRowArea (int index) const;
    /** The bottom of the row the tip line is about (the one under the pointer, the focused
        one while the keys hold the tip, or the lit one), scrolled; -1 when none. */
    float tippedRowBottom() const;
    float settingsMaxScroll() const override;
    /** Scrolls the page by whole pixels within its range; nothing when that changes nothing. */
    void scrollSettingsBy (float delta) override;
    float settingsScrollPosition() const noexcept override { return settingsScroll; }
    /** Where the colour picker is anchored: the own-colour row (`accent`) or the background row,
        scrolled; empty unless the page shows in the normal or wide window. */
    juce::Rectangle<float> colourRowArea (bool accent) const override;
    /** The help sentence of the custom look or the own-colour swatch. */
    juce::String colourHelpText (bool accent) const;
    /** The shown rows' layout in page coordinates, kept until the rows or the mode change. */
    const SettingsLayout& settingsLayout() const override;
    const std::vector<FaceSettingRow>& shownSettings() const noexcept override { return shownSettingRows; }
    int flashedSetting() const noexcept { return settingFlashId; }
    double settingFlashTime() const noexcept { return settingFlashSeconds; }
    void rebuildShownSettingRows();
    /** The shown switch rows' switches. */
    std::vector<SwitchFade> switchFades() const;
    /** The lit row's highlight still runs. */
    bool flashRuns() const noexcept { return settingFlashSeconds > 0.0; }
    /** One frame of the lit row's highlight; true when the frame changes what it shows. */
    bool stepFlash (double seconds);
    /** The lit row on the face, scrolled; empty when no shown row is lit. */
    juce::Rectangle<float> flashedRowArea() const;
    void layoutSettings();
    void drawSettingsPage (juce::Graphics& g);
    /** Scrolls the page until the zone is in view, in at most 64 steps. */
    void scrollSettingZoneIntoView (std::uint32_t kind, int index);

private:
    Context face;
    std::vector<FaceSettingRow> settingRows, shownSettingRows;
    float settingsScroll = 0.0f, savedSettingsScroll = 0.0f;
    bool settingsScrollSaved = false;
    int settingFlashId = -1;
    double settingFlashSeconds = 0.0;
    mutable std::optional<SettingsLayout> settingsLayoutCache;
    mutable juce::Range<float> settingsLayoutColumn;

    JUCE_DECLARE_NON_COPYABLE (SettingsView)
};

} // namespace quorlin::tolven::ui
