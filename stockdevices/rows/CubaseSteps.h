#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <optional>

namespace quorlin::tolven
{

// The steps of Cubase's (and Nuendo's) stock-plug-in rows: each sets the stand-in from the
// numbers Cubase stored, a value not stored (or not finite) taking the plug-in's default, and
// names what the own effect does not play. They keep no state; any thread, the stand-in is the
// caller's.

void cubaseCompressorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseVintageCompressorFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseDeEsserFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseLimiterFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseBrickwallLimiterFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseGateFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

void cubaseStereoDelayFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubasePingPongDelayFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
/** RoomWorks, or RoomWorks SE when `seForm`, which has no size, width, shelves or envelope. */
void cubaseRoomWorksFromDaw (LiveDeviceStandIn& standIn, const DawValueOf& valueOf, bool seForm);
/** The time in ms of Cubase's synced note 1/1 (the only one its delays follow), when the sync is
    on and that note chosen; nothing otherwise. 120 BPM for a tempo below 5. */
std::optional<double> cubaseSyncedWholeNoteMs (const DawValueOf& valueOf, const juce::String& sync,
                                               const juce::String& note);

// Helpers of the Cubase vocal rows.

/** The length in beats of Cubase's sync note 0..3 (1/1 to 1/8); nothing for any other. */
std::optional<double> cubaseSyncBeats (double index);

/** An LFO's rate in Hz: one turn a synced note at the tempo, else its "rate"; `cannotFollow` when
    the sync is on at a note it cannot play. The caller limits it. */
double cubaseSyncedRate (const DawValueOf& valueOf, const juce::String& suffix, double fallback, bool& cannotFollow);

/** One EQ band, on only when its gain is heard (0.01 dB or more). */
void setEqBandIfAudible (EqBand& band, int type, double frequency, double gain, double q);

/** The vintage P1A section's four bands from `first` on; its names begin with the prefix. */
void eqP1aBands (EqBand* bands, int first, const DawValueOf& valueOf, const juce::String& prefix);

/** The vintage M5 section's three bands from `first` on. */
void eqM5Bands (EqBand* bands, int first, const DawValueOf& valueOf, const juce::String& prefix);

// VocalChain's step and the helpers of its EQ sections, each reading the names after a prefix
// ("eq1", "eq2"). Bands are indexed from 0.

void cubaseVocalChainFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
/** VocalChain's parameter names in the order its row reads them. */
juce::StringArray vocalChainParams();
/** The section's type rounded in double (0 four bands, 1 P1A, 2 M5). */
double vocalChainEqType (const DawValueOf& valueOf, const juce::String& prefix);
/** Whether every gain of the section's type is under 0.01 dB. */
bool vocalChainEqIsFlat (const DawValueOf& valueOf, const juce::String& prefix);
/** The four-band section into bands 1..4: low and high shelves, two bells; `adding` adds its
    gains to what the bands hold. */
void vocalChainFourBands (EqBand* bands, const DawValueOf& valueOf, const juce::String& prefix, bool adding);
/** The section's bands from band 1 on, as its type lays them. */
void vocalChainEqBands (EqBand* bands, const DawValueOf& valueOf, const juce::String& prefix);

void cubaseMagnetoFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);
void cubaseChorusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf);

} // namespace quorlin::tolven
