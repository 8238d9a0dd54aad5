// Two devices that HALVERIN opens itself, a microphone at 44.1 kHz and headphones at 48 kHz: the
// running controller's window on the display says so with "Set both to 44,100 Hz". The button,
// clicked by the pointer or reached by Tab and pressed by Return, sets the headphones to the
// microphone's rate, and the input is heard through them.
#include "engine/DeviceChoice.h"
#include "engine/SimulatedDeviceType.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ScreenGrab.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/controller/TolvenController.h"
#include "ui/facepieces/AccessibleZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace quorlin::tolven;

namespace
{
constexpr int longWaitMs = 30000;
constexpr float inputLevel = 0.25f;
constexpr int inputDeviceRow = 1;  // the settings page's row of the input device
constexpr int outputDeviceRow = 2; // and of the output device
const juce::String setBothTo = "Set both to 44,100 Hz";
const juce::String mismatch = "Mic runs at 44,100 Hz and Phones at 48,000 Hz, so HALVERIN doesn't open them. Press "
                              "Set both to 44,100 Hz, and HALVERIN sets Phones to 44,100 Hz. It never changes a "
                              "device's sample rate without that press.";

/** The window of a real controller over a session that opens its interfaces itself: "Mic" (two
    inputs at 44.1 kHz) and "Phones" (two outputs at 48 kHz, which can also run at 44.1 kHz),
    followed with no DAW, the musician arming the input by hand. The Setup's own rate setter moves
    a simulated device's rate, as the system's audio settings would. */
struct DeviceRatesOnScreen : ::testing::Test
{
    test::SessionRig rig;
    SimulatedDeviceType::Interface mic, phones;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    double clockMs = 0.0;
    juce::StringArray rateAsks;
    bool refusing = false; // the devices are held elsewhere and keep their rates
    // "Duo", an interface with both sides at 48 kHz, stands beside them on the system.
    SimulatedDeviceType::Interface duo;
    bool withDuo = false;
    juce::File grabs{USER_ROAD_GRABS};

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

        mic.name = "Mic";
        mic.outputs = 0;
        mic.sampleRate = 44100.0;
        mic.sampleRates = {44100.0};
        mic.signal = [] (int, juce::int64 at)
        { return inputLevel * (float)std::sin (juce::MathConstants<double>::twoPi * 441.0 * (double)at / 44100.0); };
        phones.name = "Phones";
        phones.inputs = 0;
        phones.sampleRate = 48000.0;
        duo.name = "Duo";
        duo.sampleRates = {48000.0};
        duo.signal = [] (int, juce::int64 at)
        { return inputLevel * (float)std::sin (juce::MathConstants<double>::twoPi * 480.0 * (double)at / 48000.0); };

