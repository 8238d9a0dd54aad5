/*
 * Turns clicks on an effect page or a headphone field into pop-up menus and text prompts, and
 * their answers into session values. A click on a page control enters through onEffectActionMenu,
 * which fixes the anchor and passes it on by key to a pill menu, the reverb steps or an effect's
 * setting. Menu and prompt answers come back through callbacks, so those for an own effect first
 * check that the page still shows the processor they were opened for. The open page's place, held
 * by thePages, decides where an effect's value is written.
 */
#include "ui/controller/ControllerRows.h"

#include "session/TolvenSession.h"
#include "ui/TolvenFace.h"
#include "ui/controller/ControllerButtons.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/controller/UndoOffer.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnParameterValues.h"
#include "ui/words/LevelWords.h"

#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    using MenuItem = quorlin::platform::TolvenMenuItem;

    // Choice ids count up from 1, so this one has to stay far above the length of a choice list to
    // be told from them.
    constexpr int typeValueId = 100000;
    // Added to a step's value to make its menu id, because an id of 0 or less reads as no choice.
    // A limiter step of -6 becomes 994 and a pitch of 440 becomes 1440; taking the base off again
    // gives the value back.
    constexpr int stepIdBase = 1000;
    constexpr int levelLink = 11, reverbLink = 12, tunerLink = 13, pitchLink = 14, limiterLink = 15;

    MenuItem menuRow (const juce::String& text, int id, bool ticked = false)
    {
        MenuItem made;
        made.text = text.toStdString();
        made.id = id;
        made.checked = ticked;
        return made;
    }

    // Reads the processor's settings as they are now and hands back a copy, so a callback can hold
    // it after the list is gone. With typableOnly set, a setting that isn't numeric counts as not
    // found.
    std::optional<OwnSetting> settingOf (const OwnEffectProcessor& processor, const juce::String& id, bool typableOnly)
    {
        for (auto& setting : ownSettingsOf (processor.currentSettings()))
            if (setting.id == id && (!typableOnly || setting.numeric))
                return setting;
        return std::nullopt;
    }
} // namespace

// Built on the first call and kept, so the reference handed out stays valid.
const std::vector<int>& ControllerRows::limiterDbSteps()
{
    static const std::vector<int> steps{-1, -3, -6, -9, -12, -18};
    return steps;
}

// Resolves the target when called, not when the menu opened: a send index of 0 or more means one
// of the user's own sends, otherwise the page's track and row are used. Callbacks therefore
// compare the open processor before they come here.
void ControllerRows::setOpenEffectValue (const juce::String& id, double value, bool keep)
{
    if (thePages.send() >= 0)
        session.setOwnSendParameter (thePages.send(), id, value, keep);
    else
        session.setOwnEffectValue (thePages.track(), (int)thePages.row(), id, value, keep);
}

