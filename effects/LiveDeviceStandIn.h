#pragma once

#include "effects/OwnEffectBlocks.h"
#include "effects/OwnEffectKind.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** What the DAW showed for one parameter of the device that an own effect stands in for. */
struct NotedDawValue
{
    juce::String id;            // the own parameter id
    double dawValue = 0.0;      // the DAW's value when it was noted
    double ownValue = 0.0;      // the own value at that moment
    double shownValue = 0.0;    // the value last shown or set, in the DAW's terms
    double shownOwnValue = 0.0; // the own value that belongs to shownValue
    juce::String dawText;       // the DAW's text for the value; cleared when the user sets it
    juce::String dawName;       // the DAW's name for the parameter, shown in place of the own one
};

/** The complete settings of the own effects that play in place of one DAW device: which
    effect (or chain of parts) it is, its name, all fifteen settings blocks whatever the kind,
    and what the DAW showed. A value type, copied between threads; each copy has one owner. */
struct LiveDeviceStandIn
{
    OwnEffectKind kind = OwnEffectKind::none;
    OwnEffectKind forwardedKind = OwnEffectKind::none; // read only while kind is forwarding
    juce::String name;                                 // saved as "device"
    bool fromTable = false;                            // made from an own-effect word or a DAW table row
    bool settingsRead = false;                         // the settings were read from the DAW's device
    juce::StringArray ignored;                         // DAW features the own effect does not follow

    ReverbBlock reverb;
    DelayBlock delay;
    CompressorBlock compressor;
    EqBlock eq;
    SaturatorBlock saturator;
    ModulationBlock modulation;
    UtilityBlock utility;
    LimiterBlock limiter;
    GateBlock gate;
    FilterBlock filter;
    DeEsserBlock deEsser;
    TremoloBlock tremolo;
    BitcrusherBlock bitcrusher;
    TransientBlock transient;
    MultibandBlock multiband;

    std::vector<OwnEffectKind> parts; // two or more: a chain of own effects in this order
    juce::String word;                // shown name of such a chain
    bool unmeasured = false;          // the sound is not fitted to the DAW device
    std::int32_t eqBands = 8;         // EQ bands in use, 1..8
    std::vector<NotedDawValue> dawValues;

    /** Sets a parameter from a value in its shown terms (the DAW's, while a noted value
        applies); true when anything visible changed. Unknown ids and non-finite values
        change nothing. */
    bool setOwnParameter (const juce::String& id, double value);

    /** Notes the value the DAW showed for a parameter, replacing any earlier note. */
    void noteDawValue (const juce::String& id, double value, const juce::String& dawName);

    /** Notes the DAW's own text for a parameter's value. */
    void noteDawText (const juce::String& id, const juce::String& text);
};

/** The kind that plays: `kind`, or `forwardedKind` when the settings forward. */
OwnEffectKind effectiveKind (const LiveDeviceStandIn& settings);

/** Brings every choice and count field of the blocks into its range. */
void clampChoiceFields (LiveDeviceStandIn& settings);

} // namespace quorlin::tolven
