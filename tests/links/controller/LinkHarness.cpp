// link_harness: one DAW link alone, with the options the follower gives it, printing the link's
// callbacks and log lines as JSON lines on standard output, for the fake DAWs of tests/peers and
// the peer tests.
//
// usage: link_harness --daw <id> [options]
//   a control-surface DAW id [--units <n>]: the program's own MIDI ports (over the JACK server
//                                          named by JACK_DEFAULT_SERVER)
//     pro-tools also [--ptsl-port <port>] [--held-file <file>]: its scripting service's port and
//                                          the held file
//     fl-studio, logic, studio-one also [--held <file>]: the held-mutes file; their links also
//                                          print the held mutes as "mutes" lines
//     cubase                                the Cubase script on the first port pair
//   reaper [--reaper-folder <dir>]          the script link over the exchange folder <dir>
//                                          (default: REAPER's own under the user's data folder)
//   bitwig [--osc <listen> <send>]          the script link over OSC on these loopback ports
//   live [--port <n>]                       the Live link to its script's port
//
// Standard input takes one command a line: "tellAppState <json>" (an object with "monitoring",
// "ready" — lists of {"index","name","id"} — and "know", a list of texts), "setCompare true|false",
// "monitor <track id> <name>" (the app monitors that one track; no id: none), "tell <index> <id>
// <name>" (the same with the track's index; answered "told"), "askParams <json>" (an object with
// "track", "device", "nth" and "from"; answered "param_answer"), "reset", "stop"
// (the link goes; the port keeper stays) and "quit"; its end quits too. A control-surface link
// also takes "dismissMutes" (the window's notice about mutes dismissed; answered "dismissed") and
// "quitNames" (answered "quit_names" with the tracks a Quit now would leave muted). With --no-input it reads
// nothing and runs until SIGTERM.

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/platform/KnownFolders.h"
#include "app/platform/ProcessQueries.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/ControllerPortKeeper.h"
#include "links/controller/MidiPortSwitch.h"
#include "links/scripts/LiveLinkMaker.h"
#include "links/scripts/ScriptChannels.h"
#include "links/scripts/ScriptDawLink.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <iostream>
#include <thread>

using namespace quorlin::tolven;

