// What the window says when HALVERIN's own MIDI ports, through which a control-surface DAW finds
// it, can't be made: the ports as the program opens them, over a MIDI service that lacks them.

#include "app/platform/MidiEndpoints.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerPorts.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** A machine's MIDI service without HALVERIN's link ports: with or without the service itself. */
struct PortlessEndpoints final : quorlin::platform::MidiEndpoints
{
    explicit PortlessEndpoints (bool present) : service (present) {}

    bool servicesPresent() override { return service; }
    bool linkPortsExist() override { return false; }
    std::unique_ptr<quorlin::platform::MidiLinkInput> openLinkInput (const juce::String&, MessageFunction) override
    {
        return nullptr;
    }
    std::unique_ptr<quorlin::platform::MidiLinkOutput> openLinkOutput (const juce::String&) override
    {
        return nullptr;
    }

    bool service;
};

struct PortsCase
{
    const char* what;
    bool servicePresent;
    const char* notice;
};
} // namespace

// Pro Tools followed, and HALVERIN's ports can't be opened: the window says why Pro Tools can't
// find HALVERIN and what to do, in place of telling the user to add it in Pro Tools.
TEST (ControlSurfacePortsFacts, PortsThatCantBeMadeAreExplained)
{
    const PortsCase cases[] = {
        {"the MIDI service runs, HALVERIN's ports are missing", true,
         "HALVERIN's MIDI ports aren't set up on this PC, so Pro Tools can't find it. Install HALVERIN again."},
        {"no MIDI service", false,
         "HALVERIN's MIDI ports need Windows MIDI Services, and this PC doesn't have it, so Pro Tools can't find "
         "HALVERIN. Windows 11 gets it from Microsoft through Windows Update (see "
         "aka.ms/midi). Update Windows, then install HALVERIN again."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test::SessionRig rig;
        TolvenSession session (rig.baseSetup());
        session.setDawLink ("pro-tools");

        TolvenFollow::Options options;
        options.useStoredDaw = true;
        auto endpoints = std::make_shared<PortlessEndpoints> (c.servicePresent);
        options.portMaker = [endpoints] { return makeVirtualPorts (endpoints); };
        options.ptslOn = false;
        TolvenFollow follow (session, options);
        follow.appStarted();
        follow.setFollowing (true);
        ASSERT_NE (follow.controllerDawLink(), nullptr);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.controllerDawLink()->portError().isNotEmpty(); }));

        const auto facts = collectTolvenWindowFacts (session, follow, {});
        EXPECT_TRUE (facts.hasControllerLink);
        EXPECT_EQ (facts.midiPortsProblem, c.servicePresent ? ownPortsMissingText() : midiServicesMissingText());

        const auto notices = windowNotice (facts);
        const Notice* ports = nullptr;
        for (const auto& notice : notices)
            if (notice.id == 10)
                ports = &notice;
        ASSERT_NE (ports, nullptr);
        EXPECT_EQ (ports->text, c.notice);
    }
}
