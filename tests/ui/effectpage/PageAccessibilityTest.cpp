#include "tests/support/OwnDisplay.h"
#include "tests/ui/effectpage/EffectPageFixture.h"

#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/SpokenText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quorlin::tolven::test
{
namespace
{
    /** Puts this process's windows on an X server of their own, where no other test's window
        takes the focus; JUCE opens its display at the first window and keeps it until it shuts
        down, so the server lives as long as the process. Where JUCE has opened its display
        already (the whole program run at once), the windows stay on that one. */
    void onADisplayOfItsOwn()
    {
        static OwnDisplay display;
        static const bool started = display.start ({"-screen", "0", "1280x1024x24"}) &&
                                    setenv ("DISPLAY", display.name.toRawUTF8(), 1) == 0;
        juce::ignoreUnused (started);
    }

    /** Its own display before the page is made: the page's first measures open JUCE's display. */
    struct OnADisplayOfItsOwn
    {
        OnADisplayOfItsOwn() { onADisplayOfItsOwn(); }
    };

    /** A page in a desktop window, where JUCE gives its children accessibility handlers. */
    class PageAccessibility : private OnADisplayOfItsOwn, public EffectPageTest
    {
    protected:
        PageAccessibility()
        {
            ui::setAccessibilityRecorder (
                [this] (const ui::AccessibilityPost& post)
                {
                    if (post.event)
                        events.push_back (*post.event);
                });
            page.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            page.setVisible (true);
        }
        ~PageAccessibility() override
        {
            ui::setAccessibilityRecorder ({});
            if (page.isOnDesktop())
                page.removeFromDesktop();
        }

        juce::AccessibilityHandler* handlerOf (const juce::String& key)
        {
            const auto* element = page.screenReaderElement (key);
            return element != nullptr ? const_cast<ui::TolvenEffectPage::Element*> (element)->getAccessibilityHandler()
                                      : nullptr;
        }

        std::vector<juce::AccessibilityEvent> events;
    };

    TEST_F (PageAccessibility, TheExplainerButtonIsAboutThisPageAndOpensTheSentence)
    {
        page.setShowsSentence (true);
        page.setRoomForHeader (true);
        show (factsOfKind (OwnEffectKind::delay));
        auto* handler = handlerOf ("explainer");
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), "About this page");
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
        EXPECT_EQ (page.screenReaderElement ("explainer")->help, effectExplainer (page.shownFacts()));
        EXPECT_EQ (page.screenReaderElement ("sentence"), nullptr);
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        EXPECT_TRUE (page.explanationOpen());
        // The sync waits while the pressed element's own action runs.
        EXPECT_EQ (page.screenReaderElement ("sentence"), nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        auto* sentence = handlerOf ("sentence");
        ASSERT_NE (sentence, nullptr);
        EXPECT_EQ (sentence->getRole(), juce::AccessibilityRole::staticText);
        EXPECT_FALSE (sentence->getActions().contains (juce::AccessibilityActionType::press));
        EXPECT_TRUE (sentence->getActions().contains (juce::AccessibilityActionType::focus));
    }

    TEST_F (PageAccessibility, AThreeBandPointIsASliderFromMinus60To6InHalfDecibels)
    {
        show (threeBandFacts());
        auto* handler = handlerOf ("point:0");
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
        EXPECT_EQ (handler->getTitle(), "Low band");
        auto* value = handler->getValueInterface();
        ASSERT_NE (value, nullptr);
        const auto range = value->getRange();
        EXPECT_EQ (range.getMinimumValue(), -60.0);
        EXPECT_EQ (range.getMaximumValue(), 6.0);
        EXPECT_EQ (range.getInterval(), 0.5);
        value->setValue (-3.0);
        EXPECT_DOUBLE_EQ (setting ("low")->value, -3.0);
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
    }

    TEST_F (PageAccessibility, OneElementAcrossAReLayAScrollAndAValueChange)
    {
        page.setSize (408, 250);
        show (factsOfKind (OwnEffectKind::compressor));
        const auto id = page.shownFacts().settings.front().id;
        const auto* element = page.screenReaderElement ("row:" + id);
        ASSERT_NE (element, nullptr);
        page.setSize (380, 250);
        page.scrollBy (60.0f);
        page.stepRow (id, 1, false, false);
        EXPECT_EQ (page.screenReaderElement ("row:" + id), element);
        EXPECT_NE (std::find (events.begin(), events.end(), juce::AccessibilityEvent::valueChanged), events.end());
    }

    // A screen reader moving to an element below the page's end scrolls the page to show it;
    // moving back to the first element brings the page back to its top.
    TEST_F (PageAccessibility, AScreenReadersFocusScrollsItsElementIntoView)
    {
        page.setSize (408, 200);
        show (factsOfKind (OwnEffectKind::compressor));
        const auto& elements = page.screenReaderElements();
        ASSERT_FALSE (elements.empty());
        const auto lowest =
            std::max_element (elements.begin(), elements.end(),
                              [] (const auto& a, const auto& b) { return a->top + a->height < b->top + b->height; });
        const auto* element = lowest->get();
        ASSERT_GT (element->top + element->height, 200.0f) << "the last element starts out of view";
        ASSERT_LT (element->height, 200.0f);

        auto* handler = handlerOf (element->key);
        ASSERT_NE (handler, nullptr);
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::focus));
        EXPECT_GT (page.scrollOffset(), 0.0f);
        EXPECT_LE (element->top + element->height, page.scrollOffset() + 200.0f + 0.5f);
        EXPECT_GE (element->top, page.scrollOffset() - 0.5f);

        const auto* first = elements.front().get();
        ASSERT_TRUE (handlerOf (first->key)->getActions().invoke (juce::AccessibilityActionType::focus));
        EXPECT_LE (page.scrollOffset(), first->top + 0.5f);
    }

    TEST_F (PageAccessibility, AFoldsElementTogglesItAndSurvives)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto* element = page.screenReaderElement ("fold:more");
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->valueText, "closed");
        auto* handler = handlerOf ("fold:more");
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        EXPECT_TRUE (page.foldOpen ("more"));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (page.screenReaderElement ("fold:more"), element);
        EXPECT_EQ (element->valueText, "open");
    }

    // A menu or a plug-in opened by an element's action may run a message loop of its own. The sync the
    // action asked for waits until the action returns, without being posted again at every turn
    // of that loop.
    TEST_F (PageAccessibility, ASyncAskedForDuringAnActionWaitsForItsEndNotForEveryLoopTurn)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto* fold = page.screenReaderElement ("fold:more");
        ASSERT_NE (fold, nullptr);
        bool pendingInLoop = true;
        juce::String valueInLoop;
        page.onActionMenu = [&] (const juce::String&, juce::Point<int>)
        {
            page.toggleFold ("more", false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
            pendingInLoop = page.screenReaderSyncPosted();
            valueInLoop = fold->valueText;
        };
        auto* handler = handlerOf ("plays");
        ASSERT_NE (handler, nullptr);
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        EXPECT_FALSE (pendingInLoop);
        EXPECT_EQ (valueInLoop, "closed");
        EXPECT_TRUE (page.screenReaderSyncPosted());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (page.screenReaderSyncPosted());
        EXPECT_EQ (page.screenReaderElement ("fold:more"), fold);
        EXPECT_EQ (fold->valueText, "open");
    }

    // In the window the page moves and resizes with the face, so a reader may first ask for an
    // Element after a sync that moved it: it still reads the Element's value.
    TEST_F (PageAccessibility, AnElementFirstAskedForAfterItMovedStillHasItsValue)
    {
        show (eqFacts ({0}));
        page.setSize (440, 600);
        for (const char* key : {"row:band1", "row:band1.hz", "point:0"})
        {
            auto* handler = handlerOf (key);
            ASSERT_NE (handler, nullptr) << key;
            const auto* value = handler->getValueInterface();
            ASSERT_NE (value, nullptr) << key << " has no value for a screen reader";
            EXPECT_EQ (value->getCurrentValueAsString(), ui::spokenText (page.screenReaderElement (key)->valueText))
                << key;
            EXPECT_FALSE (value->isReadOnly()) << key;
        }
    }

    // A band set to Off from its type's Element keeps its row: the reader stays on it.
    TEST_F (PageAccessibility, ABandSetOffByAScreenReaderKeepsItsElement)
    {
        show (eqFacts ({0, 1, 2, 3}));
        const auto* element = page.screenReaderElement ("row:band4");
        ASSERT_NE (element, nullptr);
        auto* value = handlerOf ("row:band4")->getValueInterface();
        ASSERT_NE (value, nullptr);
        value->setValue (0.0);
        ASSERT_LE (setting ("band4")->value, 0.5);
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (page.foldOpen ("off"));
        EXPECT_EQ (page.screenReaderElement ("row:band4"), element) << "the band's Element went with its row";
        EXPECT_EQ (element->valueText, "Off");
    }

    TEST_F (PageAccessibility, TwoFocusRequestsGiveOneCallNoneAfterThePageIsGone)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        page.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
        const auto later = page.focusedKey();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        auto* handler = handlerOf (later);
        ASSERT_NE (handler, nullptr);
        EXPECT_TRUE (handler->hasFocus (false));

        {
            auto gone = std::make_unique<ui::TolvenEffectPage>();
            gone->showEffect (factsOfKind (OwnEffectKind::compressor));
            gone->focusFirst();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the posted call finds nothing
    }

    TEST_F (PageAccessibility, TheReverbMovesOneStepForAnyHigherValue)
    {
        page.showBuiltInReverb (30);
        auto* value = handlerOf ("reverb")->getValueInterface();
        ASSERT_NE (value, nullptr);
        value->setValue (1000.0);
        EXPECT_EQ (page.builtInReverbAmount(), 40);
        handlerOf ("reverb")->getValueInterface()->setValue (0.0);
        EXPECT_EQ (page.builtInReverbAmount(), 30);
    }

    TEST_F (PageAccessibility, UnreadableAndNonFiniteValuesChangeNothing)
    {
        page.showBuiltInReverb (30);
        auto* reverb = handlerOf ("reverb")->getValueInterface();
        for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
            reverb->setValue (v);
        reverb->setValueAsString ("abc");
        EXPECT_EQ (page.builtInReverbAmount(), 30);

        show (factsOfKind (OwnEffectKind::compressor));
        const auto id = page.shownFacts().settings.front().id;
        const double before = setting (id)->value;
        reports.clear();
        auto* row = handlerOf ("row:" + id)->getValueInterface();
        for (const char* text : {"abc", "", "1e999", "0.5x"})
            row->setValueAsString (text);
        row->setValue (std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ (setting (id)->value, before);
        EXPECT_TRUE (reports.empty());
        row->setValueAsString ("1");
        EXPECT_DOUBLE_EQ (setting (id)->value, valueFromFraction (*setting (id), 1.0));
    }

    TEST_F (PageAccessibility, AChoiceRowIsAButtonWithWholeNumbers)
    {
        show (eqFacts ({1}));
        auto* type = handlerOf ("row:band2");
        ASSERT_NE (type, nullptr);
        EXPECT_EQ (type->getRole(), juce::AccessibilityRole::button);
        EXPECT_EQ (type->getTitle(), "Band 2 type");
        EXPECT_EQ (type->getValueInterface()->getRange().getInterval(), 1.0);
        auto* point = handlerOf ("point:1");
        ASSERT_NE (point, nullptr);
        EXPECT_TRUE (point->getTitle().startsWith ("Band 2, "));
        const auto* cell = page.screenReaderElement ("row:band2.hz");
        ASSERT_NE (cell, nullptr);
        EXPECT_EQ (cell->getHeight(), 27);
    }

    // The "plays" button of an own effect has no value to speak; the same button on a plug-in
    // row's page, kept by the screen reader across the switch, speaks what the row plays.
    TEST_F (PageAccessibility, ThePlaysButtonSpeaksItsValueAfterTheSwitchToAPlugInRow)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        auto* before = handlerOf ("plays");
        ASSERT_NE (before, nullptr);
        EXPECT_EQ (before->getValueInterface(), nullptr);

        ui::PageIdentity identity;
        identity.title = "Pro-Q";
        identity.playsText = "Your plug-in";
        page.showIdentity (identity);
        auto* after = handlerOf ("plays");
        ASSERT_NE (after, nullptr);
        ASSERT_NE (after->getValueInterface(), nullptr);
        EXPECT_EQ (after->getValueInterface()->getCurrentValueAsString(), "Your plug-in");

        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_EQ (handlerOf ("plays")->getValueInterface(), nullptr);
    }

} // namespace
} // namespace quorlin::tolven::test
