#include "tests/support/Canvas.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/SetupWalk.h"
#include "ui/sharedwords/ChainRowWords.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/SettingsPageRows.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/SpokenText.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/SettingRows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;
using Role = juce::AccessibilityRole;

namespace
{
struct AccessibleNames : FaceFixture
{
    ui::ZoneDescriptor itemFor (std::uint32_t kind, int index, const juce::String& tip = {}) const
    {
        ui::TolvenFace::Zone zone;
        zone.kind = kind;
        zone.index = index;
        zone.help = tip;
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
    EXPECT_EQ (itemFor (zk::accent, 6).valueText, "#12ABEF");
    EXPECT_EQ (itemFor (zk::accent, 9).title, "Your own colour");
}

TEST_F (AccessibleNames, TheWalksDotsReadTheStepAndItsPlace)
{
    auto state = faceStateDefaults();
    state.setUpTitle = "Set up HALVERIN";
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
    EXPECT_EQ (itemFor (zk::walkDot, 0).title, "Title 0, done");

    // A done title ending in a full stop is read without it before ", done".
    state.steps[0].title = "HALVERIN's script is in place.";
    face->showState (state);
    EXPECT_EQ (itemFor (zk::walkDot, 0).title, "HALVERIN's script is in place, done");
    EXPECT_EQ (itemFor (zk::walkDot, 2).title, "Step 3 of 3: Title 2");
    EXPECT_TRUE (itemFor (zk::walkDot, 1).checked) << "the shown step";
    EXPECT_EQ (itemFor (zk::walkDot, 7).title, "") << "past the steps";
    EXPECT_EQ (itemFor (zk::stepButton, 1).title, "Press 1");

    // The stand-ins the face lays out carry these names.
    bool found = false;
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
    state.noticeCount = 3;
    state.noticeIndex = 1;
    state.comparing = true;
    state.compareHint = "Hear the DAW's own sound.";
    state.whyLink = "the why's own link";
    state.projectLink = "Song.als";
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
    // The project line's own choice names the project and says why; the last saved one names it.
    state.whyHeading = "Why this chain";
    state.whyText = "Live hasn't told HALVERIN which Set is open.";
    state.projectLine = "The plug-ins come from Song.als.";
    face->showState (state);
    EXPECT_EQ (itemFor (zk::chooseProject, 1).title, "Song.als");
    EXPECT_EQ (itemFor (zk::chooseProject, 1).help, "Why this chain Live hasn't told HALVERIN which Set is open.");
    EXPECT_EQ (itemFor (zk::changeProject, 0).help, "The plug-ins come from Song.als.");
    state.lastSavedProject = true;
    face->showState (state);
    EXPECT_EQ (itemFor (zk::changeProject, 0).title, "Song.als");
    // Undo tells what it does after the hint, once.
    face->announce ("Compressor removed.");
    ASSERT_TRUE (hasZone ("undo"));
    EXPECT_EQ (itemFor (zk::undo, 0, zone ("undo").help).help, "Compressor removed. Puts back what was removed.");
    // A tab reads its count after its name.
    for (const auto& tab : face->tabLayoutList())
        if (tab.count.isNotEmpty())
        {
            EXPECT_EQ (itemFor (zk::tab, tab.id).title, tab.label + ", " + tab.count);
        }

    EXPECT_FALSE (itemFor (zk::hear, 0).checked) << "comparing: HALVERIN is not heard";
    EXPECT_EQ (itemFor (zk::tuner, 0).valueText, "No note") << "no reading yet";

    const auto title = itemFor (zk::noticeTitle, 0);
    EXPECT_TRUE (title.title.startsWith ("Your plug-in moved")) << title.title;
    EXPECT_FALSE (title.help.isEmpty());

    // The print setting follows the input effects' print switch when the page has one.
    std::vector<FaceSettingRow> rowsOff (1);
    rowsOff[0].look = 1;
    rowsOff[0].title = "Record input effects";
    rowsOff[0].setting.id = 15;
    rowsOff[0].on = false;
    face->setSettingRows (rowsOff);
    EXPECT_EQ (itemFor (zk::printSetting, 0).title, "Heard only");
    EXPECT_EQ (itemFor (zk::printSetting, 0).help, "Heard only. Your takes stay dry.");
}

// ---- The texts it paints and the changes it tells ---------------------------------------------

namespace
{
struct AccessibleTexts : FaceFixture
{
    void TearDown() override
    {
        ui::setAnnouncementAnswers ({}, {});
        ui::setAccessibilityRecorder ({});
    }

    const ui::ZoneDescriptor* item (const juce::String& key) const
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return &zone->descriptor();
        return nullptr;
    }

    juce::String titleOf (const juce::String& key) const
    {
        const auto* found = item (key);
        return found == nullptr ? juce::String ("<none>") : found->title;
    }

    /** What the face tells a screen reader from now on, as one running platform would post it. */
    void listen()
    {
        ui::setAnnouncementAnswers ([] { return true; }, [] { return true; });
        ui::setAccessibilityRecorder (
            [this] (const ui::AccessibilityPost& post)
            {
                if (post.announcement.isNotEmpty())
                    told.add (post.announcement);
            });
    }

    juce::StringArray told;
};
} // namespace

TEST_F (AccessibleTexts, ThePaintedTextsReachTheScreenReaderWhereTheyShow)
{
    auto labels = faceStateFile ("labels.json");
    labels.rows[0].detail = "2 on";
    auto why = faceStateFile ("why.json");
    why.whyHeading = "Why this plays";
    auto chain = faceStateFile ("chain.json");
    chain.trackWord = "Lead Vocal";
    // Set-up steps without a set-up line stand under the ring, which still names whose sound it is.
    auto stepsUnder = faceStateFile ("walk.json");
    stepsUnder.setUpTitle = stepsUnder.setUpText = {};
    stepsUnder.figure = "4.2";
    stepsUnder.trackWord = "Lead Vocal";

    const struct
    {
        FaceState state;
        const char* key;
        const char* title;
    } cases[] = {
        {chain, "title", "HALVERIN, On"},    {chain, "who", "Lead Vocal"},
        {stepsUnder, "who", "Lead Vocal"},   {labels, "row:0", "Before, 2 on"},
        {labels, "row:1", "After"},          {why, "why", "Your preset Warm Vocal fits this track's name."},
        {why, "whytitle", "Why this plays"},
    };
    for (const auto& t : cases)
    {
        face->showState (t.state);
        EXPECT_EQ (titleOf (t.key), t.title) << t.key;
        if (const auto* found = item (t.key))
        {
            EXPECT_EQ (found->role, Role::staticText) << t.key;
            EXPECT_FALSE (found->bounds.isEmpty()) << t.key;
        }
    }

    // Without a delay figure the line over the ring is not drawn, and not read.
    chain.figure = {};
    chain.waitText = "Getting ready";
    face->showState (chain);
    EXPECT_EQ (item ("who"), nullptr);

    // The settings page reads its title and headings; the main page's list labels are gone.
    face->showState (labels);
    std::vector<FaceSettingRow> settings (3);
    settings[0].look = 4;
    settings[0].title = "Sound";
    settings[1].look = 1;
    settings[1].title = "Tuner";
    settings[1].setting.id = 7;
    settings[2].look = 2;
    settings[2].title = "Look";
    face->setSettingRows (settings);
    face->setSettingsOpen (true);
    EXPECT_EQ (titleOf ("pagetitle"), "Settings");
    EXPECT_EQ (item ("row:0"), nullptr);
    EXPECT_EQ (titleOf ("heading:0"), "Sound");
    EXPECT_EQ (titleOf ("rowname:2"), "Look");
    EXPECT_TRUE (item ("heading:0")->clipped) << "read with the settings' rows";

    // A page of a chain's effect reads its title and which of the chain's plug-ins it is.
    face->setSettingsOpen (false);
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate0";
    page.pageIndex = 0;
    page.pageCount = 3;
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    EXPECT_EQ (titleOf ("pagetitle"), "Gate");
    EXPECT_EQ (titleOf ("pagecount"), "Plug-in 1 of 3");
}

TEST_F (AccessibleTexts, TheHintReadsTheNoticeCardsTitleAndItsWords)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.title = "Your plug-in moved";
    state.notice.text = "The Compressor moved to a new folder.";
    face->showState (state);
    EXPECT_EQ (titleOf ("hint"), "Your plug-in moved. The Compressor moved to a new folder.");
}

