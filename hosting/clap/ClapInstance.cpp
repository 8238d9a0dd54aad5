/*
 * Drives one CLAP plug-in behind JUCE's plug-in interface. createClapInstance loads the module,
 * makes and initialises the plug-in and hands it to a ClapInstance, which reads its extensions and
 * parameters; prepareToPlay activates it and processBlock feeds it audio and events. Requests from
 * the plug-in are atomic flags that mainThreadWork takes up in a fixed order, while host parameter
 * changes travel through a queue into the next block or flush. Plug-in code may run a message loop
 * that releases, prepares again or deletes the instance, so such calls are wrapped in an OwnCall,
 * and members are touched afterwards only if the instance is still there.
 */
#include "hosting/clap/ClapInstance.h"

#include "app/base/CrashMemory.h"
#include "app/base/Possessive.h"
#include "hosting/clap/ClapEditor.h"
#include "hosting/clap/ClapHost.h"
#include "hosting/clap/ClapParameter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace quorlin::tolven
{

namespace
{
    // A state is held in memory whole; past a gigabyte it is no plug-in state but a fault.
    constexpr juce::int64 stateLimitBytes = 1073741824;
    // Period of the timer that runs while the plug-in is active. Requests noted on the audio
    // thread post no message, so they wait for this timer.
    constexpr int workPeriodMs = 30;
    // CLAP counts a tail of this many samples (INT32_MAX) or more as one that never ends.
    constexpr uint32_t endlessTail = 2147483647u;

    // Kept in a function so that it is built at first use, whatever the order of static
    // initialisation. No lock guards it: set it on the thread that runs mainThreadWork, which
    // calls it just before a restart.
    std::function<void()>& restartHook()
    {
        static std::function<void()> hook;
        return hook;
    }

    // The message thread doesn't count while it wears the audio-thread mark, as it does in
    // deactivate around stop_processing: a callback made from there is treated as an audio-thread
    // one.
    bool onMessageThread()
    {
        return juce::MessageManager::existsAndIsCurrentThread() && !inAudioThread();
    }

    // The cast is unchecked, so the id must be the one that belongs to Extension. A found
    // extension may still have null functions, which is why callers test each function before
    // using it.
    template <typename Extension>
    const Extension* extensionOf (const clap_plugin_t* plugin, const char* id)
    {
        return plugin->get_extension != nullptr ? static_cast<const Extension*> (plugin->get_extension (plugin, id))
                                                : nullptr;
    }

    // The plug-in reads the host's events through this and inputEventAt; ctx is the list itself,
    // set by its constructor.
    uint32_t inputEventCount (const clap_input_events_t* list)
    {
        return static_cast<const ClapEventList*> (list->ctx)->count;
    }

    // Gives the event in place, not a copy: the pointer holds until the list is emptied and its
    // slot is written again. An index at or past the count gives null.
    const clap_event_header_t* inputEventAt (const clap_input_events_t* list, uint32_t index)
    {
        const auto* events = static_cast<const ClapEventList*> (list->ctx);
        return index < events->count ? reinterpret_cast<const clap_event_header_t*> (events->storage[index]) : nullptr;
    }

    // The length a MIDI message has by its status byte, never more than the event's 3 bytes.
    int midiLengthOf (uint8_t status)
    {
        // A first byte below 0x80 is data and no status, so just that byte is taken.
        if (status < 0x80)
            return 1;

        // The low four bits are the channel and are masked off: 0xc5 becomes 0xc0, a program
        // change of 2 bytes. System messages have no channel, so from 0xf0 the whole byte decides:
        // 0xf2 has 3 bytes, 0xf8 has 1.
        switch (status & 0xf0)
        {
        case 0xc0:
        case 0xd0:
            return 2;
        case 0xf0:
            return status == 0xf2 ? 3 : (status == 0xf1 || status == 0xf3 ? 2 : 1);
        default:
            return 3;
        }
    }

    // What the output stream's ctx points to while a state is saved. It lives on the stack of
    // getStateInformation, so it is valid only during the plug-in's save.
    struct StateWriter
    {
        juce::MemoryOutputStream* stream;
        juce::int64 written;
    };

    // Takes the whole piece or refuses it with -1, never a part. An exception, such as memory
    // running out as the block grows, becomes -1 too, since it must not pass through the plug-in's
    // C code.
    int64_t writeState (const clap_ostream_t* stream, const void* buffer, uint64_t size) noexcept
    {
        try
        {
            auto* writer = static_cast<StateWriter*> (stream->ctx);

            if (buffer == nullptr && size > 0)
                return -1;

            // The room left is compared, not the sum, because written + size could wrap for a huge
            // size. As written never passes the limit, the difference can't be negative: with 24
            // bytes left, a piece of 25 is refused.
            if (size > (uint64_t)(stateLimitBytes - writer->written))
                return -1;

            if (size > 0 && !writer->stream->write (buffer, (size_t)size))
                return -1;

            writer->written += (juce::int64)size;
            return (int64_t)size;
        }
        catch (...)
        {
            return -1;
        }
    }

    // Returns the bytes read, which may be fewer than asked, 0 at the end of the data and -1 on an
    // error.
    int64_t readState (const clap_istream_t* stream, void* buffer, uint64_t size) noexcept
    {
        try
        {
            if (buffer == nullptr)
                return -1;

            auto* input = static_cast<juce::MemoryInputStream*> (stream->ctx);
            // JUCE's read takes an int. Without the limit a size of 4294967296 would be cut to 0
            // and look like the end of the state; the limit itself still fits an int.
            const auto wanted = (int)std::min<uint64_t> (size, (uint64_t)stateLimitBytes);
            return (int64_t)input->read (buffer, wanted);
        }
        catch (...)
        {
            return -1;
        }
    }

    // Only the channel count decides: 6 channels become six discrete ones, not a surround layout.
    juce::AudioChannelSet channelSetOf (uint32_t channels)
    {
        if (channels == 1)
            return juce::AudioChannelSet::mono();
        if (channels == 2)
            return juce::AudioChannelSet::stereo();
        return juce::AudioChannelSet::discreteChannels ((int)channels);
    }

} // namespace

// JUCE keeps its buses type to processors: the instance reads the ports for its constructor.
ClapInstance::PortLayouts ClapInstance::busesFromAudioPorts (const clap_plugin_t* plugin)
{
    // Asked after the plug-in's init and before the instance exists. Without a usable audio-ports
    // extension the result stays empty and the instance has no buses.
    PortLayouts layouts;
    const auto* ports = extensionOf<clap_plugin_audio_ports_t> (plugin, CLAP_EXT_AUDIO_PORTS);

    if (ports == nullptr || ports->count == nullptr || ports->get == nullptr)
        return layouts;

    for (const bool isInput : {true, false})
    {
        const auto count = ports->count (plugin, isInput);

        for (uint32_t index = 0; index < count; ++index)
        {
            clap_audio_port_info_t port{};

            // A port that can't be read, or has no channels, gets no bus.
            if (!ports->get (plugin, index, isInput, &port) || port.channel_count == 0)
                continue;

            const auto set = channelSetOf (port.channel_count);
            auto name = textOfArray (port.name, sizeof (port.name));

            // The number is the port's own, counted from 1 for each direction, so a skipped port
            // leaves a gap: with port 0 skipped, an unnamed port 1 is still "Input 2".
            if (name.isEmpty())
                name = (isInput ? "Input " : "Output ") + juce::String (index + 1);

            if (isInput)
            {
                layouts.buses = layouts.buses.withInput (name, set, true);
                // The same set is kept beside the bus, in the same order, for
                // isBusesLayoutSupported to compare with later.
                layouts.inputs.add (set);
            }
            else
            {
                layouts.buses = layouts.buses.withOutput (name, set, true);
                layouts.outputs.add (set);
            }
        }
    }

    return layouts;
}

//==============================================================================
ClapEventList::ClapEventList()
{
    // The list holds a pointer to itself, so it has to stay where it was built: a copied or moved
    // one would still hand out the events of the first.
    events.ctx = this;
    events.size = inputEventCount;
    events.get = inputEventAt;
}

// Copies the event into the next slot, so the caller's may be a local. With the list full, or an
// event larger than a slot, it returns false and leaves the list as it was.
bool ClapEventList::add (const void* event, size_t bytes) noexcept
{
    if (count >= capacity || bytes > slotBytes)
        return false;

    std::memcpy (storage[count], event, bytes);
    ++count;
    return true;
}

//==============================================================================
ClapInstance::ClapInstance (std::shared_ptr<ClapModule> theModule, std::unique_ptr<ClapHostData> theHostData,
                            std::unique_ptr<clap_host_t> theHost, const clap_plugin_t* thePlugin,
                            ClapPluginInfo pluginInfo, const BusesProperties& buses,
                            juce::Array<juce::AudioChannelSet> inputs, juce::Array<juce::AudioChannelSet> outputs)
    : juce::AudioPluginInstance (buses), plugin (thePlugin), info (std::move (pluginInfo)),
      module (std::move (theModule)), hostData (std::move (theHostData)), host (std::move (theHost)),
      inputLayouts (std::move (inputs)), outputLayouts (std::move (outputs))
{
    // The owner is published first, then the earlier request is looked for: a request_callback
    // made during create_plugin or init found no owner and left only callbackPending behind, which
    // is turned into an ordinary request here.
    hostData->owner.store (this, std::memory_order_release);

    if (hostData->callbackPending.exchange (false, std::memory_order_acq_rel))
    {
        callbackRequested.store (true, std::memory_order_release);
        wake();
    }

    // Asked once and kept for the instance's life. CLAP allows get_extension only after init,
    // which createClapInstance has already run by now.
    params = extensionOf<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    state = extensionOf<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
    latency = extensionOf<clap_plugin_latency_t> (plugin, CLAP_EXT_LATENCY);
    tail = extensionOf<clap_plugin_tail_t> (plugin, CLAP_EXT_TAIL);
    gui = extensionOf<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
    notePorts = extensionOf<clap_plugin_note_ports_t> (plugin, CLAP_EXT_NOTE_PORTS);
    audioPorts = extensionOf<clap_plugin_audio_ports_t> (plugin, CLAP_EXT_AUDIO_PORTS);

    // With no note-ports extension the counts keep their initial value. An input count of 0 makes
    // addMidiEvents send nothing.
    if (notePorts != nullptr && notePorts->count != nullptr)
    {
        noteInputPorts = notePorts->count (plugin, true);
        noteOutputPorts = notePorts->count (plugin, false);
    }

    buildParameters();

    // The one output list serves both process and flush; its ctx leads takeOutputEvent back to
    // this instance.
    outputEvents.ctx = this;
    outputEvents.try_push = takeOutputEvent;
}

ClapInstance::~ClapInstance()
{
    // Set first, so that deactivate doesn't prepare the plug-in again. The pending update is
    // cancelled after deactivate, which may itself have posted one, and the owner is cleared last,
    // so that host callbacks made during deactivate still find the instance.
    destroying = true;
    deactivate();
    cancelPendingUpdate();
    hostData->owner.store (nullptr, std::memory_order_release);

    // Gone inside the plug-in's own call: it is destroyed once that call has returned.
    if (ownCalls->depth > 0)
    {
        // Everything the plug-in still needs moves into the shared block, which outlives the
        // instance: the host structure it was made with, its data, and the module that holds its
        // code. The outermost OwnCall finishes the work.
        ownCalls->instanceGone = true;
        ownCalls->plugin = plugin;
        ownCalls->hostData = std::move (hostData);
        ownCalls->host = std::move (host);
        ownCalls->module = std::move (module);
        return;
    }

    // Destroyed while the members still exist: the plug-in may call its host from destroy, and its
    // code lies in the module.
    if (plugin->destroy != nullptr)
        plugin->destroy (plugin);
}

// Counts one call into the plug-in. The count lies in a shared block outside the instance, so
// instanceGone can still be asked after the instance has been deleted during that call.
ClapInstance::OwnCall::OwnCall (const std::shared_ptr<OwnCalls>& ownCalls) : calls (ownCalls)
{
    ++calls->depth;
}

ClapInstance::OwnCall::~OwnCall()
{
    // Only the outermost scope may destroy: with two calls nested, the inner one takes the depth
    // from 2 to 1 and returns, as plug-in code is still on the stack. If the instance lives on
    // there is nothing to do.
    if (--calls->depth > 0 || !calls->instanceGone || calls->plugin == nullptr)
        return;

    // Taken out before destroy is called, so that a scope opened and closed during destroy finds
    // null and doesn't destroy a second time.
    const auto* plugin = std::exchange (calls->plugin, nullptr);

    if (plugin->destroy != nullptr)
        plugin->destroy (plugin);

    // The module goes last and after destroy, because unloading it takes the plug-in's code away.
    calls->host.reset();
    calls->hostData.reset();
    calls->module.reset();
}

void ClapInstance::buildParameters()
{
    if (params == nullptr || params->count == nullptr || params->get_info == nullptr)
        return;

    // Runs once, from the constructor; later changes to the plug-in's list are not followed, as
    // rescanParameters logs.
    const auto count = params->count (plugin);

    for (uint32_t index = 0; index < count; ++index)
    {
        clap_param_info_t parameterInfo{};

        if (!params->get_info (plugin, index, &parameterInfo))
            continue;

        // The current value goes before the default, since the plug-in may have set something else
        // in its init. The default stands if get_value is missing or fails.
        auto value = parameterInfo.default_value;

        if (double current = 0.0;
            params->get_value != nullptr && params->get_value (plugin, parameterInfo.id, &current))
            value = current;

        auto parameter = std::make_unique<ClapParameter> (*this, parameterInfo, value);
        // The map and bypassParameter hold plain pointers, taken before addHostedParameter becomes
        // the owner. If an id comes twice, the later parameter is the one the map finds.
        parametersById[parameterInfo.id] = parameter.get();

        // The first parameter with the bypass flag is kept; further ones are ordinary parameters.
        if (bypassParameter == nullptr && (parameterInfo.flags & CLAP_PARAM_IS_BYPASS) != 0)
            bypassParameter = parameter.get();

        addHostedParameter (std::move (parameter));
    }
}

//==============================================================================
void ClapInstance::prepareToPlay (double sampleRate, int blockSize)
{
    // Noted before anything can return: code that finds the plug-in's own loop has meanwhile run a
    // prepare or release goes by this, the last word of the host.
    hostPrepared = true;

    // Nothing is done for settings already in force. Rates less than half a hertz apart count as
    // equal: 44100.2 after 44100 keeps the activation, 48000 ends it.
    if (active.load (std::memory_order_acquire) && std::abs (sampleRate - activeSampleRate) < 0.5 &&
        blockSize == activeBlockSize)
        return;

    // Recorded before the three checks below, as a postponed prepare is later carried out with
    // these values.
    hostSampleRate = sampleRate;
    hostBlockSize = blockSize;

    // Asked while the plug-in's activate runs its own loop: that activation ends on this word.
    if (activating)
        return;

    // Asked while its deactivate runs its own loop: the plug-in is activated once that returned.
    if (deactivating)
    {
        preparedWhileDeactivating = true;
        return;
    }

    // Asked while its flush runs its own loop: active, the audio thread would fill the event list
    // that flush still reads.
    if (flushing)
    {
        preparedWhileFlushing = true;
        return;
    }

    const OwnCall call (ownCalls);

    // A plug-in can't be activated twice, so an earlier activation, with its old rate or block
    // size, ends first.
    deactivate();

    // The plug-in's deactivate may have run the host's later prepare or release meanwhile.
    if (call.instanceGone() || !hostPrepared || active.load (std::memory_order_acquire) ||
        hostSampleRate != sampleRate || hostBlockSize != blockSize)
        return;

    // At least one frame and one channel, so a block size of 0 activates with 1 and a plug-in
    // without inputs still has a channel array that isn't empty.
    const auto frames = std::max (blockSize, 1);
    const auto inputCount = std::max (getTotalNumInputChannels(), 1);
    const auto outputCount = std::max (getTotalNumOutputChannels(), 1);

    // processBlock copies the input here. All sizes are set now, while the plug-in is inactive, so
    // that a block needs no allocation for them.
    if (inputCopy.getNumChannels() != inputCount || inputCopy.getNumSamples() != frames)
        inputCopy.setSize (inputCount, frames);

    inputChannels.assign ((size_t)inputCount, nullptr);
    outputChannels.assign ((size_t)outputCount, nullptr);
    inputBuffers.assign ((size_t)getBusCount (true), clap_audio_buffer_t{});
    outputBuffers.assign ((size_t)getBusCount (false), clap_audio_buffer_t{});

    activating = true;
    // A local copy of the pointer, because the member can't be read once the instance is gone.
    const auto* const activated = plugin;
    // The plug-in may be handed blocks of 1 up to frames samples; processBlock keeps to that by
    // turning larger ones away. A plug-in without an activate function counts as started.
    const bool started = plugin->activate == nullptr || plugin->activate (plugin, sampleRate, 1, (uint32_t)frames);

    // Let go meanwhile: the plug-in, destroyed once this call ends, is deactivated first.
    if (call.instanceGone())
    {
        // The destructor ran before active was set, so its deactivate passed the plug-in over. It
        // still exists, because call holds back its destroy.
        if (started && activated->deactivate != nullptr)
            activated->deactivate (activated);

        return;
    }

    activating = false;

    // Flushes asked for during activate were only noted; this posts the work that takes them up.
    if (flushRequested.load (std::memory_order_acquire))
        triggerAsyncUpdate();

    // active stays false, so processBlock doesn't call the plug-in until a later prepare succeeds.
    if (!started)
    {
        juce::Logger::writeToLog ("TOLVEN: CLAP " + getName() + " didn't start playing at " +
                                  juce::String (sampleRate) + " Hz, " + juce::String (blockSize) + " samples.");
    }
    else
    {
        activeSampleRate = sampleRate;
        activeBlockSize = blockSize;
        // A restart asked for before this activation is done by it.
        restartRequested.store (false, std::memory_order_release);
        restartPending.store (false, std::memory_order_release);
        // Stored after the sizes, arrays and cleared requests: an audio thread that reads active
        // as true also sees those.
        active.store (true, std::memory_order_release);
        startTimer (workPeriodMs);

        // The latency may depend on the sample rate and is valid only for an active plug-in, so it
        // is asked after each activation.
        if (latency != nullptr && latency->get != nullptr && active.load (std::memory_order_acquire))
        {
            const auto samples = latency->get (plugin);

            if (call.instanceGone())
                return;

            setLatencySamples ((int)samples);
        }
    }

    // A prepare or release the host asked while the plug-in's activate ran its own loop stands.
    if (!hostPrepared)
    {
        // The release that came during activate only cleared hostPrepared, so the activation just
        // finished is undone here.
        if (started)
            deactivate();
    }
    else if (hostSampleRate != sampleRate || hostBlockSize != blockSize)
    {
        // If 48000 Hz and 512 samples were being activated when the host asked for 44100 and 256,
        // that call only recorded its values; this one carries them out.
        prepareToPlay (hostSampleRate, hostBlockSize);
    }
}

void ClapInstance::releaseResources()
{
    // Cleared before deactivate, so that a prepare postponed earlier isn't carried out at its end.
    hostPrepared = false;

    // The activation under way ends on this word once the plug-in's activate returned.
    if (!activating)
        deactivate();
}

void ClapInstance::deactivate()
{
    const OwnCall call (ownCalls);

    // CLAP wants stop_processing on the audio thread and before deactivate. This thread wears the
    // mark for the call, so that the plug-in's thread check passes; the host must not be running
    // processBlock at the same time.
    if (processing.load (std::memory_order_acquire))
    {
        const AudioThreadScope audioThread;

        if (plugin->stop_processing != nullptr)
            plugin->stop_processing (plugin);

        if (call.instanceGone())
            return;

        processing.store (false, std::memory_order_release);
    }

    // The exchange lets one caller through per activation, so a second deactivate, nested or
    // later, doesn't reach the plug-in again.
    if (active.exchange (false, std::memory_order_acq_rel) && plugin->deactivate != nullptr)
    {
        // Only the call that set the mark clears it, so it stays up as long as the plug-in's
        // deactivate is on the stack.
        const bool outer = !std::exchange (deactivating, true);
        plugin->deactivate (plugin);

        if (call.instanceGone())
            return;

        if (outer)
            deactivating = false;
    }

    // The plug-in's own loop may have run a posted prepare meanwhile: its activation keeps the timer.
    if (!active.load (std::memory_order_acquire))
        stopTimer();

    // A restart the audio thread had not carried out yet is handed on, or the plug-in would stay
    // silent: the next activation (or the main-thread work) clears it.
    if (restartRequested.load (std::memory_order_acquire))
        restartPending.store (true, std::memory_order_release);

    // With the timer stopped, nothing would find requests noted on the audio thread, so whatever
    // is still open is handed to a posted update.
    if (restartPending.load (std::memory_order_acquire) || flushRequested.load (std::memory_order_acquire) ||
        callbackRequested.load (std::memory_order_acquire) || resizeRequested.load (std::memory_order_acquire) ||
        rescanFlagsPending.load (std::memory_order_acquire) != 0)
        triggerAsyncUpdate();

    // A prepare the host asked while the plug-in's deactivate ran its own loop is its last word.
    if (!deactivating && std::exchange (preparedWhileDeactivating, false) && hostPrepared && !destroying)
        prepareToPlay (hostSampleRate, hostBlockSize);
}

void ClapInstance::silence (juce::AudioBuffer<float>& buffer, int numSamples, juce::MidiBuffer& midi) noexcept
{
    // The cleared flag saves the work when the buffer is already silent. The MIDI goes too, since
    // the buffer that brought it in is also the one that goes out.
    if (!buffer.hasBeenCleared())
        buffer.clear (0, numSamples);

    midi.clear();
}

void ClapInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Marks the thread for everything below, including the host callbacks the plug-in makes from
    // process, which must then neither post messages nor count as message-thread calls.
    const AudioThreadScope audioThread;
    const auto n = buffer.getNumSamples();
    const auto totalInputs = getTotalNumInputChannels();
    const auto totalOutputs = getTotalNumOutputChannels();

    // A block longer than the activated size would overrun inputCopy and break the limit given to
    // activate; a buffer with too few channels would leave outputs without a pointer.
    if (!active.load (std::memory_order_acquire) || n > activeBlockSize || n <= 0 ||
        buffer.getNumChannels() < std::max (totalInputs, totalOutputs))
    {
        // The input channels pass through unchanged and the rest is silenced: with 2 inputs and a
        // buffer of 4 channels, channels 0 and 1 keep their sound, 2 and 3 are cleared.
        if (!buffer.hasBeenCleared())
            for (int channel = totalInputs; channel < buffer.getNumChannels(); ++channel)
                buffer.clear (channel, 0, std::max (n, 0));

        midi.clear();
        return;
    }

    // The audio thread's half of a restart. The first block after the request stops processing
    // here, where CLAP wants it, and hands on through restartPending; blocks stay silent until the
    // message thread has cleared the request.
    if (restartRequested.load (std::memory_order_acquire))
    {
        if (processing.load (std::memory_order_acquire))
        {
            if (plugin->stop_processing != nullptr)
                plugin->stop_processing (plugin);

            processing.store (false, std::memory_order_release);
            restartPending.store (true, std::memory_order_release); // the timer picks it up
        }

        silence (buffer, n, midi);
        return;
    }

    // Covers the stretch where the request is already cleared but the old activation still stands:
    // a block then would start processing again just before deactivate.
    if (restarting.load (std::memory_order_acquire))
    {
        silence (buffer, n, midi);
        return;
    }

    // Started by the first block, because start_processing belongs on the audio thread and
    // prepareToPlay doesn't run there. A refusal gives a silent block, and the next block tries
    // again.
    if (!processing.load (std::memory_order_acquire))
    {
        const bool started = plugin->start_processing == nullptr || plugin->start_processing (plugin);
        processing.store (started, std::memory_order_release);

        if (!started)
        {
            silence (buffer, n, midi);
            return;
        }
    }

    // Read before the output pointers are fetched: getWritePointer drops the buffer's cleared
    // flag.
    const bool inputIsClear = buffer.hasBeenCleared();
    size_t nextInput = 0;

    // The channel pointers of all buses lie in one array and nextInput runs on across them: after
    // a bus of 2 channels, the next bus's data32 starts at slot 2.
    for (int bus = 0; bus < (int)inputBuffers.size(); ++bus)
    {
        const auto* busObject = getBus (true, bus);
        const auto channels = busObject != nullptr ? busObject->getNumberOfChannels() : 0;
        auto& clapBuffer = inputBuffers[(size_t)bus];
        clapBuffer = clap_audio_buffer_t{};
        clapBuffer.data32 = inputChannels.data() + nextInput;
        clapBuffer.channel_count = (uint32_t)channels;

        for (int channel = 0; channel < channels && nextInput < inputChannels.size(); ++channel, ++nextInput)
        {
            // JUCE uses the same buffer channels for input and output. The copy keeps the
            // plug-in's writes to an output from changing an input it has yet to read.
            auto* copy = inputCopy.getWritePointer ((int)nextInput);
            const auto index = getChannelIndexInProcessBlockBuffer (true, bus, channel);

            if (inputIsClear || index >= buffer.getNumChannels())
                juce::FloatVectorOperations::clear (copy, n);
            else
                juce::FloatVectorOperations::copy (copy, buffer.getReadPointer (index), n);

            inputChannels[nextInput] = copy;
        }
    }

    // Outputs are laid out the same way but point straight into the host's buffer, so the result
    // needs no copy back.
    size_t nextOutput = 0;

    for (int bus = 0; bus < (int)outputBuffers.size(); ++bus)
    {
        const auto* busObject = getBus (false, bus);
        const auto channels = busObject != nullptr ? busObject->getNumberOfChannels() : 0;
        auto& clapBuffer = outputBuffers[(size_t)bus];
        clapBuffer = clap_audio_buffer_t{};
        clapBuffer.data32 = outputChannels.data() + nextOutput;
        clapBuffer.channel_count = (uint32_t)channels;

        for (int channel = 0; channel < channels && nextOutput < outputChannels.size(); ++channel, ++nextOutput)
            outputChannels[nextOutput] =
                buffer.getWritePointer (getChannelIndexInProcessBlockBuffer (false, bus, channel));
    }

    // CLAP wants events in order of time: parameter changes, all at time 0, come before the MIDI,
    // which is sorted already. The MIDI is cleared once read, so that process can fill the same
    // buffer with the plug-in's own output.
    inputEvents.count = 0;
    queueParameterChanges();
    addMidiEvents (midi);
    midi.clear();

    clap_process_t process{};
    // Counts samples given to process; blocks that returned earlier don't move it.
    process.steady_time = steadyTime;
    process.frames_count = (uint32_t)n;
    // Null tells the plug-in there is no transport, so it gets neither tempo nor position.
    process.transport = nullptr;
    process.audio_inputs = inputBuffers.data();
    process.audio_outputs = outputBuffers.data();
    process.audio_inputs_count = (uint32_t)inputBuffers.size();
    process.audio_outputs_count = (uint32_t)outputBuffers.size();
    process.in_events = &inputEvents.events;
    process.out_events = &outputEvents;

    // Set only around process. Events pushed during a flush have no block to go to, so their MIDI
    // is dropped.
    midiOut = &midi;
    const auto status = plugin->process != nullptr ? plugin->process (plugin, &process) : CLAP_PROCESS_ERROR;
    midiOut = nullptr;

    // What a failed process left in the buffer isn't passed on.
    if (status == CLAP_PROCESS_ERROR && !buffer.hasBeenCleared())
        buffer.clear (0, n);

    steadyTime += n;
}

