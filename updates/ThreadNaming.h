#pragma once

namespace quorlin::updates
{

/** Names the calling thread for debuggers and system tools; the updater's threads and the
    Pro Tools link's threads call it. The system keeps at most 15 bytes, so a longer name is
    cut at a character boundary. Null does nothing. Any thread. */
void nameCurrentThread (const char* utf8Name);

} // namespace quorlin::updates
