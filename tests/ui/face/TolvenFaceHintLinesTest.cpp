#include "tests/ui/face/FaceFixture.h"

#include "ui/facepieces/FaceText.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

// What the face says where nothing is pointed at: the tip line's fallback, the ring caption under
// the ring and the sentences under the source switch that say why the user hears what they hear.

namespace
{
juce::StringArray paintedLayers (ui::TolvenFace& face)
{
    juce::StringArray layers;
    face.paintSpy = [&] (const char* name) { layers.add (name); };
    juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true);
    juce::Graphics g (image);
    face.paint (g);
    face.paintSpy = nullptr;
    return layers;
}

/** A followed track with a chain, its delay sentence and a tab note's title. */
FaceState playingState()
{
    auto state = faceStateFile ("chain.json");
    state.delaySentence = "You hear yourself 4.2 ms after you play.";
    state.bottomText = "The chain of Vocals plays.";
    return state;
}

struct TipLineFace : FaceFixture
{
    void SetUp() override { face->showState (playingState()); }
};

struct RingCaptionFace : FaceFixture
{
};

struct WhyFace : FaceFixture
{
    static FaceState whyState()
    {
        auto state = playingState();
        state.whyText = "Your preset Warm Vocal fits this track's name.";
        state.whyHighlight = "Warm Vocal";
        state.whyLink = "Change";
        return state;
    }

    float firstRowTop() const
    {
        const auto& rows = face->rowLayoutList();
        EXPECT_FALSE (rows.empty());
        return rows.empty() ? 0.0f : rows.front().top;
    }
};
} // namespace

TEST_F (TipLineFace, WithNothingPointedAtTheNarrowWindowRepeatsTheDelaySentenceAndTheWideOneTheSource)
{
    EXPECT_TRUE (face->tipText().isEmpty());
    EXPECT_EQ (face->tipLineText(), "You hear yourself 4.2 ms after you play.");
    EXPECT_TRUE (paintedLayers (*face).contains ("tip"));

    // A zone's help wins while it is pointed at, and the sentence comes back after.
    const auto mute = zone ("mute");
    face->updateHover (mute.bounds.getCentre());
    EXPECT_EQ (face->tipLineText(), mute.help);
    face->updateHover ({-10.0f, -10.0f});
    EXPECT_EQ (face->tipLineText(), "You hear yourself 4.2 ms after you play.");

    // The wide window keeps the sentence beside the ring and names the source on the tip line.
    face->setWide (true);
    EXPECT_EQ (face->tipLineText(), "The chain of Vocals plays.");
    face->setWide (false);

    // Without a delay sentence the narrow window names the source too.
    auto quiet = playingState();
    quiet.delaySentence = {};
    face->showState (quiet);
    EXPECT_EQ (face->tipLineText(), "The chain of Vocals plays.");
}

// The wide window's tip line names the note of the tab it shows. While the state shows the
// source's own note, or the face is the small panel, it reads the first note, as the window words
// it.
TEST_F (TipLineFace, TheSourceNoteIsTheTabsOnlyWhereTheTabsShow)
{
    auto state = playingState();
    state.showsSource = false;
    state.tabNotes.clear();
    for (const int tab : {0, 1})
    {
        TabNote note;
        note.tab = tab;
        note.faceText = "Face words of tab " + juce::String (tab) + ".";
        note.windowText = "Window words of tab " + juce::String (tab) + ".";
        note.title = "Note " + juce::String (tab);
        note.text = note.faceText;
        state.tabNotes.push_back (note);
    }
    face->setWide (true);
    face->showState (state);
    face->setListTab (1);
    EXPECT_EQ (face->tipLineText(), "Face words of tab 1.");

    state.showsSource = true;
    face->showState (state);
    EXPECT_EQ (face->tipLineText(), "Window words of tab 0.");

    state.showsSource = false;
    face->showState (state);
    face->setWide (false);
    face->setPanelMode (true);
    state.delaySentence.clear();
    face->showState (state);
    EXPECT_EQ (face->tipLineText(), "Window words of tab 0.");
}

