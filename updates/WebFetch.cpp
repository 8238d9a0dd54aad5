/*
 * Opens a web address and follows its redirects one hop at a time, so that each redirect target is
 * checked before it is contacted. openWebStream makes the Location absolute with resolveLocation
 * and asks mayFollowRedirect before it goes round again. The stream sits in a slot that other
 * threads reach under the lock, while the blocking connect runs outside it.
 */
#include "updates/WebFetch.h"

#include "updates/UpdateTextRules.h"

namespace quorlin::updates
{
bool isRedirectStatus (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool mayFollowRedirect (const juce::String& target, const WebRequest& request)
{
    if (isHttpsUrl (target))
        return true;
    return request.allowLocalAddresses && target.startsWith ("http://") && isLocalTestAddress (target);
}

juce::String resolveLocation (const juce::String& from, const juce::String& location)
{
    const auto trimmed = location.trim();
    if (trimmed.contains ("://"))
        return trimmed;

    const int schemeEnd = from.indexOf ("://");
    if (schemeEnd < 0)
        return trimmed;

    // The search starts behind the scheme's own two slashes, which would otherwise be taken for
    // the start of the path.
    const int pathStart = from.indexOfChar (schemeEnd + 3, '/');
    const auto origin = pathStart < 0 ? from : from.substring (0, pathStart);

    // Tested before the single slash, which would match this form too.
    if (trimmed.startsWith ("//"))
        return from.substring (0, schemeEnd + 1) + trimmed;
    if (trimmed.startsWithChar ('/'))
        return origin + trimmed;

    // Relative to the folder of the address that answered.
    const auto path =
        pathStart < 0 ? juce::String ("/") : from.substring (pathStart).upToFirstOccurrenceOf ("?", false, false);
    // The path "/x/y?z=1" with the location "b" gives "/x/b". The query is cut off first, so that
    // a slash inside it does not count as a folder.
    return origin + path.upToLastOccurrenceOf ("/", true, false) + trimmed;
}

juce::String openWebStream (juce::Thread& thread, std::mutex& lock, std::unique_ptr<juce::WebInputStream>& slot,
                            const juce::String& address, const WebRequest& request)
{
    auto current = address;

    for (int hop = 0;; ++hop)
    {
        juce::WebInputStream* stream = nullptr;
        {
            const std::lock_guard<std::mutex> guard (lock);
            // Read under the lock: a thread that sets the stop flag and then takes the lock finds
            // either the new stream to cancel or none.
            if (thread.threadShouldExit())
            {
                slot.reset();
                return "cancelled";
            }

            slot = std::make_unique<juce::WebInputStream> (juce::URL (current), false);
            slot->withConnectionTimeout (request.connectionTimeoutMs).withNumRedirectsToFollow (0);
            if (request.extraHeaders.isNotEmpty())
                slot->withExtraHeaders (request.extraHeaders);
            stream = slot.get();
        }

        // A refused connection shows as a stream that connected to nothing (status 0).
        const bool connected = stream->connect (nullptr);
        const int status = connected ? stream->getStatusCode() : 0;
        if (status <= 0)
            return thread.threadShouldExit() ? "cancelled" : "no connection";

        if (status == 200)
            return {};

        // With a limit of 3, hops 0, 1 and 2 may be followed; a redirect in the fourth answer is
        // reported as an error.
        if (!isRedirectStatus (status) || hop >= request.redirectLimit)
            return "server answered " + juce::String (status);

        const auto next = resolveLocation (current, stream->getResponseHeaders().getValue ("Location", {}));
        if (!mayFollowRedirect (next, request))
            return "server answered " + juce::String (status);

        current = next;
    }
}

} // namespace quorlin::updates
