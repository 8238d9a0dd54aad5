/*
 * Gives the face's zones the role, name, help, value and checked state that a screen reader
 * announces. nameAccessibleItem switches on the zone's kind, collects the answers in local
 * variables and writes most of them to the descriptor at the end, after one shared rule has
 * settled the help text. It changes nothing on the face: the words come from the current state,
 * the shown rows and the face's parts. The small helpers build the wording for colours, row
 * buttons and the recording sentence.
 */
#include "ui/TolvenFace.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"

#include "ui/face/RingSpoken.h"
#include "ui/theme/SpokenText.h"
#include "ui/words/LevelWords.h"

#include <optional>

namespace quorlin::tolven::ui
{

// What a screen reader hears of the face beside its zones.

} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    // Leaves the alpha out, so opaque red reads as "#FF0000".
    juce::String hexColour (juce::Colour colour)
    {
        return "#" + colour.toDisplayString (false).toUpperCase();
    }

    /** A row's button as a screen reader names it. */
    juce::String rowButtonName (const FaceRow& row)
    {
        switch (row.look)
        {
        case 1:
            return "Open " + row.name;
        case 2:
            return "Pick one of your plug-ins for " + row.name;
        case 3:
            return "Try again, " + row.name;
        case 4:
            return "Show " + row.name;
        case 5:
            return row.takeButton + ", " + row.name;
        // Any other look has no verb of its own, so the button is called by the row's name alone.
        default:
            return row.name;
        }
    }
} // namespace

