// The project line under the source switch: which zone its link words make, where the list
// starts under it, how it draws, that the pointer and the keys reach it, and the words the
// source notes give it.

#include "tests/support/Canvas.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/windowtexts/FaceStatusRows.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    using juce::KeyPress;

    // Starts from the chain.json state and fills in a line about the project. The title is the
    // same for its callers, while the sentence and the link words vary. An empty link is allowed
    // and stands for a state that should show no line.
    FaceState withProject (const juce::String& sentence, const juce::String& link)
    {
        auto state = faceStateFile ("chain.json");
        state.dawName = "Live";
        state.projectLine = "The one device on this track in Live.";
        state.projectSentence = sentence;
        state.projectLink = link;
        return state;
    }

    /** The input tab shown with one input effect printed into the takes. */
    FaceState printingWithAnInputEffect()
    {
        auto state = faceStateFile ("chain.json");
        state.inputShown = true;
        state.printing = true;
        FaceRow effect;
        effect.name = "Tape";
        effect.inputEffectIndex = 0;
        effect.hasSwitch = true;
        state.inputRows = {effect};
        return state;
    }

    /** The settings page's switch that prints the input effects into the takes. */
    FaceSettingRow printSetting (bool on)
    {
        FaceSettingRow print;
        print.look = 1;
        print.setting.id = 15;
        print.on = on;
        return print;
    }

    struct FaceProjectLine : FaceFixture
    {
        juce::MouseEvent at (juce::Point<float> p) { return mouseEventAt (p, p); }

        // Presses and releases at a point through the face's own mouse handlers, so a test that
        // clicks depends on the zone's bounds as well as on its action.
        void click (juce::Point<float> p)
        {
            face->mouseDown (at (p));
            face->mouseUp (at (p));
        }

        /** The zone of the link words, whichever kind it is. */
        juce::String linkKey() const
        {
            // The first key found wins, so a zone left behind from an earlier state would be
            // returned ahead of one later in this list.
            for (const auto& key : {"chooseproject", "changeproject", "choosepreset"})
                if (hasZone (key))
                    return key;
            // An empty string means that no link zone exists; tests compare with "" to say that
            // the line is absent.
            return {};
        }
    };
} // namespace

