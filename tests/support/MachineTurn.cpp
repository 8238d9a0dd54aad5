#include "tests/support/MachineTurn.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorlin::tolven::test
{

MachineTurn::MachineTurn (const std::string& name)
{
    const auto turn = name + "-" + std::to_string (getuid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (turn.size() >= sizeof (address.sun_path))
        return;
    std::memcpy (address.sun_path + 1, turn.data(), turn.size());
    const auto length = (socklen_t)(offsetof (sockaddr_un, sun_path) + 1 + turn.size());
    const int lock = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (lock < 0)
        return;
    while (bind (lock, reinterpret_cast<const sockaddr*> (&address), length) != 0)
    {
        if (errno != EADDRINUSE)
        {
            close (lock);
            return;
        }
        usleep (20000);
    }
    holder = lock;
}

MachineTurn::~MachineTurn()
{
    if (holder >= 0)
        close (holder); // ends the turn
}

} // namespace quorlin::tolven::test
