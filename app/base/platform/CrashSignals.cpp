#include "app/base/platform/CrashSignals.h"
#include "app/base/Utf8Text.h"
#include "driver/platform/HexDigit.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

    std::atomic<CrashWriter> crashWriter{nullptr};
    std::atomic<bool> installed{false};
    struct sigaction previousActions[NSIG] = {};

    // The handlers run here, so that a thread that ran out of stack can still be recorded.
    alignas (16) char alternateStack[65536];

    constexpr std::uint64_t pageSize = 4096;

    // The other threads' stacks. The program runs a few dozen threads at most; a thread that
    // finds the pool used up runs on without one, as before.
    constexpr int threadStackCount = 64;
    alignas (16) char threadStacks[threadStackCount][sizeof (alternateStack)];
    std::atomic<bool> threadStackTaken[threadStackCount] = {};
    thread_local bool threadHasStack = false;
    pthread_key_t threadStackKey{};
    pthread_once_t threadStackKeyOnce = PTHREAD_ONCE_INIT;

    // Runs as the thread ends: the stack is no longer the thread's before it goes back.
    void giveThreadStackBack (void* value)
    {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack (&off, nullptr);

        const auto slot = reinterpret_cast<std::intptr_t> (value) - 1;

        if (slot >= 0 && slot < threadStackCount)
            threadStackTaken[slot].store (false, std::memory_order_release);
    }

    void makeThreadStackKey()
    {
        ::pthread_key_create (&threadStackKey, giveThreadStackBack);
    }

    void instructionAndStack (void* context, std::uint64_t& instruction, std::uint64_t& stack) noexcept
    {
        instruction = 0;
        stack = 0;

        if (context == nullptr)
            return;

        auto* uc = static_cast<ucontext_t*> (context);
#if defined(__x86_64__)
        instruction = (std::uint64_t)uc->uc_mcontext.gregs[REG_RIP];
        stack = (std::uint64_t)uc->uc_mcontext.gregs[REG_RSP];
#elif defined(__aarch64__)
        instruction = (std::uint64_t)uc->uc_mcontext.pc;
        stack = (std::uint64_t)uc->uc_mcontext.sp;
#else
        (void)uc;
#endif
    }

    void onCrashSignal (int signal, siginfo_t* info, void* context)
    {
        const int savedErrno = errno;
        const int signalCode = info != nullptr ? info->si_code : 0;

        CrashFacts facts;
        facts.code = crashCodeFor (signal, signalCode);
        std::uint64_t instruction = 0;
        instructionAndStack (context, instruction, facts.stackStart);
        facts.address = signal == SIGABRT ? 0 : instruction;

        if (auto* writer = crashWriter.load (std::memory_order_acquire))
            writer (facts);

        // Hand on: the handler that was there before takes over. A fault comes again when the
        // instruction runs again; a signal that was sent (abort, kill) has to be sent again, and
        // stays pending until this handler returns.
        ::sigaction (signal, &previousActions[signal], nullptr);

        if (signalCode <= 0)
            ::raise (signal);

        errno = savedErrno;
    }

    /** Parses "start-end ..." of one maps line. */
    bool rangeOfLine (const char* line, size_t length, std::uint64_t& start, std::uint64_t& end) noexcept
    {
        size_t i = 0;
        start = end = 0;

        for (; i < length && hexDigitValue (line[i]) >= 0; ++i)
            start = (start << 4) | (std::uint64_t)hexDigitValue (line[i]);

        if (i == 0 || i >= length || line[i] != '-')
            return false;

        const size_t endBegins = ++i;

        for (; i < length && hexDigitValue (line[i]) >= 0; ++i)
            end = (end << 4) | (std::uint64_t)hexDigitValue (line[i]);

        return i > endBegins;
    }
} // namespace

bool installCrashSignals (CrashWriter writer)
{
    crashWriter.store (writer, std::memory_order_release);

    if (installed.exchange (true, std::memory_order_acq_rel))
        return true;

    ::pthread_once (&threadStackKeyOnce, makeThreadStackKey);

    // Keep an alternate stack that someone else (a sanitizer, a debugger helper) set already.
    stack_t current{};

    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0)
    {
        stack_t ours{};
        ours.ss_sp = alternateStack;
        ours.ss_size = sizeof (alternateStack);
        ::sigaltstack (&ours, nullptr);
    }

    struct sigaction action
    {
    };
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset (&action.sa_mask);

    // One crash handled at a time per thread: the others wait until the handler returns.
    for (int signal : handledSignals)
        sigaddset (&action.sa_mask, signal);

    bool all = true;

    for (int signal : handledSignals)
        all = ::sigaction (signal, &action, &previousActions[signal]) == 0 && all;

    return all;
}

