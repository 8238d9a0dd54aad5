#pragma once

namespace quorlin::tolven
{

// Where REAPER lists two of its stock JS effects (folder and file), as its projects save them
// and its script names them; the project reader and the stock-device rows both know the effects
// by these paths.
inline constexpr const char* reaperJsSaturationPath = "Distortion/saturation";
inline constexpr const char* reaperJsDeEsserPath = "Dynamics/deesser";

} // namespace quorlin::tolven