//==============================================================================
void ClapInstance::addParameterEvent (const ClapParameter& parameter, double plainValue) noexcept
{
    clap_event_param_value_t event{};
    event.header.size = sizeof (event);
    event.header.time = 0;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = parameter.getInfo().id;
    // The cookie is the plug-in's own pointer from its parameter info, given back so that it can
    // find the parameter without a search by id.
    event.cookie = parameter.getInfo().cookie;
    // In CLAP, -1 means any: the change holds for the whole parameter, not for one note, port,
    // channel or key.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    // In the plug-in's own range, not JUCE's 0 to 1.
    event.value = plainValue;
    inputEvents.add (&event, sizeof (event));
}

void ClapInstance::queueParameterChanges() noexcept
{
    // Takes everything waiting, in the order it was written, and frees the places when scope ends.
    // The queue takes one reader at a time: processBlock while active, the message thread while
    // not. Changes that find the event list full are dropped.
    const auto scope = parameterFifo.read (parameterFifo.getNumReady());

    scope.forEach (
        [this] (int index)
        {
            const auto& change = parameterChanges[index];

            if (change.parameter != nullptr)
                addParameterEvent (*change.parameter, change.value);
        });
}

void ClapInstance::addMidiEvents (const juce::MidiBuffer& midi) noexcept
{
    if (noteInputPorts == 0)
        return;

    for (const auto metadata : midi)
    {
        // Parameter changes have filled the list first, so in a crowded block it is the latest
        // MIDI that is left out.
        if (inputEvents.count >= ClapEventList::capacity)
            break;

        const auto* data = metadata.data;
        const auto size = metadata.numBytes;
        const auto time = (uint32_t)std::max (metadata.samplePosition, 0);

        if (size <= 0)
            continue;

        const auto kind = data[0] & 0xf0;

        if ((kind == 0x90 || kind == 0x80) && size >= 3)
        {
            clap_event_note_t note{};
            note.header.size = sizeof (note);
            note.header.time = time;
            note.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            // A note-on with velocity 0 is a note-off in MIDI and is sent as one. The bytes 0x93,
            // 60, 64 give a note-on for channel 3 and key 60, with velocity 64/127, about 0.504.
            note.header.type = kind == 0x90 && data[2] > 0 ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF;
            note.header.flags = CLAP_EVENT_IS_LIVE;
            note.note_id = -1;
            note.port_index = 0;
            note.channel = (int16_t)(data[0] & 0x0f);
            note.key = (int16_t)(data[1] & 0x7f);
            note.velocity = (double)((float)(data[2] & 0x7f) * (1.0f / 127.0f));
            inputEvents.add (&note, sizeof (note));
        }
        else if (size <= 3)
        {
            // Controllers, pitch bend and other short messages go as raw bytes. The event has room
            // for 3, hence the check on size, and starts zeroed, so a message of 2 bytes leaves
            // the third at 0.
            clap_event_midi_t message{};
            message.header.size = sizeof (message);
            message.header.time = time;
            message.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            message.header.type = CLAP_EVENT_MIDI;
            message.header.flags = CLAP_EVENT_IS_LIVE;
            message.port_index = 0;
            std::memcpy (message.data, data, (size_t)size);
            inputEvents.add (&message, sizeof (message));
        }
        // Longer messages (system exclusive) are not passed on.
    }
}

