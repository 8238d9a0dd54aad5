// What the window reads of the control-surface link, told when it changes by the link's own
// doing: a timer of the link's, a fact that turns with time, a received message that moves no
// report. Each case counts the link's window-facts callback.

#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/support/TemporaryHome.h"

using namespace quorlin::tolven;

namespace
{
const juce::StringArray eight{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};
const juce::StringArray values{"-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"};

struct LinkWindowFacts : test::ControllerLinkFixture
{
    int told = 0;

    void connect (const juce::String& dawId, ControllerDawLink::Options o)
    {
        make (dawId, std::move (o));
        link->windowFactsChanged = [this] { ++told; };
        link->start();
    }

    /** The told count since the mark. */
    int toldSince (int mark) const { return told - mark; }
};
} // namespace

// Logic Pro lights Vocal's REC/RDY, muted, and leaves it lit without the blink of an armed track.
// No message says more once it stands: the link's lit timer finds it after its wait, and the
// window hears of it though the report stays as it was.
TEST_F (LinkWindowFacts, ARecReadyLitWithoutBlinkingOnTheLitTimer)
{
    connect ("logic", defaults());
    dawSends (0, {names (eight), lamp (0x1a, 0x7f), lamp (0x02, 0x7f), lamp (0x12, 0x7f)});
    const auto reportsBefore = reports.size();
    const int mark = told;

    now += 2000;
    link->timerCallback (ControllerDawLink::litTimer);
    EXPECT_EQ (toldSince (mark), 0) << "not before its time";

    now += 1000;
    link->timerCallback (ControllerDawLink::litTimer);
    EXPECT_EQ (link->litWithoutBlinkFact(), std::make_pair (juce::String ("Vocal"), true));
    EXPECT_EQ (toldSince (mark), 1);
    EXPECT_EQ (reports.size(), reportsBefore) << "no report carries it";

    link->timerCallback (ControllerDawLink::litTimer);
    EXPECT_EQ (toldSince (mark), 1) << "told once";
}

// Logic Pro still shows values after the link pressed NAME/VALUE: the NAME/VALUE timer says it,
// and the window hears of it.
TEST_F (LinkWindowFacts, ValuesStillShownAfterNameValueOnItsTimer)
{
    connect ("logic", defaults());
    dawSends (0, {names (values), names (values, 56)});
    dawSends (0, {names ({"-6.1", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"})});
    const int mark = told;

    now += 4000;
    link->timerCallback (ControllerDawLink::nameValueTimer);
    ASSERT_TRUE (link->valuesShownAfterNameValue());
    EXPECT_EQ (toldSince (mark), 1);
}

// Logic Pro runs and lists HALVERIN's unit but never answers: the link looks again by itself when
// it has been silent for the limit, on the program's own clock and timers.
TEST_F (LinkWindowFacts, LogicSilentForTheLimitIsToldAtItsTime)
{
    test::TemporaryHome home;
    const auto prefs = home.home().getChildFile ("com.apple.logic.pro.cs");
    test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
    auto o = defaults();
    o.clock = nullptr; // the system's clock, as the timers run on it
    o.hostRuns = [] { return true; };
    o.logicPrefsFile = [prefs] { return prefs; };
    o.unansweredLimitMs = 150;
    o.helloRetryMs = 0;
    o.hostLookMs = 0;
    connect ("logic", o);
    ASSERT_TRUE (link->dawRunsUnansweredRecently());
    const int mark = told;

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return told > mark; }, 3000)) << "never looked again";
    EXPECT_TRUE (link->dawRunsUnansweredTooLong());
}

// Studio One connected and draws nothing on the strips: once it has done so a while, the link's
// look at that time tells the window. A look that comes early looks again when the time is up.
TEST_F (LinkWindowFacts, StudioOneShowingNoStripsIsToldAtItsTime)
{
    connect ("studio-one", defaults());
    dawSends (0, {names ({"", "", "", "", "", "", "", ""})});
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);
    // The ports' own wake-up for those messages comes first.
    test::runMessageLoopFor (30);
    const int mark = told;

    now += 4950;
    link->timerCallback (ControllerDawLink::windowLookTimer);
    EXPECT_FALSE (link->studioOneShowsNoStrips());
    EXPECT_EQ (toldSince (mark), 0);

    // The link's own timer, 50 ms and a little on.
    now += 100;
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return told > mark; }, 3000)) << "never looked again";
    EXPECT_TRUE (link->studioOneShowsNoStrips());
    EXPECT_EQ (toldSince (mark), 1);
}