// Without a card the hint reads the tip line under the ring: the narrow window's sentence about
// the sound, the wide window's source title, and nothing while no track is followed.
TEST_F (AccessibleTexts, TheHintReadsWhatTheTipLineSays)
{
    auto state = faceStateFile ("chain.json");
    state.delaySentence = "You hear yourself through two plug-ins.";
    state.tabNotes.clear();
    state.bottomText = "The track's own plug-ins.";
    face->showState (state);
    ASSERT_EQ (face->tipLineText(), state.delaySentence);
    EXPECT_EQ (titleOf ("hint"), "You hear yourself through two plug-ins.");
    ASSERT_NE (item ("hint"), nullptr);
    EXPECT_EQ (item ("hint")->bounds, face->ringMetrics().hint);

    face->setWide (true);
    ASSERT_EQ (face->tipLineText(), state.bottomText);
    EXPECT_EQ (titleOf ("hint"), "The track's own plug-ins.");

    face->setWide (false);
    face->showState (faceStateDefaults());
    ASSERT_TRUE (face->tipLineText().isEmpty());
    EXPECT_EQ (item ("hint"), nullptr);
}

TEST_F (AccessibleTexts, TheStandInsAreNumberedInReadingOrderForTheKeyboard)
{
    face->showState (faceStateFile ("chain.json"));
    const auto& zones = face->accessibleZones();
    ASSERT_GT (zones.size(), 5u);
    for (size_t i = 0; i < zones.size(); ++i)
        EXPECT_EQ (zones[i]->getExplicitFocusOrder(), (int)i + 1) << zones[i]->descriptor().key;

    // The children lie in the same order, so a screen reader walking them reads the same.
    std::vector<const juce::Component*> children;
    for (auto* child : face->getChildren())
        if (dynamic_cast<ui::AccessibleZone*> (child) != nullptr)
            children.push_back (child);
    ASSERT_EQ (children.size(), zones.size());
    for (size_t i = 0; i < zones.size(); ++i)
        EXPECT_EQ (children[i], zones[i].get()) << i;

    // A page's list takes its number where it lies: after the header's stand-ins, before the
    // first one under its top.
    face->setPage (listPageOf ("Warm vocal", "preset|a", 3));
    const auto& list = face->chainListChild();
    const auto& onPage = face->accessibleZones();
    ASSERT_FALSE (onPage.empty());
    int before = 0;
    for (const auto& standIn : onPage)
        if (standIn->getBounds().toFloat().getCentreY() <= (float)list.getY())
            ++before;
    ASSERT_GT (before, 0);
    ASSERT_LT (before, (int)onPage.size()) << "nothing reads under the list";
    EXPECT_EQ (list.getExplicitFocusOrder(), before + 1);
    for (size_t i = 0; i < onPage.size(); ++i)
        EXPECT_EQ (onPage[i]->getExplicitFocusOrder(), (int)i + 1 + ((int)i >= before ? 1 : 0))
            << onPage[i]->descriptor().key;
}

TEST_F (AccessibleTexts, ANewNoticeAndTheRingTurningToWordsAreTold)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    listen();

    // The same state again tells nothing.
    face->showState (state);
    EXPECT_TRUE (told.isEmpty()) << told.joinIntoString ("|");

    // A new number is not told: the ring's stand-in reads it.
    state.figure = "5.1";
    face->showState (state);
    EXPECT_TRUE (told.isEmpty()) << told.joinIntoString ("|");

    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.text = "The Compressor moved to a new folder.";
    face->showState (state);
    ASSERT_EQ (told.size(), 1);
    EXPECT_EQ (told[0], "The Compressor moved to a new folder.");
    face->showState (state);
    EXPECT_EQ (told.size(), 1) << "told once";

    state.figure = {};
    state.waitText = "Getting ready";
    face->showState (state);
    ASSERT_EQ (told.size(), 2);
    EXPECT_TRUE (told[1].startsWith ("Getting ready")) << told[1];
    EXPECT_TRUE (told[1].endsWith (".")) << told[1];
    EXPECT_FALSE (told[1].endsWith ("..")) << told[1];
}

TEST_F (AccessibleTexts, AClipIsToldOnceWhileItLasts)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    auto state = faceStateFile ("chain.json");
    state.meterInputs = {0};
    float gain = 0.1f;
    face->readMeter = [&gain] (int, float* values, int capacity)
    {
        for (int i = 0; i < capacity; ++i)
            values[i] = gain;
        return 1;
    };
    face->showState (state);
    listen();
    const auto frames = [this] (int count)
    {
        for (int i = 0; i < count; ++i)
            clock.advance (1000.0 / 60.0);
    };
    const auto clipsTold = [this]
    {
        int clips = 0;
        for (const auto& words : told)
            clips += words == "Input clipped." ? 1 : 0;
        return clips;
    };
    frames (10);
    EXPECT_EQ (clipsTold(), 0);

    gain = 1.3f;
    frames (10);
    EXPECT_EQ (clipsTold(), 1) << told.joinIntoString ("|");
    frames (60);
    EXPECT_EQ (clipsTold(), 1) << "still clipping: not told again";
    // The ring's stand-in says it too.
    EXPECT_TRUE (titleOf ("ring").contains ("Input clipped")) << titleOf ("ring");

    // Once the mark clears, a new clip is told again.
    gain = 0.1f;
    face->clearClipMark();
    frames (5);
    gain = 1.3f;
    frames (10);
    EXPECT_EQ (clipsTold(), 2) << told.joinIntoString ("|");
    EXPECT_EQ (told[told.size() - 1], "Input clipped.");
}