bool ClapInstance::takeOutputEvent (const clap_output_events_t* list, const clap_event_header_t* event)
{
    try
    {
        // Each event is reported as taken, even one that is ignored here or failed with an
        // exception, since the host has no use for a retry.
        if (list == nullptr || event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
            return true;

        auto* self = static_cast<ClapInstance*> (list->ctx);

        // The size is the plug-in's own word, so it is checked before the header is read as the
        // larger event.
        if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof (clap_event_param_value_t))
        {
            const auto* change = reinterpret_cast<const clap_event_param_value_t*> (event);

            // An id the parameter list doesn't have is ignored.
            if (const auto found = self->parametersById.find (change->param_id); found != self->parametersById.end())
                found->second->setValueFromPlugin (change->value);
        }
        else if (event->type == CLAP_EVENT_MIDI && event->size >= sizeof (clap_event_midi_t))
        {
            const auto* message = reinterpret_cast<const clap_event_midi_t*> (event);

            // The status byte gives the length: a program change adds 2 bytes, though the event
            // carries 3.
            if (self->midiOut != nullptr)
                self->midiOut->addEvent (message->data, midiLengthOf (message->data[0]), (int)event->time);
        }
    }
    catch (...)
    {
    }

    return true;
}

//==============================================================================
void ClapInstance::wake()
{
    // Posting a message may lock or allocate, so the audio thread only leaves its flag behind for
    // the timer to find.
    if (!inAudioThread())
        triggerAsyncUpdate();
}

