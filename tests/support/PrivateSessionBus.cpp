#include "tests/support/PrivateSessionBus.h"

namespace quorlin::tolven::test
{

PrivateSessionBus::PrivateSessionBus()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("halverin-bus", {}, false))
{
    const juce::File daemonProgram ("/usr/bin/dbus-daemon");

    if (!daemonProgram.existsAsFile() || !folder.createDirectory() ||
        !folder.getChildFile ("services").createDirectory())
        return;

    // The services folder is empty: nothing may start by being asked for, so a test without a
    // notification server really has none.
    const auto config = folder.getChildFile ("bus.conf");
    config.replaceWithText ("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                            "<busconfig>\n"
                            "  <type>session</type>\n"
                            "  <listen>unix:path=" +
                            folder.getChildFile ("bus").getFullPathName() +
                            "</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <servicedir>" +
                            folder.getChildFile ("services").getFullPathName() +
                            "</servicedir>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");

    daemon = std::make_unique<ChildProgram> (
        daemonProgram, juce::StringArray{"--config-file=" + config.getFullPathName(), "--nofork", "--print-address=1"},
        juce::StringPairArray());

    if (!daemon->start())
        return;

    waitUntil (
        [this]
        {
            const auto output = daemon->output();

            if (output.containsChar ('\n'))
                busAddress = output.upToFirstOccurrenceOf ("\n", false, false).trim();

            return busAddress.isNotEmpty() || !daemon->isRunning();
        },
        10000);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (notificationServer != nullptr)
    {
        notificationServer->askToQuit();
        notificationServer->waitForExit (5000);
    }

    if (daemon != nullptr)
    {
        daemon->askToQuit();
        daemon->waitForExit (5000);
    }

    folder.deleteRecursively();
}

juce::StringPairArray PrivateSessionBus::environment (const juce::String& display) const
{
    juce::StringPairArray variables;
    variables.set ("DBUS_SESSION_BUS_ADDRESS", busAddress);

    if (display.isNotEmpty())
        variables.set ("DISPLAY", display);

    return variables;
}

bool PrivateSessionBus::startNotificationServer (const juce::String& display)
{
    const juce::File dunst ("/usr/bin/dunst");

    if (busAddress.isEmpty() || !dunst.existsAsFile())
        return false;

    // Its own settings file: the user's (or the system's) rules stay out of the test. dunst's own
    // "(A)" mark for a notification with an action stays off, so a grab shows the program's title
    // as the desktop of a user would.
    const auto settings = folder.getChildFile ("dunstrc");
    settings.replaceWithText ("[global]\nshow_indicators = no\n");
    auto variables = environment (display);
    variables.set ("HOME", folder.getFullPathName());
    variables.set ("XDG_CONFIG_HOME", folder.getFullPathName());
    notificationServer =
        std::make_unique<ChildProgram> (dunst, juce::StringArray{"-conf", settings.getFullPathName()}, variables);

    return notificationServer->start() &&
           waitUntil ([this] { return nameOwned ("org.freedesktop.Notifications"); }, 20000);
}

void PrivateSessionBus::stopNotificationServer()
{
    if (notificationServer == nullptr)
        return;

    notificationServer->kill();
    notificationServer->waitForExit (5000);
    notificationServer.reset();
}

std::pair<int, juce::String> PrivateSessionBus::run (const juce::String& program,
                                                     const juce::StringArray& arguments) const
{
    return runToEnd (juce::File ("/usr/bin").getChildFile (program), arguments, environment(), 20000);
}

bool PrivateSessionBus::nameOwned (const juce::String& name) const
{
    const auto [code, output] =
        run ("gdbus", {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                       "--method", "org.freedesktop.DBus.NameHasOwner", name});
    return code == 0 && output.contains ("true");
}

} // namespace quorlin::tolven::test
