/*
 * Brings a setting's row into view on the open settings page and starts its highlight. It lays out
 * the shown rows without scroll, takes the first one with the id whose look is not 4, and scrolls
 * no further than needed. An id that matches no row changes nothing.
 */
#include "ui/TolvenFace.h"

#include "ui/face/FaceRowLayout.h"

namespace quorlin::tolven::ui
{

void TolvenFace::showSettingRow (int id)
{
    if (!settingsOpen)
        return;

    // The rows as the page lays them out, unscrolled.
    const auto m = metrics();
    std::vector<SettingsLine> lines;
    for (const auto& row : shownSettingRows)
        lines.push_back ({row.look == 4 ? 4 : row.look, row.title, row.setting.value, {}});
    const auto laid = laySettings (lines, m.headerHeight + 48.0f, m.textLeft, m.textRight - m.textLeft, 24.0f, 39.0f);

    for (size_t i = 0; i < shownSettingRows.size() && i < laid.items.size(); ++i)
    {
        const auto& row = shownSettingRows[i];
        if (row.look == 4 || row.setting.id != id)
            continue;

        const auto area = laid.items[i].area;
        const auto top = m.headerHeight + 48.0f;
        const auto bottom = contentHeight();
        // With top 100 and scroll 250, a row at 300 would stand at 50, so the scroll drops to 200.
        if (area.getY() - settingsScroll < top)
            settingsScroll = juce::jmax (0.0f, area.getY() - top);
        else if (area.getBottom() - settingsScroll > bottom)
            settingsScroll = area.getBottom() - bottom;

        settingFlashId = id;
        settingFlashSeconds = 2.6;
        updateAnimation();
        requestLayout();
        repaint();
        return;
    }
}

} // namespace quorlin::tolven::ui