TEST_F (TipLineFace, NoFollowedTrackAnOpenPageAndTheSettingsPageSayNothingButAColourPicksWords)
{
    auto none = playingState();
    none.trackCount = 0;
    face->showState (none);
    EXPECT_TRUE (face->tipLineText().isEmpty());

    face->showState (playingState());
    face->setSettingsOpen (true);
    EXPECT_TRUE (face->tipLineText().isEmpty());
    face->setColourPickOpen (ui::TolvenFace::ColourTarget::background);
    EXPECT_EQ (face->tipLineText(), "Your own background. Text turns black or white, whichever reads better.");
    face->setColourPickOpen (ui::TolvenFace::ColourTarget::ownAccent);
    EXPECT_TRUE (face->tipLineText().startsWith ("Your own colour for the ring and the mark."));
    face->setColourPickOpen (std::nullopt);
    face->setSettingsOpen (false);
    EXPECT_EQ (face->tipLineText(), "You hear yourself 4.2 ms after you play.");

    // A notice on the card takes the tip line's place.
    auto notice = playingState();
    notice.noticeShown = true;
    notice.notice.id = 5;
    notice.notice.title = "Your plug-in moved";
    notice.notice.text = "The Compressor moved to a new folder.";
    face->showState (notice);
    EXPECT_FALSE (paintedLayers (*face).contains ("tip"));
}

TEST_F (RingCaptionFace, TheCaptionIsTheStatesOwnElseTheHeadlineThatFitsElseTheStatusWord)
{
    struct Case
    {
        const char* caption;
        const char* headline;
        const char* expected;
    } cases[] = {
        {"Vocals · you hear yourself after", "Vocals", "Vocals · you hear yourself after"},
        {"", "Vocals", "Vocals"},
        {"", "Vocals, Guitar, Bass, Keys, Drums, Choir, the whole string section and the brass band at the back", "On"},
    };
    for (const auto& c : cases)
    {
        auto state = faceStateFile ("chain.json");
        state.caption = juce::CharPointer_UTF8 (c.caption);
        state.headline = c.headline;
        face->showState (state);
        EXPECT_EQ (face->ringCaption(), juce::String (juce::CharPointer_UTF8 (c.expected))) << c.headline;
    }

    // The state's own caption is read with the ring's number; the headline it falls back to is not.
    auto spoken = faceStateFile ("chain.json");
    spoken.caption = juce::CharPointer_UTF8 ("Vocals \xc2\xb7 you hear yourself after");
    face->showState (spoken);
    EXPECT_EQ (face->ringSpokenValue(), "4.2 milliseconds. Vocals, you hear yourself after");
    // With the delay after it, the caption is read whole, also where the line shows it short.
    spoken.longCaption = spoken.caption + " 4.2 ms";
    face->showState (spoken);
    EXPECT_EQ (face->ringSpokenValue(), "4.2 milliseconds. Vocals, you hear yourself after 4.2 milliseconds");
    face->setWide (true);
    EXPECT_EQ (face->ringSpokenValue(), "4.2 milliseconds. Vocals, you hear yourself after 4.2 milliseconds");
    face->setWide (false);
    spoken.caption = spoken.longCaption = {};
    face->showState (spoken);
    EXPECT_EQ (face->ringSpokenValue(), "4.2 milliseconds");

    // No ring panel, no caption: the strip, the panel and the narrow settings page.
    face->setStrip (true);
    EXPECT_TRUE (face->ringCaption().isEmpty());
    face->setStrip (false);
    face->setSettingsOpen (true);
    EXPECT_TRUE (face->ringCaption().isEmpty());
    face->setSettingsOpen (false);
    EXPECT_TRUE (face->ringCaptionArea ({}).isEmpty());
}