void ClapInstance::mainThreadWork()
{
    // Nobody else holds the instance here: what the plug-in's code runs may let it go.
    const OwnCall call (ownCalls);

    // Each request is taken with an exchange before it is served, so one that arrives during the
    // work stays set for the next round. The restart comes first, so the later steps meet the
    // plug-in as it left it.
    if (restartPending.exchange (false, std::memory_order_acq_rel))
    {
        // Raised before the request is cleared, so that the audio thread sees at least one of the
        // two throughout the restart and doesn't call process in between.
        restarting.store (true, std::memory_order_release);
        restartRequested.store (false, std::memory_order_release);

        if (active.load (std::memory_order_acquire))
        {
            // Its deactivate and new activation are the plug-in's preparing to play, asked by
            // itself: a crash there is blamed on it at the next start.
            const auto step =
                crashmemory::endStepOnExit (crashmemory::beginStep (crashKey, info.name, crashmemory::Step::prepare));

            // Runs on the message thread while the old activation still stands. It is outside code
            // too, hence the check that follows.
            if (auto& hook = restartHook())
                hook();

            if (call.instanceGone())
                return;

            deactivate();

            if (call.instanceGone())
                return;

            // Posted calls run in the plug-in's own loop may have prepared or released it
            // meanwhile: the host's last word stands.
            if (hostPrepared)
                prepareToPlay (hostSampleRate, hostBlockSize);

            if (call.instanceGone())
                return;
        }

        restarting.store (false, std::memory_order_release);
    }

    if (flushRequested.exchange (false, std::memory_order_acq_rel))
        flushParameters();

    if (call.instanceGone())
        return;

    if (callbackRequested.exchange (false, std::memory_order_acq_rel) && plugin->on_main_thread != nullptr)
        plugin->on_main_thread (plugin);

    if (call.instanceGone())
        return;

    if (const auto flags = rescanFlagsPending.exchange (0, std::memory_order_acq_rel); flags != 0)
        rescanParameters (flags);

    if (call.instanceGone())
        return;

    // Served in the plug-in's own loop while its editor is made: the size waits for that editor.
    if (!(editor == nullptr && editorBeingMade) && resizeRequested.exchange (false, std::memory_order_acq_rel) &&
        editor != nullptr)
        editor->resizeFromPlugin (requestedWidth.load (std::memory_order_acquire),
                                  requestedHeight.load (std::memory_order_acquire));

    if (call.instanceGone())
        return;

    // parametersById goes with the instance, so the loop must end at once if a listener lets it
    // go; even stepping to the next entry would read freed memory.
    for (auto& entry : parametersById)
    {
        entry.second->sendPendingChange();

        if (call.instanceGone())
            return;
    }
}

