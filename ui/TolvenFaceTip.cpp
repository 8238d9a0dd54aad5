#include "ui/TolvenFace.h"

#include "ui/face/TipLine.h"

#include <cmath>

namespace quorlin::tolven::ui
{

// The tip line beside the ring: what it says, where it stands and its drawing.

juce::String TolvenFace::tipLineText() const
{
    if (tipLine.isNotEmpty())
        return tipLine;
    // A setting just changed by a click elsewhere says what it does while it is lit.
    if (settingsOpen && settingFlashSeconds > 0.0)
        for (const auto& row : shownSettingRows)
            if ((row.look == 0 || row.look == 1 || row.look == 6) && row.setting.id == settingFlashId)
                return row.more[0];
    return {};
}

float TolvenFace::tipHeightCap() const
{
    if (wide)
        return std::floor (ringMetrics().hint.getHeight() / 16.0f) * 16.0f;
    return settingsOpen ? 128.0f : 32.0f;
}

float TolvenFace::tipLineTop() const
{
    const auto area = ringMetrics().hint;
    const auto lines = juce::jmax (1, tipLineCount (tipLineText(), area.getWidth()));
    const auto h = juce::jmin ((float)lines * 16.0f, tipHeightCap());
    if (wide)
    {
        const auto card = noticeCardArea();
        return (noticeShows() && !card.isEmpty() ? card.getY() - 8.0f : area.getBottom()) - h;
    }
    return h > 32.0f ? area.getBottom() - 6.0f - h : area.getY() + area.getHeight() / 2.0f - h / 2.0f;
}

void TolvenFace::drawTipLine (juce::Graphics& g)
{
    if (!hintArea().isEmpty() || panelMode || strip)
        return;
    const auto area = ringMetrics().hint;
    const auto allowed = tipHeightCap();
    const auto tip = fitTipSentences (tipLineText(), area.getWidth(), allowed);
    if (tip.isEmpty())
        return;
    layer ("tip");
    const auto layout = tipLayout (tip, colours.textSecondary, area.getWidth());
    const auto lines = juce::jmax (1, layout.getNumLines());
    const auto top = tipLineTop();
    const juce::Rectangle<float> box (area.getX(), top, area.getWidth(),
                                      juce::jmin ((float)lines * 16.0f, allowed) + 2.0f);
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());
    layout.draw (g, box.withHeight ((float)lines * 16.0f + 2.0f));
}

} // namespace quorlin::tolven::ui
