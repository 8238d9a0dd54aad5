#pragma once

namespace quorlin::tolven
{

/** 10^(dB / 20) of the value kept within -24..+12 dB; 1 for NaN or infinity. */
float dbToGain (float db) noexcept;

/** The master gain stages of the monitor's mix pair, run once per sub-block on the audio thread.
    Each ramps linearly per sample, so a setting that changes between sub-blocks never steps.
    audio thread: no allocation, no locks */
namespace gainstages
{
    /** More me: from `applied` to `target` over the n samples (increment before use) on the mix
        pair and, when given, the reverb send pair; skipped when both are 1. `applied` becomes
        `target`. */
    void moreMe (float* mixLeft, float* mixRight, float* sendLeft, float* sendRight, int n, float& applied,
                 float target) noexcept;

    /** The monitor level: from `applied` to `target` over the n samples; `applied` becomes `target`. */
    void level (float* mixLeft, float* mixRight, int n, float& applied, float target) noexcept;

    /** The silence fade: `gain` moves toward `target` by `step` a sample without passing it;
        skipped when both are 1. */
    void silence (float* mixLeft, float* mixRight, int n, float& gain, float target, float step) noexcept;
} // namespace gainstages

} // namespace quorlin::tolven
