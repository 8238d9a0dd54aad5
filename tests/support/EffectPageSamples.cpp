#include "tests/support/EffectPageSamples.h"

namespace quorlin::tolven::test
{

EffectPageFacts factsOfKind (OwnEffectKind kind, const juce::String& deviceName)
{
    LiveDeviceStandIn standIn;
    standIn.kind = kind;
    standIn.name = deviceName;
    return effectPageFacts (standIn, "Own", "Live", false, 48000.0);
}

EffectPageFacts eqFacts (std::vector<int> bandsOn, int bandCount)
{
    LiveDeviceStandIn standIn;
    standIn.kind = OwnEffectKind::eq;
    standIn.name = "EQ Eight";
    standIn.eqBands = bandCount;
    for (auto& band : standIn.eq.bands)
        band.on = false;
    for (int n : bandsOn)
    {
        standIn.eq.bands[n].on = true;
        standIn.eq.bands[n].type = 3;
        standIn.eq.bands[n].hz = 100.0f * (float)(n + 1);
    }
    return effectPageFacts (standIn, "Own", "Live", false, 48000.0);
}

EffectPageFacts threeBandFacts()
{
    LiveDeviceStandIn standIn;
    standIn.kind = OwnEffectKind::eq;
    standIn.name = "EQ Three";
    // The kind is the same as for the other equalizer; this flag tells the two apart.
    standIn.eq.eq3 = true;
    return effectPageFacts (standIn, "Own", "Live", false, 48000.0);
}

juce::StringArray sampleNames()
{
    return {"compressor", "eq", "eq3", "saturator", "delay", "modulation", "changed", "reverb", "identity"};
}

// Names must match exactly; an unknown one returns false and leaves the page as it was.
bool showSample (ui::TolvenEffectPage& page, const juce::String& name)
{
    if (name == "compressor")
        page.showEffect (factsOfKind (OwnEffectKind::compressor, "Compressor"));
    else if (name == "eq")
    {
        auto facts = eqFacts ({0, 2, 3});
        facts.standIn.eq.bands[2].gain = 6.0f;
        facts.standIn.eq.bands[3].gain = -4.5f;
        facts.standIn.eq.bands[3].hz = 3000.0f;
        page.showEffect (effectPageFacts (facts.standIn, "Own", "Live", false, 48000.0));
    }
    else if (name == "eq3")
        page.showEffect (threeBandFacts());
    else if (name == "saturator")
        page.showEffect (factsOfKind (OwnEffectKind::saturator, "Saturator"));
    else if (name == "delay")
        page.showEffect (factsOfKind (OwnEffectKind::delay, "Delay"));
    else if (name == "modulation")
        page.showEffect (factsOfKind (OwnEffectKind::modulation, "Chorus-Ensemble"));
    else if (name == "changed")
    {
        // Built here because `factsOfKind` fixes the fourth argument at false, and this sample
        // needs true.
        LiveDeviceStandIn standIn;
        standIn.kind = OwnEffectKind::gate;
        standIn.name = "Gate";
        page.showEffect (effectPageFacts (standIn, "Own", "Live", true, 48000.0));
    }
    else if (name == "reverb")
        page.showBuiltInReverb (35);
    else if (name == "identity")
        page.showIdentity ({"Valhalla Room", "Your plug-in", true, "Live"});
    else
        return false;
    return true;
}

} // namespace quorlin::tolven::test