void ControllerRows::ownEffectSettingMenu (const juce::String& id, juce::Point<int> at)
{
    auto* processor = thePages.openEffectProcessor();
    if (processor == nullptr)
        return;
    const auto setting = settingOf (*processor, id, false);
    if (!setting.has_value())
        return;

    std::vector<MenuItem> items;
    // The tick compares texts, not numbers, so a current value that matches no listed choice
    // leaves the menu without a tick. Ids are the place plus one: the third choice has id 3 and is
    // read back as choices[2].
    for (size_t i = 0; i < setting->choices.size(); ++i)
        items.push_back (menuRow (setting->choices[i].text, (int)i + 1, setting->choices[i].text == setting->text));
    if (setting->numeric)
    {
        MenuItem line;
        line.separator = true;
        line.enabled = false;
        items.push_back (line);
        items.push_back (menuRow (juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6")), typeValueId));
    }

    popups.showMenuAtAnchor (std::move (items), at,
                             [this, processor, setting = *setting] (int chosen)
                             {
                                 // The page moved on: the choice belongs to an effect no longer shown.
                                 if (chosen < 1 || thePages.openEffectProcessor() != processor)
                                     return;
                                 if (chosen == typeValueId)
                                 {
                                     // Returns without the refresh below, since nothing has
                                     // changed yet; the prompt refreshes once a value has been
                                     // read.
                                     typeOwnEffectValue (setting, setting.text, {});
                                     return;
                                 }
                                 if (chosen <= (int)setting.choices.size())
                                     setOpenEffectValue (setting.id, setting.choices[(size_t)chosen - 1].value, true);
                                 context.refresh();
                             });
}

// Asks for a value and, when the text can't be read, calls itself with that text and an
// explanation, until a value is read, the user cancels or the page shows another effect. An empty
// explanation gives the first prompt's wording, with the current value as the example.
void ControllerRows::typeOwnEffectValue (const OwnSetting& setting, const juce::String& startText,
                                         const juce::String& explanation)
{
    auto* processor = thePages.openEffectProcessor();
    if (processor == nullptr)
        return;

    const auto text = explanation.isNotEmpty()
                          ? explanation
                          : "As " + thePages.dawNameOrDefault() + " writes it, for example " + setting.text + ".";

    popups.askForText (setting.name, text, startText,
                       [this, processor, setting] (bool confirmed, const juce::String& typed)
                       {
                           // This comparison has to come before the processor is used below: the
                           // captured pointer is only followed once it is known to be the open
                           // page's processor.
                           if (!confirmed || thePages.openEffectProcessor() != processor)
                               return;

                           // Parsed against the settings as they stand now, not those from when
                           // the prompt opened.
                           if (const auto value = parseTypedValue (processor->currentSettings(), setting.id, typed))
                           {
                               setOpenEffectValue (setting.id, *value, true);
                               context.refresh();
                               return;
                           }

                           // Asked again with what was typed; the value stays.
                           typeOwnEffectValue (setting, typed,
                                               "HALVERIN can't read \"" + typed.trim() + "\" as " + setting.name +
                                                   ", so it stays at " + setting.text +
                                                   ". Type a number, for example " + setting.text + ".");
                       });
}

// Goes straight to the prompt without a menu; a setting that isn't numeric, or an id the effect
// lacks, does nothing.
void ControllerRows::typeOwnEffectValueFor (const juce::String& id)
{
    auto* processor = thePages.openEffectProcessor();
    if (processor == nullptr)
        return;
    if (const auto setting = settingOf (*processor, id, true))
        typeOwnEffectValue (*setting, setting->text, {});
}

// The tuner switches at once, while the other links open a menu of steps with the current value
// ticked. An unknown link returns before a menu is shown.
void ControllerRows::headphoneFieldClicked (int link, juce::Point<int> at)
{
    const auto& values = session.settings();

    if (link == tunerLink)
    {
        // The window keeps the tuner view open for its whole life, so the switch follows the
        // saved setting alone: counting the open view too would never let it turn on.
        session.setTuner (!values.tuner);
        context.refresh();
        return;
    }

    std::vector<MenuItem> items;
    const auto add = [&items] (int value, const juce::String& text, bool ticked)
    { items.push_back (menuRow (text, value + stepIdBase, ticked)); };

    switch (link)
    {
    case levelLink:
        for (const auto db : levelDbSteps())
            add (db, signedDbText (db), db == values.moreMeDb);
        break;
    case reverbLink:
        for (const auto percent : percentSteps())
            add (percent, percentOrOffText (percent), percent == values.reverbPercent);
        break;
    case pitchLink:
        // Both ends are included, so the menu has 21 rows, from 430 to 450.
        for (int hz = 430; hz <= 450; ++hz)
            add (hz, tunerReferenceText (hz), hz == values.tunerReferenceHz);
        break;
    case limiterLink:
        for (const auto db : limiterDbSteps())
            add (db, stepDbText (db), db == values.limiterDb);
        break;
    default:
        return;
    }

    popups.showMenuAtAnchor (std::move (items), at,
                             [this, link] (int id)
                             {
                                 if (id <= 0)
                                     return;
                                 // Undoes the base added when the row was made: id 982 on the
                                 // limiter's menu gives -18.
                                 const int value = id - stepIdBase;
                                 if (link == levelLink)
                                     session.setMoreMeDb (value, true);
                                 else if (link == reverbLink)
                                     session.setReverbPercent (value, true);
                                 else if (link == limiterLink)
                                     session.setLimiterDb (value);
                                 else if (link == pitchLink)
                                     session.setTunerReferenceHz (value);
                                 context.refresh();
                             });
}

// Both faces send their clicks here, and the face's address tells which one it was. The mark for
// the second face is set before a menu opens and put back at the end, so later menus aren't placed
// by this click's face.
void ControllerRows::onEffectActionMenu (TolvenFace& wired, const juce::String& key, juce::Point<int> at)
{
    const bool fromDropDown = &wired != &context.face();
    // Only this action's menus are placed by the face it came from.
    const auto marked = popups.markActionInSecondFace (fromDropDown);
    const auto pagePlace = wired.effectPageChild().getBounds().getPosition();
    // The click arrives in the page's own coordinates, and adding the page's position turns it
    // into the face's. With the page at (0, 40), a click at (12, 5) is stored as (12, 45).
    thePages.setClickPoint (at + pagePlace);

    // The menus opened here stand at the page's control of that key.
    auto anchor = popups.menuAnchorNow();
    const auto control = wired.effectPageChild().actionBounds (key).translated ((float)pagePlace.x, (float)pagePlace.y);
    // A key without a control on the page has empty bounds; the anchor in force before then stays.
    if (control.getWidth() > 0.0f && control.getHeight() > 0.0f)
        anchor = ControllerPopups::Anchor{control, fromDropDown};

    popups.withMenuAnchor (anchor,
                           [&]
                           {
                               if (key == "plays")
                               {
                                   const auto rows = pageRows();
                                   if (const int i = pageRowIndex (rows); i >= 0)
                                       pillMenu (rows[(size_t)i].pill, thePages.clickPoint());
                                   else if (thePages.openPageNumber() == 5 && thePages.send() < 0)
                                       standInChoices.chooseDeviceStandIn (thePages.track(), thePages.row());
                                   else if (thePages.openPageNumber() == 6)
                                       pillMenu (thePages.pill(), thePages.clickPoint());
                                   return;
                               }

                               if (key == "reverb")
                               {
                                   headphoneFieldClicked (reverbLink, thePages.clickPoint());
                                   return;
                               }

                               // Any other key is taken as the id of a setting; one the open
                               // effect doesn't have opens nothing.
                               ownEffectSettingMenu (key, thePages.clickPoint());
                           });
    popups.markActionInSecondFace (marked);
}

} // namespace quorlin::tolven::ui