TEST_F (FaceProjectLine, TheLinkWordsMakeTheZoneTheStateAsksFor)
{
    const struct
    {
        const char* sentence;
        const char* link;
        // The flags pick the zone and its action. With none set, the first two rows differ just in
        // their words, and the empty sentence goes with chooseproject. In the third row the key
        // stays changeproject, but the choice turns the call into onChangeProjectAlternate.
        bool byTrackNames, lastSaved, choice;
        const char* key;
        const char* help;
        const char* call;
    } cases[] = {
        {"", "Choose the Set", false, false, false, "chooseproject",
         "Pick the file of the Live project you are working on, and HALVERIN plays each track's own plug-ins from it.",
         "onChooseProject"},
        {"From Song, saved 5 minutes ago.", "Change", false, false, false, "changeproject",
         "Pick another Live project, in Settings.", "onChangeProject"},
        {"From Song, saved 5 minutes ago.", "Use Song 2", false, true, true, "changeproject",
         "Play the track's plug-ins from Song 2, the Live project saved last.", "onChangeProjectAlternate"},
        {"", "Choose one", true, false, false, "choosepreset", "Opens your presets, at Use for tracks named.",
         "onChoosePreset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        auto state = withProject (c.sentence, c.link);
        state.presetsByTrackNames = c.byTrackNames;
        state.lastSavedProject = c.lastSaved;
        state.projectChoice = c.choice;
        // One face goes through the whole table, so each state must also remove the link zone of
        // the row before. A chooseproject left over from the first row would make linkKey() wrong
        // in the second.
        face->showState (state);
        // Stops the test here on a wrong key, because the checks below look up the zone by that
        // key.
        ASSERT_EQ (linkKey(), c.key);
        const auto link = zone (c.key);
        EXPECT_EQ (link.index, 1);
        EXPECT_EQ (link.help, c.help);
        EXPECT_EQ (link.bounds.getHeight(), 24.0f);
        // The zone may begin up to 4 to the left of the text edge, but no further.
        EXPECT_GE (link.bounds.getX(), face->metrics().textLeft - 4.0f);

        // Empties the log so that the joined string below holds what this click caused. A second
        // call would add a comma and a name, and the comparison would fail.
        controller.calls.clear();
        click (link.bounds.getCentre());
        EXPECT_EQ (controller.calls.joinIntoString (","), c.call);
    }
}

TEST_F (FaceProjectLine, NoLineWithoutItsLinkOrUnderAChosenPresetOrOnTheSendsTab)
{
    // A sentence alone is not enough: with no link words there is nothing to press, and the line
    // stays away.
    auto state = withProject ("From Song.", "");
    face->showState (state);
    EXPECT_EQ (linkKey(), "");

    // The link words are back, so it is the chosen preset that keeps the line away here.
    state = withProject ("From Song.", "Change");
    state.sourceKind = 2;
    state.presetName = "Warm";
    face->showState (state);
    EXPECT_EQ (linkKey(), "");
    EXPECT_TRUE (hasZone ("presets")) << "the preset stepper takes the line";

    // Shows first that this state does have the line on the tab in view, so that its absence after
    // the switch to tab:1 is due to the tab.
    face->showState (withProject ("From Song.", "Change"));
    EXPECT_EQ (linkKey(), "changeproject");
    fire ("tab:1");
    EXPECT_EQ (linkKey(), "");
}

TEST_F (FaceProjectLine, TheListStartsUnderTheLinesItTakes)
{
    face->showState (faceStateFile ("chain.json"));
    // Kept as a number, since the next showState moves the list. It is the baseline for the sums
    // below.
    const auto plainTop = face->listViewportArea().getY();

    face->showState (withProject ("From Song, saved 5 minutes ago.", "Change"));
    // The expected step is 46 - 6 + 20 = 60: a list that began at 100 would now begin at 160, and
    // at 180 with the longer sentence further down.
    const auto twoLines = face->listViewportArea().getY();
    // The lead of one line (32 + 14 in place of 6) and a second line of 20.
    EXPECT_EQ (twoLines - plainTop, 46.0f - 6.0f + 20.0f);
    // The link's zone is 24 high while its line adds 20, so the distance alone does not prove that
    // the first row's zone stays clear of it.
    EXPECT_GE (zone ("name:0").bounds.getY(), zone ("changeproject").bounds.getBottom());

    // A sentence long enough for a second line of its own pushes the list once more.
    face->showState (withProject ("From the Song you saved in the morning, before the long break that you took for "
                                  "lunch and a walk.",
                                  "Change"));
    // Measured from the two-line layout, so the wrapped sentence may add one line of 20 and
    // nothing else.
    EXPECT_EQ (face->listViewportArea().getY() - twoLines, 20.0f);
}

TEST_F (FaceProjectLine, ItDrawsTheTitleAndTheLinkUnderTheSwitch)
{
    const auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        juce::Graphics g (image);
        face->paint (g);
        return image;
    };
    // Drawn pixels: near the ink, where the background is dark.
    const auto inkIn = [this] (const juce::Image& image, juce::Rectangle<float> area)
    {
        const auto ink = face->faceColours().ink;
        int n = 0;
        const auto r = area.getSmallestIntegerContainer();
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Adds up the differences of the three colour channels and counts the pixel when
                // the sum is under 90. Channels off by 20, 25 and 15 give 60 and count; three
                // channels off by 30 give 90 and do not. This lets in softened letter edges close
                // to the ink.
                n += std::abs (p.getRed() - ink.getRed()) + std::abs (p.getGreen() - ink.getGreen()) +
                                 std::abs (p.getBlue() - ink.getBlue()) <
                             90
                         ? 1
                         : 0;
            }
        return n;
    };
    face->showState (withProject ("From Song, saved 5 minutes ago.", "Change"));
    const auto image = paint();
    const auto link = zone ("changeproject").bounds;
    const auto m = face->metrics();
    // The title has no zone of its own to ask for, so its place is taken as the 20 above the
    // link's zone, across the text width.
    const juce::Rectangle<float> titleBand (m.textLeft, link.getY() - 20.0f, m.textRight - m.textLeft, 20.0f);
    EXPECT_GT (inkIn (image, titleBand), 40) << "no title line";
    EXPECT_GT (inkIn (image, link), 12) << "no link words";
    // The line about the project before the link is in the secondary colour, not the ink.
    const juce::Rectangle<float> sentenceStart (m.textLeft, link.getY(), 60.0f, link.getHeight());
    // The strip is 60 wide and must end before the link words begin. A much shorter sentence in
    // the state above would bring the link's ink into it and fail the check.
    EXPECT_LT (inkIn (image, sentenceStart), 10);
}