// Studio One connected with its strips blank, and Pro Tools shared the ports a while and quit.
// The sharing settles anew, but Studio One has drawn nothing since it connected: the window is
// told so at the time counted from the connect, not 5 s after the sharing ended.
TEST_F (LinkWindowFacts, StudioOneShowingNoStripsCountsFromTheConnectThroughASharing)
{
    bool proToolsRuns = false;
    auto o = defaults();
    o.otherHosts = [&proToolsRuns]
    {
        std::vector<OtherControllerHost> hosts;
        if (proToolsRuns)
            hosts.push_back ({"pro-tools", "Pro Tools", true, false});
        return hosts;
    };
    connect ("studio-one", o);
    dawSends (0, {names ({"", "", "", "", "", "", "", ""})});
    ASSERT_EQ (link->linkState(), LiveLinkState::connected);

    now += 1000;
    proToolsRuns = true;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_EQ (link->portSharing().state, PortSharing::shared);

    now += 1000;
    proToolsRuns = false;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_NE (link->portSharing().state, PortSharing::shared);
    const int mark = told;

    now += 3100;
    link->timerCallback (ControllerDawLink::windowLookTimer);
    EXPECT_TRUE (link->studioOneShowsNoStrips());
    EXPECT_EQ (toldSince (mark), 1);
}

// Another DAW that may talk on HALVERIN's ports starts: the host look finds it, and the window
// hears of the shared ports though nothing is armed, so no report changes.
TEST_F (LinkWindowFacts, AnotherHostOnThePortsOnTheHostLook)
{
    bool proToolsRuns = false;
    auto o = defaults();
    o.otherHosts = [&proToolsRuns]
    {
        std::vector<OtherControllerHost> hosts;
        if (proToolsRuns)
            hosts.push_back ({"pro-tools", "Pro Tools", true, false});
        return hosts;
    };
    connect ("studio-one", o);
    dawSends (0, {names (eight)});
    const auto reportsBefore = reports.size();
    const int mark = told;

    proToolsRuns = true;
    link->timerCallback (ControllerDawLink::hostLookTimer);
    ASSERT_EQ (link->portSharing().state, PortSharing::shared);
    EXPECT_EQ (toldSince (mark), 1);
    EXPECT_EQ (reports.size(), reportsBefore) << "nothing armed: the report stays";
}

// Names that change on strips neither armed nor selected move no report without a project, but
// the window counts them: it hears of them. A fader move changes nothing the window reads.
TEST_F (LinkWindowFacts, StripNamesOutsideTheReportAndNotAFaderMove)
{
    connect ("studio-one", defaults());
    dawSends (0, {names (eight)});
    const auto reportsBefore = reports.size();
    int mark = told;

    dawSends (0, {names ({"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", ""})});
    EXPECT_EQ (reports.size(), reportsBefore);
    EXPECT_EQ (link->stripsSnapshot().named, 7);
    EXPECT_EQ (toldSince (mark), 1);

    mark = told;
    dawSends (0, {{0xe0, 0x10, 0x40}});
    EXPECT_EQ (toldSince (mark), 0);
}

// Logic Pro lights Vocal's REC/RDY steadily, Vocal muted and selected before: the lamp alone
// changes nothing the unit tells (a steady lamp reads as off), yet its watch starts, so the lit
// timer finds it after the wait on its own.
TEST_F (LinkWindowFacts, ARecReadyLitAloneIsWatched)
{
    connect ("logic", defaults());
    dawSends (0, {names (eight), lamp (0x1a, 0x7f), lamp (0x12, 0x7f)});
    dawSends (0, {lamp (0x02, 0x7f)});
    test::runMessageLoopFor (30);
    const int mark = told;
    const auto said = [this]
    {
        return log.starting ("HALVERIN: Logic Pro shows Vocal's REC/RDY lit without blinking, muted, and no track "
                             "armed: said in the window, nothing played")
                   .size() == 1;
    };

    now += 3000;
    EXPECT_TRUE (test::runMessageLoopUntil (said, 3000)) << "never watched";
    EXPECT_EQ (toldSince (mark), 1);
}