        std::vector<SimulatedDeviceType::Interface> devices{mic, phones};
        if (withDuo)
            devices.push_back (duo);
        auto setup = rig.deviceSetup (std::move (devices));
        setup.setInterfaceRate = [this] (const juce::String& name, double rate)
        {
            rateAsks.add (name + " to " + juce::String (rate));
            return setRate (name, rate);
        };
        listDevices();
        session = std::make_unique<TolvenSession> (std::move (setup));
        rig.chains.attach (*session);
        rig.chains.load ("Inputs 1 + 2"); // loaded with no devices: it plays dry
        session->chooseInterface ("Mic", "Phones");
        follow = test::followByHand (*session);
        session->setInput (0, true);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));

        // Kept on top, so that nothing else on the display covers it.
        rig.folder.getChildFile ("tolven-window.json")
            .replaceWithText (R"({"look": "dark", "keepOnTop": true, "windowShape": "narrow"})");
        ui::TolvenController::Setup s;
        s.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        s.clock = [this] { return clockMs; };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, s);
        // A screen reader runs, so the face keeps its controls in the reader's tree.
        ui::setAnnouncementAnswers ([] { return true; }, [] { return true; });
        grabs.createDirectory();
    }

    void TearDown() override
    {
        ui::setAnnouncementAnswers ({}, {});
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** The system's list of the two devices, at the rates they run at now. */
    void listDevices()
    {
        auto listedMic = test::inputOnly ("Mic");
        listedMic.sampleRate = mic.sampleRate;
        listedMic.sampleRates = mic.sampleRates;
        auto listedPhones = test::outputOnly ("Phones");
        listedPhones.sampleRate = phones.sampleRate;
        listedPhones.sampleRates = phones.sampleRates;
        *rig.list = {listedMic, listedPhones};
        if (withDuo)
        {
            auto listedDuo = test::device ("Duo");
            listedDuo.sampleRates = duo.sampleRates;
            rig.list->push_back (listedDuo);
        }
    }

    /** A device goes to a rate it lists, in the system's list and as it opens from now on. */
    bool setRate (const juce::String& name, double rate)
    {
        auto& device = name == mic.name ? mic : phones;
        if (refusing || name != device.name || !device.sampleRates.contains (rate))
            return false;
        device.sampleRate = rate;
        rig.deviceType->setInterface (device);
        listDevices();
        return true;
    }

    ui::TolvenFace& face() { return controller->windowFace(); }

    /** Frames while the devices play, until the condition holds. */
    bool framesUntil (const std::function<bool()>& condition, int timeoutMs = longWaitMs)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                clockMs += 10.0;
                controller->refresh();
                return condition();
            },
            timeoutMs);
    }

    juce::Image grab (const juce::String& step)
    {
        test::runMessageLoopFor (200);
        auto& f = face();
        const auto image = test::grabScreenArea (f.localAreaToGlobal (f.getLocalBounds()));
        if (image.isValid())
        {
            juce::FileOutputStream out (grabs.getChildFile ("r5-" + step + ".png"));
            if (out.openedOk())
            {
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
        return image;
    }

    /** What the screen reader's tree holds under a zone's key. */
    juce::String readerTitle (const juce::String& key)
    {
        for (auto* child : face().getChildren())
            if (auto* zone = dynamic_cast<ui::AccessibleZone*> (child);
                zone != nullptr && zone->descriptor().key == key)
                if (auto* handler = zone->getAccessibilityHandler())
                    return handler->getTitle();
        return "<none>";
    }

    juce::String focusedKey()
    {
        const auto* zone = face().focusedZone();
        return zone != nullptr ? face().zoneKey (*zone) : juce::String();
    }

    bool press (const juce::String& keyName) { return test::runTool ({"xdotool", "key", keyName}); }

    bool clickAt (juce::Point<float> facePoint)
    {
        const auto at = face().localPointToGlobal (facePoint.toInt());
        return test::runTool ({"xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1"});
    }

    /** The card shows the notice, reached by its Next when others come first; false when it
        never came. */
    bool cardShows (const std::function<bool (const Notice&)>& wanted)
    {
        for (int next = 0; next < 8; ++next)
        {
            if (!framesUntil (
                    [&] { return face().isShowing() && face().noticeShows() && !face().noticeCardArea().isEmpty(); }))
                return false;
            if (wanted (face().shownState().notice))
                return true;
            if (face().zoneBounds ("more").isEmpty() || !clickAt (face().zoneBounds ("more").getCentre()))
                return false;
            test::runMessageLoopFor (300);
        }
        return false;
    }

    /** The musician arms the input by hand: the two devices can't open, and the window, on the
        screen, offers the button (behind the Next of any notice that comes first). */
    void armIntoTheMismatch (const juce::String& step)
    {
        follow->manualDawLink()->setArmed (true);
        controller->showWindow (true);
        ASSERT_TRUE (framesUntil ([&] { return session->engineProblem().rate == 44100.0; }))
            << "no rate problem: " << session->lastError();
        EXPECT_FALSE (session->engine().isPlaying());
        EXPECT_EQ (session->lastError(), "Mic runs at 44100 Hz and Phones at 48000 Hz, so HALVERIN doesn't open "
                                         "them, because it never changes a device's sample rate. Set both to the "
                                         "same rate in your DAW's audio settings or in Sound settings in Windows.");

        ASSERT_TRUE (cardShows ([] (const Notice& n) { return n.id == 5; }));
        const auto& notice = face().shownState().notice;
        EXPECT_EQ (notice.text, mismatch);
        EXPECT_EQ (notice.button, setBothTo);

        // On the screen: the card's words drawn, and its button under the key the reader gives.
        ASSERT_TRUE (framesUntil ([&] { return !face().zoneBounds ("notice").isEmpty(); }, 5000));
        const auto image = grab (step);
        ASSERT_TRUE (image.isValid());
        const auto card = face().noticeCardArea().toNearestInt();
        const auto background = face().faceColours().background;
        const auto inkedAt = [&] (int x, int y)
        {
            const auto c = image.getPixelAt (x, y);
            return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) +
                       std::abs (c.getBlue() - background.getBlue()) >
                   150;
        };
        int inked = 0;
        for (int y = card.getY(); y < card.getBottom(); ++y)
            for (int x = card.getX(); x < card.getRight(); ++x)
                inked += inkedAt (x, y) ? 1 : 0;
        EXPECT_GT (inked, 200) << "the card's words on the screen";
        EXPECT_EQ (readerTitle ("notice"), setBothTo);
    }

    /** The device last opened is the one named, at that rate, and plays the input on both its
        outputs over half a second. */
    void expectInputHeardOn (const juce::String& name, int rate)
    {
        auto* device = rig.deviceType->lastDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), name);
        EXPECT_EQ (device->getCurrentSampleRate(), (double)rate);
        ASSERT_TRUE (device->waitForBlocks (rate / 64)) << "the devices didn't play";
        const auto start = device->recordedSamples();
        ASSERT_TRUE (framesUntil ([&] { return device->recordedSamples() > start + rate / 2; }, 10000));
        for (int channel : {0, 1})
        {
            const auto played = device->recorded (channel);
            const auto from = played.size() - (size_t)(rate / 2);
            const auto peak = std::accumulate (played.begin() + (long)from, played.end(), 0.0f,
                                               [] (float most, float s) { return std::max (most, std::abs (s)); });
            EXPECT_GT (peak, 0.5f * inputLevel) << "the input isn't heard on output " << channel + 1;
            EXPECT_LT (peak, 2.0f * inputLevel) << "output " << channel + 1;
        }
    }

    /** Phones run at 44.1 kHz as they were asked once; Mic is heard through them. */
    void expectBothSetAndHeard (const juce::String& step)
    {
        ASSERT_TRUE (framesUntil ([&] { return session->engine().isPlaying() && session->isOpenForTracks(); }))
            << "nothing opened after the press: " << session->lastError() << " | " << rateAsks.joinIntoString (", ");
        EXPECT_EQ (rateAsks, juce::StringArray ("Phones to 44100"));
        EXPECT_EQ (rig.linesContaining ("TOLVEN: set Phones to 44100 Hz (Set both to, pressed)"), 1);
        EXPECT_EQ (session->lastError(), "");
        EXPECT_EQ (session->engineProblem().rate, 0.0);

        expectInputHeardOn ("Phones", 44100);
        if (HasFatalFailure())
            return;

        // The card is gone from the screen.
        ASSERT_TRUE (framesUntil ([&] { return face().shownState().notice.id != 5 || !face().noticeShows(); }, 10000));
        grab (step);
    }
};
} // namespace