TEST_F (RingCaptionFace, UnderTheRingInTheNarrowWindowAndInTheWideOne)
{
    auto state = faceStateFile ("chain.json");
    state.caption = "Vocals";
    face->showState (state);
    const auto width = std::ceil (ui::measuredWidth (ui::faceFont (14.0f, 400), "Vocals"));
    const auto k = face->ringMetrics();

    const auto under = face->ringCaptionArea ("Vocals");
    EXPECT_FLOAT_EQ (under.getY(), k.captionY);
    EXPECT_FLOAT_EQ (under.getWidth(), width);
    EXPECT_FLOAT_EQ (under.getX(), std::round (k.ringBox.getX() + 88.0f - width / 2.0f));
    EXPECT_TRUE (paintedLayers (*face).contains ("caption"));

    // A text too wide for the panel starts at 19 and is cut to its room.
    const auto wideText = juce::String::repeatedString ("Vocals ", 20);
    const auto cut = face->ringCaptionArea (wideText);
    EXPECT_FLOAT_EQ (cut.getX(), 19.0f);
    EXPECT_FLOAT_EQ (cut.getRight(), k.panel.getRight() - 18.0f);

    // The wide window keeps it centred under its ring, whatever the notice card below does.
    face->setWide (true);
    const auto wide = face->ringMetrics();
    const auto underWide = face->ringCaptionArea ("Vocals");
    EXPECT_FLOAT_EQ (underWide.getY(), wide.captionY);
    EXPECT_FLOAT_EQ (underWide.getX(), std::round (wide.ringBox.getX() + 88.0f - width / 2.0f));

    // While the ring shows a waiting message the caption stays under it.
    state.waitText = "Waiting for Live";
    face->showState (state);
    EXPECT_FLOAT_EQ (face->ringCaptionArea ("Vocals").getY(), face->ringMetrics().captionY);
}

// The caption under the ring reads whole: with the delay after it where that fits on the line, else
// the short form, else the short form cut in the middle. Nothing of it is painted past its room.
TEST_F (RingCaptionFace, TheCaptionTakesItsLongFormWhereItFitsAndIsNeverPaintedPastThePanel)
{
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    const auto font = ui::faceFont (14.0f, 400);
    struct Case
    {
        const char* label;
        bool wide;
        int expected; // 0 the long form, 1 the short form, 2 the short form cut
    } cases[] = {
        {"Vocal", false, 0},
        {"Vocal", true, 0},
        {"Lead vocal, the choir and the backing singers", false, 1},
        {"Lead vocal, the choir, the backing singers and the string section", false, 2},
        {"Lead vocal, the choir, the backing singers and the string section", true, 2},
    };
    for (const auto& c : cases)
    {
        face->setWide (c.wide);
        auto state = faceStateFile ("chain.json");
        state.caption = c.label + dot + "you hear yourself after";
        state.longCaption = state.caption + " 4.2 ms";
        face->showState (state);
        const auto k = face->ringMetrics();
        const auto room = k.panel.getRight() - 18.0f - 19.0f - k.panel.getX();
        const auto caption = face->ringCaption();
        const auto width = std::ceil (ui::measuredWidth (font, caption));
        EXPECT_LE (width, room) << c.label;
        if (c.expected == 0)
            EXPECT_EQ (caption, state.longCaption) << c.wide;
        else if (c.expected == 1)
        {
            EXPECT_GT (std::ceil (ui::measuredWidth (font, state.longCaption)), room);
            EXPECT_EQ (caption, state.caption);
        }
        else
        {
            EXPECT_TRUE (caption.containsChar (0x2026)) << caption;
            EXPECT_TRUE (caption.startsWith ("Lead")) << caption;
            EXPECT_TRUE (caption.endsWith ("after")) << caption;
        }

        // The painted caption's ink stays left of the panel's right margin.
        const auto area = face->ringCaptionArea (caption);
        EXPECT_LE (area.getRight(), k.panel.getRight() - 18.0f + 0.01f) << c.label;
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        {
            juce::Graphics g (image);
            face->paint (g);
        }
        const auto background = image.getPixelAt ((int)k.panel.getRight() - 6, (int)area.getCentreY());
        for (int x = (int)std::ceil (k.panel.getRight() - 17.0f); x < (int)k.panel.getRight() - 1; ++x)
            for (int y = (int)area.getY(); y < (int)area.getBottom() - 3; ++y)
                ASSERT_EQ (image.getPixelAt (x, y), background) << c.label << " at " << x << "," << y;
    }
}

