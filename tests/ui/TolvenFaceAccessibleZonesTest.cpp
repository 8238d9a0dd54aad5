/*
 * Checks what a screen reader is told about the zones a face draws. Most tests show a state, hand
 * the face a bare zone with a kind and an index, and compare the name, role, help and checked
 * state it fills in, so no layout is needed. The last test puts the face on a real desktop window,
 * because accessibility handlers and focus requests need one. It presses a zone through its
 * handler and follows a focus request through the message loop.
 */
#include "tests/support/MessageLoop.h"
#include "tests/ui/FaceFixture.h"

#include <cstdlib>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;
using Role = juce::AccessibilityRole;

namespace
{
struct AccessibleNames : FaceFixture
{
    // Asks the face to name a zone that the test made up, so kinds and indexes can be tried that
    // the current layout may not hold, such as a row past the end. The result depends on the state
    // last given to showState.
    ui::ZoneDescriptor itemFor (std::uint32_t kind, int index, const juce::String& tip = {}) const
    {
        ui::TolvenFace::Zone zone;
        zone.kind = kind;
        zone.index = index;
        zone.help = tip;
        // An arbitrary non-empty area; none of the checks look at it.
        zone.bounds = {10, 10, 20, 20};
        ui::ZoneDescriptor item;
        face->nameAccessibleItem (zone, item);
        return item;
    }
};
} // namespace

TEST_F (AccessibleNames, EachKindReadsItsNameRoleAndState)
{
    auto state = faceStateFile ("chain.json");
    state.sourceKind = 2;
    state.muted = true;
    state.presetName = "Vocal";
    face->showState (state);
    namespace zk = ui::zoneKind;

    // One expected reading: the first three fields go into the zone, the rest must come out of the
    // descriptor.
    struct Row
    {
        std::uint32_t kind;
        int index;
        const char* tip;
        Role role;
        const char* title;
        const char* help;
        bool checkable, checked;
    };
    // The values follow from the state above. With sourceKind 2 the source zone of index 5 is
    // checked and that of index -1 is not; muted checks the mute zone; presetName ends up in
    // "Preset, Vocal". Index 99 lies past the lists, so those zones get an empty title.
    const Row rows[] = {
        {zk::settings, 0, "Opens the settings.", Role::button, "Settings", "Opens the settings.", false, false},
        {zk::source, 5, "", Role::radioButton, "Preset", "", true, true},
        {zk::source, -1, "", Role::radioButton, "Track", "", true, false},
        {zk::mute, 0, "Mute", Role::toggleButton, "Mute", "", true, true},
        {zk::presets, 0, "", Role::button, "Preset, Vocal", "", false, false},
        {zk::stepFolder, 0, "", Role::button, "Show folder", "Opens the folder in File Explorer.", false, false},
        {zk::step, -1, "", Role::button, "Previous preset", "", false, false},
        {zk::walkNext, 0, "The next step.", Role::button, "Next step", "The next step.", false, false},
        {zk::send, 99, "Send", Role::button, "", "Send", false, false},
        // A row past the list: no name; the button zone takes no help from its tip.
        {zk::name, 99, "A tip", Role::button, "", "A tip", false, false},
        {zk::button, 99, "A tip", Role::button, "", "", false, false},
        {zk::rowSwitch, 0, "", Role::toggleButton, "Gate", "", true, true},
        {zk::peak, 0, "", Role::button, "Input peak", "", false, false},
    };
    for (const auto& row : rows)
    {
        const auto item = itemFor (row.kind, row.index, row.tip);
        // Labels a failure as "kind:index", since all the rows share the same expectation lines.
        const auto what = juce::String ((int)row.kind) + ":" + juce::String (row.index);
        EXPECT_EQ (item.role, row.role) << what;
        EXPECT_EQ (item.title, row.title) << what;
        EXPECT_EQ (item.help, row.help) << what;
        EXPECT_EQ (item.checkable, row.checkable) << what;
        EXPECT_EQ (item.checked, row.checked) << what;
    }

    // The muted level icon, and the accent of one's own colour in upper-case hex.
    EXPECT_EQ (itemFor (zk::levelIcon, 0).valueText, "muted");
    face->setCustomAccentColour (juce::Colour (0xff12abef));
    // The alpha byte is dropped and the rest written in capitals: 0xff12abef reads as "#12ABEF".
    EXPECT_EQ (itemFor (zk::accent, 6).valueText, "#12ABEF");
    EXPECT_EQ (itemFor (zk::accent, 9).title, "Your own colour");
}