TEST_F (DeviceRatesOnScreen, SetBothToClickedByThePointerSetsThePhonesToTheMicsRateAndTheInputIsHeard)
{
    armIntoTheMismatch ("01-two-rates");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (clickAt (face().zoneBounds ("notice").getCentre()));
    expectBothSetAndHeard ("02-set-by-pointer");
}

TEST_F (DeviceRatesOnScreen, SetBothToReachedByTabAndPressedByReturnSetsBoth)
{
    armIntoTheMismatch ("03-two-rates");
    if (HasFatalFailure())
        return;

    // The face takes the keys once the pointer clicks its card's words, where no control is.
    const auto card = face().noticeCardArea();
    juce::Point<float> quiet;
    bool found = false;
    for (float y = card.getY() + 4.0f; y < card.getBottom() && !found; y += 4.0f)
        for (float x = card.getX() + 4.0f; x < card.getRight() && !found; x += 4.0f)
            if (face().zoneForPointer ({x, y}) == nullptr)
            {
                quiet = {x, y};
                found = true;
            }
    ASSERT_TRUE (found) << "no quiet place on the card";
    ASSERT_TRUE (clickAt (quiet));
    ASSERT_EQ (face().shownState().notice.id, 5) << "the click moved the card on";
    // With no window manager on the display, the X focus goes to the window as a click would
    // give it under one.
    auto* peer = face().getTopLevelComponent()->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto window = juce::String ((juce::uint64) (juce::pointer_sized_uint)peer->getNativeHandle());
    ASSERT_TRUE (test::runTool ({"xdotool", "windowfocus", "--sync", window}));

    for (int presses = 0; presses < 60 && focusedKey() != "notice"; ++presses)
    {
        ASSERT_TRUE (press ("Tab"));
        test::runMessageLoopFor (80);
    }
    ASSERT_EQ (focusedKey(), "notice") << "Tab never reached " << setBothTo;
    grab ("04-set-both-focused");
    EXPECT_TRUE (rateAsks.isEmpty()) << "Tab alone changed a rate";

    ASSERT_TRUE (press ("Return"));
    expectBothSetAndHeard ("05-set-by-keys");
}