// The line is drawn moved left to its first letter's ink: painted four times larger, the link's
// underline starts and ends where the link's own ink does, not where the unmoved line put it.
TEST_F (FaceProjectLine, TheLinksUnderlineStandsUnderItsInk)
{
    face->showState (withProject ("From Song, saved 5 minutes ago.", "Change"));
    constexpr int k = 4;
    juce::Image image (juce::Image::ARGB, face->getWidth() * k, face->getHeight() * k, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float)k));
        face->paint (g);
    }
    const auto ink = face->faceColours().ink;
    const auto underline = face->faceColours().textStrong;
    // The scan tells letters from underline by exact colour, which works only while the two
    // colours differ.
    ASSERT_NE (ink, underline);
    // Zone bounds are in the face's own units, so they are scaled by the same factor as the
    // painting.
    const auto link = (zone ("changeproject").bounds * (float)k).getSmallestIntegerContainer();
    // The left edges start at the image's width and the right edges at -1, so the first match sets
    // both. A right edge still at -1 means that nothing was found.
    int inkLeft = image.getWidth(), inkRight = -1, lineLeft = image.getWidth(), lineRight = -1;
    for (int y = link.getY(); y < link.getBottom(); ++y)
        for (int x = link.getX(); x < link.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Blended edge pixels equal neither colour and are passed over; the larger painting
            // leaves enough solid pixels to find the ends.
            if (p == ink)
            {
                inkLeft = std::min (inkLeft, x);
                inkRight = std::max (inkRight, x);
            }
            else if (p == underline)
            {
                lineLeft = std::min (lineLeft, x);
                lineRight = std::max (lineRight, x);
            }
        }
    // Needed before the comparisons: if neither colour were found, the starting values would match
    // each other and the test would pass on an empty picture.
    ASSERT_GE (inkRight, 0) << "no link words";
    ASSERT_GE (lineRight, 0) << "no underline";
    // Two pixels at four times the size are half a unit at normal size.
    EXPECT_NEAR (lineLeft, inkLeft, 2);
    EXPECT_NEAR (lineRight, inkRight, 2);
}

TEST_F (FaceProjectLine, TabReachesTheLinkAfterTheSourceSwitchAndReturnFiresIt)
{
    auto state = withProject ("From Song.", "Use Song 2");
    state.projectChoice = true;
    face->showState (state);
    juce::StringArray walked;
    // Stops on reaching the link, or after 30 presses, so a link missing from the Tab order ends
    // in a failure rather than an endless loop.
    for (int i = 0; i < 30 && !walked.contains ("changeproject"); ++i)
    {
        face->keyPressed (KeyPress (KeyPress::tabKey));
        walked.add (face->currentZoneKey());
    }
    ASSERT_TRUE (walked.contains ("changeproject")) << walked.joinIntoString (" ");
    const auto at = walked.indexOf ("changeproject");
    // If the link were the very first stop, index -1 would give an empty string from the
    // StringArray, and the check would fail without reading out of range.
    EXPECT_TRUE (walked[at - 1].startsWith ("source:")) << walked.joinIntoString (" ");
    controller.calls.clear();
    EXPECT_TRUE (face->keyPressed (KeyPress (KeyPress::returnKey)));
    EXPECT_EQ (controller.calls.joinIntoString (","), "onChangeProjectAlternate");
    // Return must leave the focus on the link, as this Tab goes on from there to the first stop in
    // the list, a switch or a name.
    face->keyPressed (KeyPress (KeyPress::tabKey));
    EXPECT_TRUE (face->currentZoneKey().startsWith ("switch:") || face->currentZoneKey().startsWith ("name:"))
        << face->currentZoneKey();
}

