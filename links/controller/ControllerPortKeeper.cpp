/*
 * Keeps one set of MIDI ports open while the handles that use them come and go. openFor() opens
 * the ports or reuses the open set and makes the calling handle current; release() lets go without
 * closing them. Incoming messages go to the current handle, and with none the keeper's own units
 * may answer the host. `lock` orders changes of holder against delivery, while sends read the two
 * atomics without it.
 */
#include "links/controller/ControllerPortKeeper.h"

namespace quorlin::tolven
{
namespace
{
    bool startsWith (const juce::StringArray& list, const juce::StringArray& head)
    {
        if (head.size() > list.size())
            return false;

        for (int i = 0; i < head.size(); ++i)
            if (list[i] != head[i])
                return false;

        return true;
    }
} // namespace

ControllerPortKeeper::ControllerPortKeeper (PortMaker maker, std::function<int()> count)
    : portMaker (std::move (maker)), unitCount (std::move (count))
{
}

ControllerPortKeeper::~ControllerPortKeeper()
{
    if (ports == nullptr)
        return;

    {
        // Holder and units go first, so a message that still arrives finds nobody to take or
        // answer it. The lock is released before close(), so a waiting deliver() can finish.
        const std::lock_guard<std::mutex> guard (lock);
        current.store (nullptr, std::memory_order_release);
        ownUnits.clear();
    }

    ports->close();
    ports->onMessage = nullptr;
    ports.reset();
}

std::unique_ptr<ControllerPorts> ControllerPortKeeper::handle()
{
    if (ports == nullptr)
    {
        ports = portMaker ? portMaker() : makeDefaultPorts();

        if (ports == nullptr)
            return nullptr;

        ports->onMessage = [this] (int unit, const uint8_t* data, int size) { deliver (unit, data, size); };
    }

    // shared_from_this() needs the keeper to be owned by a shared_ptr already.
    return std::make_unique<Handle> (shared_from_this());
}

bool ControllerPortKeeper::openFor (Handle& handle, const juce::StringArray& names, juce::String& error)
{
    // With 3 units kept, a request for the first 2 reuses them; with 1 kept, a request for 2 opens
    // anew.
    if (kept.isEmpty() || !startsWith (kept, names))
    {
        auto wanted = names;
        const int n = unitCount ? juce::jlimit (1, 4, unitCount()) : 1;

        // Open as many units as the setting asks, so that a later link with more needs no reopening.
        if (names.size() < n && startsWith (controllerUnitNames (n), names))
            wanted = controllerUnitNames (n);

        const auto before = kept;
        // Cleared before the attempt, so that after a failure the next openFor() opens again
        // instead of relying on the old names.
        kept.clear();

        {
            const std::lock_guard<std::mutex> guard (lock);
            current.store (nullptr, std::memory_order_release);
            ownUnits.clear();
        }

        bool opened = ports->open (wanted, error);

        if (!opened && names.size() < wanted.size())
        {
            error.clear();
            wanted = names;
            opened = ports->open (names, error);
        }

        if (!opened)
            return false;

        kept = wanted;

        const std::lock_guard<std::mutex> guard (lock);

        for (int i = 0; i < kept.size(); ++i)
            ownUnits.emplace_back (i > 0, i);

        if (!before.isEmpty())
            juce::Logger::writeToLog ("TOLVEN: HALVERIN made its MIDI ports again (" + kept.joinIntoString (", ") +
                                      "; open before: " + before.joinIntoString (", ") +
                                      "): a DAW open meanwhile sees them anew");
    }

    const std::lock_guard<std::mutex> guard (lock);
    // Stored before `current`, so a sendIfCurrent() that sees the new handle also sees its unit
    // count.
    share.store (names.size(), std::memory_order_release);
    current.store (&handle, std::memory_order_release);
    return true;
}

void ControllerPortKeeper::release (Handle& handle)
{
    const std::lock_guard<std::mutex> guard (lock);

    // A handle replaced by a later openFor() must not take the ports from its successor.
    if (current.load (std::memory_order_relaxed) != &handle)
        return;

    current.store (nullptr, std::memory_order_release);
    share.store (0, std::memory_order_release);
}

void ControllerPortKeeper::deliver (int unit, const uint8_t* data, int size)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto* holder = current.load (std::memory_order_acquire))
    {
        // Messages for units beyond the handle's share are dropped, not answered by ownUnits. The
        // callback runs under `lock`, so it must not call openFor() or release(), which take it
        // too.
        if (unit >= 0 && unit < share.load (std::memory_order_acquire) && holder->onMessage)
            holder->onMessage (unit, data, size);

        return;
    }

    // Only SysEx, which starts with 0xf0, gets an answer; the size is tested before data[0] is
    // read.
    if (size <= 1 || data[0] != 0xf0 || unit < 0 || unit >= (int)ownUnits.size())
        return;

    MidiAnswers answers;
    ownUnits[(size_t)unit].takeHostMessage (data, (size_t)size, answers);

    for (const auto& answer : answers)
        if (!answer.empty() && answer[0] == 0xf0)
            ports->send (unit, answer);
}

void ControllerPortKeeper::sendIfCurrent (Handle& handle, int unit, const std::vector<uint8_t>& bytes)
{
    // Read without the lock: a handle that lost the ports only drops its sends.
    if (current.load (std::memory_order_acquire) != &handle || unit < 0 ||
        unit >= share.load (std::memory_order_acquire) || bytes.empty())
        return;

    ports->send (unit, bytes);
}

} // namespace quorlin::tolven