// Phones held by another program keep their rate when asked: the card says what to do instead,
// offers no Set both to again, and nothing plays.
TEST_F (DeviceRatesOnScreen, PhonesThatKeepTheirRateWhenAskedAreToldOnTheCardAndNotAskedAgain)
{
    armIntoTheMismatch ("06-two-rates");
    if (HasFatalFailure())
        return;
    refusing = true;
    ASSERT_TRUE (clickAt (face().zoneBounds ("notice").getCentre()));

    const auto refused = rateNotChangedText ("Phones", 44100.0);
    ASSERT_TRUE (framesUntil ([&] { return session->lastError() == refused; })) << session->lastError();
    EXPECT_EQ (rateAsks, juce::StringArray ("Phones to 44100"));
    EXPECT_EQ (rig.linesContaining ("TOLVEN: Phones didn't change to 44100 Hz when asked"), 1);
    EXPECT_EQ (rig.linesContaining ("(Set both to, pressed)"), 0);
    EXPECT_EQ (session->engineProblem().rate, 0.0) << "not offered again until a new list";

    // No DAW is followed, so the card has no track to arm again: Monitor opens the devices again.
    const auto shownRefusal = refused.replace (", then arm the track again.", ", then turn Monitor off and on again.");
    ASSERT_NE (shownRefusal, refused);
    ASSERT_TRUE (cardShows ([&] (const Notice& n) { return n.text == shownRefusal; }))
        << "the card never said it: " << face().shownState().notice.text;
    EXPECT_NE (face().shownState().notice.button, setBothTo);
    // One form for the rate on the card: the one it names the rate by also says what to choose.
    const auto& shownText = face().shownState().notice.text;
    EXPECT_TRUE (shownText.contains ("choose 44,100 Hz under Format")) << shownText;
    EXPECT_FALSE (shownText.contains ("kHz")) << shownText;
    // A Windows program sends the user to Windows' own place for a device's rate.
    EXPECT_TRUE (shownText.contains ("Open Sound settings in Windows")) << shownText;
    EXPECT_FALSE (shownText.contains ("Audio MIDI Setup")) << shownText;
    EXPECT_FALSE (shownText.contains ("arm the track")) << shownText;
    const auto image = grab ("07-not-changed");
    ASSERT_TRUE (image.isValid());
    EXPECT_NE (readerTitle ("notice"), setBothTo);
    EXPECT_FALSE (session->engine().isPlaying());
    EXPECT_EQ (phones.sampleRate, 48000.0);
}

