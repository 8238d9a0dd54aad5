/*
 * Builds the body font anew on each call, from JUCE's default typeface.
 */
#include "ui/TextStyles.h"

namespace quorlin::tolven::ui
{

juce::Font bodyFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

} // namespace quorlin::tolven::ui
