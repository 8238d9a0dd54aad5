#include "tests/support/AudioThreadAllocations.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace quorlin::tolven::test
{

namespace
{
    thread_local bool countingHere = false;
    std::atomic<std::int64_t> allocationCount{0};
    std::atomic<std::int64_t> freeCount{0};

    void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
    {
        if (countingHere)
            allocationCount.fetch_add (1, std::memory_order_relaxed);

        if (size == 0)
            size = 1;
        if (alignment <= alignof (std::max_align_t))
            return std::malloc (size);

        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        return std::aligned_alloc (alignment, rounded);
    }

    void release (void* pointer) noexcept
    {
        if (pointer == nullptr)
            return;
        if (countingHere)
            freeCount.fetch_add (1, std::memory_order_relaxed);
        std::free (pointer);
    }

    void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        if (auto* pointer = allocate (size, alignment))
            return pointer;
        throw std::bad_alloc();
    }
} // namespace

AudioThreadAllocations::Scope::Scope() noexcept : wasCounting (countingHere)
{
    countingHere = true;
}
AudioThreadAllocations::Scope::~Scope()
{
    countingHere = wasCounting;
}

std::int64_t AudioThreadAllocations::allocations() noexcept
{
    return allocationCount.load (std::memory_order_relaxed);
}
std::int64_t AudioThreadAllocations::frees() noexcept
{
    return freeCount.load (std::memory_order_relaxed);
}

void AudioThreadAllocations::reset() noexcept
{
    allocationCount.store (0, std::memory_order_relaxed);
    freeCount.store (0, std::memory_order_relaxed);
}

} // namespace quorlin::tolven::test

using quorlin::tolven::test::allocate;
using quorlin::tolven::test::allocateOrThrow;
using quorlin::tolven::test::release;

void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow (size, (std::size_t)alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow (size, (std::size_t)alignment);
}
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate (size, (std::size_t)alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate (size, (std::size_t)alignment);
}

void operator delete (void* pointer) noexcept
{
    release (pointer);
}
void operator delete[] (void* pointer) noexcept
{
    release (pointer);
}
void operator delete (void* pointer, std::size_t) noexcept
{
    release (pointer);
}
void operator delete[] (void* pointer, std::size_t) noexcept
{
    release (pointer);
}
void operator delete (void* pointer, const std::nothrow_t&) noexcept
{
    release (pointer);
}
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept
{
    release (pointer);
}
void operator delete (void* pointer, std::align_val_t) noexcept
{
    release (pointer);
}
void operator delete[] (void* pointer, std::align_val_t) noexcept
{
    release (pointer);
}
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept
{
    release (pointer);
}
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept
{
    release (pointer);
}
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (pointer);
}
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (pointer);
}
