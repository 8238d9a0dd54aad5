#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

namespace quorlin::updates
{

/** How the updater asks a server for something. */
struct WebRequest
{
    int connectionTimeoutMs = 8000;
    // Redirects are followed here, one by one, never by the network library: it would follow an
    // https address to a plain http one.
    int redirectLimit = 3;
    juce::String extraHeaders;
    // Local addresses (127.0.0.1, localhost) may be redirected to, for tests.
    bool allowLocalAddresses = false;
};

/** Opens a GET of the address on the calling thread, following each redirect by hand when its
    Location is an https address (or a local one where allowed). The open stream lives in
    `slot` under `lock`, so that another thread may cancel it (a blocked connect or read then
    returns). Gives an empty text when the server answered 200, else "cancelled" (the thread
    was told to stop), "no connection" or "server answered <status>". */
juce::String openWebStream (juce::Thread& thread, std::mutex& lock, std::unique_ptr<juce::WebInputStream>& slot,
                            const juce::String& address, const WebRequest& request);

/** 301, 302, 303, 307 or 308. */
bool isRedirectStatus (int status);

/** A redirect may go to an https address, or to a local one where the request allows it. */
bool mayFollowRedirect (const juce::String& target, const WebRequest& request);

/** The absolute address a Location header names, seen from the address that answered. */
juce::String resolveLocation (const juce::String& from, const juce::String& location);

} // namespace quorlin::updates
