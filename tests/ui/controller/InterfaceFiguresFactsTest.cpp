// What the interface reports while "Vocal" plays through it, and what the musician picks for it
// in Settings: the buffer and the outputs in the window's route lines, the interface's own delay
// in the face's delay sentence and its tip, and outputs the DAW's interface lacks in a notice. A
// controller over a real session on the simulated interface, following Live through a test link.

#include "tests/ui/controller/FollowedLiveWindow.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using InterfaceFigureFacts = FollowedLiveWindow;
using InterfaceDelayFacts = InterfaceFigureFacts;
} // namespace

// The buffer picked in Settings is the idle page's route line; the outputs picked are the playing
// page's, and when the DAW's interface has no such outputs the window says where HALVERIN plays.
TEST_F (InterfaceFigureFacts, TheBufferAndOutputsPickedInSettingsAreTheRouteLines)
{
    start();
    link->reportTracks ({}, rigProject().getFullPathName());
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().linkState == 2; }));
    EXPECT_EQ (controller->windowFacts().bufferSize, 64);
    EXPECT_EQ (controller->windowWords().routeLine,
               juce::String (juce::CharPointer_UTF8 ("Babyface \xc2\xb7 64 samples")));

    chooseInSettings (4, juce::String (juce::CharPointer_UTF8 ("128 samples \xc2\xb7 2.7 ms")));
    EXPECT_EQ (session->settings().audio.buffer, 128);
    EXPECT_EQ (controller->windowFacts().bufferSize, 128);
    EXPECT_EQ (controller->windowWords().routeLine,
               juce::String (juce::CharPointer_UTF8 ("Babyface \xc2\xb7 128 samples")));

    chooseInSettings (3, "Outputs 3 + 4");
    EXPECT_EQ (controller->windowFacts().outputChannel, 2);
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().engineRunning; }));
    EXPECT_EQ (controller->windowFacts().bufferSize, 128) << "the running engine's buffer";
    EXPECT_EQ (controller->windowWords().routeLine,
               juce::String (juce::CharPointer_UTF8 ("Input 1 \xc2\xb7 Outputs 3 + 4")));
    EXPECT_EQ (shownNotice (69), nullptr) << noticeList();

    // The DAW's interface, through which HALVERIN plays, has no outputs 3 + 4.
    interfaceReports ([] (SourceFigures& figures) { figures.outputNotOnInterface = true; });
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().driverLinkFlag; })) << noticeList();
    const auto* moved = shownNotice (69);
    ASSERT_NE (moved, nullptr) << noticeList();
    EXPECT_EQ (moved->text, "Outputs 3 + 4 aren't on the interface Live uses now, so HALVERIN plays on outputs 1 + 2. "
                            "If those are your speakers, turn them down. Then choose your headphone outputs in "
                            "Settings.");
    EXPECT_EQ (moved->button, "Open Settings");

    interfaceReports ([] (SourceFigures& figures) { figures.outputNotOnInterface = false; });
    ASSERT_TRUE (refreshUntil ([&] { return !controller->windowFacts().driverLinkFlag; }));
    EXPECT_EQ (shownNotice (69), nullptr) << noticeList();
}

