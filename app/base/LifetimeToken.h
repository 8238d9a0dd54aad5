#pragma once

#include <atomic>
#include <memory>

namespace quorlin::tolven
{

/** Tells a callback posted for later whether the object that posted it still lives. The owner
    keeps the token as a member; each callback captures a watch() and asks isAlive() before it
    touches the owner. The token ends with its owner (or earlier, by end()), and every watch of it
    then answers false. A watch may be asked on any thread; the owner's end is seen by the
    callbacks that run after it. */
class LifetimeToken
{
public:
    /** What a callback keeps of the token: no more than whether its owner lives. */
    class Watch
    {
    public:
        Watch() = default;

        bool isAlive() const noexcept { return flag != nullptr && flag->load (std::memory_order_acquire); }

        explicit operator bool() const noexcept { return isAlive(); }

    private:
        friend class LifetimeToken;

        explicit Watch (std::shared_ptr<const std::atomic<bool>> flagToWatch) : flag (std::move (flagToWatch)) {}

        std::shared_ptr<const std::atomic<bool>> flag;
    };

    LifetimeToken() = default;
    ~LifetimeToken() { end(); }

    LifetimeToken (const LifetimeToken&) = delete;
    LifetimeToken& operator= (const LifetimeToken&) = delete;

    Watch watch() const { return Watch (flag); }

    bool isAlive() const noexcept { return flag->load (std::memory_order_acquire); }

    /** From now on every watch answers false; the owner calls it first thing in its destructor,
        before it takes apart what the callbacks would touch. */
    void end() noexcept { flag->store (false, std::memory_order_release); }

private:
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>> (true);
};

} // namespace quorlin::tolven