TEST_F (AccessibleNames, TheWalksDotsReadTheStepAndItsPlace)
{
    auto state = faceStateDefaults();
    state.setUpTitle = "Set up HALVERIN";
    // Three steps with only the first one done, which makes step 1 the one the face shows.
    for (int i = 0; i < 3; ++i)
    {
        SetUpStep step;
        step.title = "Title " + juce::String (i);
        step.key = "k" + juce::String (i);
        step.done = i == 0;
        step.button = "Press " + juce::String (i);
        state.steps.push_back (step);
    }
    face->showState (state);
    namespace zk = ui::zoneKind;
    // A done step reads its title and "done"; an open one reads its place, counted from one, so
    // index 2 of three steps gives "Step 3 of 3". Index 7 has no step and gets an empty title
    // instead of a read past the end.
    EXPECT_EQ (itemFor (zk::walkDot, 0).title, "Title 0, done");
    EXPECT_EQ (itemFor (zk::walkDot, 2).title, "Step 3 of 3: Title 2");
    EXPECT_TRUE (itemFor (zk::walkDot, 1).checked) << "the shown step";
    EXPECT_EQ (itemFor (zk::walkDot, 7).title, "") << "past the steps";
    EXPECT_EQ (itemFor (zk::stepButton, 1).title, "Press 1");

    // The stand-ins the face lays out carry these names.
    bool found = false;
    // Earlier checks call the naming directly; this one looks at the components the face laid out
    // itself, found by key, to show that the same names arrive there.
    for (const auto& zone : face->accessibleZones())
        if (zone->descriptor().key == "stepbutton:1")
            found = zone->descriptor().title == "Press 1";
    EXPECT_TRUE (found);
}

TEST_F (AccessibleNames, TheNoticeTunerHearProjectAndPrintZonesReadTheirWords)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.title = "Your plug-in moved";
    state.notice.text = "The Compressor moved to a new folder. HALVERIN plays it from there.";
    // The index counts from zero and the spoken place from one: index 1 of 3 becomes "Next, 2 of
    // 3" in the table below.
    state.noticeCount = 3;
    state.noticeIndex = 1;
    state.comparing = true;
    state.compareHint = "Hear the DAW's own sound.";
    state.whyLink = "Song.als";
    state.dawName = "Live";
    state.tunerOn = true;
    face->showState (state);
    namespace zk = ui::zoneKind;

    struct Row
    {
        std::uint32_t kind;
        const char* tip;
        Role role;
        const char* title;
        const char* help;
    };
    // Rows with an empty tip show which kinds find their own help: hear takes it from compareHint
    // and printSetting from the print state. The project zones build their titles from whyLink and
    // dawName.
    const Row rows[] = {
        {zk::more, "", Role::button, "Next, 2 of 3", ""},
        {zk::noticeClose, "", Role::button, "Put away Your plug-in moved", ""},
        {zk::tuner, "The tuner.", Role::staticText, "Tuner", "The tuner."},
        {zk::hear, "", Role::toggleButton, "HALVERIN", "Hear the DAW's own sound."},
        {zk::choosePreset, "Pick a project.", Role::hyperlink, "Song.als", "Pick a project."},
        {zk::changeProject, "", Role::button, "Change the Live project", ""},
        {zk::printSetting, "", Role::button, "Recorded into your takes",
         "Recorded into your takes. The dry take is kept too."},
    };
    for (const auto& row : rows)
    {
        const auto item = itemFor (row.kind, 0, row.tip);
        EXPECT_EQ (item.role, row.role) << (int)row.kind;
        EXPECT_EQ (item.title, row.title) << (int)row.kind;
        EXPECT_EQ (item.help, row.help) << (int)row.kind;
    }
    // The hear toggle is checked when HALVERIN is what is heard, so comparing must leave it
    // unchecked.
    EXPECT_FALSE (itemFor (zk::hear, 0).checked) << "comparing: HALVERIN is not heard";
    EXPECT_EQ (itemFor (zk::tuner, 0).valueText, "No note") << "no reading yet";

    // Just the start of the title is fixed here, so words may follow the notice's own title.
    const auto title = itemFor (zk::noticeTitle, 0);
    EXPECT_TRUE (title.title.startsWith ("Your plug-in moved")) << title.title;
    EXPECT_FALSE (title.help.isEmpty());

    // The print setting follows the input effects' print switch when the page has one.
    std::vector<FaceSettingRow> rowsOff (1);
    // A single settings row with id 15, switched off. Once the face has it, the row decides the
    // wording, so the same zone that read "Recorded into your takes" above now reads "Heard only".
    rowsOff[0].look = 1;
    rowsOff[0].title = "Record input effects";
    rowsOff[0].setting.id = 15;
    rowsOff[0].on = false;
    face->setSettingRows (rowsOff);
    EXPECT_EQ (itemFor (zk::printSetting, 0).title, "Heard only");
    EXPECT_EQ (itemFor (zk::printSetting, 0).help, "Heard only. Your takes stay dry.");
}

