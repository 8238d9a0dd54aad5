#pragma once

namespace quorlin::updates
{

/** Names the calling thread for debuggers and system tools, through
    platform::describeCurrentThread; the updater's threads call it. Null does nothing. Any thread. */
void nameCurrentThread (const char* utf8Name);

} // namespace quorlin::updates
