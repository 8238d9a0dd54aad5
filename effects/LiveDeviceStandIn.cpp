#include "effects/LiveDeviceStandIn.h"

#include "effects/OwnParameterTable.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    void clampField (std::int32_t& field, std::int32_t low, std::int32_t high)
    {
        field = std::clamp (field, low, high);
    }

    // The tolerance keeps tiny rounding differences from counting as a change.
    bool differs (double a, double b)
    {
        return std::abs (a - b) > 1e-9;
    }
} // namespace

// Follows one step only: a forwardedKind that is itself forwarding is returned as it is.
OwnEffectKind effectiveKind (const LiveDeviceStandIn& settings)
{
    return settings.kind == OwnEffectKind::forwarding ? settings.forwardedKind : settings.kind;
}

// Limits integer fields alone and leaves continuous values as they are. The ranges must match what
// the kernels handle: band types 0 .. 16, and up to 3 extra sections, as in designBandSections.
void clampChoiceFields (LiveDeviceStandIn& s)
{
    clampField (s.reverb.mode, 0, 2);
    clampField (s.delay.delayMode, 0, 5);
    clampField (s.delay.taps, 1, 4);
    clampField (s.delay.lineMixMode, 0, 2);
    clampField (s.compressor.sidechainType, 0, 16);
    for (auto& band : s.eq.bands)
    {
        clampField (band.type, 0, 16);
        clampField (band.extraSections, 0, 3);
    }
    clampField (s.saturator.curve, 0, 3);
    clampField (s.saturator.splitStages, 1, 8);
    clampField (s.modulation.mode, 0, 2);
    clampField (s.modulation.variant, 0, 11);
    clampField (s.modulation.notches, 1, 6);
    clampField (s.modulation.field84, -1, 1);
    clampField (s.modulation.stages, 1, 32);
    clampField (s.modulation.voices, 1, 8);
    clampField (s.utility.channels, 0, 3);
    clampField (s.filter.type, 0, 3);
    clampField (s.filter.lfoshape, 0, 1);
    clampField (s.deEsser.mode, 0, 1);
    clampField (s.tremolo.shape, 0, 2);
    clampField (s.tremolo.mode, 0, 1);
    clampField (s.tremolo.gainLaw, 0, 2);
}

bool LiveDeviceStandIn::setOwnParameter (const juce::String& id, double value)
{
    const auto specs = specsOfStandIn (*this);
    const auto* spec = findSpec (specs, id);
    if (spec == nullptr || !std::isfinite (value))
        return false;

    // Read before anything is set, as the return value compares the stored results; a value
    // limited to the current setting thus reports no change.
    const auto old = spec->get (*this);
    const auto limited = limitToSpec (*spec, value);
    const auto noted = std::find_if (dawValues.begin(), dawValues.end(), [&id] (const auto& v) { return v.id == id; });
    if (noted == dawValues.end())
    {
        spec->set (*this, limited);
        return differs (spec->get (*this), old);
    }

    // The value is in the DAW's terms: carry it to the own scale through the noted pair.
    const auto shownBefore = shownValueOf (*spec, *this, old);
    // dawValue and ownValue stay fixed as the anchor and only the shown pair moves, so repeated
    // edits don't build up error.
    spec->set (*this, limitToSpec (*spec, carryThroughNote (*spec, limited, noted->dawValue, noted->ownValue)));
    const bool hadText = noted->dawText.isNotEmpty();
    noted->shownValue = limited;
    noted->shownOwnValue = spec->get (*this);
    noted->dawText.clear();
    // Losing the DAW's text changes the display even if the number stays, and the DAW-side value
    // can move while the own one is held at its limit.
    return hadText || differs (noted->shownOwnValue, old) || differs (limited, shownBefore);
}

void LiveDeviceStandIn::noteDawValue (const juce::String& id, double value, const juce::String& dawName)
{
    // Runs before the checks, so an unknown id or a non-finite value still removes the earlier
    // note.
    dawValues.erase (std::remove_if (dawValues.begin(), dawValues.end(), [&id] (const auto& v) { return v.id == id; }),
                     dawValues.end());

    const auto specs = specsOfStandIn (*this);
    const auto* spec = findSpec (specs, id);
    if (spec == nullptr || !std::isfinite (value))
        return;
    const auto own = spec->get (*this);
    // The anchor and the shown pair start out equal: a DAW value of 50 at an own value of 0.5
    // fills both with 50 and 0.5.
    dawValues.push_back ({id, value, own, value, own, {}, dawName});
}

void LiveDeviceStandIn::noteDawText (const juce::String& id, const juce::String& text)
{
    const auto trimmed = text.trim();
    // Blank text leaves an earlier text in place.
    if (trimmed.isEmpty())
        return;
    for (auto& noted : dawValues)
    {
        if (noted.id == id)
        {
            noted.dawText = trimmed;
            return;
        }
    }

    const auto specs = specsOfStandIn (*this);
    if (const auto* spec = findSpec (specs, id))
    {
        const auto own = spec->get (*this);
        // With no DAW value known, the own value stands on both sides of the pair.
        dawValues.push_back ({id, own, own, own, own, trimmed, {}});
    }
}

} // namespace quorlin::tolven