namespace
{
/** A face on a desktop window of its own, shown, as the screen reader reaches it. */
struct ShownAccessibleFace : FaceFixture
{
    // Skipping in SetUp also keeps the test body from running, so the body can rely on the face
    // being on the desktop.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        // Gives the face a native window of its own; JUCE creates accessibility handlers for
        // components that are on the desktop.
        face->addToDesktop (0);
        face->setVisible (true);
        face->setOnScreen (true);
    }
};
} // namespace

TEST_F (ShownAccessibleFace, ScreenReadersReachTheZonesAndTheFocusRequestWaitsForTheLoop)
{
    face->showState (faceStateFile ("chain.json"));
    // Returns a raw pointer that the face still owns, or null when no component has the key. It is
    // valid only while the face keeps that component.
    const auto findStandIn = [&] (const juce::String& key) -> ui::AccessibleZone*
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone.get();
        return nullptr;
    };

    auto* settings = findStandIn ("settings");
    ASSERT_NE (settings, nullptr);
    auto* handler = settings->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    // invoke returns false when the handler has no press action, so this checks that the action
    // exists and runs it; the recorded callback then shows that it reached the controller.
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (controller.last(), "onSettings");

    auto* gate = findStandIn ("switch:0");
    ASSERT_NE (gate, nullptr);
    EXPECT_TRUE (gate->descriptor().checkable);
    EXPECT_TRUE (gate->descriptor().checked);
    EXPECT_EQ (findStandIn ("switch:1")->descriptor().checked, false);

    ASSERT_TRUE (face->focusZoneNamed ("mute"));
    EXPECT_EQ (face->currentZoneKey(), "mute");
    // Asked twice before the loop has run. The request has to stay pending until then, and one run
    // of the loop must settle both.
    face->askScreenReaderFocus();
    face->askScreenReaderFocus();
    EXPECT_TRUE (face->screenReaderFocusPending());
    runMessageLoopFor (50);
    EXPECT_FALSE (face->screenReaderFocusPending());

    // A request that outlives its face does nothing.
    face->askScreenReaderFocus();
    // Destroys the face with a request still queued. The loop run that follows would reach the
    // dead face if the request held a plain pointer to it; passing means getting through without a
    // crash. Nothing may use face after this.
    face.reset();
    runMessageLoopFor (50);
}
