/*
 * Builds the `clap_host_t` a plug-in is given and answers the calls it makes back into the host.
 * Each call that needs the instance goes from the host pointer through `ClapHostData` to its
 * `owner`, and is then passed on inside a guard that stops exceptions. With no owner a call does
 * nothing or returns a refusal, except a callback request, which is left as a flag. A mark kept
 * per thread, set by `AudioThreadScope`, decides what the thread check answers and whether a log
 * message may be written.
 */
#include "hosting/clap/ClapHostServices.h"

#include "app/base/Utf8Text.h"
#include "hosting/clap/ClapAbiExtensions.h"
#include "hosting/clap/ClapInstance.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace quorlin::tolven
{

namespace
{
    // One mark per thread: it says what the thread is doing now, not which thread it is, so any
    // thread can be the audio thread for the length of a scope.
    thread_local bool audioThreadMark = false;

    ClapHostData* dataOf (const clap_host_t* host) noexcept
    {
        return host != nullptr ? static_cast<ClapHostData*> (host->host_data) : nullptr;
    }

    // Loaded atomically because plug-ins may call from several threads. Callers must handle null,
    // and should load once and keep the pointer rather than ask twice.
    ClapInstance* ownerOf (const clap_host_t* host) noexcept
    {
        auto* data = dataOf (host);
        return data != nullptr ? data->owner.load (std::memory_order_acquire) : nullptr;
    }

    // Every callback runs the host's code inside this: nothing the host throws reaches the
    // plug-in, which may be plain C.
    template <typename Result, typename Function>
    Result guarded (Result otherwise, Function&& function) noexcept
    {
        // Function and fallback must give the same `Result`. The fallback is what the plug-in sees
        // when the host's code throws, so it has to be the refusing answer.
        try
        {
            return function();
        }
        catch (...)
        {
            return otherwise;
        }
    }

    template <typename Function>
    void guardedVoid (Function&& function) noexcept
    {
        try
        {
            function();
        }
        catch (...)
        {
        }
    }

    void hostRequestRestart (const clap_host_t* host)
    {
        guardedVoid (
            [host]
            {
                if (auto* owner = ownerOf (host))
                    owner->requestRestart();
            });
    }

    // Has no effect, but the function must exist: a plug-in may call any pointer of the host
    // structure without testing it. The same holds for the other empty functions below.
    void hostRequestProcess (const clap_host_t*) {}

    // A request made while there is no owner isn't lost: it is stored in `callbackPending`. The
    // release order lets a thread that reads the flag with acquire also see what was written
    // before the request.
    void hostRequestCallback (const clap_host_t* host)
    {
        guardedVoid (
            [host]
            {
                if (auto* owner = ownerOf (host))
                    owner->requestCallback();
                else if (auto* data = dataOf (host))
                    data->callbackPending.store (true, std::memory_order_release);
            });
    }

    // Severities rise from debug through info to warning, so debug and info messages are dropped.
    void hostLog (const clap_host_t* host, clap_log_severity severity, const char* message)
    {
        // The log writes a file: never from the audio thread.
        if (severity < CLAP_LOG_WARNING || audioThreadMark || message == nullptr)
            return;

        guardedVoid (
            [host, message]
            {
                const auto* owner = ownerOf (host);
                const auto name = owner != nullptr ? owner->getName() : juce::String ("plug-in");
                juce::Logger::writeToLog ("TOLVEN: CLAP " + name + " says: " + textOfUtf8Bytes (message));
            });
    }

    // The mark is tested first, so the message thread isn't the main thread while it processes
    // audio inside an `AudioThreadScope`. This keeps the two thread checks from both being true at
    // once. Asking doesn't create a message manager; without one the answer is false.
    bool hostIsMainThread (const clap_host_t*)
    {
        if (audioThreadMark)
            return false;

        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        return manager != nullptr && manager->isThisTheMessageThread();
    }

    bool hostIsAudioThread (const clap_host_t*)
    {
        return audioThreadMark;
    }

    void hostParamsRescan (const clap_host_t* host, clap_param_rescan_flags flags)
    {
        guardedVoid (
            [host, flags]
            {
                if (auto* owner = ownerOf (host))
                    owner->rescanParameters (flags);
            });
    }

    void hostParamsClear (const clap_host_t*, clap_id, clap_param_clear_flags) {}

    void hostParamsRequestFlush (const clap_host_t* host)
    {
        guardedVoid (
            [host]
            {
                if (auto* owner = ownerOf (host))
                    owner->requestFlush();
            });
    }

    void hostStateMarkDirty (const clap_host_t*) {}

    void hostLatencyChanged (const clap_host_t* host)
    {
        guardedVoid (
            [host]
            {
                if (auto* owner = ownerOf (host))
                    owner->latencyChanged();
            });
    }

    void hostTailChanged (const clap_host_t*) {}

    bool hostAudioPortsIsRescanFlagSupported (const clap_host_t*, uint32_t)
    {
        return false;
    }

    // The flags aren't looked at: any change of ports becomes a restart request.
    // `hostRequestRestart` has its own guard, so none is needed here.
    void hostAudioPortsRescan (const clap_host_t* host, uint32_t)
    {
        hostRequestRestart (host);
    }

    // A bit mask, here 1 | 2 = 3. A plug-in should send and expect notes only in these two forms.
    uint32_t hostNotePortsSupportedDialects (const clap_host_t*)
    {
        return CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    }

    void hostNotePortsRescan (const clap_host_t*, uint32_t) {}

    void hostGuiResizeHintsChanged (const clap_host_t*) {}

    // True only when the instance accepts the size. With no owner, or after an exception, the
    // plug-in is told no and should keep its present size.
    bool hostGuiRequestResize (const clap_host_t* host, uint32_t width, uint32_t height)
    {
        return guarded (false,
                        [host, width, height]
                        {
                            auto* owner = ownerOf (host);
                            return owner != nullptr && owner->requestResize (width, height);
                        });
    }

    // Showing and hiding on the plug-in's request are refused, so it can't count on its window
    // having changed.
    bool hostGuiRequestShow (const clap_host_t*)
    {
        return false;
    }
    bool hostGuiRequestHide (const clap_host_t*)
    {
        return false;
    }
    void hostGuiClosed (const clap_host_t*, bool) {}

    // These tables are filled by position, so the functions must stand in the order of the fields
    // in the CLAP structures. They have static storage, as a plug-in may keep the pointers it
    // gets.
    const clap_host_log_t logExtension{hostLog};
    const clap_host_thread_check_t threadCheckExtension{hostIsMainThread, hostIsAudioThread};
    const clap_host_params_t paramsExtension{hostParamsRescan, hostParamsClear, hostParamsRequestFlush};
    const clap_host_state_t stateExtension{hostStateMarkDirty};
    const clap_host_latency_t latencyExtension{hostLatencyChanged};
    const clap_host_tail_t tailExtension{hostTailChanged};
    const clap_host_audio_ports_t audioPortsExtension{hostAudioPortsIsRescanFlagSupported, hostAudioPortsRescan};
    const clap_host_note_ports_t notePortsExtension{hostNotePortsSupportedDialects, hostNotePortsRescan};
    const clap_host_gui_t guiExtension{hostGuiResizeHintsChanged, hostGuiRequestResize, hostGuiRequestShow,
                                       hostGuiRequestHide, hostGuiClosed};

    // The type of the table is lost in the void pointer, and the plug-in casts it back according
    // to the id. A row that pairs an id with the wrong table would still compile.
    struct OfferedExtension
    {
        const char* id;
        const void* extension;
    };

    const OfferedExtension offeredExtensions[] = {
        {CLAP_EXT_LOG, &logExtension},
        {CLAP_EXT_THREAD_CHECK, &threadCheckExtension},
        {CLAP_EXT_PARAMS, &paramsExtension},
        {CLAP_EXT_STATE, &stateExtension},
        {CLAP_EXT_LATENCY, &latencyExtension},
        {CLAP_EXT_TAIL, &tailExtension},
        {CLAP_EXT_AUDIO_PORTS, &audioPortsExtension},
        {CLAP_EXT_NOTE_PORTS, &notePortsExtension},
        {CLAP_EXT_GUI, &guiExtension},
    };
} // namespace

// Ids are compared as text, since the plug-in's string has another address than the host's. An id
// without a row, such as `CLAP_EXT_TIMER_SUPPORT`, gives null, which tells the plug-in to do
// without it. The table is only read, so the thread doesn't matter.
const void* clapHostGetExtension (const clap_host_t*, const char* extensionId)
{
    if (extensionId == nullptr)
        return nullptr;

    for (const auto& offered : offeredExtensions)
        if (std::strcmp (offered.id, extensionId) == 0)
            return offered.extension;

    return nullptr;
}

// The host keeps a bare pointer to `data`, so `data` must outlive it. The structure lives on the
// heap to keep its address when the owning pointer is moved, because the plug-in holds on to that
// address.
std::unique_ptr<clap_host_t> makeClapHost (ClapHostData& data)
{
    auto host = std::make_unique<clap_host_t>();
    host->clap_version = CLAP_VERSION_INIT;
    host->host_data = &data;
    host->name = "HALVERIN";
    host->vendor = "Quorlin";
    host->url = "https://quorlin.com";
    host->version = "1.0";
    host->get_extension = clapHostGetExtension;
    host->request_restart = hostRequestRestart;
    host->request_process = hostRequestProcess;
    host->request_callback = hostRequestCallback;
    return host;
}

bool inAudioThread() noexcept
{
    return audioThreadMark;
}

// The former mark is saved before it is overwritten, which lets scopes nest: an inner scope saves
// true and puts true back, and only the end of the outer one returns the thread to false.
AudioThreadScope::AudioThreadScope() noexcept : former (audioThreadMark)
{
    audioThreadMark = true;
}

// Must run on the thread that made the scope, as it writes the mark of whichever thread it runs
// on.
AudioThreadScope::~AudioThreadScope()
{
    audioThreadMark = former;
}

} // namespace quorlin::tolven