TEST_F (FaceProjectLine, TheInputTabsLineSaysWhereThePrintSettingStandsAndOpensIt)
{
    const auto state = printingWithAnInputEffect();
    face->showState (state);
    EXPECT_FALSE (hasZone ("printsetting"));
    fire ("tab:2");
    ASSERT_TRUE (hasZone ("printsetting"));
    auto line = zone ("printsetting");
    EXPECT_EQ (line.index, -1);
    // No setting rows have been given yet, so the words follow the state's printing flag, which is
    // true.
    EXPECT_EQ (line.help, "Recorded into your takes. The dry take is kept too.");
    EXPECT_EQ (line.bounds.getX(), face->metrics().textLeft);
    EXPECT_EQ (line.bounds.getHeight(), 32.0f);

    // The state still says printing, yet the row that is off decides the words: once the setting's
    // row is there, it outranks the flag.
    face->setSettingRows ({printSetting (false)});
    face->showState (state);
    EXPECT_EQ (zone ("printsetting").help, "Heard only. Your takes stay dry.");

    controller.calls.clear();
    click (zone ("printsetting").bounds.getCentre());
    EXPECT_EQ (controller.calls.joinIntoString (","), "onSettings");
}

// The rows come after the state on a refresh: the line turns with its setting, not a refresh late.
TEST_F (FaceProjectLine, TheInputTabsLineTurnsWithItsSettingAlone)
{
    const auto state = printingWithAnInputEffect();
    face->setSettingRows ({printSetting (true)});
    face->showState (state);
    fire ("tab:2");
    // Finds the rightmost drawn pixel of the line. The background is sampled 4 to the left of the
    // line, and the scan runs past the zone's right edge, so remains of a longer sentence would be
    // seen too. The zone is looked up on each call, because its bounds change with the words.
    const auto inkRight = [this]
    {
        Canvas canvas (face->getWidth(), face->getHeight());
        canvas.paintComponent (*face, 1.0f);
        const auto line = zone ("printsetting").bounds.toNearestInt();
        const auto back = canvas.image.getPixelAt (line.getX() - 4, line.getCentreY());
        int right = -1;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < face->getWidth() - 20; ++x)
                if (canvas.image.getPixelAt (x, y) != back)
                    right = juce::jmax (right, x);
        return right;
    };
    const auto recorded = inkRight();

    // No showState follows: the new rows alone must renew the help, the drawing and the zone's
    // bounds.
    face->setSettingRows ({printSetting (false)});
    EXPECT_EQ (zone ("printsetting").help, "Heard only. Your takes stay dry.");
    const auto heard = inkRight();
    EXPECT_LT (heard, recorded - 60) << "the shorter sentence is drawn";
    // The zone must shrink with its words, to within 3 of the last drawn pixel, or the pointer
    // would still hit empty space.
    EXPECT_NEAR ((float)heard, zone ("printsetting").bounds.getRight(), 3.0f);
}

TEST (FaceProjectLineWords, TheSourceWordsBecomeTheLineWhereThereIsSomethingToPress)
{
    const struct
    {
        // The line needs button words, a source that is not hidden and a kind other than 2; the
        // last three rows each break one of these. The needsChoice row gives a link about track
        // names, and the flag row one that offers the other project.
        int kind;
        bool hidden, needsChoice, flag;
        const char* button;
        bool shown, byTrackNames;
    } cases[] = {
        {0, false, false, false, "Change", true, false},   {0, false, false, true, "Use Song 2", true, false},
        {1, false, true, false, "Choose one", true, true}, {1, false, false, false, "Choose the Set", true, false},
        {0, false, false, false, "", false, false},        {0, true, false, false, "Change", false, false},
        {2, false, false, false, "Change", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + c.button);
        auto state = faceStateDefaults();
        state.sourceKind = c.kind;
        state.sourceHidden = c.hidden;
        state.sourceNeedsChoice = c.needsChoice;
        state.sourceFlag = c.flag;
        state.sourceText = "The one device on this track in Live.";
        state.sourceQuestion = "From Song.";
        state.sourceButton = c.button;
        // Works on the state in place and needs no face, which is why this is a plain TEST without
        // the fixture.
        faceProjectLine (state);
        EXPECT_EQ (state.projectLink.isNotEmpty(), c.shown);
        EXPECT_EQ (state.projectLine.isNotEmpty(), c.shown);
        EXPECT_EQ (state.presetsByTrackNames, c.byTrackNames);
        // One source flag sets both projectChoice and lastSavedProject, and both are expected just
        // where the line is shown.
        EXPECT_EQ (state.projectChoice, c.shown && c.flag);
        EXPECT_EQ (state.lastSavedProject, c.shown && c.flag);
        if (c.shown)
        {
            EXPECT_EQ (state.projectSentence, "From Song.");
        }
    }
}

} // namespace quorlin::tolven::test
