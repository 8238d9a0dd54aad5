#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** The settings page: its shown rows, their layout and scroll, the highlighted row, the colour
    rows the picker anchors to, its zones and its painting. Owned by the face; message thread only. */
class TolvenFace::SettingsView
{
public:
    explicit SettingsView (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    // The settings page.
    /** Scrolls the first value, switch or action row of the setting into view and highlights it
        for 2.6 s; false (nothing changes) while the page is closed or when no such row shows. */
    bool bringSettingIntoView (int type);
    /** The highlighted row's index in the shown rows, -1 none. */
    int highlightedSetting() const;
    /** 0..1: full for 2 s, then fading over 0.6 s. */
    float settingHighlight() const;
    /** The shown row's rectangle on the face, scrolled; empty for an index out of range. */
    juce::Rectangle<float> settingRowArea (int index) const;
    /** The bottom of the row the tip line is about (the one under the pointer, the focused
        one while the keys hold the tip, or the lit one), scrolled; -1 when none. */
    float tippedRowBottom() const;
    float settingsMaxScroll() const;
    /** Scrolls the page by whole pixels within its range; nothing when that changes nothing. */
    void scrollSettingsBy (float delta);
    float settingsScrollPosition() const noexcept { return settingsScroll; }
    /** Where the colour picker is anchored: the own-colour row (`accent`) or the background row,
        scrolled; empty unless the page shows in the normal or wide window. */
    juce::Rectangle<float> colourRowArea (bool accent) const;
    /** The help sentence of the custom look or the own-colour swatch. */
    juce::String colourHelpText (bool accent) const;
    /** The shown rows' layout in page coordinates, kept until the rows or the mode change. */
    const SettingsLayout& settingsLayout() const;
    const std::vector<FaceSettingRow>& shownSettings() const noexcept { return shownSettingRows; }
    int flashedSetting() const noexcept { return settingFlashId; }
    double settingFlashTime() const noexcept { return settingFlashSeconds; }
    void rebuildShownSettingRows();
    void layoutSettings();
    void drawSettingsPage (juce::Graphics& g);
    /** Scrolls the page until the zone is in view, in at most 64 steps. */
    void scrollSettingZoneIntoView (std::uint32_t kind, int index);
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
