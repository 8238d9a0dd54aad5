#pragma once

namespace quorlin::tolven
{

/** The maker's site as the window writes it, its help page and where users write for help: the
    Help row, the settings page's hints and the support report name them. */
inline constexpr const char* makerSite = "quorlin.audio";
inline constexpr const char* helpPageAddress = "https://quorlin.audio/halverin/help";
inline constexpr const char* supportEmailAddress = "support@quorlin.audio";

} // namespace quorlin::tolven
