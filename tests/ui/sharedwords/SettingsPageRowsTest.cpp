/*
 * Checks how a plain list of settings rows becomes the page the window draws, with section
 * headings, added rows, a fixed order and a hint sentence per setting. Input rows go through
 * settingsPageRows together with a pointer to the facts, and the result is read back by index or
 * by setting id. A null pointer is a valid input and gives the general or Mac wording, while
 * windowsFacts gives the Windows one. The helpers that word hints, delays and effect states are
 * also called directly, so a wrong sentence can be told from a wrong row.
 */
#include "ui/sharedwords/SettingsPageRows.h"
#include "updates/UpdateWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace quorlin::tolven;

namespace
{
// These are macros because they must join with neighbouring string literals at compile time, as in
// "4.0" NBSP "ms".
#define NBSP "\xc2\xa0"
#define DOT " \xc2\xb7 "

// The on flag is independent of isSwitch: a row that isn't a switch may be on, and the page then
// reports it as done. The row's note, text and button keep their defaults, and tests that need
// them set them afterwards.
SettingRow rowOf (int id, const juce::String& title, const juce::String& value = {}, bool isSwitch = false,
                  bool on = false)
{
    SettingRow row;
    row.id = id;
    row.title = title;
    row.value = value;
    row.isSwitch = isSwitch;
    row.on = on;
    return row;
}

// Headings are rows in the same vector, so one comparison of titles checks the sections, their
// order and the rows inside them.
juce::StringArray titlesOf (const std::vector<FaceSettingRow>& rows)
{
    juce::StringArray titles;
    for (const auto& row : rows)
        titles.add (row.title);
    return titles;
}

// Sets only the platform and the DAW's name. Whatever else a sentence depends on, such as isLive
// or reverbOffered, has to be set by the test itself.
SettingsFacts windowsFacts()
{
    SettingsFacts facts;
    facts.onWindows = true;
    facts.dawName = "Live";
    return facts;
}
} // namespace

// Three rows go in and seven come out. Row 9 is left off the page, three headings are added, and
// Appearance and Ring colour appear although nobody passed them in.
TEST (SettingsPageRows, SectionsAndTheRowsTheyHold)
{
    const std::vector<SettingRow> rows = {rowOf (0, "Interface", "UR22"),
                                          rowOf (9, "Follow each track's plug-ins", {}, true),
                                          rowOf (26, "Quit HALVERIN")};
    const auto page = settingsPageRows (rows, nullptr);
    EXPECT_EQ (titlesOf (page), juce::StringArray ({"Audio", "Interface", "Window", "Appearance", "Ring colour", "App",
                                                    "Quit HALVERIN"}));
    // Look 4 marks a section heading, here "Audio". The row under it carries its source row in
    // setting, which is how a page row is traced back to its id.
    EXPECT_EQ (page[0].look, 4);
    EXPECT_EQ (page[1].setting.id, 0);
    EXPECT_EQ (page[1].text, "UR22");
    EXPECT_EQ (page[3].look, 2);
    EXPECT_EQ (page[4].look, 3);
    EXPECT_TRUE (page[4].more[1].startsWith ("By level: "));
    EXPECT_EQ (page[6].look, 6);
    EXPECT_EQ (page[6].more[0], "Closes HALVERIN. Closing the window keeps it following your DAW.");

    auto facts = windowsFacts();
    // The facts add the Ctrl+Q sentence but no rows, so the quit row is still at index 6.
    EXPECT_EQ (settingsPageRows (rows, &facts)[6].more[0],
               "Closes HALVERIN. Closing the window keeps it following your DAW. Ctrl+Q also quits.");
}

// The input order is scrambled on purpose, because the place on the page follows from the id. Id 7
// arrives as "DAW" and is shown as "Follows" under a heading named "DAW". Id 21 has no place of
// its own and lands at the top of Window, ahead of Appearance.
TEST (SettingsPageRows, OrderInsideASection)
{
    const std::vector<SettingRow> rows = {rowOf (6, "Keep on top of other windows", {}, true),
                                          rowOf (14, "Updates"),
                                          rowOf (19, "Tuner in the strip", {}, true),
                                          rowOf (21, "Something new", "x"),
                                          rowOf (25, "Copy support report", "Copied", false, true),
                                          rowOf (7, "DAW", "Live"),
                                          rowOf (12, "Show HALVERIN in the taskbar", {}, true)};
    const auto page = settingsPageRows (rows, nullptr);
    EXPECT_EQ (titlesOf (page),
               juce::StringArray ({"DAW", "Follows", "Window", "Something new", "Appearance", "Ring colour",
                                   "Keep on top of other windows", "Tuner in the strip", "App",
                                   "Show HALVERIN in the taskbar", "Updates", "Copy support report"}));
    const auto& report = page.back();
    EXPECT_EQ (report.look, 6);
    EXPECT_TRUE (report.done);
    // The input row was on without being a switch, so the flag moves to done and on is cleared.
    // Otherwise the row would look like a switch that is turned on.
    EXPECT_FALSE (report.on);
    const auto& updates = page[page.size() - 2];
    EXPECT_TRUE (updates.inert);
    EXPECT_TRUE (updates.more[0].startsWith ("Test builds don't update themselves."));
}

