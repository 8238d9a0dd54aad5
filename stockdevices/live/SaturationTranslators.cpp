/*
 * Translates remembered Live distortion parameters into the own saturator's block. The devices
 * share helpers for the curve menu, for drives told as a fraction, and for the set of drive, tone,
 * output and mix. Overdrive, the vinyl device and the pedal also pass values to set-up functions
 * that take several parameters together.
 */
#include "effects/SaturatorSetUp.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    using CurveTable = std::vector<std::pair<const char*, int>>;

    // The own curve of a menu entry: by its text, else by its number limited to the table.
    void chooseCurve (SaturatorBlock& saturator, const Known& known, const CurveTable& table)
    {
        // The number picks by position, so a table's entries have to stand in the order of Live's
        // menu.
        const auto index = known.index ("Type", int (table.size()));
        saturator.curve = pickByNameOrIndex (known.text ("Type"), index, saturator.curve, table);
    }

    // Live shows these drives in percent; the own saturator takes dB up to 36.
    void putPercentDrive (SaturatorBlock& saturator, const Known& known)
    {
        // The value arrives as a fraction: 0.5, shown as 50 %, gives 18 dB.
        putClamped (saturator.drive, scaledIfKnown (known.number ("Drive"), 36.0), 0.0, 36.0);
    }

    // Serves two devices that differ only in the name of their tone parameter. Drive is already in
    // dB here and may be negative, unlike the percent drives.
    void putDriveToneOutputMix (SaturatorBlock& saturator, const Known& known, const char* toneName)
    {
        putClamped (saturator.drive, known.number ("Drive"), -36.0, 36.0);
        if (const auto tone = known.number (toneName))
            saturator.tone = toneToLowpassHz (*tone);
        putClamped (saturator.output, known.number ("Output"), -48.0, 20.0);
        putClamped (saturator.mix, known.number ("Dry/Wet"), 0.0, 1.0);
    }

    // 0 while the stage's switch is off; its drive (0 when not told) otherwise.
    double stageAmount (const Known& known, const char* switchName, const char* driveName)
    {
        // A switch not yet told counts as on, so a known drive is used right away.
        if (!known.flag (switchName).value_or (true))
            return 0.0;
        return known.number (driveName).value_or (0.0);
    }

    // The pedal's "overdrive" entry maps to this curve, and translatePedal gives it extra set-up.
    constexpr int softCurve = 0;
} // namespace

void translateSaturator (LiveDeviceStandIn& settings, const Known& known)
{
    auto& s = settings.saturator;
    putClamped (s.drive, known.number ("Drive"), -36.0, 36.0);
    putClamped (s.output, known.number ("Output"), -48.0, 20.0);
    // Eight menu entries share four own curves; entry 2, "bassshaper", gives curve 2, while entry
    // 6, "digitalclip", gives curve 1.
    chooseCurve (s, known,
                 {{"analogclip", 0},
                  {"softsine", 0},
                  {"bassshaper", 2},
                  {"mediumcurve", 0},
                  {"hardcurve", 1},
                  {"sinoidfold", 3},
                  {"digitalclip", 1},
                  {"waveshaper", 3}});
    putClamped (s.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

void translateOverdrive (LiveDeviceStandIn& settings, const Known& known)
{
    auto& s = settings.saturator;
    putPercentDrive (s, known);
    const auto centre = known.number ("Filter Freq");
    const auto width = known.number ("Filter Width");
    // The band needs both centre and width, so it waits until both are told. The dynamics amount
    // does not hold it up and counts as 0.5 meanwhile.
    if (centre && width)
        setOverdriveBand (s, *centre, *width, known.number ("Preserve Dynamics").value_or (0.5));
    // This tone runs from 0 to 1 and is spread to -1 to 1 for the conversion: 0.75 becomes 0.5,
    // and the middle, 0.5, becomes 0.
    if (const auto tone = known.number ("Tone"))
        s.tone = toneToLowpassHz (2.0 * std::clamp (*tone, 0.0, 1.0) - 1.0);
    putClamped (s.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

void translateRoar (LiveDeviceStandIn& settings, const Known& known)
{
    putDriveToneOutputMix (settings.saturator, known, "Tone Amt");
}

void translateDynamicTube (LiveDeviceStandIn& settings, const Known& known)
{
    putDriveToneOutputMix (settings.saturator, known, "Tone");
}

void translateVinyl (LiveDeviceStandIn& settings, const Known& known)
{
    const auto global = known.number ("Global Drive");
    // Without the global drive the stages have nothing to scale, so the saturator stays as it is.
    if (!global)
        return;
    // The stronger stage counts, not the sum. Tracing at 0.6 with pinch switched off gives 0.6,
    // and a global drive of 0.5 then makes 0.3.
    const double stage =
        std::max (stageAmount (known, "Tracing On", "Tracing Drive"), stageAmount (known, "Pinch On", "Pinch Drive"));
    setGlobalDrive (settings.saturator, std::clamp (stage, 0.0, 1.0) * std::clamp (*global, 0.0, 1.0));
}

void translatePedal (LiveDeviceStandIn& settings, const Known& known)
{
    auto& s = settings.saturator;
    chooseCurve (s, known, {{"overdrive", 0}, {"distortion", 1}, {"fuzz", 3}});
    putPercentDrive (s, known);
    putClamped (s.output, known.number ("Output"), -48.0, 20.0);
    putClamped (s.mix, known.number ("Dry/Wet"), 0.0, 1.0);
    // Tests the curve chosen above, so chooseCurve has to run first. The set-up gets the raw
    // fraction and output, not the limited values in the block, with 0 for what is untold.
    if (s.curve == softCurve)
        setPedalDrive (s, known.number ("Drive").value_or (0.0), known.number ("Output").value_or (0.0));
}

} // namespace quorlin::tolven
