#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "readers/stockstates/ParamKey.h"
#include "stockdevices/live/ParamRows.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The values reported for one Live device as the class translators read them, and the small
// helpers several translators share. Pure functions; any thread.

/** Rounds to the nearest whole number, halves away from zero; 0 for a value that is not
    finite or does not fit 32 bits. */
int roundedIndex (double value);

/** A menu number rounded as `roundedIndex` and limited to 0..last. */
int menuEntry (double value, int last);

/** The feedback limit of the own effects, as they hold it in single precision. */
constexpr double maxFeedbackSetting = double (0.99f);

/** The lengths in sixteenths of Live's eight sync divisions, by menu index. */
const std::vector<double>& sixteenthsChoices();

/** A read-only view of one device's value store with the song's tempo, made for one
    translator call. Owns nothing; the store must not change while it is read. */
class Known
{
public:
    Known (const NativeParamMemory& store, double songTempo) : values (&store), tempo (songTempo) {}

    std::optional<double> number (const juce::String& name) const;
    std::optional<bool> flag (const juce::String& name) const;
    juce::String text (const juce::String& name) const;
    juce::String shown (const juce::String& name) const;
    std::optional<int> index (const juce::String& name, int count) const;
    std::optional<double> choice (const juce::String& name, const std::vector<double>& list) const;
    double sixteenthMs() const;

    const NativeParamMemory* values;
    double tempo;
};

/** A synced division's text as the translators note it ("3" becomes "3 / 16"). */
juce::String divisionText (const juce::String& text);

/** A delay time in ms from a device that can sync its time to the song. */
std::optional<double> syncedTimeMs (const Known& known, const char* syncName, const char* divisionName,
                                    const char* offsetName, const char* freeTimeName);

/** Sets the delay block's cuts from a band-pass: a centre in Hz and a width in octaves. */
void putFilterBand (DelayBlock& delay, std::optional<bool> on, std::optional<double> centre,
                    std::optional<double> width);

/** Grain Delay's equal-power mix from `delay.mix` (1 when not finite): the dry share set by
    the outer gain, the wet share by the line levels. */
void putGrainDelayLevels (DelayBlock& delay);

/** Stores a finite value limited to lo..hi; anything else leaves the setting as it was. */
void putClamped (float& setting, std::optional<double> value, double lo, double hi);

/** Finite and under 1e7 in magnitude. */
bool isUsableNumber (double value);

/** A tone of -1..1 as a low-pass frequency: 20000 Hz at 0 and above. */
float toneToLowpassHz (double tone);

/** A level in dB as a gain factor; 0 at or below -200 dB. */
double levelDbToGain (double db);

std::optional<double> scaledIfKnown (std::optional<double> value, double factor);
void setIfKnown (bool& setting, std::optional<bool> value);

/** The int of the entry named exactly as the text, else of the entry at the index, else the
    fallback. */
int pickByNameOrIndex (const juce::String& text, std::optional<int> index, int fallback,
                       const std::vector<std::pair<const char*, int>>& table);

} // namespace quorlin::tolven