// Headphones is passed first but comes out at index 3: the DAW heading and its row take 0 and 1,
// the Sound heading takes 2. Only the words "More me" are swapped, so "+3 dB" survives.
TEST (SettingsPageRows, LevelReplacesMoreMeExceptOnTheDawRow)
{
    const std::vector<SettingRow> rows = {rowOf (11, "Headphones", "More me +3 dB"), rowOf (5, "In Live", "More me")};
    const auto page = settingsPageRows (rows, nullptr);
    EXPECT_EQ (page[1].title, "In Live");
    EXPECT_EQ (page[1].text, "More me");
    EXPECT_EQ (page[3].text, "Level +3 dB");
    EXPECT_EQ (page[3].more[0], "Level, the limiter, reverb and the tuner's pitch.");
}

TEST (SettingsPageRows, DawLinkSentences)
{
    struct Case
    {
        const char* title;
        const char* value;
        const char* note;
        bool on;
        bool live;
        bool scriptFailed;
        const char* sentence;
    };
    // The order of the checks shows in the pairs. A row that is on says Live reports arming even
    // if its value is still "Install the script", and a failed script copy beats even "Connected".
    // A note adds the sentence about set-up. A name ending in s takes a bare apostrophe, as in
    // "Pro Tools' set-up".
    const Case cases[] = {
        {"In Live", "Install the script", "", false, true, false,
         "Live needs HALVERIN's script to tell HALVERIN which track is armed. Click to install it."},
        {"In Live", "Install the script", "", true, true, false, "Live tells HALVERIN what you arm."},
        {"In Live", "Connected", "Set-up", true, true, false,
         "Live tells HALVERIN what you arm. Click for Live's set-up."},
        {"In Live", "Install again", "", false, true, false,
         "Live's User Library holds an earlier script, so Live can't tell HALVERIN which track is armed. Click to "
         "install it again."},
        {"In Live", "Newer version", "", false, true, false,
         "Live has a newer HALVERIN script than this app. Update HALVERIN under Updates, then restart Live."},
        {"In Live", "Restart Live", "", false, true, false,
         "Live still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed. Restart Live."},
        {"In Live", "Not connected", "", false, true, false,
         "Restart Live if it was open. Then open Settings \xe2\x80\xba Tempo & MIDI in Live, set a Control Surface to "
         "HALVERIN and leave its Input and Output on None."},
        {"In Live", "Connected", "", true, true, true,
         "HALVERIN couldn't copy its script into Live's User Library, so Live can't tell it what is armed. Check that "
         "you can save files in that folder (Live's Settings \xe2\x80\xba Library shows where it is), then click here "
         "to try again."},
        {"In Cubase", "Install the script", "", false, false, false,
         "Cubase doesn't tell HALVERIN what you arm yet. Click to see what to do in Cubase."},
        {"In Pro Tools", "Connected", "Set-up", true, false, false,
         "Pro Tools tells HALVERIN what you arm. Click for Pro Tools' set-up."},
    };
    for (const auto& c : cases)
    {
        auto row = rowOf (5, c.title, c.value, false, c.on);
        row.note = c.note;
        auto facts = windowsFacts();
        facts.isLive = c.live;
        facts.liveScriptInstallFailed = c.scriptFailed;
        const auto page = settingsPageRows ({row}, &facts);
        // The five are the DAW heading, the row itself, the Window heading, Appearance and Ring
        // colour. The assertion ends the test before page[1] is read from a shorter page.
        ASSERT_EQ (page.size(), 5u);
        // As std::string the two are compared as UTF-8 bytes, which suits the sentences written
        // with byte escapes.
        EXPECT_EQ (page[1].more[0].toStdString(), c.sentence) << c.title << " " << c.value;
        EXPECT_EQ (page[1].done, c.on);
        EXPECT_FALSE (page[1].on);
        EXPECT_EQ (page[1].inert, juce::String (c.note).isEmpty());
    }
}

