#pragma once

namespace quorlin::platform
{

/** Renames a finished file over its target in one step: whoever opens the target meanwhile
    finds the old file or the new one, never neither. Nothing is deleted first and nothing is
    copied; on failure the target and the finished file stay as they were, and errno says why.
    The caller cleans up the finished file. Any thread; plain enough for the driver too. */
bool replaceFileByRename (const char* finished, const char* target) noexcept;

} // namespace quorlin::platform
