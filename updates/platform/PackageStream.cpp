#include "updates/platform/PackageStream.h"
#include "app/base/Utf8Text.h"

#include "updates/WebFetch.h"

#include <curl/curl.h>

namespace quorlin::updates
{

struct PackageStream::Handles
{
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    std::mutex wakeLock; // the multi handle may be woken only while it lives
};

PackageStream::PackageStream (const juce::String& addressToGet)
    : handles (std::make_unique<Handles>()), address (addressToGet)
{
    handles->easy = curl_easy_init();
    handles->multi = curl_multi_init();
    if (handles->easy == nullptr || handles->multi == nullptr)
        return;

    auto* easy = handles->easy;
    curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &PackageStream::onBody);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &PackageStream::onHeader);
    curl_easy_setopt (easy, CURLOPT_HEADERDATA, this);
    curl_multi_add_handle (handles->multi, easy);
}

PackageStream::~PackageStream()
{
    const std::lock_guard<std::mutex> guard (handles->wakeLock);
    if (handles->multi != nullptr && handles->easy != nullptr)
        curl_multi_remove_handle (handles->multi, handles->easy);
    if (handles->easy != nullptr)
        curl_easy_cleanup (handles->easy);
    if (handles->multi != nullptr)
        curl_multi_cleanup (handles->multi);
    handles->multi = nullptr;
}

void PackageStream::cancel()
{
    cancelled.store (true, std::memory_order_release);
    const std::lock_guard<std::mutex> guard (handles->wakeLock);
    if (handles->multi != nullptr)
        curl_multi_wakeup (handles->multi);
}

size_t PackageStream::onBody (char* data, size_t size, size_t count, void* self)
{
    auto& stream = *static_cast<PackageStream*> (self);
    if (stream.cancelled.load (std::memory_order_acquire))
        return 0;
    stream.pending.append (data, size * count);
    return size * count;
}

size_t PackageStream::onHeader (char* data, size_t size, size_t count, void* self)
{
    auto& stream = *static_cast<PackageStream*> (self);
    const auto bytes = size * count;
    // The empty line ends the head (an interim 1xx answer has one of its own).
    if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n'))
    {
        long code = 0;
        curl_easy_getinfo (stream.handles->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 200)
        {
            stream.status = static_cast<int> (code);
            curl_off_t announced = -1;
            if (curl_easy_getinfo (stream.handles->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK)
                stream.length = announced;
            stream.headDone = true;
        }
        return bytes;
    }

    const auto line = quorlin::tolven::textOfUtf8Bytes (data, static_cast<size_t> (bytes));
    if (line.startsWithIgnoreCase ("location:"))
        stream.redirect = resolveLocation (stream.address, line.fromFirstOccurrenceOf (":", false, false).trim());
    return bytes;
}

// One round of the transfer: waits up to waitMs for the sockets, then moves what is there.
bool PackageStream::step (int waitMs)
{
    if (finished)
        return true;
    if (cancelled.load (std::memory_order_acquire))
    {
        failed = finished = true;
        return false;
    }

    curl_multi_poll (handles->multi, nullptr, 0, waitMs, nullptr);
    int running = 0;
    if (curl_multi_perform (handles->multi, &running) != CURLM_OK)
    {
        failed = finished = true;
        return false;
    }

    if (running == 0)
    {
        finished = true;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read (handles->multi, &left))
            if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK)
                failed = true;
    }
    return !failed;
}

bool PackageStream::open (int connectionTimeoutMs)
{
    if (handles->easy == nullptr || handles->multi == nullptr)
        return false;

    curl_easy_setopt (handles->easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (connectionTimeoutMs));
    // A server that takes the connection but never answers counts as none.
    const auto began = juce::Time::getMillisecondCounter();
    while (!headDone && !finished)
    {
        if (juce::Time::getMillisecondCounter() - began > static_cast<juce::uint32> (connectionTimeoutMs))
            return false;
        step (50);
    }

    return headDone && status > 0 && !cancelled.load (std::memory_order_acquire);
}

int PackageStream::read (void* buffer, int maxBytes, int waitMs)
{
    if (pending.getSize() == 0 && !finished)
        step (waitMs);

    if (cancelled.load (std::memory_order_acquire))
        return -1;

    const auto count = std::min (pending.getSize(), static_cast<size_t> (std::max (maxBytes, 0)));
    if (count > 0)
    {
        std::memcpy (buffer, pending.getData(), count);
        pending.removeSection (0, count);
        return static_cast<int> (count);
    }
    return finished && failed ? -1 : 0;
}

} // namespace quorlin::updates