// The ring's stand-in says the clip while the meter's clip mark is lit, however long the input
// keeps clipping, and stops when the mark goes out, not when the clip's card does; "Nearly
// clipping" follows the glow that the peak's readout shows.
TEST_F (AccessibleTexts, TheRingsClipWordsLastAsLongAsTheClipMarkShows)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    const auto seconds = [this] (double count)
    {
        for (int i = 0; i < (int)std::lround (count * 60.0); ++i)
            clock.advance (1000.0 / 60.0);
    };
    auto state = faceStateFile ("chain.json");
    state.meterInputs = {0};
    float gain = 0.1f;
    face->readMeter = [&gain] (int, float* values, int capacity)
    {
        for (int i = 0; i < capacity; ++i)
            values[i] = gain;
        return 1;
    };
    const struct
    {
        ui::FaceAccent accent;
        const char* nearWords; // what the ring adds while it runs hot under clipping
    } accents[] = {{ui::FaceAccent::byLevel, ". Nearly clipping"}, {ui::FaceAccent::violet, ""}};
    for (const auto& a : accents)
    {
        SCOPED_TRACE ((int)a.accent);
        face->setAccent (a.accent);
        face->clearClipMark();
        face->showState (state);
        gain = 0.1f;
        seconds (1.0);
        const auto quiet = titleOf ("ring");
        ASSERT_FALSE (quiet.contains ("clipp")) << quiet;

        // Clipping on past the card's 6 seconds: the mark stays lit, and so do the words.
        gain = 1.3f;
        seconds (8.0);
        EXPECT_EQ (titleOf ("ring"), quiet + ". Input clipped");
        EXPECT_EQ (titleOf ("peak"), "Input clipped");

        // Hot but under the clip: the mark goes out 3 seconds after the last clip.
        gain = 0.7f;
        seconds (3.5);
        EXPECT_EQ (titleOf ("ring"), quiet + a.nearWords);
        EXPECT_NE (titleOf ("peak"), "Input clipped");

        // One short clip, then quiet: 4 seconds on, the card's time still runs but the mark is out.
        face->clearClipMark();
        gain = 1.3f;
        seconds (0.1);
        EXPECT_EQ (titleOf ("ring"), quiet + ". Input clipped");
        gain = 0.1f;
        seconds (4.0);
        EXPECT_EQ (titleOf ("ring"), quiet);
        EXPECT_NE (titleOf ("peak"), "Input clipped");
    }
}

// The peak under the meter reads its level as the label shows it: a minus sign, one decimal.
TEST_F (AccessibleTexts, ThePeakReadsItsLevelInWords)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    auto state = faceStateFile ("chain.json");
    state.meterInputs = {0};
    face->readMeter = [] (int, float* values, int capacity)
    {
        for (int i = 0; i < capacity; ++i)
            values[i] = 0.1f;
        return 1;
    };
    face->showState (state);
    for (int i = 0; i < 20; ++i)
        clock.advance (1000.0 / 60.0);
    EXPECT_EQ (titleOf ("peak"), "Input peak minus 20.0 dB");

    // An instrument's peak is its own, not an input's; before any level it reads its name alone.
    state.peakLabel = true;
    face->showState (state);
    EXPECT_EQ (titleOf ("peak"), "Peak minus 20.0 dB");
    face->clearClipMark();
    EXPECT_EQ (titleOf ("peak"), "Peak");
}

namespace
{
const ui::ZoneDescriptor* titled (const ui::TolvenFace& face, const juce::String& prefix, const juce::String& title)
{
    for (const auto& zone : face.accessibleZones())
        if (zone->descriptor().key.startsWith (prefix) && zone->descriptor().title == title)
            return &zone->descriptor();
    return nullptr;
}
} // namespace

// The strip reads its delay at its left edge, and the set-up walk's folded cards read the walk's
// title and subtitle where they stand in for the ring, in the narrow and the wide window.
TEST_F (AccessibleTexts, TheRingIsReadInTheStripAndTheWalksTitleInItsPlace)
{
    face->showState (faceStateFile ("chain.json"));
    ASSERT_NE (item ("ring"), nullptr);
    const auto spokenRing = item ("ring")->title;
    EXPECT_TRUE (spokenRing.isNotEmpty());
    face->setStrip (true);
    ASSERT_NE (item ("ring"), nullptr) << "the strip's delay is not read";
    EXPECT_EQ (item ("ring")->title, spokenRing);
    EXPECT_EQ (item ("ring")->bounds, juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 50.0f));
    face->setStrip (false);

    auto walk = faceStateFile ("walk.json");
    walk.setUpTitle = "Set up HALVERIN for Live";
    walk.setUpText = "Three steps, once.";
    face->showState (walk);
    ASSERT_NE (item ("ring"), nullptr) << "the walk's title is not read";
    EXPECT_EQ (item ("ring")->title, "Set up HALVERIN for Live. Three steps, once.");
    const auto m = face->metrics();
    const auto heading = ui::walkHeadingHeight (walk.setUpTitle, walk.setUpText, m.textLeft, m.textRight);
    EXPECT_EQ (item ("ring")->bounds,
               juce::Rectangle<float> (m.textLeft, face->walkTop() - heading + 15.0f, m.textRight - m.textLeft, 44.0f));
    face->setWide (true);
    ASSERT_NE (item ("ring"), nullptr);
    const auto box = face->ringMetrics().ringBox;
    EXPECT_EQ (item ("ring")->bounds, juce::Rectangle<float> (box.getX(), box.getY(), 176.0f, 236.0f));
}

// The panel has no header of its own: its stand-ins sit where its rows show, moved up with the
// panel, cut to its list's band moved up the same way, and it reads no ring, title or hint.
TEST_F (AccessibleTexts, ThePanelsRowsStandWhereTheyShowCutToItsOwnBand)
{
    auto state = faceStateFile ("chain.json");
    for (int i = 0; i < 30; ++i)
    {
        auto row = state.rows[0];
        row.name = "Gate " + juce::String (i);
        state.rows.push_back (row);
    }
    face->setPanelMode (true);
    face->showState (state);
    const auto offset = face->panelHeaderHeight();
    ASSERT_GT (offset, 0.0f);
    const auto list = face->listViewportArea().translated (0.0f, -offset);
    for (const char* key : {"ring", "title", "hint"})
        EXPECT_EQ (item (key), nullptr) << key;

    const auto near = zone ("switch:0");
    ASSERT_FALSE (near.offView);
    ASSERT_NE (item ("switch:0"), nullptr);
    EXPECT_EQ (item ("switch:0")->bounds, near.bounds.translated (0.0f, -offset));

    const auto far = "switch:" + juce::String ((int)state.rows.size() - 1);
    ASSERT_TRUE (zone (far).offView);
    ASSERT_NE (item (far), nullptr);
    EXPECT_EQ (item (far)->bounds.getY(), list.getBottom());
    EXPECT_EQ (item (far)->bounds.getHeight(), 0.0f);
    for (const auto& standIn : face->accessibleZones())
        if (standIn->descriptor().clipped)
        {
            EXPECT_GE (standIn->descriptor().bounds.getY(), list.getY()) << standIn->descriptor().key;
            EXPECT_LE (standIn->descriptor().bounds.getBottom(), list.getBottom()) << standIn->descriptor().key;
        }
}