// The interface's own latency is the delay sentence's first figure; when it is well above what the
// buffer takes, the tip says the interface adds it by itself. The blocks the driver holds back for
// HALVERIN's answer are in the delay, but they are HALVERIN's, so the tip leaves them out.
TEST_F (InterfaceDelayFacts, AnInterfaceThatAddsDelayByItselfIsToldWithItsMilliseconds)
{
    start();
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().engineRunning; }));

    struct Case
    {
        int inputLatency, outputLatency, answerDelay; // answerDelay in 64-sample blocks
        double engineMs, extraMs;
        const char* delaySentence;
        const char* tip; // empty: no tip
    };
    // At 48 kHz the 64-sample buffer takes 2 x 64 samples, 2.7 ms.
    const Case cases[] = {
        {64, 64, 0, 2.667, 0.0,
         "Interface 2.7\xc2\xa0ms + plug-ins 0\xc2\xa0ms. You hear yourself 2.7\xc2\xa0ms after you play.", ""},
        {256, 256, 0, 10.667, 8.0,
         "Interface 10.7\xc2\xa0ms + plug-ins 0\xc2\xa0ms. You hear yourself 10.7\xc2\xa0ms after you play.",
         "Your interface adds 8 ms by itself. Many interfaces have a lower latency setting in their own control panel "
         "or app. Try it, and the number in the ring goes down."},
        // Four blocks held back: 5.3 ms more, none of it the interface's.
        {64, 64, 4, 8.0, 0.0,
         "Interface 8.0\xc2\xa0ms + plug-ins 0\xc2\xa0ms. You hear yourself 8.0\xc2\xa0ms after you play.", ""},
        {256, 256, 2, 13.333, 8.0,
         "Interface 13.3\xc2\xa0ms + plug-ins 0\xc2\xa0ms. You hear yourself 13.3\xc2\xa0ms after you play.",
         "Your interface adds 8 ms by itself. Many interfaces have a lower latency setting in their own control panel "
         "or app. Try it, and the number in the ring goes down."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputLatency) + " samples in, " + juce::String (c.answerDelay) + " blocks held");
        interfaceReports (
            [&] (SourceFigures& figures)
            {
                figures.inputLatency = c.inputLatency;
                figures.outputLatency = c.outputLatency;
                figures.blockSize = 64;
                figures.answerDelay = c.answerDelay;
            });
        const auto engineMsIs = [&]
        { return std::abs (controller->windowFacts().engineLatencyMs - c.engineMs) < 0.01; };
        ASSERT_TRUE (refreshUntil (engineMsIs));
        const auto& facts = controller->windowFacts();
        EXPECT_NEAR (facts.extraLatencyMs, c.extraMs, 0.01);
        EXPECT_TRUE (controller->windowFace().shownState().delaySentence.startsWith (
            juce::String (juce::CharPointer_UTF8 (c.delaySentence))))
            << controller->windowFace().shownState().delaySentence;
        const auto* tip = shownNotice (65);
        if (*c.tip == 0)
        {
            EXPECT_TRUE (tip == nullptr || tip->tip != "slow-interface") << noticeList();
        }
        else
        {
            ASSERT_NE (tip, nullptr) << noticeList();
            EXPECT_EQ (tip->tip, "slow-interface");
            EXPECT_EQ (tip->text, c.tip);
        }
    }
}

// Vocal's copy switches on a look-ahead in its own window, 4.8 ms more: the next refresh says the
// musician hears themselves that much later, not the delay the copy had when it was loaded.
TEST_F (InterfaceDelayFacts, ACopysOwnDelayIsReadAtEachRefresh)
{
    start();
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    ASSERT_TRUE (refreshUntil ([&] { return controller->windowFacts().engineRunning; }));
    const auto* entry = session->trackChains().findEntry (armedTrack ("Vocal").track);
    ASSERT_NE (entry, nullptr);
    ASSERT_FALSE (entry->rows.empty());
    const auto copy = entry->rows.front().slot;
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (laneOf ("Vocal"), nullptr);
    EXPECT_NEAR (laneOf ("Vocal")->latencyMs, 0.0, 0.01);
    const auto engineMs = controller->windowFacts().engineLatencyMs;

    copy->getProcessor().setLatencySamples (juce::roundToInt (session->sampleRate() * 0.0048));
    controller->refresh();

    ASSERT_NE (laneOf ("Vocal"), nullptr);
    EXPECT_NEAR (laneOf ("Vocal")->latencyMs, 4.8, 0.05);
    EXPECT_EQ (controller->windowWords().delayNumber, juce::String (engineMs + 4.8, 1));
    const auto& sentence = controller->windowFace().shownState().delaySentence;
    EXPECT_TRUE (sentence.contains (juce::String (juce::CharPointer_UTF8 ("plug-ins 4.8\xc2\xa0ms")))) << sentence;
}
} // namespace quorlin::tolven::test
