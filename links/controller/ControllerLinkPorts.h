#pragma once

#include "links/controller/ControllerPorts.h"
#include "links/controller/MackieUnit.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quorlin::tolven
{

class MidiTrace;

/** The control-surface link's MIDI port pairs, the trace of what passes on them and the bounded
    queue that carries received messages from the ports' MIDI thread to the message thread. Owned
    by the link. Message thread, except `queueIncoming` (the MIDI thread) and `traceMidi` (any). */
class ControllerLinkPorts
{
public:
    /** What the ports need of their link. */
    struct Units
    {
        virtual ~Units() = default;
        /** How many units the link has built now. */
        virtual int builtUnits() const = 0;
        /** The ports opened for fewer units than built: the link builds this many instead. */
        virtual void rebuildUnits (int count) = 0;
        /** What each unit says first to the DAW, in unit order. */
        virtual std::vector<MidiBytes> connectionQueries() const = 0;
        /** Received messages wait in the queue. MIDI thread. */
        virtual void messagesQueued() = 0;
    };

    struct Settings
    {
        std::function<std::unique_ptr<ControllerPorts>()> portMaker; // empty: the default ports
        juce::File traceFile;                                        // none: no trace
        juce::int64 traceLimit = 0;
        juce::String dawName;
    };

    struct QueuedMessage
    {
        int unit = 0;
        MidiBytes bytes;
    };

    ControllerLinkPorts (Units& units, Settings settings);

    /** Opens the port pairs of `wantedUnits` units, else of as many as the system allows; the
        units learn the count that opened and each says its connection query. */
    bool open (int wantedUnits);
    void close();
    /** The ports as opened now; null while closed. */
    const std::unique_ptr<ControllerPorts>& held() const noexcept { return ports; }
    /** The error of the last open; empty when the ports opened. */
    const juce::String& error() const noexcept { return errorText; }

    void sendToUnit (int unit, const MidiBytes& bytes);

    /** Copies one received message into the bounded queue. MIDI thread. */
    void queueIncoming (int unit, const uint8_t* bytes, int length);
    /** Every message queued since the last take, oldest first. */
    std::vector<QueuedMessage> takeQueued();
    void dropQueued();

    /** The trace, made at the first open with a trace file; else null. */
    const std::shared_ptr<MidiTrace>& midiTrace() const noexcept { return trace; }
    void traceLine (const juce::String& text);
    /** Traces one message, when tracing. Any thread. */
    void traceMidi (bool incoming, int unit, const uint8_t* bytes, size_t size);
    void endTrace() { trace.reset(); }

private:
    Units& units;
    const Settings settings;
    std::unique_ptr<ControllerPorts> ports;
    juce::String errorText;
    std::shared_ptr<MidiTrace> trace;
    std::mutex queueLock;
    std::vector<QueuedMessage> queue; // under queueLock

    JUCE_DECLARE_NON_COPYABLE (ControllerLinkPorts)
};

} // namespace quorlin::tolven