TEST_F (WhyFace, TheSentencesStandUnderTheSourceSwitchAndPushTheListDown)
{
    face->showState (playingState());
    const auto without = firstRowTop();
    EXPECT_FALSE (face->showsWhy());
    EXPECT_FALSE (paintedLayers (*face).contains ("why"));

    face->showState (whyState());
    ASSERT_TRUE (face->showsWhy());
    EXPECT_EQ (face->whyLeadExtra(), 0);
    const auto m = face->metrics();
    EXPECT_FLOAT_EQ (firstRowTop() - without, 32.0f + 14.0f - 6.0f);
    const auto block = face->whyLayout();
    EXPECT_FLOAT_EQ (block.firstArea.getX(), m.textLeft);
    EXPECT_GE (block.firstArea.getY(), m.listTop + m.tabBand + 14.0f + m.sourceBand);
    EXPECT_LE (block.firstArea.getBottom(), firstRowTop());
    EXPECT_TRUE (block.first.text.endsWith ("Change"));
    EXPECT_GT (block.first.linkStart, 0);
    EXPECT_TRUE (paintedLayers (*face).contains ("why"));

    // A second sentence adds its line to the lead, 20 px.
    auto two = whyState();
    two.secondWhy = "From Song.als, saved just now.";
    two.secondWhyName = "Song.als";
    face->showState (two);
    EXPECT_EQ (face->whyLeadExtra(), 20);
    EXPECT_FLOAT_EQ (firstRowTop() - without, 32.0f + 20.0f + 14.0f - 6.0f);
    const auto twoBlock = face->whyLayout();
    ASSERT_TRUE (twoBlock.second.has_value());
    EXPECT_FLOAT_EQ (twoBlock.secondArea.getY(), twoBlock.firstArea.getY() + 20.0f);
}

TEST_F (WhyFace, NoSentencesOnTheSendsTabWithAChosenPresetAPlainStatusOrWhileASourcePickIsPending)
{
    struct Case
    {
        const char* what;
        std::function<void (FaceState&)> change;
    } cases[] = {
        {"chosen preset", [] (FaceState& s) { s.sourceKind = 2; }},
        {"plain status", [] (FaceState& s) { s.plainStatus = true; }},
        {"status kind 2", [] (FaceState& s) { s.statusKind = 2; }},
        {"no track", [] (FaceState& s) { s.trackCount = 0; }},
    };
    for (const auto& c : cases)
    {
        auto state = whyState();
        c.change (state);
        face->showState (state);
        EXPECT_FALSE (face->whyLeadsList()) << c.what;
        EXPECT_EQ (face->whyLeadExtra(), 0) << c.what;
        EXPECT_FALSE (paintedLayers (*face).contains ("why")) << c.what;
    }

    face->showState (whyState());
    face->setListTab (1);
    EXPECT_FALSE (face->showsWhy());
    face->setListTab (0);
    EXPECT_TRUE (face->showsWhy());

    // A pending pick hides the sentences and keeps their room, so the rows stay put.
    if (!showOnDesktop())
        GTEST_SKIP() << "a source pick waits only on a shown face: needs an X display";
    const auto top = firstRowTop();
    fire ("source:1");
    ASSERT_GE (face->pendingSourcePick(), 0);
    EXPECT_TRUE (face->whyLeadsList());
    EXPECT_FALSE (face->showsWhy());
    EXPECT_FLOAT_EQ (firstRowTop(), top);
}

namespace
{
juce::Image paintedFace (ui::TolvenFace& face)
{
    juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true);
    juce::Graphics g (image);
    face.paint (g);
    return image;
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue());
}

/** The pixel of the area that stands out most from the ground: a text's full colour. */
juce::Colour strongestIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground)
{
    juce::Colour best = ground;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), ground) > colourDistance (best, ground))
                best = image.getPixelAt (x, y);
    return best;
}

/** The rows of the column band that hold ink. */
juce::Range<int> inkRows (const juce::Image& image, juce::Rectangle<int> band, juce::Colour ground)
{
    int top = band.getBottom(), bottom = band.getY();
    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), ground) > 60)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }
    return {top, std::max (top, bottom)};
}
} // namespace