// Fills the descriptor for one zone. A kind without a case returns early and leaves the descriptor
// untouched; a handled kind has its role, title and help overwritten, even with empty text when
// its index matches nothing.
void TolvenFace::nameAccessibleItem (const Zone& zone, ZoneDescriptor& d) const
{
    using namespace zoneKind;
    using Role = juce::AccessibilityRole;
    const auto& tip = zone.help;
    const auto n = zone.index;
    const bool rowKind = zone.kind == rowSwitch || zone.kind == name || zone.kind == button || zone.kind == second ||
                         zone.kind == menu || zone.kind == send || zone.kind == replace;
    // Only row kinds use the index as a row number; for other kinds it means something else, such
    // as a tab or a step. The pointer stays null for an invalid row, so the cases below must test
    // it before use.
    const FaceRow* row = rowKind && validRow (n) ? &shownRows[(size_t)n] : nullptr;
    const auto rowName = row != nullptr ? row->name : juce::String();

    auto role = Role::button;
    juce::String title, help;
    // helpIsTip makes the zone's tip the help outright. lastRule lets the tip step in when a case
    // left the help empty; clearing it keeps the tip out.
    bool helpIsTip = false, lastRule = true;
    std::optional<bool> checked;
    // Names one option of a group: a radio button that is checked when it is the current choice.
    const auto choice = [&] (const juce::String& text, bool on)
    {
        role = Role::radioButton;
        title = text;
        checked = on;
    };

    switch (zone.kind)
    {
    case settings:
        title = "Settings";
        break;
    case minify:
        title = "Make a strip";
        break;
    case close:
        title = "Close";
        break;
    case back:
        title = "Back";
        break;
    case expand:
        title = "Full window";
        break;
    case shape:
        title = wide ? "Narrow window" : "Wide window";
        break;
    case save:
    case makePreset:
        title = "Save as preset";
        helpIsTip = true;
        break;
    case walkPrevious:
        title = "Previous step";
        break;
    case walkNext:
        title = "Next step";
        break;
    case stepPicture:
        title = "Picture of this step";
        break;
    case walkAll:
        title = "Show every step on one page";
        break;
    case walkOne:
        title = "Show one step at a time";
        break;
    case pageUp:
        title = "Previous plug-in";
        helpIsTip = true;
        break;
    case pageDown:
        title = "Next plug-in";
        helpIsTip = true;
        break;
    case pageReplace:
        title = "Replace";
        helpIsTip = true;
        break;
    case step:
        // The sign of the index is the direction: -1 is the previous preset, 0 or more the next.
        title = n < 0 ? "Previous preset" : "Next preset";
        break;
    case stepFolder:
        title = "Show folder";
        help = "Opens the folder in File Explorer.";
        break;
    case undo:
        title = "Undo";
        // Trimming removes the joining space when either the hint or the tip is empty.
        help = (hintLines->hint + " " + tip).trim();
        break;
    case pageExplainer:
        title = "About this page";
        help = effectPage.explainerText();
        break;
    case explainer:
        title = "About this tab";
        // Any other tab, or an empty input note, leaves the help empty, and the last rule then
        // falls back to the tip.
        help = n == 0   ? juce::String ("Only in your headphones. Nothing here is recorded.")
               : n == 1 ? state.inputNote
                        : juce::String();
        break;
    case source:
    {
        const auto index = juce::jlimit (0, 2, n);
        // Each source kind other than 0 and 1 counts as the third choice, so one of the three is
        // always current.
        const auto current = state.sourceKind == 0 ? 0 : state.sourceKind == 1 ? 1 : 2;
        choice (index == 0 ? "Track" : index == 1 ? "Vadav" : "Preset", current == index);
        break;
    }
    case look:
    {
        const auto background = ownBackground ? *ownBackground : currentBackground();
        // A custom background outranks its appearance: a custom one that is also light is
        // announced as Custom, not Light.
        const auto current = background.isCustom ? 2 : background.appearance == Appearance::light ? 1 : 0;
        choice (n == 0 ? "Dark" : n == 1 ? "Light" : "Custom", current == juce::jlimit (0, 2, n));
        break;
    }
    case zoneKind::accent:
    {
        static const char* const names[] = {"Lime", "Cyan", "Violet", "Blue", "White", "By level", "Your own colour"};
        const auto index = juce::jlimit (0, 6, n);
        // The order of the names must match the numbering of the accent values, because the same
        // index picks the name and tests for the current choice.
        choice (names[index], (int)accent == index);
        if (index == 6)
            d.valueText = hexColour (customAccent);
        break;
    }
    case walkDot:
        // While the walk is hidden or the index is outside the steps, the title stays empty and
        // the role stays a button.
        if (walkCard->walkShows() && n >= 0 && n < (int)state.steps.size())
        {
            const auto& s = state.steps[(size_t)n];
            // A finished step is read as its title and "done"; an unfinished one has its step
            // label in front.
            choice (s.done ? s.title + ", done" : walkCard->stepLabel (n) + ": " + s.title, walkCard->stepIndex() == n);
        }
        break;
    case tab:
        for (const auto& entry : tabLayouts)
            if (entry.id == n)
                choice (entry.id == 2 ? juce::String ("Input effects") : entry.label, effectiveListTab() == n);
        break;
    case rowSwitch:
        role = Role::toggleButton;
        title = rowName;
        checked = row != nullptr && row->on;
        break;
    case mute:
        role = Role::toggleButton;
        title = "Mute";
        checked = state.muted;
        break;
    case setting:
        if (n >= 0 && n < (int)settingsView->shownSettingRows.size())
        {
            const auto& setting = settingsView->shownSettingRows[(size_t)n];
            title = setting.title;
            // Look 1 is a switch and carries a checked state. Other rows add their text to the
            // title, and an inert one is announced as plain text so that it doesn't sound like
            // something to press.
            if (setting.look == 1)
            {
                role = Role::toggleButton;
                checked = setting.on;
            }
            else
            {
                if (setting.text.isNotEmpty())
                    title << ", " << spokenText (setting.text);
                if (setting.inert)
                    role = Role::staticText;
            }
        }
        break;
    case zoneKind::level:
        role = Role::slider;
        title = "Level";
        help = "Level: how loud you hear yourself here";
        break;
    case levelIcon:
    {
        role = Role::image;
        title = "Speaker";
        const auto p = state.levelPosition;
        // The bounds at one and two thirds belong to the upper step: position 0.5 gives 2 waves,
        // and exactly 1/3 also gives 2. Muting replaces the count altogether.
        const auto waves = p <= 0.001 ? 0 : p < 1.0 / 3.0 ? 1 : p < 2.0 / 3.0 ? 2 : 3;
        d.valueText = state.muted ? juce::String ("muted") : juce::String (waves) + " of 3 waves";
        help = "Level: how loud you hear yourself here";
        break;
    }
    case chain:
        title = "Plug-ins, " + juce::String (state.onRowCount);
        helpIsTip = true;
        break;
    case add:
    case addSend:
    case addInput:
    case chooseProject:
    {
        // The index is trusted only if the display row there has a button of this very kind.
        // Otherwise the loop takes the first row with such a button, and the title stays empty if
        // there is none.
        const auto at =
            n >= 0 && n < (int)displayButtonKinds.size() && displayButtonKinds[(size_t)n] == (int)zone.kind ? n : -1;
        for (int i = 0; i < (int)displayButtonKinds.size() && at < 0; ++i)
            if (displayButtonKinds[(size_t)i] == (int)zone.kind)
            {
                title = shownRows[(size_t)i].name;
                break;
            }
        if (at >= 0)
            title = shownRows[(size_t)at].name;
        break;
    }
    case stepButton:
        if (n >= 0 && n < (int)state.steps.size())
            title = state.steps[(size_t)n].button;
        break;
    case presets:
        title = "Preset, " + state.presetName;
        break;
    case background:
        // A custom background is read with its own colour, any other with the background colour
        // the face is using.
        title = "Background, " + hexColour ((ownBackground ? *ownBackground : currentBackground()).isCustom
                                                ? (ownBackground ? *ownBackground : currentBackground()).colour
                                                : colours.background);
        helpIsTip = true;
        break;
    case peak:
    {
        juce::String reading;
        // Clipping comes first and needs the mark, playback and a light still above zero.
        // Otherwise a peak above -47 is read to one decimal, so -3.24 gives "Input peak -3.2 dB";
        // at -47 or below only the bare name is left.
        if (ringReadout->level.clipMark && state.playing && ringReadout->level.clipLight > 0.0)
            reading = "Input clipped";
        else if (ringReadout->level.highestLevel > -47.0f)
        {
            reading = "Input peak " + juce::String (ringReadout->level.highestLevel, 1) + " dB";
            if (ringReadout->level.levelGlow > 0.0 && state.playing)
                reading = "Nearly clipping. " + reading;
        }
        title = reading.isEmpty() ? juce::String ("Input peak") : spokenText (reading);
        break;
    }
    case name:
        title = rowName;
        break;
    case button:
        title = row != nullptr ? rowButtonName (*row) : juce::String();
        // The tip is kept out of the help here, so a row button is announced by its name alone.
        lastRule = false;
        break;
    case second:
        // The null test must stay first, because the later branches read the row. A name given by
        // the row wins over the wording derived from its action kind.
        title = row == nullptr                 ? juce::String()
                : row->secondName.isNotEmpty() ? row->secondName
                : row->actionKind == 1         ? "Replace " + rowName
                : row->actionKind == 2         ? "Remove " + rowName
                                               : rowName;
        help = row != nullptr ? row->actionHelp : juce::String();
        break;
    case menu:
        title = "Replace " + rowName;
        break;
    case send:
        title = rowName;
        helpIsTip = true;
        break;
    case replace:
        title = "Replace " + rowName;
        helpIsTip = true;
        break;
    case tuner:
    {
        role = Role::staticText;
        title = "Tuner";
        // A note is announced only under conditions where the ring can show it: not in the strip
        // or panel, not while the walk replaces the ring, and outside the wide window not with
        // settings or a page open.
        const bool inRing = state.tunerOn && ringReadout->level.tunerHasNote() && !strip && !panelMode &&
                            !walkCard->walkReplacesRing() && (wide || (!settingsOpen && !page));
        d.valueText = inRing
                          ? ringReadout->level.tuner.text.replace (juce::CharPointer_UTF8 ("\xe2\x99\xaf"), " sharp") +
                                ", " + tuningText (ringReadout->level.shownCents)
                          : juce::String ("No note");
        helpIsTip = true;
        break;
    }
    case hear:
        role = Role::toggleButton;
        title = "HALVERIN";
        // The toggle is on while the effects are heard, which is the reverse of comparing.
        checked = !state.comparing;
        help = state.compareHint;
        break;
    case choosePreset:
        role = Role::hyperlink;
        title = state.whyLink;
        helpIsTip = true;
        break;
    case changeProject:
        title = "Change the " + state.dawName + " project";
        break;
    case printSetting:
    {
        const auto sentence = printSettingSentence();
        // The title is the first sentence without its full stop, such as "Heard only"; the help
        // reads the whole text.
        title = sentence.upToFirstOccurrenceOf (".", false, false);
        help = sentence;
        break;
    }
    case notice:
    case noticeClose:
    case noticeSecond:
    case more:
    case noticeTitle:
        // The notice card fills both strings by reference; if it leaves the help empty, the last
        // rule below still applies.
        noticeCard->nameNoticeItem (zone, title, help);
        break;
    default:
        return; // the kind keeps what its zone says
    }

    if (helpIsTip)
        help = tip;
    else if (lastRule && help.isEmpty() && tip.isNotEmpty() && tip != title)
        help = tip;

    d.role = role;
    d.title = title;
    d.help = spokenText (help);
    // A kind that set no checked state keeps what the descriptor already held, both here and on
    // the next line.
    d.checkable = checked.has_value() || d.checkable;
    d.checked = checked.value_or (d.checked);
}

} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{

// Looks for setting 15 among the shown rows. Only a shown row that is off gives the "Heard only"
// sentence; a row that is on, or no such row at all, gives the recorded one.
juce::String TolvenFace::printSettingSentence() const
{
    for (const auto& row : settingsView->shownSettingRows)
        if (row.setting.id == 15 && !row.on)
            return "Heard only. Your takes stay dry.";
    return "Recorded into your takes. The dry take is kept too.";
}

} // namespace quorlin::tolven::ui