// Rows scrolled out of the list are read row by row, each row's switch then its name, as they
// are laid out: all of them stand on the band's edge, which gives no order of its own.
TEST_F (AccessibleTexts, RowsBelowTheListAreReadInRowOrder)
{
    auto state = faceStateFile ("chain.json");
    for (int i = 0; i < 30; ++i)
    {
        auto row = state.rows[0];
        row.name = "Gate " + juce::String (i);
        state.rows.push_back (row);
    }
    face->showState (state);
    const auto last = (int)state.rows.size() - 1;
    ASSERT_TRUE (zone ("switch:" + juce::String (last - 1)).offView);

    juce::StringArray read;
    for (const auto& standIn : face->accessibleZones())
    {
        const auto& key = standIn->descriptor().key;
        if (key == "switch:" + juce::String (last - 1) || key == "name:" + juce::String (last - 1) ||
            key == "switch:" + juce::String (last))
            read.add (key);
    }
    EXPECT_EQ (read.joinIntoString (" "), "switch:" + juce::String (last - 1) + " name:" + juce::String (last - 1) +
                                              " switch:" + juce::String (last));
}

// Only a row scrolled out of the list is off screen to a screen reader; one in view is not, and a
// scroll swaps the two.
TEST_F (AccessibleTexts, OnlyRowsScrolledOutOfTheListAreOffScreen)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    auto state = faceStateFile ("chain.json");
    for (int i = 0; i < 30; ++i)
    {
        auto row = state.rows[0];
        row.name = "Gate " + juce::String (i);
        state.rows.push_back (row);
    }
    face->showState (state);
    const auto first = juce::String ("switch:0");
    const auto last = "switch:" + juce::String ((int)state.rows.size() - 1);
    const auto offScreen = [this] (const juce::String& key) -> std::optional<bool>
    {
        for (const auto& standIn : face->accessibleZones())
            if (standIn->descriptor().key == key)
                if (auto* handler = standIn->getAccessibilityHandler())
                    return handler->getCurrentState().isAccessibleOffscreen();
        return std::nullopt;
    };
    ASSERT_FALSE (zone (first).offView);
    ASSERT_TRUE (zone (last).offView);
    EXPECT_EQ (offScreen (first), std::optional<bool> (false)) << "a row in view read as off screen";
    EXPECT_EQ (offScreen (last), std::optional<bool> (true));

    face->scrollList (100000.0f, false);
    face->requestLayout();
    ASSERT_TRUE (zone (first).offView);
    ASSERT_FALSE (zone (last).offView);
    EXPECT_EQ (offScreen (first), std::optional<bool> (true));
    EXPECT_EQ (offScreen (last), std::optional<bool> (false)) << "a row scrolled into view still read as off screen";
}

// On the settings page Back and the title come first, then the headings and rows in page order,
// each cut to the page's band under its header; none is read first from the window's top.
TEST_F (AccessibleTexts, TheSettingsPageReadsBackThenItsRowsCutToItsBand)
{
    face->showState (faceStateFile ("chain.json"));
    std::vector<FaceSettingRow> settings;
    for (int i = 0; i < 24; ++i)
    {
        FaceSettingRow row;
        row.look = i % 6 == 0 ? 4 : 0;
        row.title = (row.look == 4 ? "Heading " : "Setting ") + juce::String (i);
        row.text = row.look == 4 ? juce::String() : juce::String ("Value");
        row.setting.id = 100 + i;
        settings.push_back (row);
    }
    face->setSettingRows (settings);
    face->setSettingsOpen (true);
    const auto m = face->metrics();
    const auto top = m.headerHeight + 48.0f, bottom = face->contentHeight();

    int back = -1, firstRow = -1, lastHeading = -1, n = 0;
    float lastY = -1.0f;
    for (const auto& zone : face->accessibleZones())
    {
        const auto& d = zone->descriptor();
        const bool row = d.key.startsWith ("heading:") || d.key.startsWith ("setting:");
        if (d.key == "back")
            back = n;
        if (row)
        {
            if (firstRow < 0)
                firstRow = n;
            EXPECT_GE (d.bounds.getY(), top) << d.key;
            EXPECT_LE (d.bounds.getBottom(), bottom) << d.key;
            EXPECT_GE (d.bounds.getY(), lastY) << d.key << " is read out of the page's order";
            lastY = d.bounds.getY();
            if (d.key.startsWith ("heading:"))
                lastHeading = n;
        }
        ++n;
    }
    ASSERT_GE (back, 0);
    ASSERT_GE (firstRow, 0);
    EXPECT_LT (back, firstRow) << "a row is read before Back";
    EXPECT_GT (lastHeading, firstRow);
    // A heading below the page's end is at the band's bottom, with no height.
    const auto* far = item ("heading:18");
    ASSERT_NE (far, nullptr);
    EXPECT_EQ (far->bounds.getY(), bottom);
    EXPECT_EQ (far->bounds.getHeight(), 0.0f);
}

// A chain row's name tells its delay or what became of it, its menu, and what was changed here;
// its button's own tip is its help.
TEST_F (AccessibleTexts, AChainRowsNameReadsItsDelayItsStatusAndItsMenu)
{
    auto state = faceStateFile ("chain.json");
    state.rows[0].latencyText = "0.0 ms";
    state.rows[0].openHint = "Opens its page.";
    state.rows[1].on = true;
    state.rows[1].latencyText = "3.2 ms";
    state.rows[1].actionKind = 4;
    state.rows[1].actionHelp = "You changed its settings here. Click to use the DAW's.";
    state.rows[1].openHint = "Opens its page.";
    state.rows[2].detail = {};
    state.rows[2].byline = "didn't load";
    state.rows[2].look = 3;
    face->showState (state);

    const auto* gate = titled (*face, "name:", "Gate");
    ASSERT_NE (gate, nullptr);
    EXPECT_EQ (gate->valueText, "no delay");
    EXPECT_TRUE (gate->hasMenu) << "a plug-in row that moves has a menu";
    EXPECT_EQ (gate->help, "Opens its page.");

    const auto* compressor = titled (*face, "name:", "Compressor");
    ASSERT_NE (compressor, nullptr);
    EXPECT_EQ (compressor->valueText, ui::spokenText ("3.2 ms"));
    EXPECT_EQ (compressor->help, "You changed its settings here. Opens its page.");

    // Signs in a name are said as words.
    EXPECT_NE (titled (*face, "switch:", ui::spokenText (state.rows[1].name)), nullptr);
    state.rows[1].name = juce::String::fromUTF8 ("Gain \xe2\x88\x92"
                                                 "6 dB");
    face->showState (state);
    EXPECT_NE (titled (*face, "switch:", "Gain minus 6 dB"), nullptr) << "the switch reads the minus sign";
    state.rows[1].name = "Compressor";
    face->showState (state);

    const auto* broken = titled (*face, "name:", "Broken Delay");
    ASSERT_NE (broken, nullptr);
    EXPECT_EQ (broken->valueText, "didn't load");

    // A name cut short on the row is read whole once, its help only the row's own tip.
    state.rows[0].name = "Gate with a name far too long to stand on one row of the list";
    face->showState (state);
    const auto* longGate = titled (*face, "name:", state.rows[0].name);
    ASSERT_NE (longGate, nullptr);
    EXPECT_TRUE (zone (longGate->key).help.contains (state.rows[0].name)) << "the name is not cut short";
    EXPECT_EQ (longGate->help, "Opens its page.");
    // Edited here and cut short: the sentence, then the row's own tip, the name not again.
    state.rows[1].name = "Compressor with a name far too long to stand on one row of the list";
    face->showState (state);
    const auto* longCompressor = titled (*face, "name:", state.rows[1].name);
    ASSERT_NE (longCompressor, nullptr);
    EXPECT_TRUE (zone (longCompressor->key).help.contains (state.rows[1].name));
    EXPECT_EQ (longCompressor->help, "You changed its settings here. Opens its page.");
    state.rows[1].name = "Compressor";
    face->showState (state);

    const auto* retry = titled (*face, "button:", "Try again, Broken Delay");
    ASSERT_NE (retry, nullptr);
    EXPECT_EQ (retry->help, "Try again.") << "the row's button says nothing of what it does";
}

