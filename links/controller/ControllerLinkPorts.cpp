/*
 * Opens the link's MIDI ports for as many units as will open, wraps them in a trace when a trace
 * file is set, and carries received messages from the MIDI thread to the caller of takeQueued(). A
 * received message passes through the onMessage callback into queueIncoming(), which copies it
 * under queueLock and then signals the Units owner. Sending goes straight to the ports and does
 * nothing while they are closed.
 */
#include "links/controller/ControllerLinkPorts.h"

#include "links/controller/MidiTrace.h"

namespace quorlin::tolven
{
namespace
{
    constexpr size_t queueLimit = 4096, queueDrop = 2048;
    constexpr int mostMessageBytes = 4096;
} // namespace

ControllerLinkPorts::ControllerLinkPorts (Units& owner, Settings given) : units (owner), settings (std::move (given)) {}

bool ControllerLinkPorts::open (int wantedUnits)
{
    errorText.clear();
    ports = settings.portMaker ? settings.portMaker() : makeDefaultPorts();

    if (ports == nullptr)
    {
        errorText = "HALVERIN may not make MIDI ports here.";
        return false;
    }

    if (settings.traceFile != juce::File())
    {
        // close() leaves the trace in place, so a later open() goes on with the same one unless
        // endTrace() came between. A traceLimit below 4096, such as the default 0, becomes 4096.
        if (trace == nullptr)
            trace =
                std::make_shared<MidiTrace> (settings.traceFile, juce::jmax ((juce::int64)4096, settings.traceLimit));

        trace->writeLine ("--  HALVERIN opens its ports for " + settings.dawName + ": " +
                          controllerUnitNames (wantedUnits).joinIntoString (", "));
        // The callback holds its own shared pointer, so the trace lives on in it after endTrace().
        ports = makeTracedPorts (std::move (ports),
                                 [kept = trace] (bool incoming, int unit, const uint8_t* data, size_t size)
                                 { kept->note (incoming, unit, data, size); });
    }

    ports->onMessage = [this] (int unit, const uint8_t* data, int size) { queueIncoming (unit, data, size); };

    int made = 0;
    juce::String lastFailure;

    // A wish for 3 units tries 3, then 2, then 1; the first count that opens wins.
    for (int n = wantedUnits; n >= 1; --n)
    {
        juce::String error;

        if (ports->open (controllerUnitNames (n), error))
        {
            made = n;
            break;
        }

        lastFailure = error;
    }

    if (made > 0)
    {
        if (made != units.builtUnits())
        {
            juce::Logger::writeToLog ("TOLVEN: made " + juce::String (made) + " of " + juce::String (wantedUnits) +
                                      " controller units' MIDI ports (" + lastFailure + ")");
            // Must come before connectionQueries(), so that the queries match the units that
            // opened.
            units.rebuildUnits (made);
        }

        const auto queries = units.connectionQueries();

        for (size_t i = 0; i < queries.size(); ++i)
            sendToUnit ((int)i, queries[i]);

        return true;
    }

    errorText = lastFailure.isNotEmpty() ? lastFailure : juce::String ("HALVERIN couldn't make its MIDI ports.");
    ports->onMessage = nullptr;
    ports.reset();
    return false;
}

void ControllerLinkPorts::close()
{
    if (ports == nullptr)
        return;

    ports->close();
    ports->onMessage = nullptr;
    ports.reset();
}

void ControllerLinkPorts::sendToUnit (int unit, const MidiBytes& bytes)
{
    if (ports != nullptr)
        ports->send (unit, bytes);
}

void ControllerLinkPorts::queueIncoming (int unit, const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length < 1 || length > mostMessageBytes)
        return;

    {
        const std::lock_guard<std::mutex> guard (queueLock);

        // With 4097 waiting, the oldest 2048 go and the new message makes 2050, so the queue never
        // holds more than 4097.
        if (queue.size() > queueLimit)
            queue.erase (queue.begin(), queue.begin() + (std::ptrdiff_t)queueDrop);

        queue.push_back ({unit, MidiBytes (bytes, bytes + length)});
    }

    // Called with queueLock released: an owner that called takeQueued() from here would otherwise
    // lock the same mutex twice.
    units.messagesQueued();
}

std::vector<ControllerLinkPorts::QueuedMessage> ControllerLinkPorts::takeQueued()
{
    std::vector<QueuedMessage> taken;

    {
        const std::lock_guard<std::mutex> guard (queueLock);
        taken.swap (queue);
    }

    return taken;
}

void ControllerLinkPorts::dropQueued()
{
    const std::lock_guard<std::mutex> guard (queueLock);
    queue.clear();
}

void ControllerLinkPorts::traceLine (const juce::String& text)
{
    if (trace != nullptr)
        trace->writeLine ("--  " + text);
}

void ControllerLinkPorts::traceMidi (bool incoming, int unit, const uint8_t* bytes, size_t size)
{
    if (auto kept = trace)
        kept->note (incoming, unit, bytes, size);
}

} // namespace quorlin::tolven