void ClapInstance::requestRestart()
{
    // A request already open covers this one. While processing, the audio thread has to stop first
    // and sets restartPending itself; otherwise no stop is needed and the message thread can go
    // straight to work.
    if (restartRequested.exchange (true, std::memory_order_acq_rel) || processing.load (std::memory_order_acquire))
        return;

    restartPending.store (true, std::memory_order_release);
    wake();
}

void ClapInstance::requestCallback()
{
    callbackRequested.store (true, std::memory_order_release);
    wake();
}

void ClapInstance::requestFlush()
{
    // An active plug-in exchanges its parameter events in process, so nothing needs to be noted.
    if (active.load (std::memory_order_acquire))
        return;

    flushRequested.store (true, std::memory_order_release);
    wake();
}

void ClapInstance::rescanParameters (uint32_t flags)
{
    // Asked inside process, or on a thread of the plug-in's own: values are read and listeners
    // told on the message thread only, beside its own reading of the list, so the main thread's
    // work does it (from the audio thread the timer finds it, as any request from there).
    if (!onMessageThread())
    {
        // Flags are joined, not replaced: a rescan of values followed by one of texts leaves both
        // bits set for the next round of work.
        rescanFlagsPending.fetch_or (flags, std::memory_order_acq_rel);
        wake();
        return;
    }

    // Any of the four flags leads to a fresh read of all values. A false result means the instance
    // is gone, so not even its name may be read for the log.
    if ((flags &
         (CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_ALL)) != 0 &&
        !refreshParameterValues())
        return;

    if ((flags & (CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_ALL)) != 0)
        juce::Logger::writeToLog ("TOLVEN: CLAP " + getName() +
                                  " changed its list of parameters; HALVERIN keeps the list it read when it loaded.");
}

