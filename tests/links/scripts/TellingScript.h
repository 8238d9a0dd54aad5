#pragma once

// A DAW's script as its channel shows it to the script link: it answers the hello by telling its
// state, which the case writes.

#include "links/scripts/ScriptDawLink.h"

#include <functional>
#include <memory>

namespace quorlin::tolven::test
{
/** The script's side: after each hello (a bye aside) it tells one state, with the next serial and
    following the run the hello named. `say` adds the rest (version, tracks, project) from that
    serial. A case sets `due` again to have the state told once more. */
struct TellingScript
{
    std::function<void (juce::DynamicObject& state, int serial)> say;
    juce::String run;
    bool due = false;
    int serial = 0;
};

class TellingScriptChannel final : public ScriptDawLink::Channel
{
public:
    explicit TellingScriptChannel (std::shared_ptr<TellingScript> s) : script (std::move (s)) {}
    bool open (juce::String&) override { return true; }
    void close() override {}
    void send (const juce::var& message) override
    {
        if (message["cmd"].toString() == "tolven_hello" && !(bool)message["bye"])
        {
            script->run = message["run"].toString();
            script->due = true;
        }
    }
    void receive (std::vector<juce::var>& messages) override
    {
        if (!script->due || script->run.isEmpty())
            return;
        script->due = false;
        auto* state = new juce::DynamicObject();
        state->setProperty ("event", "tolven_tracks");
        state->setProperty ("serial", ++script->serial);
        state->setProperty ("follows", script->run);
        if (script->say)
            script->say (*state, script->serial);
        messages.push_back (juce::var (state));
    }
    bool portTaken() const override { return false; }

private:
    std::shared_ptr<TellingScript> script;
};
} // namespace quorlin::tolven::test
