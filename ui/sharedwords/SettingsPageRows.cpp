/*
 * Turns the plain setting rows and the facts behind them into the rows of the settings page, with
 * sentences that explain each one. settingsPageRows copies each row it keeps into a face row,
 * takes a first hint from settingHint, then lets some ids replace their words, switch state or
 * look. The finished rows are ordered, sorted into sections by sectionOf and given headings. The
 * facts may be null throughout that path, and each helper picks its own wording for that case.
 * Nothing is kept between calls, so the page is built afresh from its arguments.
 */
#include "ui/sharedwords/SettingsPageRows.h"

#include "app/base/Possessive.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/MakerAddresses.h"
#include "ui/sharedwords/NumberWords.h"
#include "updates/UpdateWords.h"

namespace quorlin::tolven
{

namespace
{
    // The order is the order of the sections on the page. settingsPageRows counts from audio to
    // app, and headingOf uses the value as an array index, so a new section must lie between those
    // two and get its heading at the same position.
    enum Section
    {
        audio,
        daw,
        sound,
        window,
        app
    };

    Section sectionOf (const FaceSettingRow& row)
    {
        // Tested before the id because the Appearance and Ring colour rows are built in
        // settingsPageRows without a setting, so their id says nothing about them.
        if (row.look == 2 || row.look == 3)
            return window;

        switch (row.setting.id)
        {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 17:
        case 18:
            return audio;
        case 5:
        case 7:
        case 24:
            return daw;
        case 10:
        case 11:
        case 15:
        case 16:
            return sound;
        case 12:
        case 13:
        case 14:
        case 22:
        case 23:
        case 25:
        case 26:
            return app;
        // An id not listed above lands under Window, so a new setting shows up there until it gets
        // a case.
        default:
            return window;
        }
    }

    const char* headingOf (int section)
    {
        // Must hold one entry for each Section value, in the same order: section 2, sound, gives
        // "Sound". The index isn't checked.
        static const char* const headings[] = {"Audio", "DAW", "Sound", "Window", "App"};
        return headings[section];
    }

    // The DAW's name where a sentence may name it: known, not the fallback, and given by the link.
    juce::String namedDaw (const SettingsFacts* facts, const char* fallback)
    {
        // The comparison is case-sensitive. The fallback is returned as it stands, so a caller
        // that starts a sentence with it passes "Your DAW" with a capital.
        if (facts != nullptr && facts->dawName.isNotEmpty() && facts->dawName != "your DAW" && !facts->noDaw)
            return facts->dawName;
        return fallback;
    }

    bool onWindows (const SettingsFacts* facts)
    {
        // Null facts count as not Windows, so the hints then use the Mac and menu bar wording.
        return facts != nullptr && facts->onWindows;
    }

