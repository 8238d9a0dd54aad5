#include "stockdevices/internal/StandInSetters.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::stockrows
{

float limitedOr (double value, double lo, double hi, float current)
{
    // NaN is tested first because clamp's comparisons are false for it and would let it through
    // into the setting.
    return std::isnan (value) ? current : float (std::clamp (value, lo, hi));
}

void setCompressorFields (CompressorBlock& compressor, double threshold, double ratio, double attack, double release,
                          double knee, double makeup, bool rms, double amount)
{
    compressor.threshold = limitedOr (threshold, -80.0, 0.0, compressor.threshold);
    compressor.ratio = limitedOr (ratio, 1.0, 30.0, compressor.ratio);
    compressor.attack = limitedOr (attack, 0.01, 1000.0, compressor.attack);
    compressor.release = limitedOr (release, 1.0, 5000.0, compressor.release);
    compressor.knee = limitedOr (knee, 0.0, 18.0, compressor.knee);
    compressor.makeup = limitedOr (makeup, -36.0, 36.0, compressor.makeup);
    compressor.model = rms;
    compressor.mix = limitedOr (amount, 0.0, 1.0, compressor.mix);
}

void setEqBand (EqBand& band, bool on, int type, double hz, double gain, double q)
{
    // A debug build stops here on a wrong type; otherwise the clamp below turns 20 into 16.
    jassert (type >= 0 && type <= 16);
    band.on = on;
    band.type = std::clamp (type, 0, 16);
    band.hz = limitedOr (hz, 20.0, 20000.0, band.hz);
    band.gain = limitedOr (gain, -24.0, 24.0, band.gain);
    band.q = limitedOr (q, 0.1, 18.0, band.q);
}

bool noteIgnored (LiveDeviceStandIn& standIn, const juce::String& text)
{
    if (text.isEmpty() || standIn.ignored.contains (text))
        return false;
    standIn.ignored.add (text);
    return true;
}

void noteDawTextFor (LiveDeviceStandIn& standIn, const juce::String& text, const juce::StringArray& ids)
{
    if (text.isEmpty())
        return;
    for (const auto& id : ids)
        standIn.noteDawText (id, text);
}

} // namespace quorlin::tolven::stockrows
