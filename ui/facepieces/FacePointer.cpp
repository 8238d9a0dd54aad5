#include "ui/facepieces/FacePointer.h"

#include "ui/facepieces/FaceZones.h"
#include "ui/facepieces/NoticeCard.h"
#include "ui/sharedwords/LevelWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{

float sliderFraction (juce::Rectangle<float> zone, float x) noexcept
{
    const auto span = juce::jmax (juce::jmax (zone.getWidth() - 12.0f, 0.0f) - 12.0f, 1.0f);
    const auto fraction = (x - (zone.getX() + 12.0f)) / span;
    return std::isnan (fraction) ? fraction : juce::jlimit (0.0f, 1.0f, fraction);
}

int levelDbAt (juce::Rectangle<float> zone, float x) noexcept
{
    const auto fraction = sliderFraction (zone, x);
    return dbFromFraction (fraction);
}

int sliderPercentAt (juce::Rectangle<float> zone, float x) noexcept
{
    const auto fraction = sliderFraction (zone, x);
    return percentFromFraction (fraction);
}

juce::String reverbValueText (int percent)
{
    return percent < 1 ? juce::String ("off") : juce::String (percent) + " %";
}

float noticeThumbTravel (float cardHeight, float maxScroll) noexcept
{
    const auto track = cardHeight - 4.0f;
    return juce::jmax (track - noticeThumbLength (track, maxScroll), 1.0f);
}

juce::MouseCursor::StandardCursorType hoverCursorFor (std::uint32_t kind, int index, bool hearOffered,
                                                      bool hiddenSetting)
{
    switch (kind)
    {
    case 0:
    case zoneKind::levelIcon:
        return juce::MouseCursor::NormalCursor;
    case zoneKind::hear:
        return hearOffered ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
    case zoneKind::setting:
        return hiddenSetting ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor;
    case zoneKind::resizeEdge:
        return index == 0   ? juce::MouseCursor::BottomRightCornerResizeCursor
               : index == 1 ? juce::MouseCursor::LeftRightResizeCursor
                            : juce::MouseCursor::UpDownResizeCursor;
    default:
        return juce::MouseCursor::PointingHandCursor;
    }
}

bool isRowPartKind (std::uint32_t kind)
{
    return (kind >= zoneKind::rowSwitch && kind <= zoneKind::reverb) ||
           (kind >= zoneKind::setting && kind <= zoneKind::accent) || kind == zoneKind::add ||
           (kind >= zoneKind::addSend && kind <= zoneKind::chooseProject) || kind == zoneKind::second ||
           kind == zoneKind::menu || kind == zoneKind::background || kind == zoneKind::send ||
           kind == zoneKind::printSetting || kind == zoneKind::replace;
}

} // namespace quorlin::tolven::ui