namespace
{
std::mutex printLock;
// Set by the signal handler, on whichever thread takes the signal, and read by the waiting
// thread: a lock-free atomic is safe for both.
std::atomic<int> askedToQuit{0};
static_assert (std::atomic<int>::is_always_lock_free);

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

juce::String argument (const juce::StringArray& args, const juce::String& name, const juce::String& fallback,
                       int nth = 1)
{
    const int at = args.indexOf (name);
    return at >= 0 && at + nth < args.size() ? args[at + nth] : fallback;
}

juce::var trackObject (const LinkTrack& t)
{
    juce::DynamicObject::Ptr track = new juce::DynamicObject();
    track->setProperty ("index", t.index);
    track->setProperty ("name", t.name);
    track->setProperty ("id", t.id);
    return juce::var (track.get());
}

std::vector<LinkTrack> tracksOf (const juce::var& list)
{
    std::vector<LinkTrack> tracks;
    if (auto* items = list.getArray())
        for (const auto& item : *items)
            tracks.push_back ({item.getProperty ("index", -1), item["name"].toString(), item["id"].toString(), false});
    return tracks;
}

/** Every callback of the link as a JSON line. */
void printCallbacks (DawLink& link)
{
    link.state = [] (LiveLinkState s)
    {
        auto e = event ("state");
        e->setProperty ("state", (int)s);
        print (e);
    };
    link.armReport = [] (const LiveArmReport& report)
    {
        auto e = event ("arm_report");
        e->setProperty ("armed_count", report.armedCount);
        e->setProperty ("serial", report.serial);
        e->setProperty ("project", report.project);
        juce::Array<juce::var> tracks;
        for (const auto& t : report.tracks)
        {
            juce::DynamicObject::Ptr track = new juce::DynamicObject();
            track->setProperty ("index", t.index);
            track->setProperty ("name", t.name);
            track->setProperty ("id", t.id);
            track->setProperty ("armed", t.armed);
            track->setProperty ("selected", t.selected);
            track->setProperty ("muted", t.muted);
            track->setProperty ("in_ch", t.inputChannel);
            track->setProperty ("monitor", t.monitor);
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
            if (t.insertsTold)
            {
                juce::Array<juce::var> inserts;
                for (const auto& insert : t.inserts)
                    inserts.add (juce::Array<juce::var>{insert.name, insert.text, insert.flagA, insert.flagB});
                track->setProperty ("inserts", inserts);
                track->setProperty ("inserts_from_selected", t.insertsFromSelected);
            }
            tracks.add (juce::var (track.get()));
        }
        e->setProperty ("tracks", tracks);
        juce::Array<juce::var> held;
        for (const auto& h : report.heldTracks)
            held.add (h.name);
        e->setProperty ("held", held);
        print (e);
    };
    link.mixChanges = [] (const std::vector<LiveMixChange>& changes)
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
    link.info = [] (bool ok, const juce::String& device, const juce::String& track)
    {
        auto e = event ("info");
        e->setProperty ("ok", ok);
        e->setProperty ("device", device);
        e->setProperty ("track", track);
        print (e);
    };
    link.paramChanges = [] (const std::vector<LiveParamChange>& changes)
    {
        auto e = event ("params");
        e->setProperty ("tracks", (int)changes.size());
        print (e);
    };
    link.paramAnswer = [] (const LiveParamAnswer& answer)
    {
        auto e = event ("param_answer");
        e->setProperty ("ok", answer.ok);
        e->setProperty ("device", answer.device);
        e->setProperty ("count", answer.count);
        e->setProperty ("rows", (int)answer.rows.size());
        e->setProperty ("next", answer.next);
        print (e);
    };
    link.chunkAnswer = [] (const LinkTrack& track, const juce::String& device, int nth, const juce::String& chunk)
    {
        auto e = event ("chunk");
        e->setProperty ("track", trackObject (track));
        e->setProperty ("device", device);
        e->setProperty ("nth", nth);
        e->setProperty ("length", chunk.length());
        print (e);
    };
    link.scriptRestarted = [] { print (event ("restarted")); };
    link.goodbye = [] (DawGoodbye kind)
    {
        auto e = event ("goodbye");
        e->setProperty ("kind", (int)kind);
        print (e);
    };
}

/** The link the arguments ask for, made as the follower makes it; null for an unknown DAW. */
std::shared_ptr<DawLink> makeHarnessLink (const juce::String& dawId, const juce::StringArray& args,
                                          std::shared_ptr<ControllerPortKeeper>& keeper)
{
    if (dawId == "reaper" || dawId == "bitwig")
    {
        ScriptDawLink::Options o;

        if (dawId == "reaper" && args.contains ("--reaper-folder"))
        {
            const juce::File folder (argument (args, "--reaper-folder", {}));
            o.makeChannel = [folder] { return makeFileChannel (folder); };
        }

        if (dawId == "bitwig" && args.contains ("--osc"))
        {
            const int listen = argument (args, "--osc", "0").getIntValue();
            const int send = argument (args, "--osc", "0", 2).getIntValue();
            o.makeChannel = [listen, send] { return makeOscChannel (listen, send); };
        }

        return std::make_shared<ScriptDawLink> (
            dawId == "reaper" ? ScriptDawLink::reaperKind : ScriptDawLink::bitwigKind, std::move (o));
    }

    if (dawId == "live")
        return makeLiveLink (true, argument (args, "--port", "0").getIntValue());

    const auto* row = findControllerDaw (dawId);

    if (row == nullptr)
        return nullptr;

    const int units = argument (args, "--units", "1").getIntValue();
    allowMidiPorts (true);
    keeper = std::make_shared<ControllerPortKeeper> (nullptr, [units] { return units; });

    // As the follower's makeLink sets them while the program's ports are allowed.
    ControllerDawLink::Options o;
    o.unitCount = units;
    o.makePorts = [keeper] { return keeper->handle(); };
    if (!row->processNames.isEmpty())
        o.hostRuns = [names = row->processNames] { return quorlin::platform::anyProcessRunning (names); };
    o.otherHosts =
        otherControllerHostsWatch (dawId, [] { return quorlin::platform::logicSurfacePreferencesFile(); });
    o.sharingSettleMs = 2000;
    o.ptslPort = argument (args, "--ptsl-port", "0").getIntValue();
    o.heldFile = juce::File (argument (args, "--held-file", {}));
    if (const auto held = argument (args, "--held", {}); held.isNotEmpty())
        o.heldMutesFile = juce::File (held);
    return std::make_shared<ControllerDawLink> (*row, o);
}

void runCommand (const juce::String& command, std::shared_ptr<DawLink>& link)
{
    const auto word = command.upToFirstOccurrenceOf (" ", false, false);
    const auto rest = command.fromFirstOccurrenceOf (" ", false, false).trim();

    if (word == "quit")
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        return;
    }

