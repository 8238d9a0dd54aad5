#pragma once

namespace quorlin::tolven
{

// Where REAPER lists some of its stock JS effects (folder and file), as its projects save them
// and its script names them; the project reader and the stock-device rows both know the effects
// by these paths.
inline constexpr const char* reaperJsSaturationPath = "Distortion/saturation";
inline constexpr const char* reaperJsDeEsserPath = "Dynamics/deesser";
inline constexpr const char* reaperJsDelayPath = "delay/delay";
inline constexpr const char* reaperJsDelayTonePath = "delay/delay_tone";
inline constexpr const char* reaperJsPingPongPath = "delay/delay_pong";
inline constexpr const char* reaperJsChorusPath = "guitar/chorus";
inline constexpr const char* reaperJsFlangerPath = "guitar/flanger";
inline constexpr const char* reaperJsPhaserPath = "guitar/phaser";
inline constexpr const char* reaperJsTremoloPath = "guitar/tremolo";

/** A stock JS effect that the stock-device rows play: its path and the name a project's reader
    gives it, which is the name its row knows it by first. */
struct ReaperStockJsEffect
{
    const char* effectPath;
    const char* shownName;
};

inline constexpr ReaperStockJsEffect reaperStockJsEffects[] = {
    {reaperJsSaturationPath, "Saturation"},
    {reaperJsDeEsserPath, "De-esser"},
    {reaperJsDelayPath, "JS: Delay"},
    {reaperJsDelayTonePath, "JS: Delay w/Tone Control"},
    {reaperJsPingPongPath, "JS: Delay w/Tempo Ping-Pong"},
    {reaperJsChorusPath, "JS: Chorus"},
    {reaperJsFlangerPath, "JS: Flanger"},
    {reaperJsPhaserPath, "JS: 4-Tap Phaser"},
    {reaperJsTremoloPath, "JS: Tremolo"},
};

} // namespace quorlin::tolven