// Each part of the sentence is drawn in its own colour: the preset's name in the highlight's
// ink, the link in the link's, the rest in the secondary text.
TEST_F (WhyFace, TheNameAndTheLinkStandOutOfTheSentence)
{
    face->showState (whyState());
    const auto block = face->whyLayout();
    ASSERT_EQ (block.first.layout.getNumLines(), 1);
    const auto image = paintedFace (*face);
    const auto& c = face->faceColours();
    const auto& line = block.first.layout.getLine (0);
    const auto semibold = ui::faceFont (14.0f, 600);
    juce::StringArray kinds;
    for (const auto* run : line.runs)
    {
        if (run->glyphs.isEmpty())
            continue;
        const auto part = block.first.text.substring (run->stringRange.getStart(), run->stringRange.getEnd()).trim();
        const bool isLink = run->stringRange.getStart() >= block.first.linkStart;
        const bool isName = run->font == semibold;
        kinds.add (isLink ? "link" : isName ? "name" : "text");
        const auto x = run->getRunBoundsX();
        // Only the run's middle: its neighbours' antialiased edges lie within a pixel of it.
        const juce::Rectangle<int> box ((int)(block.firstArea.getX() + x.getStart()) + 2, (int)block.firstArea.getY(),
                                        (int)x.getLength() - 4, 20);
        const auto expected = isLink || isName ? c.ink : c.textSecondary;
        EXPECT_LT (colourDistance (strongestIn (image, box, c.background), expected), 40)
            << part << ": " << strongestIn (image, box, c.background).toString();
    }
    EXPECT_EQ (kinds.joinIntoString (" "), "text name text link");
}

// A sentence of two lines takes one more line of the lead and stands as far under the source
// switch as a sentence of one: also where only the bolder preset name takes it onto the second.
TEST_F (WhyFace, ASentenceOfTwoLinesStandsAsFarUnderTheSwitchAsOneOfOne)
{
    const auto m = face->metrics();
    const auto top = m.listTop + m.tabBand + 14.0f + m.sourceBand; // under the source switch
    const auto inkOf = [&] (const juce::String& text, const juce::String& highlight)
    {
        auto state = whyState();
        state.whyLink = {};
        state.whyText = text;
        state.whyHighlight = highlight;
        face->showState (state);
        EXPECT_TRUE (face->showsWhy());
        const auto band = juce::Rectangle<float> (m.textLeft, top, m.textRight - m.textLeft, firstRowTop() - top);
        return inkRows (paintedFace (*face), band.getSmallestIntegerContainer(), face->faceColours().background);
    };
    const auto one = inkOf ("Your preset Warm Vocal fits this track's name.", "Warm Vocal");
    ASSERT_EQ (face->whyLayout().first.layout.getNumLines(), 1);
    const auto oneRow = firstRowTop();

    const struct
    {
        const char* text;
        const char* highlight;
    } cases[] = {
        {"This track has no plug-ins yet, so you hear your input dry until you add one to its chain.", ""},
        // One line in the body font, two with "Big Vocal Chain" in the bolder weight.
        {"You hear your default preset Big Vocal Chain, which fits the track's name.", "Big Vocal Chain"},
    };
    for (const auto& c : cases)
    {
        const auto ink = inkOf (c.text, c.highlight);
        ASSERT_EQ (face->whyLayout().first.layout.getNumLines(), 2) << c.text;
        EXPECT_EQ (face->whyLeadExtra(), 20) << c.text;
        EXPECT_FLOAT_EQ (firstRowTop(), oneRow + 20.0f) << c.text;
        EXPECT_NEAR (ink.getStart(), one.getStart(), 1) << c.text;
        // Two lines of ink, the second 20 px under the first.
        EXPECT_GE (ink.getLength(), one.getLength() + 14) << c.text;
        EXPECT_LT ((float)ink.getEnd(), firstRowTop()) << c.text;
    }
}

namespace
{
/** Gate and Compressor switchable on track 0 as its rows 0 and 1, and a tab note on tab 0. */
struct TabNoteFace : FaceFixture
{
    static FaceState noteState (std::vector<int32_t> numbers, const char* button, const char* key)
    {
        auto state = faceStateFile ("chain.json");
        for (int i = 0; i < (int)state.rows.size(); ++i)
        {
            state.rows[(size_t)i].pill.laneIndex = 0;
            state.rows[(size_t)i].pill.row = i;
        }
        state.rows[2].hasSwitch = false;
        TabNote note;
        note.tab = 0;
        note.title = "Two plug-ins are off";
        note.text = "Gate and Compressor are off in your DAW.";
        note.button = button;
        note.key = key;
        note.number = 0;
        note.numbers = std::move (numbers);
        state.tabNotes.push_back (note);
        return state;
    }