    if (link == nullptr)
        return;

    if (word == "stop")
    {
        link->stop();
        link.reset();
        print (event ("stopped"));
    }
    else if (word == "tellAppState")
    {
        const auto state = parseJson (rest);
        juce::StringArray know;
        if (auto* items = state["know"].getArray())
            for (const auto& item : *items)
                know.add (item.toString());
        link->tellAppState (tracksOf (state["monitoring"]), tracksOf (state["ready"]), know);
    }
    else if (word == "monitor")
    {
        std::vector<LinkTrack> tracks;
        if (rest.isNotEmpty())
            tracks.push_back ({-1, rest.fromFirstOccurrenceOf (" ", false, false).trim(),
                               rest.upToFirstOccurrenceOf (" ", false, false), false});
        link->tellAppState (tracks, {}, {});
    }
    else if (word == "tell")
    {
        const auto words = juce::StringArray::fromTokens (command, " ", "");
        link->tellAppState ({{words[1].getIntValue(), words.joinIntoString (" ", 3), words[2], false}}, {}, {});
        print (event ("told"));
    }
    else if (word == "askParams")
    {
        const auto request = parseJson (rest);
        const auto tracks = tracksOf (juce::Array<juce::var> ({request["track"]}));
        link->askParams (tracks.at (0), request["device"].toString(), (int)request["nth"], (int)request["from"], false);
    }
    else if (word == "setCompare")
    {
        link->setCompare (rest == "true");
    }
    else if (word == "reset")
    {
        link->reset();
    }
    else if (auto* controller = dynamic_cast<ControllerDawLink*> (link.get()))
    {
        if (word == "dismissMutes")
        {
            controller->dismissMuteNotices();
            print (event ("dismissed"));
        }
        else if (word == "quitNames")
        {
            juce::StringArray names;
            controller->muteLines (names);
            auto e = event ("quit_names");
            juce::Array<juce::var> list;
            for (const auto& name : names)
                list.add (name);
            e->setProperty ("names", list);
            print (e);
        }
    }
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
    const juce::ScopedJuceInitialiser_GUI juce;
    PrintingLog log;
    juce::Logger::setCurrentLogger (&log);

    std::shared_ptr<ControllerPortKeeper> keeper;
    auto link = makeHarnessLink (dawId, args, keeper);

    if (link == nullptr)
    {
        juce::Logger::setCurrentLogger (nullptr);
        std::cerr << "link_harness: no link for the DAW " << dawId << "\n";
        return 2;
    }

    printCallbacks (*link);

    if (auto* controller = dynamic_cast<ControllerDawLink*> (link.get()))
        controller->muteFactsChanged = [controller]
        {
            auto e = event ("mutes");
            juce::Array<juce::var> held;
            juce::Array<juce::var> check;
            const auto facts = controller->muteFacts();
            for (const auto& name : facts.heldNames)
                held.add (name);
            for (const auto& name : facts.checkNames)
                check.add (name);
            e->setProperty ("held", held);
            e->setProperty ("check", check);
            print (e);
        };

    link->start();
    auto ready = event ("ready");
    ready->setProperty ("daw", link->dawId());
    ready->setProperty ("running", link->isRunning());
    if (auto* controller = dynamic_cast<ControllerDawLink*> (link.get()))
        ready->setProperty ("port_error", controller->portError());
    print (ready);

    std::thread commands;

    if (args.contains ("--no-input"))
    {
        std::signal (SIGTERM, [] (int) { askedToQuit = 1; });
        commands = std::thread (
            []
            {
                while (askedToQuit == 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (20));
                juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
            });
    }
    else
    {
        commands = std::thread (
            [&link]
            {
                std::string line;
                while (std::getline (std::cin, line))
                {
                    const auto command = juce::String (line).trim();
                    juce::MessageManager::callAsync ([command, &link] { runCommand (command, link); });
                    if (command == "quit")
                        return;
                }
                juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
            });
    }

    juce::MessageManager::getInstance()->runDispatchLoop();
    commands.join();
    link.reset();
    keeper.reset();
    juce::Logger::setCurrentLogger (nullptr);
    return 0;
}
