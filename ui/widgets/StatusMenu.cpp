/*
 * Turns a snapshot of the program's state into what the tray shows. statusMenu() picks the icon
 * state through stateOf(), takes at most two information lines from linesOf(), uses the first for
 * the tooltip as well, then adds the command rows. Nothing is kept between calls, so a caller can
 * build a fresh menu and ask sameStatusMenu() whether it differs from the last one.
 */
#include "ui/widgets/StatusMenu.h"

namespace quorlin::tolven
{
namespace
{
    // CharPointer_UTF8 is needed because juce::String expects a plain char pointer to hold ASCII.
    const juce::String joiner = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    const juce::String ellipsis = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    constexpr int longestLine = 78;

    juce::String shortened (const juce::String& line)
    {
        const auto trimmed = line.trim();
        if (trimmed.length() <= longestLine)
            return trimmed;
        // One character is given up for the ellipsis: 79 characters become 77 plus it, 78 in all.
        // trimEnd() keeps a cut after a word from leaving a space before it.
        return trimmed.substring (0, longestLine - 1).trimEnd() + ellipsis;
    }

    const StatusMenuInputs::NoticeLine* openNotice (const StatusMenuInputs& in)
    {
        for (const auto& notice : in.notices)
            if (!notice.putAway)
                return &notice;
        return nullptr;
    }

    StatusItemState stateOf (const StatusMenuInputs& in)
    {
        // The order decides: muting or comparing hides even a clipping input, and while monitoring
        // an open notice doesn't change the icon.
        if (in.muted || in.comparing)
            return StatusItemState::quiet;
        if (in.state == 3)
            return in.clippingInputs.isEmpty() ? StatusItemState::monitoring : StatusItemState::clipping;
        if (in.state == 0 || openNotice (in) != nullptr)
            return StatusItemState::attention;
        return StatusItemState::idle;
    }

    juce::StringArray linesOf (const StatusMenuInputs& in)
    {
        juce::StringArray candidates;
        // With no DAW to name the line would read "You hear" and stop.
        if (in.comparing && in.dawName.isNotEmpty())
            candidates.add ("You hear " + in.dawName);
        if (in.muted)
            candidates.add ("Muted");
        if (in.state == 3 && in.headlineFigure.isNotEmpty())
            candidates.add (in.headline + joiner + in.headlineFigure + " " + in.headlineUnit);
        else
            candidates.add (in.headline);
        // In state 0 an open notice adds no line, even when no step is left undone.
        if (!in.muted && !in.comparing)
        {
            if (in.state == 0)
            {
                for (const auto& step : in.setUpSteps)
                    if (!step.done)
                    {
                        candidates.add (step.title);
                        break;
                    }
            }
            else if (const auto* notice = openNotice (in))
                candidates.add (notice->text);
        }

        juce::StringArray lines;
        for (const auto& candidate : candidates)
        {
            // Compared whole and case-sensitively before shortening, so two long lines that differ
            // only past the cut both stay.
            if (candidate.trim().isEmpty() || lines.contains (candidate, false))
                continue;
            lines.add (candidate);
        }
        juce::StringArray kept;
        // Earlier candidates win: comparing with a named DAW while muted fills both places, and
        // the headline drops out.
        for (int i = 0; i < lines.size() && kept.size() < 2; ++i)
            kept.add (shortened (lines[i]));
        return kept;
    }

    StatusMenuRow row (const juce::String& text, int id)
    {
        return {text, id, false};
    }

    StatusMenuRow separator()
    {
        return {{}, 0, true};
    }
} // namespace

StatusMenu statusMenu (const StatusMenuInputs& in, bool windowShown)
{
    StatusMenu menu;
    menu.state = stateOf (in);

    const auto lines = linesOf (in);
    menu.tooltip = lines.isEmpty() ? juce::String ("HALVERIN") : "HALVERIN" + joiner + lines[0];

    for (const auto& line : lines)
        menu.rows.push_back (row (line, 0));
    menu.rows.push_back (separator());
    menu.rows.push_back (windowShown ? row ("Hide HALVERIN", 2) : row ("Show HALVERIN", 1));
    menu.rows.push_back (in.muted ? row ("Unmute", 4) : row ("Mute", 3));
    // The way back is offered whenever comparing is on, even if canCompare is false or the DAW's
    // name is empty.
    if (in.comparing)
        menu.rows.push_back (row ("Hear HALVERIN", 7));
    else if (in.canCompare && in.dawName.isNotEmpty())
        menu.rows.push_back (row ("Hear " + in.dawName, 6));
    menu.rows.push_back (separator());
    if (in.update.kind == updates::UpdateStatus::installerReady && !in.update.installerOpening &&
        in.update.version.isNotEmpty())
        menu.rows.push_back (row ("Install HALVERIN " + in.update.version, 9));
    menu.rows.push_back (row ("HALVERIN Help", 8));
    menu.rows.push_back (row ("Quit HALVERIN", 5));
    return menu;
}

bool sameStatusMenu (const StatusMenu& a, const StatusMenu& b)
{
    if (a.state != b.state || a.tooltip != b.tooltip || a.rows.size() != b.rows.size())
        return false;
    // The sizes were found equal above, so i is in range for both.
    for (size_t i = 0; i < a.rows.size(); ++i)
        if (a.rows[i].text != b.rows[i].text || a.rows[i].id != b.rows[i].id ||
            a.rows[i].separator != b.rows[i].separator)
            return false;
    return true;
}

namespace ui
{
    juce::String startAtLoginMessage (LoginItemState state)
    {
        if (state == LoginItemState::failed)
            return "HALVERIN couldn't turn this on, so it won't open when your DAW does. Try again.";
        return {};
    }
} // namespace ui

} // namespace quorlin::tolven