// While the two rates keep both devices shut, the window tells one story: the status, the
// caption and the card say nothing plays, and the note under the switch says what is heard
// once it does, not that the input is heard dry now. So again once the phones refuse the rate.
TEST_F (DeviceRatesOnScreen, WhileTheDevicesStayShutTheNoteUnderTheSwitchDoesNotSayTheInputIsHeard)
{
    armIntoTheMismatch ("08-one-story");
    if (HasFatalFailure())
        return;
    const auto expectOneStory = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        const auto& shown = face().shownState();
        EXPECT_EQ (shown.statusWord, "Not playing");
        EXPECT_FALSE (session->engine().isPlaying());
        EXPECT_TRUE (shown.sourceText.isNotEmpty());
        EXPECT_FALSE (shown.sourceText.containsIgnoreCase ("you hear your input")) << shown.sourceText;
    };
    expectOneStory ("two rates");

    refusing = true;
    ASSERT_TRUE (clickAt (face().zoneBounds ("notice").getCentre()));
    ASSERT_TRUE (framesUntil ([&] { return session->lastError() == rateNotChangedText ("Phones", 44100.0); }));
    ASSERT_TRUE (cardShows ([&] (const Notice& n)
                            { return n.text.startsWith (rateNotChangedText ("Phones", 44100.0).upToLastOccurrenceOf (", then", false, false)); }));
    grab ("09-one-story-not-changed");
    expectOneStory ("the rate refused");
}

// The same two devices with "Duo" beside them, the musician's input the first one alone: rather
// than set the rates, the musician goes back to one interface by the automatic choice of the
// settings page's input row. The session chooses Duo by itself, the same armed input tries again
// there and is heard, and the card is gone.
namespace
{
struct DeviceRatesWithDuoOnScreen : DeviceRatesOnScreen
{
    DeviceRatesWithDuoOnScreen() { withDuo = true; }
};
} // namespace

TEST_F (DeviceRatesWithDuoOnScreen, TheAutomaticChoiceAfterTheMismatchPlaysTheInputThroughTheOneInterface)
{
    // One input, as a new choice of interface leaves it: the armed track is the same one after it.
    session->setInput (0, false);
    armIntoTheMismatch ("10-two-rates-and-duo");
    if (HasFatalFailure())
        return;

    ASSERT_TRUE (clickAt (face().zoneBounds ("settings").getCentre()));
    ASSERT_TRUE (framesUntil ([&] { return face().isSettingsOpen(); }, 10000)) << "the settings page never opened";
    int inputRow = -1;
    ASSERT_TRUE (framesUntil (
        [&]
        {
            const auto& rows = face().shownSettings();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].setting.id == inputDeviceRow && !face().settingRowArea ((int)i).isEmpty())
                    inputRow = (int)i;
            return inputRow >= 0;
        },
        10000))
        << "no input device row on the settings page";
    grab ("11-settings-page");
    ASSERT_TRUE (clickAt (face().settingRowArea (inputRow).getCentre()));

    auto& popups = controller->popUps();
    ASSERT_TRUE (framesUntil ([&] { return popups.choicesOpen(); }, 10000)) << "the row's choices never opened";
    auto& choices = popups.choicesDropdown();
    int automatic = -1;
    for (size_t i = 0; i < choices.shownRows().size(); ++i)
        if (juce::String (choices.shownRows()[i].text).startsWith ("Automatic"))
            automatic = (int)i;
    ASSERT_GE (automatic, 0) << "no automatic choice";
    ASSERT_TRUE (framesUntil ([&] { return choices.isShowing(); }, 10000));
    grab ("12-input-choices");
    const auto at = choices.localPointToGlobal (choices.rowBounds (automatic).getCentre().toInt());
    ASSERT_TRUE (test::runTool ({"xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1"}));

    ASSERT_TRUE (framesUntil ([&] { return session->engine().isPlaying() && session->isOpenForTracks(); }))
        << "nothing opened after the automatic choice: " << session->lastError();
    EXPECT_EQ (session->audioSetup().interface, "Duo");
    EXPECT_EQ (session->audioSetup().inputDevice, "");
    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Input 1");
    EXPECT_EQ (session->lastError(), "");
    EXPECT_TRUE (rateAsks.isEmpty()) << "no rate was set";

    expectInputHeardOn ("Duo", 48000);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE (framesUntil ([&] { return face().shownState().notice.id != 5 || !face().noticeShows(); }, 10000))
        << "the card still says the rates differ";
    grab ("13-duo-heard");
}

