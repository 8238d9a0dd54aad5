#include "ui/widgets/TolvenChainList.h"

#include "tests/support/MessageLoop.h"
#include "ui/theme/AccessibilityPosts.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using Part = TolvenChainList::Part;
    using RowPart = TolvenChainList::RowPart;

    ListRow rowOf (int kind, const juce::String& title = {})
    {
        ListRow row;
        row.kind = kind;
        row.title = title;
        return row;
    }

    ListRow deviceRow (const juce::String& name)
    {
        auto row = rowOf (0, name);
        row.number = 1;
        return row;
    }

    ListRow stepRow (const juce::String& name, bool open)
    {
        auto row = rowOf (10, name);
        row.current = open;
        return row;
    }

    /** A page of every kind. */
    std::vector<ListRow> everyKind()
    {
        std::vector<ListRow> rows;
        auto device = deviceRow ("Pro-Q 3");
        device.text = "FabFilter";
        device.hasSwitch = true;
        device.canOpen = true;
        device.removable = true;
        device.hasMenu = true;
        rows.push_back (device);
        rows.push_back (rowOf (1, "Section"));
        rows.push_back (rowOf (2));
        rows.push_back (rowOf (3, "From the track's own plug-ins"));
        auto add = rowOf (4, "Add a plug-in");
        add.action = 2;
        rows.push_back (add);
        rows.push_back (rowOf (4, "Heading"));
        auto setting = rowOf (5, "Buffer size");
        setting.value = "128 samples";
        setting.text = "The smaller, the sooner you hear yourself.";
        rows.push_back (setting);
        auto folded = rowOf (7, "What the buffer size does.");
        folded.foldable = true;
        folded.folded = true;
        rows.push_back (folded);
        auto item = rowOf (6, "An item of a guide that goes on for a while");
        item.number = 1;
        rows.push_back (item);
        rows.push_back (rowOf (7, "A plain note under the item."));
        auto picture = rowOf (8);
        picture.key = "live-control-surface-mac";
        rows.push_back (picture);
        auto missing = rowOf (8);
        missing.key = "no-such-picture";
        rows.push_back (missing);
        auto failure = rowOf (9);
        failure.text = "The plug-in didn't load. It may need its installer again.";
        failure.failureDetail = "Its folder holds the log.";
        failure.value = "Try again";
        failure.failureFolder = "/tmp";
        rows.push_back (failure);
        rows.push_back (stepRow ("Open Live's preferences", false));
        rows.push_back (stepRow ("Pick HALVERIN as a control surface", true));
        return rows;
    }

    struct ListFixture : ::testing::Test
    {
        ListFixture()
        {
            list.setMargins (18.0f, 2.0f);
            list.onRowClicked = [this] (const ListRow& row, RowPart part, juce::Point<int>) {
                clicks.push_back ({row.title, part});
            };
        }

        const TolvenChainList::LaidRow& laid (int i) const { return list.laidRows()[(size_t)i]; }

        juce::Point<float> onScreen (juce::Point<float> content) const
        {
            return content.translated (0.0f, -list.getScroll());
        }

        TolvenChainList list;
        std::vector<std::pair<juce::String, RowPart>> clicks;
    };

    TEST_F (ListFixture, ButtonSlotsKeepNamesAligned)
    {
        for (const int width : {0, 320})
        {
            list.setSize (width, 400);
            const float R = (width > 0 ? (float)width : 360.0f) - 2.0f - 10.0f;

            auto removeOnly = deviceRow ("Reverb");
            removeOnly.text = "Valhalla";
            removeOnly.removable = true;
            auto openOnly = removeOnly;
            openOnly.removable = false;
            openOnly.canOpen = true;
            list.setRows ({removeOnly, openOnly});

            EXPECT_FLOAT_EQ (laid (0).second.getRight(), R - 96.0f) << width;
            EXPECT_TRUE (laid (0).open.isEmpty());
            EXPECT_FLOAT_EQ (laid (1).second.getRight(), R - 42.0f) << width;
            EXPECT_FLOAT_EQ (laid (0).height, 40.0f);
        }
    }

    TEST_F (ListFixture, EveryKindLaysOut)
    {
        for (const int width : {0, 320})
        {
            list.setSize (width, 300);
            list.setRows (everyKind());
            const auto& rows = list.laidRows();
            ASSERT_EQ (rows.size(), everyKind().size());

            EXPECT_FLOAT_EQ (laid (2).height, 13.0f); // rule
            EXPECT_FLOAT_EQ (laid (1).height, 40.0f); // section
            EXPECT_FLOAT_EQ (laid (4).height, 40.0f); // heading with its add button
            EXPECT_FLOAT_EQ (laid (5).height, 30.0f); // other heading
            EXPECT_TRUE (laid (7).hangs);             // the folded note hangs on its setting
            EXPECT_FLOAT_EQ (laid (7).height, 0.0f);
            EXPECT_GT (laid (10).height, 12.0f);       // the picture
            EXPECT_FLOAT_EQ (laid (11).height, 0.0f);  // a missing picture takes no height
            EXPECT_FALSE (laid (12).folder.isEmpty()); // "Show folder" beside "Try again"
            EXPECT_FLOAT_EQ (laid (12).folder.getX(), laid (12).button.getRight() + 8.0f);

            float sum = 0.0f;
            for (const auto& r : rows)
            {
                EXPECT_FLOAT_EQ (r.y, sum);
                sum += r.height;
            }
            EXPECT_FLOAT_EQ (list.getContentHeight(), sum);
        }
    }

    TEST_F (ListFixture, PartsUnderPoints)
    {
        list.setSize (360, 2000);
        list.setRows (everyKind());

        const auto& d = laid (0);
        EXPECT_EQ (list.partAt (d.remove.getCentre()), std::pair (0, Part::remove));
        EXPECT_EQ (list.partAt (d.menu.getCentre()), std::pair (0, Part::menu));
        EXPECT_EQ (list.partAt (d.open.getCentre()), std::pair (0, Part::open));
        EXPECT_EQ (list.partAt (d.toggle.getCentre().translated (0.0f, 8.0f)), std::pair (0, Part::toggle));
        EXPECT_EQ (list.partAt (d.text.getCentre()), std::pair (0, Part::name));

        EXPECT_EQ (list.partAt (laid (1).text.getCentre().withY (laid (1).y + 5.0f)), std::pair (-1, Part::none));
        EXPECT_EQ (list.partAt (laid (3).text.getCentre()), std::pair (3, Part::row));
        EXPECT_EQ (list.partAt (laid (4).button.getCentre()), std::pair (4, Part::row));
        EXPECT_EQ (list.partAt ({laid (5).text.getRight() + 21.0f, laid (5).y + 2.0f}), std::pair (5, Part::row));
        EXPECT_EQ (list.partAt ({300.0f, laid (6).y + 10.0f}), std::pair (6, Part::row));
        EXPECT_EQ (list.partAt (laid (7).marker.getCentre()), std::pair (7, Part::row));
        EXPECT_EQ (list.partAt (laid (8).text.getCentre()), std::pair (-1, Part::none));
        EXPECT_EQ (list.partAt (laid (10).text.getCentre()), std::pair (10, Part::row));
        EXPECT_EQ (list.partAt (laid (12).button.getCentre()), std::pair (12, Part::row));
        EXPECT_EQ (list.partAt (laid (12).folder.getCentre()), std::pair (12, Part::folder));
        EXPECT_EQ (list.partAt (laid (12).text.getCentre()), std::pair (-1, Part::none));
        EXPECT_EQ (list.partAt ({30.0f, laid (13).y + 3.0f}), std::pair (13, Part::row));

        list.setSize (360, 200);
        EXPECT_EQ (list.partAt ({355.0f, 50.0f}).second, Part::bar);
        EXPECT_EQ (list.partAt ({50.0f, 250.0f}), std::pair (-1, Part::none));
    }

    TEST_F (ListFixture, RevealingTheOpenStep)
    {
        std::vector<ListRow> rows;
        for (int i = 0; i < 12; ++i)
            rows.push_back (stepRow ("Step " + juce::String (i), false));
        rows.push_back (rowOf (4, "Next"));
        list.setSize (360, 120);

        const auto revealFrom = [&] (int open, float start)
        {
            auto page = rows;
            page[(size_t)open].current = true;
            list.setRows (std::move (page));
            list.scrollBy (-1.0e6f);
            list.scrollBy (start);
            list.revealOpenStep();
            return list.getScroll();
        };
        const float pitch = 38.0f; // one line and its room

        // Under the view: its bottom comes up to the view's bottom.
        EXPECT_FLOAT_EQ (revealFrom (6, 0.0f), 7.0f * pitch - 120.0f);
        // Above it: its top goes to the top.
        EXPECT_FLOAT_EQ (revealFrom (2, 300.0f), 2.0f * pitch);
        // Visible: it stays.
        EXPECT_FLOAT_EQ (revealFrom (3, 100.0f), 100.0f);

        // Taller than the view: its top shows.
        auto tall = rows;
        tall[4].current = true;
        tall[4].title = juce::String::repeatedString ("word ", 60);
        list.setRows (std::move (tall));
        list.scrollBy (-1.0e6f);
        list.revealOpenStep();
        EXPECT_FLOAT_EQ (list.getScroll(), 4.0f * pitch);
    }

    TEST_F (ListFixture, TheCleanCutNeverCutsALine)
    {
        list.setSize (320, 230);
        list.setRows (everyKind());
        const float limit = list.getContentHeight() - 230.0f;
        ASSERT_GT (limit, 0.0f);

        for (float s = 0.0f; s <= limit; s += 3.0f)
        {
            list.scrollBy (s - list.getScroll());
            const auto band = list.cleanCutBand();
            ASSERT_LE (band.getStart(), band.getEnd());

            for (const float cut : {band.getStart(), band.getEnd()})
            {
                for (const auto& r : list.laidRows())
                {
                    if (!(r.y + 0.5f < cut && cut < r.y + r.height - 0.5f))
                        continue;

                    const int kind = list.rows()[(size_t)r.index].kind;
                    EXPECT_TRUE (kind == 2 || kind == 8 || kind == 6 || kind == 7 || kind == 9 || kind == 10)
                        << "kind " << kind << " cut at " << cut;

                    for (int i = 0; kind != 2 && kind != 8 && i < std::max (1, r.textLines); ++i)
                    {
                        const float top = r.text.getY() + 20.0f * (float)i;
                        EXPECT_FALSE (top + 0.5f < cut && cut < top + 19.5f) << "kind " << kind << " at " << cut;
                    }
                    if (!r.button.isEmpty())
                        EXPECT_FALSE (r.button.getY() + 0.5f < cut && cut < r.button.getBottom() - 0.5f);
                }
            }
        }
    }

    TEST_F (ListFixture, APressCountsOnlyWhereItIsReleased)
    {
        list.setSize (360, 400);
        auto device = deviceRow ("Pro-Q 3");
        device.canOpen = true;
        device.removable = true;
        device.hasMenu = true;
        list.setRows ({device, deviceRow ("Saturn 2")});

        const auto at =
            [&] (juce::Point<float> p, const juce::ModifierKeys& mods = juce::ModifierKeys::leftButtonModifier)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &list, &list, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(),
                                     1, false);
        };

        list.mouseDown (at (laid (0).remove.getCentre()));
        list.mouseUp (at (laid (0).open.getCentre()));
        list.mouseDown (at (laid (0).remove.getCentre()));
        list.mouseUp (at (laid (1).text.getCentre()));
        EXPECT_TRUE (clicks.empty());

        list.mouseDown (at (laid (0).remove.getCentre()));
        list.mouseUp (at (laid (0).remove.getCentre().translated (3.0f, 3.0f)));
        ASSERT_EQ (clicks.size(), 1u);
        EXPECT_EQ (clicks[0].second, RowPart::remove);

        // A right click reports the menu, on a row that has one.
        list.mouseDown (at (laid (1).text.getCentre(), juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (clicks.size(), 1u);
        list.mouseDown (at (laid (0).text.getCentre(), juce::ModifierKeys::rightButtonModifier));
        ASSERT_EQ (clicks.size(), 2u);
        EXPECT_EQ (clicks[1].second, RowPart::menu);
    }

    TEST_F (ListFixture, TabPastTheLastPartLetsGo)
    {
        list.setSize (360, 400);
        auto device = deviceRow ("Pro-Q 3");
        device.hasSwitch = true;
        device.canOpen = true;
        list.setRows ({rowOf (1, "Section"), device});

        list.focusFirst();
        EXPECT_EQ (list.focusKey(), "1:toggle");
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (list.focusKey(), "1:name");
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (list.focusKey(), "1:open");
        EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (list.focusKey(), "");
        EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

        EXPECT_TRUE (list.restoreFocusKey ("1:open"));
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        ASSERT_EQ (clicks.size(), 1u);
        EXPECT_EQ (clicks[0].second, RowPart::open);
        EXPECT_FALSE (list.restoreFocusKey ("7:name"));
        EXPECT_EQ (list.focusKey(), "1:open");
    }

    TEST_F (ListFixture, AFoldedNoteOpensAndCloses)
    {
        list.setSize (360, 400);
        auto setting = rowOf (5, "Buffer size");
        setting.value = "128";
        auto folded = rowOf (7, "What it does.");
        folded.foldable = true;
        folded.folded = true;
        list.setRows ({setting, folded});

        ASSERT_EQ (list.elements().size(), 2u);
        const auto about = list.elements()[1];
        EXPECT_EQ (about->title, "About Buffer size");
        EXPECT_TRUE (laid (1).hangs);

        list.pressPart (1, Part::row, {}, false);
        EXPECT_FALSE (laid (1).closedNote);
        EXPECT_GT (laid (1).height, 0.0f);
        list.pressPart (1, Part::row, {}, false);
        EXPECT_TRUE (laid (1).closedNote);
        EXPECT_TRUE (clicks.empty());
    }

    TEST_F (ListFixture, StepsAreTitledForScreenReaders)
    {
        list.setSize (360, 400);
        list.setRows ({stepRow ("Open Live", false), stepRow ("Pick the surface", true), stepRow ("Done", false)});

        juce::StringArray titles;
        for (auto* element : list.elements())
            titles.add (element->title);
        EXPECT_EQ (titles[1], "Step 2 of 3: Pick the surface, open");
        EXPECT_EQ (list.elements()[0]->help, "Opens this step.");
        EXPECT_EQ (list.elements()[1]->help, "");
    }

    struct DesktopList : ListFixture
    {
        DesktopList()
        {
            list.setBounds (0, 0, 360, 400);
            list.addToDesktop (0);
            list.setVisible (true);
            setAccessibilityRecorder (
                [this] (const AccessibilityPost& post)
                {
                    if (post.event)
                        events.push_back ({post.handler, *post.event});
                });
        }

        ~DesktopList() override { setAccessibilityRecorder ({}); }

        std::vector<std::pair<const juce::AccessibilityHandler*, juce::AccessibilityEvent>> events;
    };

    TEST_F (DesktopList, AReusedElementTellsItsNewTitle)
    {
        auto device = deviceRow ("Pro-Q 3");
        list.setRows ({device});
        auto* element = list.elements().front();
        auto* handler = element->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), "Pro-Q 3");

        device.title = "Pro-Q 4";
        list.setRows ({device});
        ASSERT_EQ (list.elements().front(), element);
        EXPECT_EQ (element->getAccessibilityHandler(), handler);
        EXPECT_EQ (handler->getTitle(), "Pro-Q 4");
        ASSERT_FALSE (events.empty());
        EXPECT_EQ (events.back().first, handler);
        EXPECT_EQ (events.back().second, juce::AccessibilityEvent::titleChanged);
    }

    TEST_F (DesktopList, FocusMovesInOneTurnAskOnce)
    {
        list.setRows ({deviceRow ("One"), deviceRow ("Two"), deviceRow ("Three")});
        int asked = 0;
        list.focusFirst();
        list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        // One posted call: it gives the third row's element the screen reader's focus.
        test::runMessageLoopFor (50);
        for (auto* element : list.elements())
        {
            if (auto* handler = element->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
            {
                ++asked;
                EXPECT_EQ (element->title, "Three");
            }
        }
        EXPECT_EQ (asked, 1);

        // None reaches a list that went.
        auto gone = std::make_unique<TolvenChainList>();
        gone->setRows ({deviceRow ("One")});
        gone->focusFirst();
        gone.reset();
        test::runMessageLoopFor (20);
    }

} // namespace
} // namespace quorlin::tolven::ui