void ClapInstance::latencyChanged()
{
    // Without an activation there is nothing to read yet; prepareToPlay asks for the latency once
    // the plug-in is active.
    if (!onMessageThread() || !active.load (std::memory_order_acquire) || latency == nullptr || latency->get == nullptr)
        return;

    // Its get may run a loop of its own that lets the instance go.
    const OwnCall call (ownCalls);
    const auto samples = latency->get (plugin);

    if (!call.instanceGone())
        setLatencySamples ((int)samples);
}

bool ClapInstance::requestResize (uint32_t width, uint32_t height)
{
    // The sizes are stored before the flag, so whoever takes the flag sees them. Requests that
    // come before the work is done merge into the latest size, and true means noted, not yet
    // resized.
    requestedWidth.store (width, std::memory_order_release);
    requestedHeight.store (height, std::memory_order_release);
    resizeRequested.store (true, std::memory_order_release);
    wake();
    return true;
}

//==============================================================================
bool ClapInstance::refreshParameterValues()
{
    // Returns false only if the instance went away during the call; a plug-in without get_value
    // counts as done.
    if (params == nullptr || params->get_value == nullptr)
        return true;

    // The plug-in's get_value may run a loop of its own, and a listener is anyone's code: either
    // may let the instance go, and its list goes with it.
    const OwnCall call (ownCalls);

    for (auto& [id, parameter] : parametersById)
    {
        double current = 0.0;
        const bool read = params->get_value (plugin, id, &current);

        if (call.instanceGone())
            return false;

        // A parameter that can't be read keeps its stored value.
        if (!read)
            continue;

        const auto stored = parameter->plainValue();

        if (current != stored || std::isnan (current) || std::isnan (stored))
        {
            // Stored before the listeners are told, so that one asking the parameter gets the new
            // value. The store takes the plug-in's own range, the listeners the 0 to 1 one.
            parameter->storePlainValue (current);
            parameter->sendValueChangedMessageToListeners (parameter->normalised (current));

            if (call.instanceGone())
                return false;
        }
    }

    return true;
}