// The input plays from Mic through Phones, both at 48 kHz, when Phones are pulled out: HALVERIN
// waits for them. Meanwhile the musician chooses Duo for the output on the settings page: the
// input is heard through Duo at once, and the window never says that Phones are back.
TEST_F (DeviceRatesWithDuoOnScreen, AnotherOutputChosenWhileThePulledPhonesAreAwaitedNeverSaysTheyAreBack)
{
    mic.sampleRate = 48000.0;
    mic.sampleRates = {48000.0};
    rig.deviceType->setInterface (mic);
    listDevices();
    session->refreshInterfaces();
    session->setInput (0, false);
    follow->manualDawLink()->setArmed (true);
    controller->showWindow (true);
    ASSERT_TRUE (framesUntil ([&] { return session->engine().isPlaying() && session->isOpenForTracks(); }))
        << session->lastError();
    expectInputHeardOn ("Phones", 48000);
    if (HasFatalFailure())
        return;

    rig.deviceType->lastDevice()->fail ("unplugged");
    rig.deviceType->removeInterface ("Phones");
    listDevices();
    rig.list->erase (
        std::remove_if (rig.list->begin(), rig.list->end(), [] (const DeviceInfo& d) { return d.name == "Phones"; }),
        rig.list->end());
    ASSERT_TRUE (framesUntil ([&] { return session->reconnectWatch().active; })) << "nothing waits for Phones";
    EXPECT_FALSE (session->engine().isPlaying());

    ASSERT_TRUE (clickAt (face().zoneBounds ("settings").getCentre()));
    ASSERT_TRUE (framesUntil ([&] { return face().isSettingsOpen(); }, 10000)) << "the settings page never opened";
    int outputRow = -1;
    ASSERT_TRUE (framesUntil (
        [&]
        {
            const auto& rows = face().shownSettings();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].setting.id == outputDeviceRow && !face().settingRowArea ((int)i).isEmpty())
                    outputRow = (int)i;
            return outputRow >= 0;
        },
        10000))
        << "no output device row on the settings page";
    ASSERT_TRUE (clickAt (face().settingRowArea (outputRow).getCentre()));

    auto& popups = controller->popUps();
    ASSERT_TRUE (framesUntil ([&] { return popups.choicesOpen(); }, 10000)) << "the row's choices never opened";
    auto& choices = popups.choicesDropdown();
    int duoRow = -1;
    for (size_t i = 0; i < choices.shownRows().size(); ++i)
        if (juce::String (choices.shownRows()[i].text).startsWith ("Duo"))
            duoRow = (int)i;
    ASSERT_GE (duoRow, 0) << "Duo is not among the outputs";
    ASSERT_TRUE (framesUntil ([&] { return choices.isShowing(); }, 10000));
    grab ("14-output-choices-while-phones-are-gone");
    const auto at = choices.localPointToGlobal (choices.rowBounds (duoRow).getCentre().toInt());
    ASSERT_TRUE (test::runTool ({"xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1"}));

    ASSERT_TRUE (framesUntil ([&] { return session->engine().isPlaying() && session->isOpenForTracks(); }))
        << "nothing opened on Duo: " << session->lastError();
    EXPECT_EQ (session->audioSetup().interface, "Duo");
    EXPECT_EQ (session->audioSetup().inputDevice, "Mic");
    expectInputHeardOn ("Duo", 48000);
    if (HasFatalFailure())
        return;

    // The watch looks once a second; its look after the choice ends it.
    ASSERT_TRUE (framesUntil ([&] { return !session->reconnectWatch().active; }, 10000)) << "the watch goes on";
    test::runMessageLoopFor (300);
    controller->refresh();
    EXPECT_EQ (controller->windowFacts().deviceBackName, "");
    for (const auto& notice : controller->windowWords().notices)
        EXPECT_FALSE (notice.text.contains ("is back")) << notice.text;
    EXPECT_FALSE (face().shownState().notice.text.contains ("is back")) << face().shownState().notice.text;
    grab ("15-duo-heard-phones-not-back");
}
