#pragma once

#include "hosting/clap/ClapAbiExtensions.h"
#include "hosting/clap/ClapDiscovery.h"
#include "hosting/clap/ClapHostServices.h"
#include "hosting/clap/StateAcceptanceReport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace quorlin::tolven
{

class ClapParameter;
class ClapEditor;

/** The input events of one process or flush call: a fixed store inside the instance, so that a
    block allocates nothing. */
struct ClapEventList
{
    static constexpr uint32_t capacity = 1024;
    static constexpr size_t slotBytes = sizeof (clap_event_param_value_t);

    clap_input_events_t events;
    alignas (8) unsigned char storage[capacity][slotBytes];
    uint32_t count = 0;

    ClapEventList();

    /** Copies the event into the next slot; false when all slots are taken. */
    bool add (const void* event, size_t bytes) noexcept;
};

/** One CLAP plug-in as a JUCE plug-in instance: it activates the plug-in when JUCE prepares
    it, turns each block into one process call, keeps its parameters, saves and loads its state,
    opens its window and carries out on the message thread what the plug-in asked for. Made by
    createClapInstance and owned by whoever holds the JUCE instance (a chain row, a monitor
    slot). The message thread calls everything but processBlock, which the audio thread calls;
    the plug-in's requests may come on any thread. */
class ClapInstance final : public juce::AudioPluginInstance,
                           public juce::AsyncUpdater,
                           public juce::Timer,
                           public StateAcceptanceReport
{
public:
    ClapInstance (std::shared_ptr<ClapModule> module, std::unique_ptr<ClapHostData> hostData,
                  std::unique_ptr<clap_host_t> host, const clap_plugin_t* plugin, ClapPluginInfo info,
                  const BusesProperties& buses, juce::Array<juce::AudioChannelSet> inputLayouts,
                  juce::Array<juce::AudioChannelSet> outputLayouts);
    ~ClapInstance() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return info.name; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override; // audio thread
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return noteInputPorts > 0; }
    bool producesMidi() const override { return noteOutputPorts > 0; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

    // StateAcceptanceReport
    bool pluginAcceptedLastState() const override { return lastStateLoaded; }

    // Requests of the host services; any thread.
    void requestRestart();
    void requestCallback();
    void requestFlush();
    void rescanParameters (uint32_t flags);
    void latencyChanged();
    bool requestResize (uint32_t width, uint32_t height);

    // For ClapParameter; message thread unless said otherwise.
    void setParameterFromHost (ClapParameter& parameter, double plainValue);
    std::optional<float> pluginParameterValue (const ClapParameter& parameter) const;
    juce::String parameterText (const ClapParameter& parameter, double plainValue) const;
    const clap_plugin_params_t* parameterExtension() const noexcept { return params; }
    const clap_plugin_t* clapPlugin() const noexcept { return plugin; }

    // For ClapEditor.
    const clap_plugin_gui_t* guiExtension() const noexcept { return gui; }
    /** An editor is being made: a size the plug-in asks for meanwhile waits for it. */
    void editorMaking() noexcept { editorBeingMade = true; }
    /** The editor now open, or null; either ends the making. */
    void setEditor (ClapEditor* openEditor);

    const ClapPluginInfo& pluginInfo() const noexcept { return info; }

    /** The key under which the crash memory notes the plug-in's own restarts (its copy's key);
        empty, they are noted nowhere. Message thread. */
    void setCrashKey (juce::String key) { crashKey = std::move (key); }
    const juce::String& getCrashKey() const noexcept { return crashKey; }

    /** The plug-in's audio ports as JUCE buses, with each port's channel set in order. */
    struct PortLayouts
    {
        BusesProperties buses;
        juce::Array<juce::AudioChannelSet> inputs, outputs;
    };

    static PortLayouts busesFromAudioPorts (const clap_plugin_t* plugin);
    bool stateLoaded() const noexcept { return lastStateLoaded; }

    /** The plug-in's output events: the try_push of the process call's output list. Audio thread
        during process, the message thread during a flush. */
    static bool takeOutputEvent (const clap_output_events_t* list, const clap_event_header_t* event);

private:
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    juce::Component::SafePointer<ClapEditor> editor;
    bool editorBeingMade = false;
    bool flushing = false; // the plug-in's flush is reading inputEvents
    ClapPluginInfo info;
    juce::String crashKey;
    bool lastStateLoaded = false;
    std::shared_ptr<ClapModule> module;
    std::unique_ptr<ClapHostData> hostData;
    std::unique_ptr<clap_host_t> host;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    const clap_plugin_tail_t* tail = nullptr;
    const clap_plugin_note_ports_t* notePorts = nullptr;
    const clap_plugin_audio_ports_t* audioPorts = nullptr;
    uint32_t noteInputPorts = 0, noteOutputPorts = 0;
    std::map<clap_id, ClapParameter*> parametersById;
    ClapParameter* bypassParameter = nullptr;
    juce::Array<juce::AudioChannelSet> inputLayouts, outputLayouts;

    std::atomic<bool> active{false};
    std::atomic<bool> restartRequested{false};
    std::atomic<bool> callbackRequested{false};
    std::atomic<bool> flushRequested{false};
    std::atomic<bool> restarting{false};
    std::atomic<bool> restartPending{false};
    std::atomic<bool> resizeRequested{false};
    std::atomic<uint32_t> rescanFlagsPending{0}; // a rescan asked inside process, for the main thread
    std::atomic<uint32_t> requestedWidth{0}, requestedHeight{0};
    std::atomic<bool> processing{false};

    double activeSampleRate = 0.0;
    juce::int32 activeBlockSize = 0;
    // What the host last asked for: a restart comes back to it, whatever ran meanwhile.
    bool hostPrepared = false;
    bool activating = false;   // the plug-in's activate is running (it may run its own loop)
    bool deactivating = false; // the same for its deactivate
    bool preparedWhileDeactivating = false;
    bool preparedWhileFlushing = false;
    bool destroying = false;
    double hostSampleRate = 0.0;
    juce::int32 hostBlockSize = 0;
    juce::int64 steadyTime = 0;
    juce::AudioBuffer<float> inputCopy;
    std::vector<float*> inputChannels, outputChannels;
    std::vector<clap_audio_buffer_t> inputBuffers, outputBuffers;
    ClapEventList inputEvents;
    clap_output_events_t outputEvents{};
    juce::MidiBuffer* midiOut = nullptr;

    struct ParameterChange
    {
        ClapParameter* parameter = nullptr;
        double value = 0.0;
    };

    static constexpr int parameterQueueSize = 512;
    juce::AbstractFifo parameterFifo{parameterQueueSize};
    ParameterChange parameterChanges[parameterQueueSize];
    // The queue has one reader, the audio thread, which never takes this: it keeps the writers
    // (the message thread and any other thread that sets a parameter) one at a time.
    std::mutex parameterWriters;

    /** What a call of the plug-in's own code made from here outlives the instance with: a posted
        call run in the plug-in's own loop may drop the instance's last owner. The plug-in is then
        destroyed once its call has returned, and the work that made the call goes no further. */
    struct OwnCalls
    {
        int depth = 0;
        bool instanceGone = false;
        const clap_plugin_t* plugin = nullptr;
        std::unique_ptr<ClapHostData> hostData;
        std::unique_ptr<clap_host_t> host;
        std::shared_ptr<ClapModule> module;
    };

    class OwnCall
    {
    public:
        explicit OwnCall (const std::shared_ptr<OwnCalls>& calls);
        ~OwnCall();
        bool instanceGone() const noexcept { return calls->instanceGone; }

    private:
        std::shared_ptr<OwnCalls> calls;
        JUCE_DECLARE_NON_COPYABLE (OwnCall)
    };

    std::shared_ptr<OwnCalls> ownCalls = std::make_shared<OwnCalls>();

    void deactivate();
    void wake();
    void mainThreadWork();
    void buildParameters();
    /** False when the instance was let go meanwhile. */
    bool refreshParameterValues();
    /** False when the instance was let go inside the plug-in's flush. */
    bool flushParameters();
    void pushParameterChange (ClapParameter& parameter, double plainValue);
    void queueParameterChanges() noexcept;
    void addParameterEvent (const ClapParameter& parameter, double plainValue) noexcept;
    void addMidiEvents (const juce::MidiBuffer& midi) noexcept;
    void silence (juce::AudioBuffer<float>& buffer, int numSamples, juce::MidiBuffer& midi) noexcept;

    void handleAsyncUpdate() override { mainThreadWork(); }
    void timerCallback() override { mainThreadWork(); }

    JUCE_DECLARE_NON_COPYABLE (ClapInstance)
};

} // namespace quorlin::tolven
