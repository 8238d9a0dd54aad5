#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

#include <vector>

namespace quorlin::tolven::test
{

/** The facts of an own effect of the kind at its defaults, as the controller hands them. */
EffectPageFacts factsOfKind (OwnEffectKind kind, const juce::String& deviceName = "Device");

/** The eight-band EQ with the given bands (from 0) on as bells, the rest off. */
EffectPageFacts eqFacts (std::vector<int> bandsOn, int bandCount = 8);

/** The three-band EQ. */
EffectPageFacts threeBandFacts();

/** The names `showSample` knows: one page per kind of content. */
juce::StringArray sampleNames();

/** Shows the named sample on the page; false for an unknown name. */
bool showSample (ui::TolvenEffectPage& page, const juce::String& name);

} // namespace quorlin::tolven::test
