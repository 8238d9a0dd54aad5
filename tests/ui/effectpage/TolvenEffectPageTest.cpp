/*
 * Checks what the effect page keeps and what it drops as its content changes: open folds, the
 * keyboard's focus, the explainer, and the points it leaves to the face. The tests put content on
 * the page, alter its state by a call or a key, then show content again or query the page. Showing
 * equal facts twice must change nothing, while another place name, the built-in reverb or a plain
 * identity counts as a new page.
 */
#include "effects/OwnParameterValues.h"
#include "tests/ui/effectpage/EffectPageFixture.h"

namespace quorlin::tolven::test
{
namespace
{
    using EffectPage = EffectPageTest;

    TEST_F (EffectPage, BuiltInReverbClampsItsAmountAndReadsItsSentence)
    {
        page.showBuiltInReverb (-5);
        EXPECT_EQ (page.builtInReverbAmount(), 0);
        EXPECT_EQ (page.shownFacts().deviceName, "Built-in reverb");
        EXPECT_EQ (page.explainerText(), "HALVERIN's own reverb, only in your headphones. It is not recorded.");
        page.showBuiltInReverb (250);
        EXPECT_EQ (page.builtInReverbAmount(), 100);
        ASSERT_NE (element (LaidElement::action, "reverb"), nullptr);
    }

    TEST_F (EffectPage, TheSamePageKeyKeepsTheFoldsAnotherOrTheReverbBetweenClosesThem)
    {
        const auto facts = factsOfKind (OwnEffectKind::compressor);
        // Without settings to fold, the checks below would say nothing about folds, so the test
        // stops here.
        ASSERT_TRUE (foldsMoreSettings (facts));
        show (facts);
        page.toggleFold ("more", false);
        ASSERT_TRUE (page.foldOpen ("more"));

        show (facts);
        EXPECT_TRUE (page.foldOpen ("more"));

        auto other = facts;
        // The place name is the only difference from the facts shown before, and it alone must
        // close the fold.
        other.placeName = "Vocals";
        show (other);
        EXPECT_FALSE (page.foldOpen ("more"));

        // The page already shows these facts, so showing them again would keep the fold; only the
        // reverb in between can close it.
        page.toggleFold ("more", false);
        page.showBuiltInReverb (30);
        show (other);
        EXPECT_FALSE (page.foldOpen ("more"));

        page.toggleFold ("more", false);
        page.showIdentity ({"A plug-in", "Your plug-in", false, {}});
        show (other);
        EXPECT_FALSE (page.foldOpen ("more"));
    }

    TEST_F (EffectPage, AFocusKeyStaysOnlyWhileItsControlDoes)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        // Tabs on past the other controls to the first settings row; a Tab that the page doesn't
        // take ends the test.
        while (!page.focusedKey().startsWith ("row:"))
            ASSERT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        const auto first = page.focusedKey();
        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_EQ (page.focusedKey(), first);
        page.showIdentity ({"A plug-in", "Your plug-in", false, {}});
        EXPECT_FALSE (page.controlKeys().contains (first));
        EXPECT_FALSE (page.hasZoneFocus());
    }

    TEST_F (EffectPage, TheExplainerOpensOnlyWithAText)
    {
        page.setShowsSentence (true);
        page.showIdentity ({"A plug-in", "Your plug-in", true, "Live"});
        EXPECT_FALSE (page.closeExplainer());
        page.toggleExplainer();
        EXPECT_FALSE (page.explanationOpen());

        int toggles = 0;
        page.onExplainerToggled = [&] { ++toggles; };
        show (factsOfKind (OwnEffectKind::delay));
        page.toggleExplainer();
        EXPECT_TRUE (page.explanationOpen());
        EXPECT_FALSE (page.explainerBounds().isEmpty());
        // The count runs: opening makes 1, this close makes 2, and the next close finds nothing
        // open, returns false and adds none. Opening again makes 3, and dropping the explainer
        // closes it without a call, so 3 stays.
        EXPECT_TRUE (page.closeExplainer());
        EXPECT_FALSE (page.closeExplainer());
        EXPECT_EQ (toggles, 2);
        page.toggleExplainer();
        page.dropExplainer();
        EXPECT_FALSE (page.explanationOpen());
        EXPECT_EQ (toggles, 3);
    }

    // The explainer opened from the face's header takes its place at the page's top: the graph
    // moves down under it, and back up once it closes.
    TEST_F (EffectPage, AnOpenExplainerCoversNothingOfThePage)
    {
        page.setShowsSentence (true);
        show (factsOfKind (OwnEffectKind::delay));
        const auto graph = page.graphFrame();
        ASSERT_FALSE (graph.isEmpty());
        page.toggleExplainer();
        const auto panel = page.explainerBounds();
        ASSERT_FALSE (panel.isEmpty());
        EXPECT_GE (page.graphFrame().getY(), panel.getBottom()) << panel.toString();
        // An equal height shows that the graph was moved down, not squeezed.
        EXPECT_EQ (page.graphFrame().getHeight(), graph.getHeight());
        page.toggleExplainer();
        EXPECT_EQ (page.graphFrame(), graph);
    }

    TEST_F (EffectPage, AClickAtAPointTheFaceClaimsPassesToTheFace)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.setTopLeftPosition (10, 20);
        juce::Point<float> asked;
        page.faceClaimsPoint = [&] (juce::Point<float> p)
        {
            asked = p;
            return p.y < 50.0f;
        };
        // The face is asked about the pixel's centre with the page's position added: 5 + 10 + 0.5
        // = 15.5 and 5 + 20 + 0.5 = 25.5. As 25.5 is under 50 the face claims it and the page
        // refuses the hit; y 100 becomes 120.5 and stays the page's.
        EXPECT_FALSE (page.hitTest (5, 5));
        EXPECT_EQ (asked, juce::Point<float> (15.5f, 25.5f));
        EXPECT_TRUE (page.hitTest (5, 100));
    }

} // namespace
} // namespace quorlin::tolven::test
