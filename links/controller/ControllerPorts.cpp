/*
 * Builds ControllerPorts in two forms: one opens an input and an output for each unit on a set of
 * MIDI endpoints, the other wraps existing ports and shows each message to a trace function. An
 * incoming message climbs from the endpoint's callback to the outermost `onMessage`; an outgoing
 * one goes from `send` down to the output at the unit's index. A failed open keeps no pair and
 * hands back the text that tells the user what to do.
 */
#include "links/controller/ControllerPorts.h"

#include "app/platform/MidiEndpoints.h"
#include "links/controller/MidiPortSwitch.h"

namespace quorlin::tolven
{
namespace
{
    class VirtualPorts final : public ControllerPorts
    {
    public:
        explicit VirtualPorts (std::shared_ptr<platform::MidiEndpoints> e) : endpoints (std::move (e)) {}
        ~VirtualPorts() override { close(); }

        bool open (const juce::StringArray& unitNames, juce::String& error) override
        {
            // A pair's place in the list is its unit's index, so pairs left from an earlier open
            // would shift the new ones.
            close();

            if (!endpoints->linkPortsExist())
            {
                error = endpoints->servicesPresent() ? ownPortsMissingText() : midiServicesMissingText();
                return false;
            }

            for (int i = 0; i < unitNames.size(); ++i)
            {
                auto pair = std::make_unique<Pair>();
                pair->input = endpoints->openLinkInput (unitNames[i],
                                                        [this, i] (const uint8_t* data, int size)
                                                        {
                                                            // Looked up at each message, so a handler set after
                                                            // the open is still found.
                                                            if (onMessage)
                                                                onMessage (i, data, size);
                                                        });
                pair->output = endpoints->openLinkOutput (unitNames[i]);

                // One missing half fails the whole open. When the third of four names fails,
                // `close` ends the first two pairs and the third goes with its local pointer.
                if (pair->input == nullptr || pair->output == nullptr)
                {
                    error = ownPortsMissingText();
                    close();
                    return false;
                }

                // Started only once both halves exist, so an input whose output failed is never
                // started.
                pair->input->start();
                pairs.push_back (std::move (pair));
            }

            return true;
        }

        void close() override
        {
            // Every input is closed before the first pair is destroyed, since the callbacks hold
            // this object's address. Without pairs both steps do nothing, so `close` may be called
            // again, as the destructor does.
            for (auto& pair : pairs)
                pair->input->close();

            pairs.clear();
        }

        void send (int unit, const std::vector<uint8_t>& bytes) override
        {
            // With two pairs only units 0 and 1 pass; after a close no unit does, so a late send
            // is dropped.
            if (unit < 0 || unit >= (int)pairs.size() || bytes.empty() || pairs[(size_t)unit]->output == nullptr)
                return;

            pairs[(size_t)unit]->output->send (bytes.data(), bytes.size());
        }

    private:
        struct Pair
        {
            std::unique_ptr<platform::MidiLinkInput> input;
            std::unique_ptr<platform::MidiLinkOutput> output;
        };

        std::shared_ptr<platform::MidiEndpoints> endpoints;
        std::vector<std::unique_ptr<Pair>> pairs;
    };

    struct TracedPorts final : ControllerPorts
    {
        std::unique_ptr<ControllerPorts> inner;
        std::function<void (bool, int, const uint8_t*, size_t)> trace;

        TracedPorts (std::unique_ptr<ControllerPorts> ports, std::function<void (bool, int, const uint8_t*, size_t)> t)
            : inner (std::move (ports)), trace (std::move (t))
        {
            jassert (trace != nullptr);
            // Takes over the inner ports' `onMessage`; the user's handler belongs on the wrapper,
            // where it is looked up at each message.
            inner->onMessage = [this] (int unit, const uint8_t* data, int size)
            {
                if (data == nullptr || size <= 0)
                    return;

                trace (true, unit, data, (size_t)size);

                if (onMessage)
                    onMessage (unit, data, size);
            };
        }

        // Members are destroyed in reverse order, so `trace` goes while the inner ports still
        // exist; unhooking first keeps them from calling into it.
        ~TracedPorts() override { inner->onMessage = nullptr; }

        bool open (const juce::StringArray& unitNames, juce::String& error) override
        {
            return inner->open (unitNames, error);
        }

        void close() override { inner->close(); }

        void send (int unit, const std::vector<uint8_t>& bytes) override
        {
            // Traced before the inner ports judge it, so the trace also shows messages they then
            // drop, such as one for an unknown unit.
            trace (false, unit, bytes.data(), bytes.size());
            inner->send (unit, bytes);
        }
    };
} // namespace

std::unique_ptr<ControllerPorts> makeVirtualPorts (std::shared_ptr<platform::MidiEndpoints> endpoints)
{
    return std::make_unique<VirtualPorts> (std::move (endpoints));
}

std::unique_ptr<ControllerPorts> makeDefaultPorts()
{
    if (!midiPortsAllowed())
        return nullptr;

    return makeVirtualPorts (platform::systemMidiEndpoints());
}

std::unique_ptr<ControllerPorts>
makeTracedPorts (std::unique_ptr<ControllerPorts> inner,
                 std::function<void (bool incoming, int unit, const uint8_t* data, size_t size)> trace)
{
    return std::make_unique<TracedPorts> (std::move (inner), std::move (trace));
}

juce::String ownPortsMissingText()
{
    return "HALVERIN's MIDI ports aren't set up on this PC. Install HALVERIN again.";
}

juce::String midiServicesMissingText()
{
    return "Windows MIDI Services isn't on this PC, so HALVERIN can't make its MIDI ports. Update Windows, then "
           "install HALVERIN again.";
}

bool midiServicesPresent()
{
    return platform::systemMidiEndpoints()->servicesPresent();
}

} // namespace quorlin::tolven
