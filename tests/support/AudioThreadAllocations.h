#pragma once

#include <cstdint>

namespace quorlin::tolven::test
{

/** Counts operator new and delete calls, and malloc and free (which JUCE's own buffers use)
    outside sanitizer builds, made on threads that are marked as audio threads, for the tests
    that show the audio path allocates and frees nothing. Linking this replaces the program's
    global operator new and delete, and its malloc family. Any thread. */
class AudioThreadAllocations
{
public:
    /** While one lives, the calling thread's allocations and frees are counted. */
    class Scope
    {
    public:
        Scope() noexcept;
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        bool wasCounting;
    };

    static std::int64_t allocations() noexcept;
    static std::int64_t frees() noexcept;
    static void reset() noexcept;
};

} // namespace quorlin::tolven::test
