#pragma once

namespace quorlin::tolven
{

// Where REAPER lists some of its stock JS effects (folder and file), as its projects save them
// and its script names them; the project reader and the stock-device rows both know the effects
// by these paths.
inline constexpr const char* reaperJsSaturationPath = "Distortion/saturation";
inline constexpr const char* reaperJsDeEsserPath = "Dynamics/deesser";
inline constexpr const char* reaperJsPingPongPath = "delay/delay_pong";

} // namespace quorlin::tolven
