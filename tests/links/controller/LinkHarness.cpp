// link_harness: one control-surface link on the program's own MIDI ports (over the JACK server
// named by JACK_DEFAULT_SERVER), with the options the follower gives it, printing the link's
// callbacks and log lines as JSON lines on standard output. Standard input takes "stop" (the
// link goes, the port keeper stays), "tell <index> <id> <name>" (the follower monitors that
// track now) and "quit".
//
// usage: link_harness --daw <id> [--units <n>] [--held <held-mutes file>]

#include "app/JsonWriter.h"
#include "app/platform/ProcessQueries.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/ControllerPortKeeper.h"
#include "links/controller/MidiPortSwitch.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <csignal>
#include <iostream>
#include <thread>

using namespace quorlin::tolven;

namespace
{
std::mutex printLock;

void print (const juce::DynamicObject::Ptr& object)
{
    const std::lock_guard<std::mutex> guard (printLock);
    std::cout << JsonWriter::compact (juce::var (object.get())).toStdString() << std::endl;
}

juce::DynamicObject::Ptr event (const juce::String& name)
{
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    object->setProperty ("event", name);
    return object;
}

struct PrintingLog final : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        auto e = event ("log");
        e->setProperty ("line", message);
        print (e);
    }
};

juce::String argument (const juce::StringArray& args, const juce::String& name, const juce::String& fallback)
{
    const int at = args.indexOf (name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}
} // namespace

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto dawId = argument (args, "--daw", "mackie");
    const int units = argument (args, "--units", "1").getIntValue();
    const auto* row = findControllerDaw (dawId);

    if (row == nullptr)
    {
        std::cerr << "link_harness: no control-surface DAW " << dawId << "\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    PrintingLog log;
    juce::Logger::setCurrentLogger (&log);
    allowMidiPorts (true);

    auto keeper = std::make_shared<ControllerPortKeeper> (nullptr, [units] { return units; });

    // As the follower's makeLink sets them while the program's ports are allowed.
    ControllerDawLink::Options o;
    o.unitCount = units;
    o.portMaker = [keeper] { return keeper->handle(); };
    if (!row->processNames.isEmpty())
        o.hostCheck = [names = row->processNames] { return quorlin::platform::anyProcessRunning (names); };
    o.otherHostsWatch = otherControllerHostsWatch (dawId);
    o.otherHostsWatchMs = 2000;
    if (const auto held = argument (args, "--held", {}); held.isNotEmpty())
        o.heldMutesFile = juce::File (held);

    auto link = std::make_unique<ControllerDawLink> (*row, o);
    link->state = [] (LiveLinkState s)
    {
        auto e = event ("state");
        e->setProperty ("state", (int)s);
        print (e);
    };
    link->armReport = [] (const LiveArmReport& report)
    {
        auto e = event ("arm_report");
        e->setProperty ("armed_count", report.armedCount);
        juce::Array<juce::var> tracks;
        for (const auto& t : report.tracks)
        {
            juce::DynamicObject::Ptr track = new juce::DynamicObject();
            track->setProperty ("index", t.index);
            track->setProperty ("name", t.name);
            track->setProperty ("id", t.id);
            track->setProperty ("armed", t.armed);
            track->setProperty ("selected", t.selected);
            juce::Array<juce::var> devices;
            for (const auto& d : t.devices)
            {
                juce::DynamicObject::Ptr device = new juce::DynamicObject();
                device->setProperty ("name", d.name);
                device->setProperty ("plugin", d.pluginName);
                device->setProperty ("on", d.on);
                devices.add (juce::var (device.get()));
            }
            track->setProperty ("devices", devices);
            tracks.add (juce::var (track.get()));
        }
        e->setProperty ("tracks", tracks);
        print (e);
    };
    link->mixChanges = [] (const std::vector<LiveMixChange>& changes)
    {
        auto e = event ("mix");
        juce::Array<juce::var> list;
        for (const auto& c : changes)
        {
            juce::DynamicObject::Ptr change = new juce::DynamicObject();
            change->setProperty ("id", c.id);
            change->setProperty ("volume", c.volume);
            change->setProperty ("volume_text", c.volumeText);
            list.add (juce::var (change.get()));
        }
        e->setProperty ("changes", list);
        print (e);
    };

    link->start();
    auto ready = event ("ready");
    ready->setProperty ("port_error", link->portError());
    print (ready);

    std::thread commands (
        [&link]
        {
            std::string line;
            while (std::getline (std::cin, line))
            {
                const auto command = juce::String (line).trim();
                juce::MessageManager::callAsync (
                    [command, &link]
                    {
                        if (command == "stop" && link != nullptr)
                        {
                            link->stop();
                            link.reset();
                            print (event ("stopped"));
                        }
                        else if (command.startsWith ("tell ") && link != nullptr)
                        {
                            const auto words = juce::StringArray::fromTokens (command, " ", "");
                            link->tellAppState ({{words[1].getIntValue(), words.joinIntoString (" ", 3), words[2], false}}, {}, {});
                            print (event ("told"));
                        }
                        else if (command == "quit")
                        {
                            juce::MessageManager::getInstance()->stopDispatchLoop();
                        }
                    });
                if (command == "quit")
                    return;
            }
            juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        });

    juce::MessageManager::getInstance()->runDispatchLoop();
    commands.join();
    link.reset();
    keeper.reset();
    juce::Logger::setCurrentLogger (nullptr);
    return 0;
}