// An input effect that adds no delay shows nothing at its right and is read "no delay", as a
// chain row with none; one that adds a delay shows and reads it.
TEST_F (AccessibleTexts, AnInputEffectWithoutDelayReadsAsAChainRowWithNone)
{
    TolvenWindowFacts facts;
    facts.inputEffects.active = true;
    InputEffectFacts plain, slow;
    plain.name = "Plain Gain";
    plain.latencyMs = 0.0;
    slow.name = "Slow Gain";
    slow.latencyMs = 4.2;
    facts.inputEffects.effects = {plain, slow};
    auto state = faceStateFile ("chain.json");
    faceInputRows (state, facts);
    face->showState (state);
    face->setListTab (2);

    const auto* plainName = titled (*face, "name:", "Plain Gain");
    ASSERT_NE (plainName, nullptr);
    EXPECT_EQ (plainName->valueText, "no delay");
    const auto* slowName = titled (*face, "name:", "Slow Gain");
    ASSERT_NE (slowName, nullptr);
    EXPECT_EQ (slowName->valueText, ui::spokenText ("4.2 ms"));

    const auto& layouts = face->rowLayoutList();
    ASSERT_GE (layouts.size(), 2u);
    EXPECT_EQ (layouts[0].valueText, "") << "a row that adds no delay shows a delay";
    EXPECT_EQ (layouts[1].valueText, "4.2 ms");
}

// A row's button and second action say what they do to the row: an added plug-in is removed, a
// plug-in put in a device's place is taken away to put the device back, a stand-in's menu tells
// what plays.
TEST_F (AccessibleTexts, ARowsButtonSecondActionAndMenuSayWhatTheyDo)
{
    auto state = faceStateFile ("chain.json");
    state.rows[0].look = 6;
    state.rows[0].secondLabel = "Remove this plug-in";
    state.rows[1].actionKind = 2;
    state.rows[1].actionHelp = "Remove Pro-C, and hear Compressor here again.";
    state.rows[2].look = 0;
    state.rows[2].badge = "Stand-in";
    state.rows[2].pill.commands = {{PillCommand::showInDaw, "Show in Live"}};
    state.rows[2].playsNote = "What plays for Broken Delay: HALVERIN's Delay";
    state.rows[2].playsNoteMore = "A close version of Live's Delay. Press Replace to change it.";
    face->showState (state);

    struct Case
    {
        const char* prefix;
        const char* title;
        const char* help;
    };
    const Case cases[] = {
        {"button:", "Remove Gate", "Remove this plug-in"},
        {"second:", "Put back Compressor", "Remove Pro-C, and hear Compressor here again."},
        {"menu:", "Replace Broken Delay",
         "What plays for Broken Delay: HALVERIN's Delay. A close version of Live's Delay. Press Replace to change it."},
    };
    for (const auto& c : cases)
    {
        const auto* found = titled (*face, c.prefix, c.title);
        EXPECT_NE (found, nullptr) << c.title << " is not read";
        if (found != nullptr)
            EXPECT_EQ (found->help, ui::spokenText (c.help)) << c.title;
    }

    // The menu zone is itself the button that opens the menu: it offers no menu of its own.
    const auto* replace = titled (*face, "menu:", "Replace Broken Delay");
    ASSERT_NE (replace, nullptr);
    EXPECT_FALSE (replace->hasMenu);

    // A name's menu opens the row's context menu, or its own menu where none is wired.
    if (showOnDesktop())
    {
        const auto showMenuOf = [this] (const juce::String& title)
        {
            for (const auto& zone : face->accessibleZones())
                if (zone->descriptor().key.startsWith ("name:") && zone->descriptor().title == title)
                    if (auto* handler = zone->getAccessibilityHandler())
                        return handler->getActions().invoke (juce::AccessibilityActionType::showMenu);
            return false;
        };
        // It opens at the name's centre, as the keyboard's menu key opens it.
        const auto centre = face->zoneBounds ("name:0").getCentre().roundToInt();
        const auto at = " " + juce::String (centre.x) + "," + juce::String (centre.y);
        ASSERT_TRUE (showMenuOf ("Gate"));
        EXPECT_EQ (controller.last(), "onRowContextMenu Gate" + at);
        face->onRowContextMenu = nullptr;
        ASSERT_TRUE (showMenuOf ("Gate"));
        EXPECT_EQ (controller.last(), "onRowMenu Gate" + at);
    }

    // Without a sentence of what plays, the menu tells only how the stand-in differs.
    state.rows[2].playsNote = {};
    face->showState (state);
    const auto* menu = titled (*face, "menu:", "Replace Broken Delay");
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->help, ui::spokenText ("A close version of Live's Delay. Press Replace to change it."));
}

// A row with both a worded button and a second action, as the row words make them: each button
// is read by what it does. A device edited here that also shows in Live puts Live's settings
// back by its second button; a device with one of the user's plug-ins in its place puts itself
// back; an own send's button removes the send.
TEST_F (AccessibleTexts, ARowsTwoButtonsAreReadEachByWhatItDoes)
{
    const auto deviceRow = [] (const juce::String& name, const std::function<void (ListRow&, RowFacts&)>& set)
    {
        ListRow row;
        row.title = name;
        row.pill.dawDeviceName = name;
        row.pill.row = 0;
        row.hasSwitch = row.switchOn = true;
        RowFacts device;
        device.name = device.dawDeviceName = name;
        device.row = 0;
        set (row, device);
        LaneFacts track;
        track.rows.push_back (device);
        return chainDeviceFaceRow (row, track, "Live", "Live");
    };
    auto state = faceStateFile ("chain.json");
    state.rows = {deviceRow ("Pro-Q 3", [] (ListRow&, RowFacts& d) { d.editedHere = true; }),
                  deviceRow ("Compressor",
                             [] (ListRow& r, RowFacts& d)
                             {
                                 r.canOpen = true;
                                 r.pill.clickCommand = (int)PillCommand::openCopy;
                                 d.userStandIn = "Pro-C";
                                 d.originalPlays = true;
                             })};
    ASSERT_EQ (state.rows[0].look, 4) << "shown in Live";
    ASSERT_EQ (state.rows[1].look, 1) << "opened here";
    TolvenWindowFacts facts;
    OwnSendFact send;
    send.name = "Verb";
    send.level = 50;
    send.on = true;
    facts.ownSends = {send};
    state.sendRows.clear();
    faceOwnSendRows (state, facts);
    face->showState (state);

    EXPECT_EQ (titleOf ("second:0"), "Use Live's settings for Pro-Q 3");
    EXPECT_EQ (titleOf ("second:1"), "Put back Compressor");
    ASSERT_NE (item ("second:1"), nullptr);
    EXPECT_EQ (item ("second:1")->help, ui::spokenText ("Remove Pro-C, and hear Compressor here again."));

    face->setListTab (1);
    const auto* remove = titled (*face, "button:", "Remove the send Verb");
    ASSERT_NE (remove, nullptr) << "the own send's button is not read by its name";
    EXPECT_EQ (remove->help, ui::spokenText ("Remove this send"));
}

