#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace quorlin::updates
{

/** One HTTP(S) GET of an installer, read by the installer's thread in pieces that never wait
    longer than asked, so that its own rules (a silence of 60 s, a stop) decide when to give
    up rather than the network library's. Redirects are not followed: the caller checks each
    Location. `cancel` may come from another thread and makes a waiting open or read return.
    Stands in for WinINet's download; libcurl underneath. */
class PackageStream
{
public:
    explicit PackageStream (const juce::String& addressToGet);
    ~PackageStream();

    /** Connects and reads the answer's head; false when no head came within the time-out
        (or cancelled). */
    bool open (int connectionTimeoutMs);

    int statusCode() const noexcept { return status; }
    /** The announced Content-Length, -1 when the server announced none. */
    juce::int64 announcedLength() const noexcept { return length; }
    /** The absolute address a redirect names, empty when none. */
    juce::String location() const { return redirect; }

    /** Up to maxBytes of the body; 0 when nothing arrived within waitMs, -1 after an error or
        a cancel. isFinished tells a clean end. */
    int read (void* buffer, int maxBytes, int waitMs);
    bool isFinished() const noexcept { return finished && pending.getSize() == 0; }

    /** Any thread. */
    void cancel();

private:
    bool step (int waitMs);
    static size_t onBody (char* data, size_t size, size_t count, void* self);
    static size_t onHeader (char* data, size_t size, size_t count, void* self);

    struct Handles;
    std::unique_ptr<Handles> handles;
    const juce::String address;
    std::atomic<bool> cancelled{false};
    juce::MemoryBlock pending;
    int status = 0;
    juce::int64 length = -1;
    juce::String redirect;
    bool finished = false;
    bool failed = false;
    bool headDone = false;

    JUCE_DECLARE_NON_COPYABLE (PackageStream)
};

} // namespace quorlin::updates