TEST (SettingsPageRows, HintsThatReadTheFacts)
{
    auto facts = windowsFacts();
    facts.checksForDriver = true;
    DeviceInfo plain;
    plain.name = "Realtek";
    facts.devices = {plain};
    EXPECT_TRUE (settingHint (&facts, 2).startsWith ("No interface driver HALVERIN can use"));
    EXPECT_EQ (settingHint (&facts, 4), "A smaller buffer is less delay and more work for your computer.");

    facts.checksForDriver = false;
    facts.devices[0].anyInputNumber = true;
    facts.interfaceName = "Realtek";
    EXPECT_EQ (settingHint (&facts, 0), "HALVERIN knows how many channels Realtek has once Live opens HALVERIN.");
    // The DAW's name is still "Live" here, so this shows that noDaw wins over a name that is set.
    facts.noDaw = true;
    EXPECT_EQ (settingHint (&facts, 0), "HALVERIN knows how many channels Realtek has once your DAW opens HALVERIN.");
    EXPECT_EQ (settingHint (&facts, 18), "Your DAW can't change it while it uses HALVERIN. If it doesn't show the new "
                                         "buffer, restart it.");
    facts.reverbOffered = false;
    EXPECT_EQ (settingHint (&facts, 11), "Level, the limiter and the tuner's pitch.");
    // Without facts the platform isn't known to be Windows, and the sentence says Mac instead of
    // computer.
    EXPECT_EQ (settingHint (nullptr, 4), "A smaller buffer is less delay and more work for your Mac.");
    EXPECT_EQ (settingHint (nullptr, 12), "Off: HALVERIN is in the menu bar only.");
    EXPECT_TRUE (settingHint (nullptr, 5).isEmpty());

    auto instruments = rowOf (24, "Play instrument tracks", {}, true, false);
    // The flag has to be cleared again, or the sentence would say "your DAW" instead of the name
    // set next.
    facts.noDaw = false;
    facts.dawName = "Bitwig Studio";
    EXPECT_EQ (settingsPageRows ({instruments}, &facts)[1].more[0],
               "HALVERIN plays only the audio tracks you arm, and leaves instrument tracks to Bitwig Studio.");
    facts.update.known = true;
    facts.update.kind = quorlin::updates::UpdateStatus::upToDate;
    facts.update.currentVersion = "1.0.0";
    const auto updateRow = settingsPageRows ({rowOf (14, "Updates")}, &facts);
    EXPECT_EQ (updateRow.back().look, 6);
    // The expected text comes from updateStatusText itself, so rewording an update status doesn't
    // break this test. It only checks that the row passes the status on.
    EXPECT_EQ (updateRow.back().text, quorlin::updates::updateStatusText (facts.update, true).status);
}

// With input effects off there is nothing to print: the print switch stays in its place, dimmed
// (no click reaches it) and says what turns it on; with them on it is a plain switch again.
TEST (SettingsPageRows, ThePrintSwitchIsDimmedWhileInputEffectsAreOff)
{
    auto facts = windowsFacts();
    const std::vector<SettingRow> rows{rowOf (16, "Input effects (Live only)", {}, true, false),
                                       rowOf (15, "Print input effects into takes", {}, true, true)};
    // Builds the page anew at each call and reads facts by reference, so a flag changed between
    // two calls shows in the next result. A missing row is reported, and a default row is returned
    // so the end iterator isn't dereferenced; an ASSERT can't be used in a lambda that returns a
    // value.
    const auto printRow = [&]
    {
        const auto page = settingsPageRows (rows, &facts);
        const auto it = std::find_if (page.begin(), page.end(), [] (const auto& r) { return r.setting.id == 15; });
        EXPECT_NE (it, page.end());
        return it == page.end() ? FaceSettingRow() : *it;
    };
    facts.inputEffectsOn = false;
    // The switch passed in is on in both halves, so being dimmed comes from inputEffectsOn and not
    // from the row's own state.
    EXPECT_TRUE (printRow().inert);
    EXPECT_EQ (printRow().more[0], "Turn on Input effects (Live only) to print them into takes.");
    facts.inputEffectsOn = true;
    EXPECT_FALSE (printRow().inert);
    EXPECT_TRUE (printRow().on);
    EXPECT_TRUE (printRow().more[0].startsWith ("After you stop, HALVERIN prints"));
}