// A send's slider reads its row's name and its amount: the built-in reverb in percent, a send of
// one's own in its level words.
TEST_F (AccessibleTexts, ASendsSliderReadsItsRowsNameAndAmount)
{
    auto state = faceStateFile ("chain.json");
    FaceRow reverb;
    reverb.name = "Built-in reverb";
    reverb.isReverb = reverb.hasSwitch = reverb.on = true;
    reverb.level = 0.3;
    reverb.detail = "30 %";
    FaceRow send;
    send.name = "Plate";
    send.ownSendIndex = 0;
    send.hasSwitch = send.on = true;
    send.level = 0.5;
    send.detail = juce::String::fromUTF8 ("\xe2\x88\x92"
                                          "6.0 dB");
    state.sendRows = {reverb, send};
    face->showState (state);
    face->setListTab (1);

    fire ("send:0");
    const auto* built = titled (*face, "reverb", "Built-in reverb");
    ASSERT_NE (built, nullptr) << zoneListJson();
    EXPECT_EQ (built->valueText, "30 percent");
    EXPECT_EQ (built->value, 30.0);
    EXPECT_EQ (built->help, ui::spokenText (zone ("reverb").help));

    state.sendRows[0].level = 0.0;
    face->showState (state);
    ASSERT_NE (titled (*face, "reverb", "Built-in reverb"), nullptr);
    EXPECT_EQ (titled (*face, "reverb", "Built-in reverb")->valueText, "off");

    // Stepped by the keys: the row shows its amount and its stand-in reads it.
    const auto builtIndex = zone ("reverb").index;
    const auto step = [&] (int direction, bool toEnd)
    { EXPECT_TRUE (face->stepSliderZone (zone ("reverb"), direction, false, toEnd)); };
    step (1, true);
    step (-1, true);
    EXPECT_EQ (face->displayRows()[(size_t)builtIndex].detail, "off");
    for (int i = 0; i < 7; ++i)
        step (1, false);
    EXPECT_EQ (face->displayRows()[(size_t)builtIndex].detail, "35 %");
    ASSERT_NE (titled (*face, "reverb", "Built-in reverb"), nullptr);
    EXPECT_EQ (titled (*face, "reverb", "Built-in reverb")->valueText, "35 percent");
    EXPECT_TRUE (controller.calls.joinIntoString ("\n").contains ("onReverb 35 1"))
        << controller.calls.joinIntoString ("\n");

    fire ("send:1");
    const auto* own = titled (*face, "reverb", "Plate");
    ASSERT_NE (own, nullptr) << zoneListJson();
    EXPECT_EQ (own->valueText, "minus 6.0 dB");
}

// Each send's slider is a stand-in of its own, keyed by its row, and a screen reader's value and
// focus reach that slider; a half goes to the even neighbour.
TEST_F (AccessibleTexts, EachSendsSliderIsAStandInOfItsOwnThatAScreenReaderSets)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    auto state = faceStateFile ("chain.json");
    FaceRow reverb;
    reverb.name = "Built-in reverb";
    reverb.isReverb = reverb.hasSwitch = reverb.on = true;
    reverb.level = 0.3;
    FaceRow send;
    send.name = "Plate";
    send.ownSendIndex = 0;
    send.hasSwitch = send.on = true;
    send.level = 0.5;
    state.sendRows = {reverb, send};
    face->showState (state);
    face->setListTab (1);
    const auto standIn = [this] (const juce::String& key) -> ui::AccessibleZone*
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone.get();
        return nullptr;
    };

    fire ("send:0");
    ASSERT_NE (standIn ("reverb:0"), nullptr) << zoneListJson();
    fire ("send:1");
    EXPECT_EQ (standIn ("reverb:0"), nullptr) << "only the open slider stands";
    auto* plate = standIn ("reverb:1");
    ASSERT_NE (plate, nullptr) << zoneListJson();
    EXPECT_EQ (plate->descriptor().title, "Plate");
    auto* handler = plate->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    ASSERT_NE (handler->getValueInterface(), nullptr);

    controller.calls.clear();
    handler->getValueInterface()->setValue (20.5);
    EXPECT_TRUE (controller.calls.joinIntoString ("\n").contains ("onSendLevel 0 "))
        << controller.calls.joinIntoString ("\n");
    EXPECT_EQ (std::lround (face->displayRows()[1].level * 100.0), 20);

    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::focus));
    ASSERT_NE (face->focusedZone(), nullptr);
    EXPECT_EQ (face->focusedZone()->kind, ui::zoneKind::reverb);
    EXPECT_EQ (face->focusedZone()->index, 1);
}

// A value a screen reader sets goes on to the send it was set for. A step's refresh may come
// while the stepping runs (a plug-in's own loop runs posted calls): a send that moved is found
// again by its row, and one that went ends the stepping without touching the send in its place.
TEST_F (AccessibleTexts, ASendsValueSetByTheReaderStaysWithItsSendWhenARefreshMovesIt)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    struct Case
    {
        const char* what;
        bool plateStays;
        const char* heard;
    };
    for (const auto& c : {Case{"moved below the other", true, "Plate 40"}, Case{"gone", false, "Plate 45"}})
    {
        SCOPED_TRACE (c.what);
        auto state = faceStateFile ("chain.json");
        const auto sendRow = [] (const char* name, int index, double level)
        {
            FaceRow send;
            send.name = name;
            send.ownSendIndex = index;
            send.hasSwitch = send.on = true;
            send.level = level;
            return send;
        };
        state.sendRows = {sendRow ("Plate", 0, 0.5), sendRow ("Hall", 1, 0.8)};
        face->showState (state);
        face->setListTab (1);
        fire ("send:0");

        juce::StringArray heard;
        bool refreshed = false;
        face->onSendLevel = [&] (int send, int level, bool)
        {
            heard.add (juce::String (send == 0 ? "Plate " : "Hall ") + juce::String (level));
            if (refreshed)
                return;
            refreshed = true;
            auto moved = state;
            moved.sendRows = {sendRow ("Hall", 1, 0.8)};
            if (c.plateStays)
                moved.sendRows.push_back (sendRow ("Plate", 0, level / 100.0));
            face->showState (moved);
        };
        face->setAccessibleZoneValue ("reverb:0", 40.0);

        EXPECT_FALSE (heard.joinIntoString (",").contains ("Hall")) << heard.joinIntoString (",");
        EXPECT_EQ (heard[heard.size() - 1], juce::String (c.heard)) << heard.joinIntoString (",");
        face->onSendLevel = nullptr;
        face->setListTab (0);
    }
}

