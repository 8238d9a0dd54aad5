#include "driver/platform/FileReplace.h"

#include <cstdio>

namespace quorlin::platform
{

// rename(2) replaces an existing target atomically; it stands in for MoveFileExW with
// MOVEFILE_REPLACE_EXISTING, which also never takes the target away first.
bool replaceFileByRename (const char* finished, const char* target) noexcept
{
    return finished != nullptr && target != nullptr && std::rename (finished, target) == 0;
}

} // namespace quorlin::platform