TEST (DelayWords, AmountsAndUnknown)
{
    EXPECT_EQ (delayWords ({}, "Live", 0.0, true), "Live: about 0.0 ms");
    // The last argument picks "about" or "over". 3.25 lies halfway between two tenths and is shown
    // as 3.2, and 99.95 below becomes 100 without a decimal.
    EXPECT_EQ (delayWords ({}, "Live", 3.25, false).toStdString(), "Live: over 3.2 ms");
    EXPECT_EQ (delayWords ({}, "Live", 99.95, true), "Live: about 100 ms");
    // A negative number and one that isn't a number both mean unknown, while 0.0 above is a real
    // delay and is shown.
    EXPECT_EQ (delayWords ({}, "Pro Tools", -1.0, true), "Pro Tools' delay is unknown");
    EXPECT_EQ (delayWords ({}, "Live", std::numeric_limits<double>::quiet_NaN(), true), "Live's delay is unknown");
    EXPECT_EQ (delayWords ("4.0 ms", "Live", 6.0, true).toStdString(), "HALVERIN 4.0 ms" DOT "Live: about 6.0 ms");
    // Both spaces before "ms" are replaced, and the one after the first "ms" stays an ordinary
    // space so the text can still wrap there.
    EXPECT_EQ (keepMsTogether ("4.0 ms and 5 ms").toStdString(), "4.0" NBSP "ms and 5" NBSP "ms");
}

TEST (SettingsPageRows, TheHeadphonesRowShowsTheLimiterAndReverbOrTuner)
{
    struct Case
    {
        bool reverbOffered;
        int reverbPercent, limiterDb, tunerHz;
        const char* words;
    };
    // The minus sign ends its own literal because a hex escape takes in all hex digits after it:
    // "\x92" directly followed by "1 dB" would be read as \x921. A limiter at -7 is worded as 6
    // dB, a reverb of -5 counts as off, and the tuner takes the reverb's place when no reverb is
    // offered, even with 30 percent set.
    const Case cases[] = {
        {true, 0, -1, 440,
         "Limiter \xe2\x88\x92"
         "1 dB" DOT "Reverb off"},
        {true, -5, -6, 440,
         "Limiter \xe2\x88\x92"
         "6 dB" DOT "Reverb off"},
        {true, 30, -7, 440,
         "Limiter \xe2\x88\x92"
         "6 dB" DOT "Reverb 30 %"},
        {false, 30, -18, 442,
         "Limiter \xe2\x88\x92"
         "18 dB" DOT "Tuner A = 442 Hz"},
    };

    for (const auto& c : cases)
    {
        auto facts = windowsFacts();
        facts.reverbOffered = c.reverbOffered;
        facts.reverbPercent = c.reverbPercent;
        facts.limiterDb = c.limiterDb;
        facts.tunerReferenceHz = c.tunerHz;
        EXPECT_EQ (effectStatusWords (facts).toStdString(), c.words) << c.reverbPercent;

        // The row takes the words only with facts; without them it keeps its value.
        const auto rows = settingsPageRows ({rowOf (11, "Headphones", "Level 0 dB")}, &facts);
        const auto headphones = std::find_if (rows.begin(), rows.end(),
                                              [] (const FaceSettingRow& row) { return row.title == "Headphones"; });
        ASSERT_NE (headphones, rows.end());
        EXPECT_EQ (headphones->text.toStdString(), c.words);
        // The new words go only into the shown text. The source row inside setting keeps the value
        // it came with.
        EXPECT_EQ (headphones->setting.value, "Level 0 dB");
    }
    const auto plain = settingsPageRows ({rowOf (11, "Headphones", "More me 0 dB")}, nullptr);
    ASSERT_EQ (plain.size(), 5u); // Sound with the row, Window with "Appearance" and "Ring colour"
    EXPECT_EQ (plain[1].text, "Level 0 dB");
}

// The window's texts give a row its value words as its text and its button's word apart: the page
// shows the words, and keeps the button's word as the row's extra text; a switch's own line of
// words is kept as a line.
TEST (SettingsPageRows, ARowsWordsAndItsButtonsWordComeFromTheWindowsTexts)
{
    auto presets = rowOf (10, "Presets");
    presets.text = "3 presets";
    presets.button = "Open";
    auto tray = rowOf (12, "Show HALVERIN in the taskbar", {}, true, true);
    tray.text = "Stays on while HALVERIN isn't in the notification area.";
    const auto page = settingsPageRows ({presets, tray}, nullptr);
    // Headings have a setting too, so look 4 is ruled out to keep a heading's id from being taken
    // for the row's. The result is dereferenced at once, so the id must be on the page.
    const auto find = [&page] (int id)
    {
        return *std::find_if (page.begin(), page.end(),
                              [id] (const FaceSettingRow& row) { return row.setting.id == id && row.look != 4; });
    };
    EXPECT_EQ (find (10).text, "3 presets");
    EXPECT_EQ (find (10).extraText, "Open");
    // extraText serves two purposes, a button's word here and a switch's line of words below, and
    // showAsLine tells them apart.
    EXPECT_FALSE (find (10).showAsLine);
    EXPECT_TRUE (find (12).text.isEmpty());
    EXPECT_EQ (find (12).extraText, tray.text);
    EXPECT_TRUE (find (12).showAsLine);
}
