#pragma once

#include "hosting/clap/ClapAbi.h"

#include <atomic>
#include <memory>

namespace quorlin::tolven
{

class ClapInstance;

// What a CLAP plug-in reaches of its host: the host structure each instance is made with, the
// extensions it may ask for, and the audio-thread mark that its thread checks read. The
// callbacks may come on any thread; they only note requests on the instance and wake the
// message thread, and none lets an exception out into the plug-in.

/** What a host structure's host_data points to: the instance, once it exists. Owned by the
    instance; the owner is cleared again before the plug-in is destroyed. */
struct ClapHostData
{
    std::atomic<ClapInstance*> owner{nullptr};
    std::atomic<bool> callbackPending{false}; // request_callback came while there was no owner
};

/** The host structure for one instance, its host_data pointing at the data. */
std::unique_ptr<clap_host_t> makeClapHost (ClapHostData& data);

/** The host's answer to get_extension: one of its nine extensions, or null. Any thread. */
const void* clapHostGetExtension (const clap_host_t* host, const char* extensionId);

/** Whether the calling thread is marked as the audio thread. */
bool inAudioThread() noexcept;

/** Marks the calling thread as the audio thread while it lives, and restores the mark it found. */
class AudioThreadScope
{
public:
    AudioThreadScope() noexcept;
    ~AudioThreadScope();
    AudioThreadScope (const AudioThreadScope&) = delete;
    AudioThreadScope& operator= (const AudioThreadScope&) = delete;

private:
    bool former;
};

} // namespace quorlin::tolven
