#include "updates/ThreadNaming.h"

#include <pthread.h>

#include <string>

namespace quorlin::updates
{

void nameCurrentThread (const char* utf8Name)
{
    if (utf8Name == nullptr)
        return;

    // A longer name is refused outright, so cut it ourselves, never inside a character.
    constexpr size_t longest = 15;
    std::string name (utf8Name);
    if (name.size() > longest)
    {
        size_t end = longest;
        while (end > 0 && (static_cast<unsigned char> (name[end]) & 0xc0) == 0x80)
            --end;
        name.resize (end);
    }

    pthread_setname_np (pthread_self(), name.c_str());
}

} // namespace quorlin::updates
