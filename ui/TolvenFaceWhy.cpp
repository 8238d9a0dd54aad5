#include "ui/TolvenFace.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"

#include "ui/face/FaceText.h"
#include "ui/theme/TextLines.h"

namespace quorlin::tolven::ui
{

// Under the source switch the main page says why the user hears what they hear: which chain
// plays and from where, a link that changes it, and the project file line under it.

bool TolvenFace::whyLeadsList() const
{
    return !followsNoTrack() && showsPlainMainPage() && !panelMode && effectiveListTab() != 1 &&
           state.sourceKind != 2 && !state.plainStatus && state.statusKind != 2 && state.whyText.isNotEmpty();
}

bool TolvenFace::showsWhy() const
{
    return whyLeadsList() && pendingPick < 0;
}

int TolvenFace::whyLeadExtra() const
{
    if (!whyLeadsList())
        return 0;
    const auto m = openMetrics(); // its list bottom may ask for the list's top
    // Laying the sentences out is not cheap, and the list's top is asked for all the time.
    const auto key = state.whyText + "\x01" + state.whyHighlight + "\x01" + state.whyLink + "\x01" + state.secondWhy +
                     "\x01" + state.secondWhyName + "\x01" + state.whyHeading + "\x01" +
                     juce::String ((int)state.secondWhyTwoLines) + juce::String ((int)state.dry) + "\x01" +
                     juce::String (m.textRight - m.textLeft);
    if (!whyExtraMemo || whyExtraMemo->first != key)
        whyExtraMemo.emplace (key, whyExtraHeight (state, m.textLeft, m.textRight));
    return whyExtraMemo->second;
}

WhyBlock TolvenFace::whyLayout() const
{
    if (!showsWhy())
        return {};
    const auto m = openMetrics(); // its list bottom may ask for the list's top
    const auto top = m.listTop + m.tabBand + 14.0f + m.sourceBand;
    return whyBlock (state, whyLeadExtra(), colours.textSecondary, colours.ink, colours.ink, m.textLeft, m.textRight,
                     top);
}

void TolvenFace::drawWhyBlock (juce::Graphics& g)
{
    if (!showsWhy())
        return;
    layer ("why");
    const auto block = whyLayout();
    if (!block.headingArea.isEmpty())
    {
        const auto font = faceFont (14.0f, 600);
        g.setFont (font);
        g.setColour (colours.ink);
        drawTextOptical (g, state.whyHeading, block.headingArea.getX(),
                         block.headingArea.getCentreY() + capHeight (font) / 2.0f);
    }
    drawWhy (g, colours, block.first, block.firstArea);
    if (block.second)
        drawWhy (g, colours, *block.second, block.secondArea);
}

} // namespace quorlin::tolven::ui