// The stand-ins are the zones the keyboard visits; where they show, the zones it passes over for
// their row read too: a name whose row shows a note as its words, a setting that offers nothing as
// it is. The speaker beside the level, which takes no focus, has none.
TEST_F (AccessibleTexts, TheStandInsAreTheKeyboardsZonesAndWhatItPassesOverWhereItShows)
{
    // A send of one's own that doesn't play here says why in its note, beside its name.
    auto state = faceStateFile ("chain.json");
    FaceRow send;
    send.name = "Plate";
    send.ownSendIndex = 0;
    send.level = 0.5;
    send.note = "Its return track is muted in Live.";
    send.openHint = "Live mutes its return track.";
    state.sendRows = {send};
    face->showState (state);
    face->setListTab (1);
    ASSERT_TRUE (hasZone ("levelicon"));
    EXPECT_EQ (item ("levelicon"), nullptr);
    for (const auto* zone : face->focusOrder())
        EXPECT_NE (item (face->accessibleKey (*zone)), nullptr) << face->accessibleKey (*zone);

    ASSERT_TRUE (hasZone ("name:0")) << zoneListJson();
    const auto* noted = item ("name:0");
    ASSERT_NE (noted, nullptr);
    EXPECT_EQ (noted->role, Role::staticText);
    EXPECT_EQ (noted->title, "Live mutes its return track.");
    EXPECT_TRUE (noted->help.isEmpty());

    // A greyed setting takes no Tab; it reads where it shows, and not from below the page's end.
    std::vector<FaceSettingRow> settings;
    for (int i = 0; i < 30; ++i)
    {
        FaceSettingRow row;
        row.title = "Setting " + juce::String (i);
        row.text = "Value";
        row.inert = i == 1 || i == 28;
        row.setting.id = 100 + i;
        settings.push_back (row);
    }
    face->setSettingRows (settings);
    face->setSettingsOpen (true);
    ASSERT_TRUE (hasZone ("setting:1"));
    ASSERT_TRUE (hasZone ("setting:28"));
    for (const auto* zone : face->focusOrder())
        EXPECT_TRUE (face->zoneKey (*zone) != "setting:1" && face->zoneKey (*zone) != "setting:28")
            << "Tab stops on a greyed setting";
    ASSERT_NE (item ("setting:1"), nullptr);
    EXPECT_EQ (item ("setting:1")->role, Role::staticText);
    EXPECT_EQ (item ("setting:28"), nullptr) << "a greyed setting below the page's end is read";
    EXPECT_NE (item ("setting:27"), nullptr) << "a setting Tab reaches below the page's end";
}

// A set-up walk asked for a step (the DAW's page left on it) takes the ring's place in the window
// without a set-up line, until the state has no steps; the ring's stand-in still reads the delay.
TEST_F (AccessibleTexts, AWalkAskedForAStepStandsInTheRingsPlaceAndTheRingStillReads)
{
    auto state = faceStateFile ("walk.json");
    state.setUpTitle = {};
    state.setUpText = {};
    state.figure = "4.2";
    face->showState (state);
    ASSERT_FALSE (face->walkShows());
    ASSERT_NE (item ("ring"), nullptr);
    const auto reading = item ("ring")->title;

    face->showStep ("surface");
    EXPECT_TRUE (face->walkShows());
    EXPECT_EQ (face->walkTop(), 49.0f);
    EXPECT_EQ (face->stepIndex(), 1);
    ASSERT_NE (item ("ring"), nullptr) << "the delay is not read while the walk stands in the ring's place";
    EXPECT_EQ (item ("ring")->title, reading);
    EXPECT_EQ (item ("ring")->bounds, face->ringMetrics().ringBox);

    auto none = state;
    none.steps.clear();
    face->showState (none);
    face->showState (state);
    EXPECT_FALSE (face->walkShows()) << "the walk stays open once its steps are gone";
}

// Each open step card reads its title and words at the text column, and each of its further
// parts as its sentence, lettered when there are several.
TEST_F (AccessibleTexts, AnOpenStepReadsItsWordsAndEachOfItsParts)
{
    auto state = faceStateFile ("walk.json");
    state.setUpTitle = {};
    state.setUpText = {};
    ASSERT_GT (state.steps.size(), 1u);
    state.steps[1].details = {{"Open the Preferences.", {}}, {"Pick HALVERIN\nas the input.", {}}};
    face->showState (state);
    face->showStep ("surface");
    ASSERT_TRUE (face->walkShows());
    const auto m = face->metrics();
    int read = 0;
    for (const auto& card : face->stepLayoutList())
    {
        if (card.folded || card.step < 0 || card.step >= (int)state.steps.size())
            continue;
        const auto& step = state.steps[(size_t)card.step];
        const auto n = juce::String (card.step);
        const auto* words = item ("step:" + n);
        ASSERT_NE (words, nullptr) << n;
        auto expected = step.title;
        if (step.text.isNotEmpty())
            expected << ". " << step.text;
        EXPECT_TRUE (words->title.endsWith (ui::spokenText (expected))) << words->title;
        EXPECT_EQ (words->role, Role::staticText);
        EXPECT_EQ (words->bounds.getX(), m.textLeft);
        for (size_t j = 0; j < card.parts.size() && j < step.details.size(); ++j)
        {
            auto part = step.details[j].first.replace ("\n", " ");
            if (card.parts.size() > 1)
                part = juce::String::charToString ((juce::juce_wchar) ('a' + (int)j)) + ": " + part;
            EXPECT_EQ (titleOf ("stepaction:" + n + ":" + juce::String ((int)j)), ui::spokenText (part));
        }
        ++read;
    }
    EXPECT_GT (read, 0) << "no open card";
    EXPECT_EQ (titleOf ("stepaction:1:1"), ui::spokenText ("b: Pick HALVERIN as the input."));
}

// The settings page reads each row as the window's texts give it: its value words, and the word
// of its button; a switch keeps its line of words out of its name.
TEST_F (AccessibleTexts, ASettingReadsItsValueAndItsButtonsWordAsTheWindowsTextsGiveThem)
{
    face->showState (faceStateFile ("chain.json"));
    SettingsFacts facts;
    facts.onWindows = true;
    facts.interfaceListKnown = true;
    facts.presetCount = 3;
    facts.supportReportShown = true;
    facts.supportReportCopied = true;
    facts.trayAvailable = true;
    facts.showInTaskbar = true;
    facts.trayIconShown = false;
    face->setSettingRows (settingsPageRows (settingRows (facts), &facts));
    face->setSettingsOpen (true);
    const auto keyOf = [this] (int id)
    {
        const auto& rows = face->shownSettings();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].setting.id == id && rows[i].look != 4)
                return "setting:" + juce::String ((int)i);
        return juce::String ("<none>");
    };
    EXPECT_EQ (titleOf (keyOf (10)), "Presets, 3 presets, Open");
    EXPECT_EQ (titleOf (keyOf (25)), "Copy support report, Copied");
    EXPECT_EQ (titleOf (keyOf (12)), trayOptionTexts (true)[0]);
    ASSERT_NE (item (keyOf (12)), nullptr);
    EXPECT_EQ (item (keyOf (12))->role, Role::toggleButton);
}