void ClapInstance::setParameterFromHost (ClapParameter& parameter, double plainValue)
{
    // Set from the plug-in's own loop inside its flush, activate or deactivate: no flush is made
    // inside those (a flush still reads the list), so the change waits in the queue for the next
    // flush or block. Those marks are the message thread's own.
    const bool messageThread = onMessageThread();

    if (messageThread && (flushing || activating || deactivating))
    {
        // While active the next block takes the change from the queue by itself; only an inactive
        // plug-in needs a flush asked for as well.
        pushParameterChange (parameter, plainValue);

        if (!active.load (std::memory_order_acquire))
            flushRequested.store (true, std::memory_order_release);

        return;
    }

    if (!active.load (std::memory_order_acquire) && messageThread)
    {
        // Older changes still waiting go in ahead of the new one, so that the newest value is the
        // last the plug-in reads.
        inputEvents.count = 0;
        queueParameterChanges();
        addParameterEvent (parameter, plainValue);

        if (!flushParameters())
            return;

        // The read back is the plug-in's code too: the parameter goes with the instance.
        const OwnCall call (ownCalls);
        // Checks whether the flush took effect. If 0.50 was asked and 0.25 comes back, the change
        // is queued for a later block or flush; if nothing can be read back, it counts as
        // delivered.
        const auto readBack = pluginParameterValue (parameter);

        if (call.instanceGone() || !readBack.has_value() ||
            std::abs (*readBack - parameter.normalised (plainValue)) <= 1.0e-6)
            return;
    }

    // Reached when the plug-in is active, when the call comes from another thread, or when the
    // value read back differed.
    pushParameterChange (parameter, plainValue);
}

void ClapInstance::pushParameterChange (ClapParameter& parameter, double plainValue)
{
    // The queue bears only one writer at a time, so writers take turns on the lock. The reader
    // takes no lock, so the audio thread doesn't wait for them.
    const std::lock_guard<std::mutex> writers (parameterWriters);
    const auto scope = parameterFifo.write (1);

    // A full queue drops the change.
    scope.forEach ([&] (int index) { parameterChanges[index] = {&parameter, plainValue}; });
}

// Returns false only if the instance is gone, and true also when the flush was put off or had
// nothing to do.
bool ClapInstance::flushParameters()
{
    // Asked from the plug-in's own loop inside its flush, activate or deactivate: done once that
    // call returned.
    if (flushing || activating || deactivating)
    {
        flushRequested.store (true, std::memory_order_release);
        return true;
    }

    const OwnCall call (ownCalls);

    // CLAP doesn't allow flush beside process, so an active plug-in gets its changes through its
    // blocks instead.
    if (params != nullptr && params->flush != nullptr && !active.load (std::memory_order_acquire))
    {
        queueParameterChanges();
        flushing = true;
        params->flush (plugin, &inputEvents.events, &outputEvents);

        if (call.instanceGone())
            return false;

        flushing = false;
    }

    // While active the list is the audio thread's.
    if (!active.load (std::memory_order_acquire))
        inputEvents.count = 0;

    // Carried out only after the mark is down and the list is empty, since the new activation
    // gives the list to the audio thread.
    if (std::exchange (preparedWhileFlushing, false) && hostPrepared && !destroying)
    {
        prepareToPlay (hostSampleRate, hostBlockSize);

        if (call.instanceGone())
            return false;
    }

    // Set again if a change or request came during the flush; the posted update then makes
    // another.
    if (flushRequested.load (std::memory_order_acquire))
        triggerAsyncUpdate();

    return true;
}

std::optional<float> ClapInstance::pluginParameterValue (const ClapParameter& parameter) const
{
    // Asks the plug-in itself, not the stored value, and gives the answer in JUCE's 0 to 1 range.
    // Nothing comes back if it can't answer or the instance went away.
    if (params == nullptr || params->get_value == nullptr)
        return std::nullopt;

    // Its get_value may run a loop of its own that lets the instance, and the parameter, go.
    const OwnCall call (ownCalls);
    double current = 0.0;
    const bool read = params->get_value (plugin, parameter.getInfo().id, &current);

    if (call.instanceGone() || !read)
        return std::nullopt;

    return parameter.normalised (current);
}

juce::String ClapInstance::parameterText (const ClapParameter& parameter, double plainValue) const
{
    if (params != nullptr && params->value_to_text != nullptr)
    {
        char text[256] = {};

        if (params->value_to_text (plugin, parameter.getInfo().id, plainValue, text, sizeof (text)))
            return textOfArray (text, sizeof (text));
    }

    // Without a text from the plug-in the bare number is shown with two decimals: 0.5 becomes
    // "0.50".
    return juce::String (plainValue, 2);
}

//==============================================================================
double ClapInstance::getTailLengthSeconds() const
{
    // The tail is counted at the rate the plug-in was activated with, so that one is preferred:
    // 96000 samples at 48000 Hz are 2 seconds. With no rate known the tail is 0.
    const auto rate = activeSampleRate > 0.0 ? activeSampleRate : getSampleRate();

    if (tail == nullptr || tail->get == nullptr || rate <= 0.0)
        return 0.0;

    const auto samples = tail->get (plugin);

    if (samples >= endlessTail)
        return std::numeric_limits<double>::infinity();

    return (double)samples / rate;
}

juce::AudioProcessorParameter* ClapInstance::getBypassParameter() const
{
    return bypassParameter;
}

bool ClapInstance::hasEditor() const
{
    // Only a window that can be embedded through X11 counts; the false asks for one that isn't
    // floating.
    return gui != nullptr && gui->is_api_supported != nullptr && gui->create != nullptr && gui->set_parent != nullptr &&
           gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false);
}

juce::AudioProcessorEditor* ClapInstance::createEditor()
{
    return hasEditor() ? new ClapEditor (*this) : nullptr;
}

void ClapInstance::setEditor (ClapEditor* openEditor)
{
    // Null means the editor has closed. A size asked for while the editor was being made was held
    // back by mainThreadWork, so it is served now that there is an editor to resize.
    editor = openEditor;

    if (std::exchange (editorBeingMade, false) && openEditor != nullptr &&
        resizeRequested.load (std::memory_order_acquire))
        triggerAsyncUpdate();
}