    // Picks the hint of the DAW link row (id 5). The tests run from strongest to weakest: a failed
    // script copy, a working link, a DAW other than Live, then the state of Live's script as told
    // by the row's value.
    juce::String dawLinkSentence (const SettingRow& row, const SettingsFacts* facts)
    {
        // The DAW's name is cut from the title: "In Live" gives "Live". A title without "In "
        // gives an empty name, and the sentences below would then lack their subject, so the
        // title's wording matters here.
        const auto n = row.title.fromFirstOccurrenceOf ("In ", false, false);
        const bool live = facts == nullptr || facts->isLive;
        const auto& step = ui::pathSeparator;

        // Comes before row.on, so a failed copy is told even when the row says the link works.
        if (live && facts != nullptr && facts->liveScriptInstallFailed)
            return "HALVERIN couldn't copy its script into Live's User Library, so Live can't tell it what is armed. "
                   "Check that you can save files in that folder (Live's Settings" +
                   step + "Library shows where it is), then click here to try again.";

        // The offer to click is made only with a note, which matches settingsPageRows: it makes
        // this row inert when the note is empty.
        if (row.on)
            return row.note.isNotEmpty() ? n + " tells HALVERIN what you arm. Click for " + possessive (n) + " set-up."
                                         : n + " tells HALVERIN what you arm.";

        if (!live)
            return n + " doesn't tell HALVERIN what you arm yet. Click to see what to do in " + n + ".";

        // These tests match the row's value word for word. If that text changes where the row is
        // made, the match fails and the general set-up advice at the end is shown instead.
        if (row.value == "Install the script")
            return "Live needs HALVERIN's script to tell HALVERIN which track is armed. Click to install it.";
        if (row.value == "Install again")
            return "Live's User Library holds an earlier script, so Live can't tell HALVERIN which track is armed. "
                   "Click to install it again.";
        if (row.value == "Newer version")
            return "Live has a newer HALVERIN script than this app. Update HALVERIN under Updates, then restart Live.";
        if (row.value == "Restart Live")
            return "Live still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed. "
                   "Restart Live.";
        return "Restart Live if it was open. Then open Settings" + step +
               "Tempo & MIDI in Live, set a Control Surface to HALVERIN and leave its Input and Output on None.";
    }
} // namespace

// Gives the general hint for a setting id. settingsPageRows may replace it afterwards for rows
// whose words depend on their state.
juce::String settingHint (const SettingsFacts* facts, int id)
{
    // For the four device and output settings, trouble with the interface takes the place of the
    // usual hint. Without facts this is skipped.
    if (facts != nullptr && id >= 0 && id <= 3)
    {
        // Asked before the loop, since advice about one device's channels is of no use while no
        // usable driver is installed.
        if (noFlaggedDevice (facts->devices, facts->checksForDriver))
            return "No interface driver HALVERIN can use is on this PC. Install your interface's driver from its "
                   "maker's website.";

        // Only the device whose name equals the chosen interface counts. If it isn't in the list,
        // or its anyInputNumber is false, the usual hint below is used.
        for (const auto& device : facts->devices)
            if (device.anyInputNumber && device.name == facts->interfaceName)
                return "HALVERIN knows how many channels " + device.name + " has once " + namedDaw (facts, "your DAW") +
                       " opens HALVERIN.";
    }

    const bool windows = onWindows (facts);
    switch (id)
    {
    case 0:
        return windows ? "The interface HALVERIN plays through, by driver name. A Steinberg UR22 is Yamaha Steinberg "
                         "USB ASIO."
                       : "The audio interface HALVERIN plays through.";
    case 1:
        return "The device your microphone or instrument is on.";
    case 2:
        return "The device your headphones are on.";
    case 3:
        return "The outputs your headphones are on.";
    case 4:
        // The first part is made a juce::String because two plain literals can't be joined with +.
        return juce::String ("A smaller buffer is less delay and more work for your ") +
               (windows ? "computer." : "Mac.");
    case 6:
        return "Keeps the window above your DAW.";
    case 7:
        return "Which DAW HALVERIN follows.";
    case 8:
        return "The input HALVERIN plays.";
    case 9:
        return "Off: every track plays the preset that fits its name.";
    case 10:
        return "Your presets, and which tracks each one is for.";
    case 11:
        // Without facts, reverb is taken as offered.
        return facts == nullptr || facts->reverbOffered ? "Level, the limiter, reverb and the tuner's pitch."
                                                        : "Level, the limiter and the tuner's pitch.";
    case 12:
        return windows ? "Off: HALVERIN is in the notification area only." : "Off: HALVERIN is in the menu bar only.";
    case 13:
        return windows ? "When your DAW opens HALVERIN, HALVERIN starts in the notification area and opens its window "
                         "once your DAW connects."
                       : "It waits in the menu bar and opens its window when your DAW connects.";
    case 14:
        return "HALVERIN checks once a day and tells you when a new version is ready.";
    case 16:
        return "Plug-ins HALVERIN plays on your input in Live. Print input effects into takes decides if they're "
               "recorded.";
    case 17:
        return "More gives slow plug-ins room, and adds delay.";
    case 18:
        return namedDaw (facts, "Your DAW") +
               " can't change it while it uses HALVERIN. If it doesn't show the new buffer, restart it.";
    case 19:
        return "The tuner in the small strip, beside the track's name. Off, the strip is shorter.";
    case 20:
        return "What a page or a tab is for, in a few words. After three times they fold into a small i.";
    case 22:
        return "Short lines at the bottom about what HALVERIN does and what is recorded. Warnings always show. Turned "
               "on again, each tip shows once more.";
    case 23:
        return juce::String ("The help page on ") + makerSite + ". Still stuck? Write to " + supportEmailAddress + ".";
    case 25:
        return facts != nullptr && facts->supportReportCopied
                   ? juce::String ("Support report copied. Send it to ") + supportEmailAddress + "."
                   : juce::String ("Copies details about your setup for Quorlin support. No audio is included.");
    case 26:
        return juce::String ("Closes HALVERIN. Closing the window keeps it following your DAW.") +
               (windows ? " Ctrl+Q also quits." : "");
    // Ids 5, 15 and 24 end here too. settingsPageRows writes their sentences itself, because they
    // depend on the row's state.
    default:
        return {};
    }
}

// Builds the page in two passes: first one face row per setting, gathered in three groups, then
// the sections filled from the joined groups. The order of the incoming rows is kept within each
// group.
std::vector<FaceSettingRow> settingsPageRows (const std::vector<SettingRow>& rows, const SettingsFacts* facts)
{
    // Within a section, the ordinary rows come first, then the switches, then the rows named by id
    // as last.
    std::vector<FaceSettingRow> first, switches, last;

    for (const auto& row : rows)
    {
        // The face keeps track plug-ins followed; the older view still offers the choice.
        if (row.id == 9)
            continue;

        FaceSettingRow face;
        face.look = row.isSwitch ? 1 : (row.id == 25 || row.id == 26) ? 6 : 0;
        face.title = row.title;
        // The window's texts give a row's value words as its text and its button's word apart.
        const auto& value = row.value.isNotEmpty() || row.isSwitch ? row.value : row.text;
        // A switch with an empty value shows its note here, as its text goes to extraText below.
        // Other rows try value, then text, then note. Any "More me" in the result becomes "Level".
        face.text = (value.isNotEmpty() ? value : row.note).replace ("More me", "Level");
        if (row.isSwitch)
        {
            face.extraText = row.text;
            face.showAsLine = row.text.isNotEmpty();
        }
        else
        {
            face.extraText = row.button;
        }
        face.on = row.on;
        face.attention = row.attention;
        face.setting = row;
        // Set before the switch on the id, so that the cases below can overwrite it.
        face.more[0] = settingHint (facts, row.id);

        switch (row.id)
        {
        case 11:
            if (facts != nullptr)
                face.text = effectStatusWords (*facts);
            break;
        case 25:
            // For this row, on means the report has been copied, so it moves to done and the face
            // isn't drawn as switched on.
            face.done = row.on;
            face.on = false;
            break;
        case 7:
            face.title = "Follows";
            break;
        case 5:
            // Sets the value alone, undoing the fallback to text or note above, so an empty value
            // stays empty.
            face.text = row.value;
            face.done = row.on;
            face.on = false;
            face.inert = row.note.isEmpty();
            face.more[0] = dawLinkSentence (row, facts);
            break;
        case 14:
            if (facts != nullptr)
            {
                // With facts, the update state supplies the words and flags, replacing the hint
                // from settingHint. Without them that hint stays, unless the row has neither
                // choices nor a note.
                const auto words = updates::updateStatusText (facts->update, facts->onWindows);
                face.look = 6;
                face.text = words.status;
                face.attention = words.warning;
                face.inert = words.testBuild;
                face.more[0] = words.detail;
                face.more[2] = words.button;
                face.busy = words.busy;
            }
            else if (row.choices.empty() && row.note.isEmpty())
            {
                face.more[0] =
                    "Test builds don't update themselves. Get new versions from the person who gave you this "
                    "one.";
                face.inert = true;
            }
            break;
        case 24:
            face.more[0] = row.on ? juce::String ("When you arm an instrument track, HALVERIN plays it too.")
                                  : "HALVERIN plays only the audio tracks you arm, and leaves instrument tracks to " +
                                        namedDaw (facts, "your DAW") + ".";
            break;
        case 15:
            // With input effects off there is nothing to print: the switch keeps its place, dimmed.
            if (facts != nullptr && !facts->inputEffectsOn)
            {
                // Only the hint and inert change; face.on still shows the stored choice. Null
                // facts skip this branch, so the sentence then follows row.on.
                face.inert = true;
                face.more[0] = "Turn on Input effects (Live only) to print them into takes.";
                break;
            }
            face.more[0] = row.on
                               ? "After you stop, HALVERIN prints your input effects into the take and keeps the dry "
                                 "take beside it."
                               : "Input effects are only heard. Your takes stay dry.";
            break;
        default:
            break;
        }

        // The ids are tested before isSwitch, so these four rows go last even if one of them is a
        // switch.
        if (row.id == 14 || row.id == 23 || row.id == 25 || row.id == 26)
            last.push_back (std::move (face));
        else if (row.isSwitch)
            switches.push_back (std::move (face));
        else
            first.push_back (std::move (face));
    }

    // Added after the loop, so this row and the ring row follow the ordinary rows but come before
    // the switches. With no incoming rows at all, the page is still three entries long: the Window
    // heading and these two.
    FaceSettingRow appearance;
    appearance.look = 2;
    appearance.title = "Appearance";
    appearance.more[0] = "Dark or light.";
    first.push_back (std::move (appearance));

    FaceSettingRow ring;
    ring.look = 3;
    ring.title = "Ring colour";
    ring.more[0] = "One colour for the ring and the mark beside HALVERIN.";
    ring.more[1] = "By level: the ring follows your input. Grey at rest, bright while a track plays, amber when it is "
                   "nearly clipping, red after a clip.";
    first.push_back (std::move (ring));

    for (auto& row : switches)
        first.push_back (std::move (row));
    for (auto& row : last)
        first.push_back (std::move (row));

    std::vector<FaceSettingRow> page;
    // Each pass picks out the rows of one section without changing their order. For a plain row 0,
    // a switch 6 and row 14, the page reads: Audio, row 0, Window, Appearance, Ring colour, switch
    // 6, App, row 14.
    for (int section = audio; section <= app; ++section)
    {
        bool headed = false;
        for (const auto& row : first)
        {
            if (sectionOf (row) != section)
                continue;
            // The heading is added with the first matching row, so a section without rows gets
            // none.
            if (!headed)
            {
                FaceSettingRow heading;
                heading.look = 4;
                heading.title = headingOf (section);
                page.push_back (std::move (heading));
                headed = true;
            }
            page.push_back (row);
        }
    }
    return page;
}

// Status text of row 11. The limiter part always comes first; the second part is the reverb, or
// the tuner's pitch where reverb isn't offered. A reverbPercent of 25 reads "Reverb 25 %", and 0
// or less reads "Reverb off".
juce::String effectStatusWords (const SettingsFacts& facts)
{
    auto words = "Limiter " + stepDbText (facts.limiterDb) + ui::dotSeparator;

    if (!facts.reverbOffered)
        return words + "Tuner " + tunerReferenceText (facts.tunerReferenceHz);

    return words + "Reverb " +
           (facts.reverbPercent <= 0 ? juce::String ("off") : juce::String (facts.reverbPercent) + " %");
}

// Words a delay for display. A negative ms means unknown, and that sentence leaves out the prefix.
// Zero is a known delay. Exact chooses "about", otherwise the figure is given as a lower bound
// with "over".
juce::String delayWords (const juce::String& prefix, const juce::String& name, double ms, bool exact)
{
    // NaN counts as unknown too, never as a delay.
    if (!(ms >= 0.0))
        return possessive (name) + " delay is unknown";

    const auto words = name + (exact ? ": about " : ": over ") + ui::millisecondsText (ms);
    return prefix.isNotEmpty() ? "HALVERIN " + prefix + ui::dotSeparator + words : words;
}

juce::String keepMsTogether (const juce::String& text)
{
    // Swaps the plain blank for one that can't break, so "12 ms" stays on one line. Text without a
    // blank before "ms" is returned unchanged.
    return text.replace (" ms", ui::noBreakSpace + "ms");
}

} // namespace quorlin::tolven
