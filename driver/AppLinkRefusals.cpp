/*
 * Works out which DAW a process is from the name of its executable, and publishes or clears driver
 * refusals in the header of a named shared block. Sharing runs under one lock on a process-wide
 * link that is opened on demand, and uses the process lookup to name both the refusing DAW and the
 * one already holding the interface. Once the closer has run, the ended flag turns every later
 * share into a no-op.
 */
#include "driver/AppLinkRefusals.h"

#include "driver/DriverLog.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quorlin::tolven::appLinkRefusals
{

namespace
{
    struct RefusalLink
    {
        // Guards both link and ended; hold it for the whole of a share, not just for the pointer.
        std::mutex lock;
        std::unique_ptr<DriverLink> link;
        bool ended = false;
    };

    RefusalLink& refusalLink()
    {
        // Never destroyed: driver objects may share a refusal while the process ends.
        static auto* shared = new RefusalLink();
        return *shared;
    }

    /** Closes the refusal link when the process ends or the driver is unloaded, so that its
        names go with their last holder, as named memory does when its last handle closes.
        A refusal shared after that is dropped. */
    struct RefusalLinkCloser
    {
        // Waits for a share in progress, then sets ended under the same lock, so no later call can
        // open the link again and leave its names behind.
        ~RefusalLinkCloser()
        {
            auto& shared = refusalLink();
            const std::lock_guard<std::mutex> lock (shared.lock);
            shared.ended = true;
            if (shared.link != nullptr)
                shared.link->close();
        }
    } refusalLinkCloser;

    bool beginsWith (const std::string& text, const char* start)
    {
        // Searching backwards from position 0 can only match at the start, so the rest of the text
        // is never scanned.
        return text.rfind (start, 0) == 0;
    }

    std::string imageOfProcess (int32_t processId)
    {
        if (processId <= 0)
            return {};
        char path[48];
        std::snprintf (path, sizeof (path), "/proc/%d/exe", static_cast<int> (processId));
        // readlink writes no terminator, so the string is built from the returned length; a path
        // over 260 bytes comes back cut.
        char image[261] = {};
        const auto length = ::readlink (path, image, sizeof (image) - 1);
        return length > 0 ? std::string (image, static_cast<size_t> (length)) : std::string();
    }
} // namespace


int32_t dawCodeOfExe (const std::string& path)
{
    // Both separators count, so "C:\Apps\Live.exe" and "/opt/live.exe" both reduce to the bare
    // file name and give code 1.
    const auto slash = path.find_last_of ("\\/");
    std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
    if (name.size() > 63)
        name.resize (63);
    // Lowers ASCII letters only, whatever the locale; the starts in the rules must therefore be
    // written in lower case.
    for (auto& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');

    struct Rule
    {
        const char* start;
        // True when the whole name must match: "live.exe" gives 1 but "live.exe.old" gives 0,
        // while "reaper64.exe" matches by its start.
        bool whole;
        int32_t code;
    };
    static constexpr Rule rules[] = {
        {"ableton live", false, 1}, {"live.exe", true, 1},   {"fl64", false, 2},   {"fl.exe", false, 2},
        {"fl studio", false, 2},    {"reaper", false, 3},    {"bitwig", false, 4}, {"protools", false, 5},
        {"pro tools", false, 5},    {"cubase", false, 6},    {"nuendo", false, 6}, {"studio one", false, 7},
        {"studio pro", false, 7},   {"studioone", false, 7},
    };
    // The first matching rule wins, so a longer, more specific start has to stand before a shorter
    // one that it contains.
    for (const auto& rule : rules)
        if (rule.whole ? name == rule.start : beginsWith (name, rule.start))
            return rule.code;
    return 0;
}

int32_t dawCodeOfProcess (int32_t processId)
{
    const auto image = imageOfProcess (processId);
    return image.empty() ? 0 : dawCodeOfExe (image);
}

bool appLinkBlockExists (const LinkNames& names)
{
    // Without O_CREAT the probe can't make the block; any failure to open counts as absent.
    const int fd = ::shm_open (names.block.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}

void shareRefusal (DriverRefusalCode code, const LinkNames& names)
{
    auto& shared = refusalLink();
    const std::lock_guard<std::mutex> lock (shared.lock);
    if (shared.ended)
        return;

    // The refusal link follows the names of the driver object that shares; a DAW has one.
    if (shared.link != nullptr && shared.link->names().block != names.block)
        shared.link.reset();
    // Clearing needs something to clear: with no open link and no existing block, return before
    // the open below.
    const bool open = shared.link != nullptr && shared.link->isOpen();
    if (code == DriverRefusalCode::none && !open && !appLinkBlockExists (names))
        return;

    if (shared.link == nullptr)
        shared.link = std::make_unique<DriverLink> (names);
    std::string error;
    if (!shared.link->open (error))
    {
        driverLog ("refusal not shared with TOLVEN: %s", error.c_str());
        return;
    }

    auto& header = shared.link->block()->header;
    const int32_t self = currentProcessId();
    if (code != DriverRefusalCode::none)
    {
        const int32_t own = dawCodeOfProcess (self);
        int32_t holder = 0;
        const int32_t holderPid = appLink::load (header.driverPid);
        // A failed load is blamed on another DAW only if that process is still alive and has its
        // format ready. If a live Reaper holds the block, holder becomes 3 and the code
        // anotherDawHolds.
        if (code == DriverRefusalCode::didNotLoad && holderPid != 0 && holderPid != self &&
            appLink::load (header.formatReady) != 0 && processAlive (holderPid))
        {
            holder = dawCodeOfProcess (holderPid);
            code = DriverRefusalCode::anotherDawHolds;
        }
        // The holder goes in the upper 16 bits and this DAW in the lower: holder 3 and own 1 give
        // 0x00030001.
        appLink::store (header.refusalDaws,
                        static_cast<uint32_t> (holder) << 16 | (static_cast<uint32_t> (own) & 0xFFFFu),
                        std::memory_order_relaxed);
        appLink::store (header.refusalPid, self, std::memory_order_relaxed);
        appLink::fullFence();
        // Stored last, after the fence, so that a reader who sees the code finds the DAW codes and
        // process id already written.
        appLink::store (header.refusalCode, appLink::codeOf (code));
        driverLog ("refusal %d shared with TOLVEN (DAW %d, held by %d)", static_cast<int> (appLink::codeOf (code)),
                   static_cast<int> (own), static_cast<int> (holder));
        return;
    }

    // A refusal is cleared only if it is this process's own, has no process id or comes from a
    // dead process; that of another live DAW stays.
    const int32_t refusingPid = appLink::load (header.refusalPid);
    if (appLink::load (header.refusalCode) != appLink::codeOf (DriverRefusalCode::none) &&
        (refusingPid == 0 || refusingPid == self || !processAlive (refusingPid)))
        appLink::store (header.refusalCode, appLink::codeOf (DriverRefusalCode::none));
}

} // namespace quorlin::tolven::appLinkRefusals