void ClapInstance::getStateInformation (juce::MemoryBlock& destination)
{
    destination.reset();

    if (state == nullptr || state->save == nullptr)
        return;

    // Held until the block is complete: the plug-in's save may run a loop of its own.
    const OwnCall call (ownCalls);
    bool saved = false;
    {
        // The stream has its own scope because its end trims the block to the bytes written. After
        // save nothing of the instance is read, so no check for its being gone is needed.
        juce::MemoryOutputStream stream (destination, false);
        StateWriter writer{&stream, 0};
        const clap_ostream_t output{&writer, writeState};
        saved = state->save (plugin, &output);
    }

    // A state that is only partly written is not given out: the caller gets an empty block
    // instead.
    if (!saved)
        destination.reset();
}

void ClapInstance::setStateInformation (const void* data, int sizeInBytes)
{
    // Cleared first, so that clapStateLoaded also says no when nothing could be handed to the
    // plug-in.
    lastStateLoaded = false;

    if (state == nullptr || state->load == nullptr || data == nullptr || sizeInBytes <= 0)
        return;

    // Reads the caller's data without copying it; it only has to last until load returns.
    juce::MemoryInputStream stream (data, (size_t)sizeInBytes, false);
    const clap_istream_t input{&stream, readState};
    const OwnCall call (ownCalls);
    const bool loaded = state->load (plugin, &input);

    if (call.instanceGone())
        return;

    // The values are read again even after a failed load, as the plug-in may have changed some of
    // them before it gave up.
    lastStateLoaded = loaded;
    refreshParameterValues();
}

bool ClapInstance::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the exact layout read from the ports at creation is accepted, since the plug-in isn't
    // asked to change its ports.
    return layouts.inputBuses == inputLayouts && layouts.outputBuses == outputLayouts;
}

void ClapInstance::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = info.name;
    description.descriptiveName = info.name;
    description.pluginFormatName = "CLAP";
    description.category = info.features.joinIntoString ("|");
    description.manufacturerName = info.vendor;
    description.version = info.version;
    description.fileOrIdentifier = info.path;
    description.lastFileModTime = juce::File (info.path).getLastModificationTime();
    // JUCE wants a number, so the text id is hashed. Two ids could share a hash; clapIdOf gives
    // the full id.
    description.uniqueId = description.deprecatedUid = info.id.hashCode();
    description.isInstrument = info.features.contains ("instrument", false);
    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();
    description.hasSharedContainer = false;
    description.hasARAExtension = false;
}

//==============================================================================
std::unique_ptr<juce::AudioPluginInstance> createClapInstance (const ClapPluginInfo& info, double, int,
                                                               juce::String& error)
{
    // The rate and block size passed in are not used: the plug-in is activated later, by
    // prepareToPlay.
    auto module = loadClapModule (juce::File (info.path), error);

    const auto* factory =
        module != nullptr && module->entry->get_factory != nullptr
            ? static_cast<const clap_plugin_factory_t*> (module->entry->get_factory (CLAP_PLUGIN_FACTORY_ID))
            : nullptr;

    if (factory == nullptr || factory->create_plugin == nullptr)
    {
        // A message the loader left is more exact and is kept.
        if (error.isEmpty())
            error = possessive (info.name) + " CLAP offers no plug-in.";

        return nullptr;
    }

    // Both lie on the heap, because the plug-in keeps the host pointer and host_data points at the
    // data: handing the owners on to the instance leaves the addresses as they are. They are
    // declared after module, so on failure they go before it.
    auto hostData = std::make_unique<ClapHostData>();
    auto host = makeClapHost (*hostData);
    const auto* plugin = factory->create_plugin (factory, host.get(), info.id.toRawUTF8());

    if (plugin == nullptr)
    {
        error = possessive (info.name) + " CLAP made no copy of itself.";
        return nullptr;
    }

    if (plugin->init == nullptr || !plugin->init (plugin))
    {
        // A plug-in whose init failed still has to be destroyed, and no instance exists yet that
        // would do it.
        if (plugin->destroy != nullptr)
            plugin->destroy (plugin);

        error = info.name + " didn't start.";
        return nullptr;
    }

    // The ports are an extension, so they can be read only now that init has succeeded.
    auto layouts = ClapInstance::busesFromAudioPorts (plugin);
    return std::make_unique<ClapInstance> (std::move (module), std::move (hostData), std::move (host), plugin, info,
                                           layouts.buses, std::move (layouts.inputs), std::move (layouts.outputs));
}

namespace
{
    const ClapInstance* asClap (const juce::AudioProcessor* processor)
    {
        // Null for a null processor and for a plug-in of another format, so the functions below
        // accept either.
        return dynamic_cast<const ClapInstance*> (processor);
    }
} // namespace

bool clapStateLoaded (const juce::AudioProcessor* processor)
{
    // False both for a state that didn't load and for a processor that isn't a CLAP plug-in.
    const auto* instance = asClap (processor);
    return instance != nullptr && instance->stateLoaded();
}

bool isClapInstance (const juce::AudioProcessor* processor)
{
    return asClap (processor) != nullptr;
}

juce::String clapIdOf (const juce::AudioProcessor* processor)
{
    const auto* instance = asClap (processor);
    return instance != nullptr ? instance->pluginInfo().id : juce::String();
}

std::optional<float> clapParameterValue (const juce::AudioProcessor* processor, int index)
{
    const auto* instance = asClap (processor);

    if (instance == nullptr)
        return std::nullopt;

    const auto& parameters = instance->getParameters();

    // The index is the place in JUCE's parameter list, not the CLAP parameter id; a negative one
    // or one past the end gives no value.
    if (!juce::isPositiveAndBelow (index, parameters.size()))
        return std::nullopt;

    const auto* parameter = dynamic_cast<const ClapParameter*> (parameters[index]);
    return parameter != nullptr ? instance->pluginParameterValue (*parameter) : std::nullopt;
}

void setClapCrashKey (juce::AudioProcessor& processor, const juce::String& key)
{
    // Processors of other formats are left alone. The key is the one mainThreadWork gives to the
    // crash record around a restart.
    if (auto* instance = dynamic_cast<ClapInstance*> (&processor))
        instance->setCrashKey (key);
}

juce::String clapCrashKeyOf (const juce::AudioProcessor* processor)
{
    const auto* instance = asClap (processor);
    return instance != nullptr ? instance->getCrashKey() : juce::String();
}

bool clapHasEditor (const juce::AudioProcessor* processor)
{
    const auto* instance = asClap (processor);
    return instance != nullptr && instance->hasEditor();
}

void setClapRestartHook (std::function<void()> hook)
{
    // Replaces the former hook; an empty function removes it, as mainThreadWork tests it before
    // the call.
    restartHook() = std::move (hook);
}

} // namespace quorlin::tolven