// The stand-ins the face lays out on its main page carry the fixed names, and the level reads
// "muted" while its value still follows the level.
TEST_F (AccessibleTexts, TheMainPagesFixedZonesReadTheirNamesAndTheLevelItsValue)
{
    auto state = faceStateFile ("chain.json");
    state.levelPosition = ui::positionOfLevelDb (-6);
    state.muted = true;
    face->showState (state);
    struct Case
    {
        const char* key;
        Role role;
        const char* title;
    };
    const Case cases[] = {
        {"settings", Role::button, "Settings"}, {"minify", Role::button, "Make a strip"},
        {"close", Role::button, "Close"},       {"shape", Role::button, "Wide window"},
        {"mute", Role::toggleButton, "Mute"},   {"level", Role::slider, "Level"},
    };
    for (const auto& c : cases)
    {
        const auto* found = item (c.key);
        ASSERT_NE (found, nullptr) << c.key << "\n" << zoneListJson();
        EXPECT_EQ (found->role, c.role) << c.key;
        EXPECT_EQ (found->title, c.title) << c.key;
    }
    EXPECT_TRUE (item ("mute")->checked);
    const auto* level = item ("level");
    EXPECT_EQ (level->valueText, "muted");
    EXPECT_EQ (level->value, -6.0);
    EXPECT_EQ (level->minimum, -24.0);
    EXPECT_EQ (level->maximum, 12.0);
    EXPECT_TRUE (level->settable);
    EXPECT_EQ (level->help, "Level: how loud you hear yourself here");

    // With no reading yet the peak still has a name, the instrument's or the input's.
    ASSERT_NE (item ("peak"), nullptr) << zoneListJson();
    EXPECT_EQ (item ("peak")->title, "Input peak");
    state.peakLabel = true;
    face->showState (state);
    EXPECT_EQ (item ("peak")->title, "Peak");

    state.muted = false;
    face->showState (state);
    EXPECT_EQ (item ("level")->valueText, ui::spokenText (juce::String::fromUTF8 ("\xe2\x88\x92"
                                                                                  "6 dB")));
}

// The level slider reads a position between two whole decibels as the settings' level words
// do: a half goes to the even neighbour.
TEST_F (AccessibleTexts, TheLevelReadsAPositionAsTheLevelWordsDo)
{
    auto state = faceStateFile ("chain.json");
    const struct
    {
        double position;
        double dB;
    } cases[] = {{0.375, -10.0}, {0.125, -20.0}, {0.625, -2.0}, {0.875, 8.0}};
    for (const auto& c : cases)
    {
        state.levelPosition = c.position;
        face->showState (state);
        const auto* level = item ("level");
        ASSERT_NE (level, nullptr) << zoneListJson();
        EXPECT_EQ (level->value, c.dB) << c.position;
        EXPECT_EQ (level->value, (double)dbFromFraction (c.position)) << c.position;
    }
}

// The notice's title says what pressing it does: the one-line card opens, the full card in the
// narrow window closes back to one line, the wide window's card folds.
TEST_F (AccessibleTexts, TheNoticesTitleSaysWhetherItOpensClosesOrFolds)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.title = "Your plug-in moved";
    state.notice.text = "The Compressor moved to a new folder. HALVERIN plays it from there.";
    face->showState (state);
    const auto read = [this]
    {
        const auto* title = item ("noticetitle");
        return title == nullptr ? juce::String ("<none>") : title->title + " | " + title->help;
    };
    const auto first = face->noticeLayout();
    if (first.compact)
        EXPECT_EQ (read(), "Your plug-in moved. Opens to show all of it | Opens this notice.");
    else
        EXPECT_EQ (read(), "Your plug-in moved | Closes it back to one line.");
    // Pressed, the narrow card turns to its other form.
    fire ("noticetitle");
    const auto second = face->noticeLayout();
    EXPECT_NE (second.compact, first.compact) << read();
    if (second.compact)
        EXPECT_EQ (read(), "Your plug-in moved. Opens to show all of it | Opens this notice.");
    else
        EXPECT_EQ (read(), "Your plug-in moved | Closes it back to one line.");

    face->setWide (true);
    EXPECT_FALSE (face->noticeLayout().compact);
    EXPECT_TRUE (read().endsWith ("| Folds it to its title.") || read().endsWith ("| Shows all of it again."))
        << read();
}

// A one-line card shows only its title: its "Got it" would put away a text nobody has read, so it
// waits in the opened card; the title tells a screen reader that opening shows all of it.
TEST_F (AccessibleTexts, AOneLineCardOffersGotItOnlyOnceItsTextShows)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 65;
    state.notice.minor = true;
    state.notice.title = "Tip";
    state.notice.text = "Your interface adds 2.0 ms of its own to what you hear.";
    state.notice.button = "Got it";
    state.notice.action = 6;
    face->showState (state);
    const auto card = face->noticeLayout();
    ASSERT_TRUE (card.compact);
    EXPECT_TRUE (card.firstButton.isEmpty()) << "Got it beside a title whose text isn't shown";
    EXPECT_FALSE (hasZone ("notice"));
    EXPECT_EQ (titleOf ("noticetitle"), "Tip. Opens to show all of it");

    fire ("noticetitle");
    ASSERT_FALSE (face->noticeLayout().compact);
    EXPECT_FALSE (face->noticeLayout().textBox.isEmpty());
    EXPECT_EQ (titleOf ("notice"), "Got it");
}

// A one-line card whose button has no room beside its title shows none; its title tells a screen
// reader that opening shows that button, by the button's name.
TEST_F (AccessibleTexts, AOneLineCardWithoutRoomForItsButtonNamesTheButtonOpeningShows)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 5;
    state.notice.minor = true;
    state.notice.title = "Two of your plug-ins stay off";
    state.notice.text = "You switched them off. Turn them on to hear them here again.";
    state.notice.button = "Turn both of them on again";
    state.notice.action = 3;
    face->showState (state);
    const auto card = face->noticeLayout();
    ASSERT_TRUE (card.compact);
    ASSERT_TRUE (card.firstButton.isEmpty()) << "the button fits beside the title";
    EXPECT_FALSE (hasZone ("notice"));
    EXPECT_EQ (titleOf ("noticetitle"), "Two of your plug-ins stay off. Opens to show Turn both of them on again");

    // Opened, the card shows the button under its text, and the reader hears it by the same name.
    fire ("noticetitle");
    ASSERT_FALSE (face->noticeLayout().compact);
    EXPECT_EQ (titleOf ("notice"), "Turn both of them on again");
}