void keepCrashStackOnThisThread() noexcept
{
    if (threadHasStack)
        return;

    threadHasStack = true;
    ::pthread_once (&threadStackKeyOnce, makeThreadStackKey);

    stack_t current{};

    if (::sigaltstack (nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
        return;

    for (int slot = 0; slot < threadStackCount; ++slot)
    {
        if (threadStackTaken[slot].exchange (true, std::memory_order_acq_rel))
            continue;

        stack_t ours{};
        ours.ss_sp = threadStacks[slot];
        ours.ss_size = sizeof (threadStacks[slot]);

        if (::sigaltstack (&ours, nullptr) != 0 ||
            ::pthread_setspecific (threadStackKey, reinterpret_cast<void*> ((std::intptr_t)slot + 1)) != 0)
        {
            giveThreadStackBack (reinterpret_cast<void*> ((std::intptr_t)slot + 1));
        }

        return;
    }
}

const char* crashCodeFor (int signal, int signalCode) noexcept
{
    switch (signal)
    {
    case SIGSEGV:
        return "C0000005"; // access violation
    case SIGBUS:
        return signalCode == BUS_ADRALN ? "80000002" : "C0000006"; // misalignment, in-page error
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? "C0000096" : "C000001D";
    case SIGFPE:
        switch (signalCode)
        {
        case FPE_INTDIV:
            return "C0000094";
        case FPE_INTOVF:
            return "C0000095";
        case FPE_FLTDIV:
            return "C000008E";
        case FPE_FLTOVF:
            return "C0000091";
        case FPE_FLTUND:
            return "C0000093";
        case FPE_FLTRES:
            return "C000008F";
        case FPE_FLTSUB:
            return "C000008C";
        default:
            return "C0000090"; // invalid floating-point operation
        }
    case SIGABRT:
        return "abort";
    default:
        return "C0000005";
    }
}

std::vector<LoadedModule> loadedModules()
{
    std::vector<LoadedModule> list;

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* context) -> int
        {
            auto& found = *static_cast<std::vector<LoadedModule>*> (context);

            if (found.size() >= 1024)
                return 1;

            std::uint64_t low = UINT64_MAX, high = 0;

            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];

                if (segment.p_type != PT_LOAD)
                    continue;

                low = std::min<std::uint64_t> (low, segment.p_vaddr);
                high = std::max<std::uint64_t> (high, segment.p_vaddr + segment.p_memsz);
            }

            if (high > low)
                found.push_back ({quorlin::tolven::textOfUtf8Bytes (info->dlpi_name), info->dlpi_addr + low,
                                  info->dlpi_addr + high});

            return 0;
        },
        &list);

    return list;
}

LoadedModule programImage()
{
    // The loader reports the program first, without a file name.
    const auto list = loadedModules();

    if (!list.empty() && list.front().file.isEmpty())
        return list.front();

    return {};
}

size_t readOwnMemory (void* target, std::uint64_t address, size_t bytes) noexcept
{
    size_t copied = 0;
    const auto self = ::getpid();

    // Page by page, so that a page that can't be read ends the copy with what came before it.
    while (copied < bytes)
    {
        const auto from = address + copied;
        const auto chunk = std::min<std::uint64_t> (bytes - copied, pageSize - (from % pageSize));
        iovec local{static_cast<char*> (target) + copied, (size_t)chunk};
        iovec remote{reinterpret_cast<void*> (from), (size_t)chunk};
        const auto n = ::process_vm_readv (self, &local, 1, &remote, 1, 0);

        if (n <= 0)
            break;

        copied += (size_t)n;

        if ((std::uint64_t)n < chunk)
            break;
    }

    return copied;
}

std::uint64_t stackEndFor (std::uint64_t stackPointer) noexcept
{
    // The mapping that holds the stack pointer ends at the stack's base (the stack grows down).
    const int fd = ::open ("/proc/self/maps", O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return 0;

    static char chunk[4096]; // only the one thread that writes the crash text gets here
    size_t filled = 0;
    std::uint64_t result = 0;

    while (result == 0)
    {
        const auto n = ::read (fd, chunk + filled, sizeof (chunk) - filled);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            break;

        filled += (size_t)n;
        size_t lineStart = 0;

        for (size_t i = 0; i < filled && result == 0; ++i)
        {
            if (chunk[i] != '\n')
                continue;

            std::uint64_t start = 0, end = 0;

            if (rangeOfLine (chunk + lineStart, i - lineStart, start, end) && stackPointer >= start &&
                stackPointer < end)
                result = end;

            lineStart = i + 1;
        }

        for (size_t i = lineStart; i < filled; ++i)
            chunk[i - lineStart] = chunk[i];

        filled -= lineStart;

        // A line longer than the buffer names no stack of ours: drop it.
        if (filled == sizeof (chunk))
            filled = 0;
    }

    ::close (fd);
    return result;
}

bool writeCrashFile (const char* path, const char* data, size_t size) noexcept
{
    if (path == nullptr || path[0] == 0)
        return false;

    const int fd = ::open (path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (fd < 0)
        return false;

    size_t done = 0;

    while (done < size)
    {
        const auto n = ::write (fd, data + done, size - done);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            break;

        done += (size_t)n;
    }

    ::fsync (fd);
    ::close (fd);
    return done == size;
}

} // namespace quorlin::platform