    juce::StringArray switched() const
    {
        juce::StringArray calls;
        for (const auto& call : controller.calls)
            if (call.startsWith ("onRowSwitch") || call.startsWith ("onNoticeLink"))
                calls.add (call);
        return calls;
    }
};
} // namespace

TEST_F (TabNoteFace, ItsButtonSwitchesTheRowsItNamesOnlyWhenAllAreThereElseItIsPutAway)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> numbers;
        const char* button;
        const char* key;
        const char* label;
        const char* calls;
    } cases[] = {
        {"both rows there", {0, 1}, "Turn them on", "", "Turn them on", "onRowSwitch Gate|onRowSwitch Compressor"},
        {"a row without a switch", {0, 2}, "Turn them on", "", "", ""},
        {"a row that isn't there", {0, 7}, "Turn them on", "", "", ""},
        {"no rows, a key", {}, "", "offnote", "Got it", "onNoticeLink offnote"},
        {"rows and a key", {1}, "Turn it on", "offnote", "Turn it on", "onRowSwitch Compressor"},
    };
    for (const auto& c : cases)
    {
        face->showState (noteState (c.numbers, c.button, c.key));
        const auto layout = face->noticeLayout();
        ASSERT_GT (layout.height, 0.0f) << c.what;
        EXPECT_EQ (layout.firstLabel, juce::String (c.label)) << c.what;
        controller.calls.clear();
        // A one-line card keeps its "Got it" for the opened card, under the text it answers.
        const bool opened = layout.compact && layout.firstLabel == "Got it";
        if (opened)
        {
            EXPECT_FALSE (hasZone ("notice")) << c.what;
            fire ("noticetitle");
            controller.calls.clear();
        }
        if (hasZone ("notice"))
            fire ("notice");
        EXPECT_EQ (switched().joinIntoString ("|"), juce::String (c.calls)) << c.what;
        if (opened)
            fire ("noticetitle");
    }

    // Opened, the card of a note with a button and a key has a put-away cross that hands the key on.
    face->showState (noteState ({1}, "Turn it on", "offnote"));
    ASSERT_TRUE (face->noticeLayout().compact);
    fire ("noticetitle");
    ASSERT_FALSE (face->noticeLayout().compact);
    controller.calls.clear();
    ASSERT_TRUE (hasZone ("noticeclose"));
    fire ("noticeclose");
    EXPECT_EQ (switched().joinIntoString ("|"), "onNoticeLink offnote");
}

// A row switched while an earlier switch ran plug-in code is not switched back by the note.
TEST_F (TabNoteFace, ARowSwitchedMeanwhileIsLeftAsItIs)
{
    auto state = noteState ({0, 1}, "Turn them on", "");
    state.rows[0].on = state.rows[1].on = false;
    face->showState (state);
    juce::StringArray calls;
    face->onRowSwitch = [&] (const FaceRow& row)
    {
        calls.add (row.name);
        auto next = state;
        next.rows[1].on = true;
        face->showState (next);
    };
    face->switchCardRows();
    EXPECT_EQ (calls.joinIntoString ("|"), juce::String ("Gate"));
}

// A tab without a note of its own shows the first note, and so does a face that follows no track.
TEST_F (TabNoteFace, ATabWithoutItsOwnNoteShowsTheFirstNote)
{
    auto state = noteState ({1}, "Turn it on", "");
    state.tabNotes[0].tab = 1;
    face->showState (state);
    face->setListTab (0);
    EXPECT_EQ (face->noticeLayout().title, "Two plug-ins are off");

    // Its button still switches the rows it names from the tab that shows it.
    ASSERT_TRUE (hasZone ("notice"));
    controller.calls.clear();
    fire ("notice");
    EXPECT_EQ (switched().joinIntoString ("|"), "onRowSwitch Compressor");

    auto sends = state;
    sends.tabNotes.insert (sends.tabNotes.begin(), sends.tabNotes[0]);
    sends.tabNotes[0].tab = 0;
    sends.tabNotes[0].title = "A send is off";
    face->showState (sends);
    face->setListTab (1);
    EXPECT_EQ (face->noticeLayout().title, "Two plug-ins are off");

    // With no track followed the note of the tab no longer counts: the first one shows.
    sends.trackCount = 0;
    sends.sourceStep = -1;
    face->showState (sends);
    EXPECT_EQ (face->noticeLayout().title, "A send is off");
}

