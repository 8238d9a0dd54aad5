/*
 * Replaces the program's global operator new and delete, and where malloc is counted its family
 * too, with versions that add to two totals while the calling thread is marked by a Scope. The
 * operators go through allocate and release, which count first and then call the allocator below
 * the counting malloc, so one new or delete counts once and not a second time in malloc or free.
 * The mark belongs to a thread but the totals belong to the process, so a reading is the sum over
 * the marked threads since the last reset.
 */
#include "tests/support/AudioThreadAllocations.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// JUCE's own containers and buffers (a MIDI buffer's events, an audio buffer's channel table)
// take their memory with malloc, not new: where the C library lets malloc be replaced, it is
// counted too. A sanitizer brings its own malloc, so its builds count new and delete only.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define HALVERIN_COUNTS_MALLOC 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#undef HALVERIN_COUNTS_MALLOC
#endif
#endif

#ifdef HALVERIN_COUNTS_MALLOC
// glibc's own entry points below the public names. The replacements further down must call these:
// calling malloc from inside malloc would recurse without end.
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* pointer, std::size_t size);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void __libc_free (void* pointer);
}
#endif

namespace quorlin::tolven::test
{

namespace
{
    // Constant-initialised, as are the totals, because allocations can arrive before main runs or
    // while a thread is starting.
    thread_local bool countingHere = false;
    std::atomic<std::int64_t> allocationCount{0};
    std::atomic<std::int64_t> freeCount{0};

    void countAllocation() noexcept
    {
        // Relaxed order is enough for a total, but it publishes nothing else: a test that reads
        // the totals from another thread has to join or otherwise synchronise with the marked
        // thread first.
        if (countingHere)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }

    void countFree (void* pointer) noexcept
    {
        // Freeing null does nothing, so it is not counted.
        if (pointer != nullptr && countingHere)
            freeCount.fetch_add (1, std::memory_order_relaxed);
    }

    // The C library's own allocator, past the counting malloc below where there is one.
    void* systemAllocate (std::size_t size, std::size_t alignment) noexcept
    {
#ifdef HALVERIN_COUNTS_MALLOC
        // An alignment of 0 means no special request. Where max_align_t is aligned to 16,
        // alignments 0 and 16 take the plain path and 64 takes the aligned one. Blocks from both
        // paths go back through the same free.
        return alignment <= alignof (std::max_align_t) ? __libc_malloc (size) : __libc_memalign (alignment, size);
#else
        return alignment <= alignof (std::max_align_t) ? std::malloc (size) : std::aligned_alloc (alignment, size);
#endif
    }

    void systemFree (void* pointer) noexcept
    {
#ifdef HALVERIN_COUNTS_MALLOC
        __libc_free (pointer);
#else
        std::free (pointer);
#endif
    }

    // Returns null on failure. The request is counted before it is tried, so a failed one counts
    // too.
    void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
    {
        countAllocation();

        // operator new must give a non-null pointer for size 0, while malloc may answer null
        // there, which allocateOrThrow would take for exhausted memory.
        if (size == 0)
            size = 1;
        if (alignment <= alignof (std::max_align_t))
            return systemAllocate (size, 0);

        // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment
        // 64 become 163 / 64 * 64 = 128.
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        return systemAllocate (rounded, alignment);
    }

    void release (void* pointer) noexcept
    {
        if (pointer == nullptr)
            return;
        countFree (pointer);
        systemFree (pointer);
    }

    void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        if (auto* pointer = allocate (size, alignment))
            return pointer;
        throw std::bad_alloc();
    }
} // namespace

// Remembers the earlier mark so that scopes nest: when an inner one ends, the thread stays marked
// for the outer one.
AudioThreadAllocations::Scope::Scope() noexcept : wasCounting (countingHere)
{
    countingHere = true;
}
AudioThreadAllocations::Scope::~Scope()
{
    // Writes the mark of the thread that runs the destructor, so a Scope has to end on the thread
    // that created it.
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

// The totals are cleared one after the other, not as a pair, so call this while no marked thread
// is running.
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
// The nothrow forms hand the null from allocate to the caller instead of throwing.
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

// The delete forms all ignore size and alignment, since the C library finds a block from its
// pointer alone.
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
// The language calls the nothrow deletes itself when a constructor throws after a nothrow new.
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

#ifdef HALVERIN_COUNTS_MALLOC
using quorlin::tolven::test::countAllocation;
using quorlin::tolven::test::countFree;

// C linkage gives these the C library's symbol names, so calls from libraries are counted as well.
extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    // Counts one allocation even when the block stays in place; giving up the old block adds
    // nothing to the frees.
    void* realloc (void* pointer, std::size_t size)
    {
        countAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        // A power of two shares no bit with its predecessor: 64 & 63 is 0 and passes, 48 & 47 is
        // 32 and is refused. Refused requests are not counted.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        countAllocation();
        void* pointer = __libc_memalign (alignment, size);
        // On failure the error is returned and *result keeps its old value. Null for size 0 is a
        // valid answer.
        if (pointer == nullptr && size != 0)
            return ENOMEM;
        *result = pointer;
        return 0;
    }

    void free (void* pointer)
    {
        countFree (pointer);
        __libc_free (pointer);
    }
}
#endif