namespace quorlin::tolven::test
{
// In the wide window the set-up walk takes the ring column: an undo hint has nowhere to stand
// there, so it goes and the controller refreshes, and the tip line shows again.
TEST_F (FaceFixture, HintLineTheWideWalkLeavesNoRoomForTheUndoHint)
{
    face->setWide (true);
    face->showState (faceStateFile ("walk.json"));
    ASSERT_FALSE (face->ringPanelShows());
    controller.calls.clear();
    face->announce ("Compressor removed.");
    EXPECT_TRUE (face->hintArea().isEmpty());
    EXPECT_FALSE (hasZone ("undo"));
    EXPECT_TRUE (face->hintText().isEmpty());
    EXPECT_TRUE (controller.calls.contains ("onRelayout")) << controller.calls.joinIntoString (",");

    // With the ring column the hint stands with its button.
    face->showState (faceStateFile ("chain.json"));
    face->announce ("Compressor removed.");
    EXPECT_FALSE (face->hintArea().isEmpty());
    EXPECT_TRUE (hasZone ("undo"));
    EXPECT_EQ (zone ("undo").help, "Puts back what was removed.");
}

// The undo row draws its words in the ink and its button pressed while the pointer holds it.
TEST_F (FaceFixture, HintLineTheUndoRowReadsInInkAndItsButtonShowsThePress)
{
    face->showState (faceStateFile ("chain.json"));
    face->announce ("Compressor removed.");
    const auto& c = face->faceColours();
    const auto area = face->hintArea();
    const auto undo = zone ("undo").bounds;
    const auto paintNow = [&]
    {
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        juce::Graphics g (image);
        face->paint (g);
        return image;
    };
    const auto inkIn = [&] (const juce::Image& image, juce::Rectangle<float> r, juce::Colour colour)
    {
        int n = 0;
        const auto box = r.getSmallestIntegerContainer();
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                n += std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) +
                                 std::abs (p.getBlue() - colour.getBlue()) <
                             40
                         ? 1
                         : 0;
            }
        return n;
    };
    auto image = paintNow();
    const auto words = area.withRight (undo.getX() - 12.0f);
    // The words' strongest pixel is the ink, not the secondary grey.
    const auto gap = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    };
    auto strongest = c.background;
    const auto box = words.getSmallestIntegerContainer();
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (gap (image.getPixelAt (x, y), c.background) > gap (strongest, c.background))
                strongest = image.getPixelAt (x, y);
    EXPECT_LT (gap (strongest, c.ink), gap (strongest, c.textSecondary)) << strongest.toString();
    const auto inside = undo.reduced (3.0f).withHeight (4.0f);
    EXPECT_EQ (inkIn (image, inside, c.background), (int)(inside.getWidth() * inside.getHeight()));

    face->mouseMove (mouseEventAt (undo.getCentre(), undo.getCentre()));
    face->mouseDown (mouseEventAt (undo.getCentre(), undo.getCentre()));
    image = paintNow();
    EXPECT_EQ (inkIn (image, inside, c.background), 0) << "the pressed button is shaded";
    face->mouseUp (mouseEventAt (undo.getCentre(), undo.getCentre()));
}
} // namespace quorlin::tolven::test

// The wide window's ring keeps its caption under it while set-up steps stand beside it.
TEST_F (RingCaptionFace, TheWideRingKeepsItsCaptionBesideSetUpSteps)
{
    auto state = faceStateFile ("chain.json");
    state.caption = "Vocals";
    SetUpStep step;
    step.id = (SetUpStep::Id) 5;
    step.key = "k0";
    step.title = "Step";
    step.text = "What to do.";
    state.steps.push_back (step);
    face->setWide (true);
    face->showState (state);
    ASSERT_TRUE (face->ringPanelShows());
    ASSERT_EQ (face->ringCaption(), "Vocals");
    EXPECT_TRUE (paintedLayers (*face).contains ("caption"));
}
