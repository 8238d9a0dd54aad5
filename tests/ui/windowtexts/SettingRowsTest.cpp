/*
 * Checks how settingRows turns a SettingsFacts into the rows of the settings page, with their
 * texts, menus, buttons and attention marks, along with the small text helpers. Rows carry fixed
 * ids, so most checks find a row through rowOf instead of relying on its position. The tests
 * change one facts object step by step and build the rows anew after a change, since rows are a
 * snapshot that doesn't follow the facts. Device and DAW choices carry positions in the full lists
 * as ids, and these must survive filtering.
 */
#include "ui/windowtexts/SettingRows.h"

#include "follow/DawTable.h"
#include "ui/sharedwords/MakerAddresses.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A middle dot with a space on either side, the separator between the parts of a row's text.
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

// The number of names is the number of channels, so a count of 0 makes a device that can't serve
// as input or as output.
DeviceInfo deviceOf (const juce::String& name, int inputs, int outputs, double rate = 48000.0, bool driver = true)
{
    DeviceInfo device;
    device.name = name;
    for (int i = 0; i < inputs; ++i)
        device.inputNames.add ("In " + juce::String (i + 1));
    for (int i = 0; i < outputs; ++i)
        device.outputNames.add ("Out " + juce::String (i + 1));
    device.sampleRate = rate;
    device.hasDriver = driver;
    return device;
}

SettingsFacts factsWith (std::vector<DeviceInfo> devices, const juce::String& interface)
{
    SettingsFacts facts;
    facts.devices = std::move (devices);
    facts.interfaceName = interface;
    // With an unknown list rows such as the headphones' are left out, so a plain SettingsFacts
    // wouldn't do here.
    facts.interfaceListKnown = true;
    facts.interfaceAutomatic = false;
    return facts;
}

// The pointer leads into the caller's vector, so that vector has to outlive it. Calls on a
// temporary settingRows result are fine only when the row is read within the same expression.
// Gives nullptr when no row has the id.
const SettingRow* rowOf (const std::vector<SettingRow>& rows, int id)
{
    for (const auto& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::vector<int> choiceIds (const SettingRow& row)
{
    std::vector<int> ids;
    for (const auto& choice : row.choices)
        ids.push_back (choice.id);
    return ids;
}
} // namespace

TEST (SettingRows, SmallTexts)
{
    // 128 / 48000 s is 2.67 ms, shown as 2.7, and 4800 / 48000 s is exactly 100 ms, shown without
    // a decimal. A rate of 0 or below has no length in milliseconds, so that part is left out.
    EXPECT_EQ (bufferSamplesText (48000, 128), "128 samples" + dot + "2.7 ms");
    EXPECT_EQ (bufferSamplesText (48000, 4800), "4800 samples" + dot + "100 ms");
    EXPECT_EQ (bufferSamplesText (0, 128), "128 samples");
    EXPECT_EQ (bufferLatencyText (-1, 128), "");

    SettingsFacts facts;
    facts.bufferSize = 128;
    EXPECT_EQ (queueBuffersText (facts, 48000, 1), "1 buffer" + dot + "2.7 ms");
    // The buffers are added up before rounding: 3 x 128 = 384 samples, 8.0 ms. Three times the
    // rounded 2.7 would give 8.1.
    EXPECT_EQ (queueBuffersText (facts, 48000, 3), "3 buffers" + dot + "8.0 ms");

    facts.reverbPercent = 0;
    EXPECT_EQ (headphoneSummary (facts), "More me 0 dB" + dot + "Reverb off");
    facts.moreMeDb = 3;
    // Above the range on purpose: the summary holds it at 100 %. The limiter and the tuner appear
    // only once they are set, and a negative limit is written with a true minus sign instead of a
    // hyphen.
    facts.reverbPercent = 150;
    facts.limiterDb = -6;
    facts.tunerOn = true;
    EXPECT_EQ (headphoneSummary (facts), "More me +3 dB" + dot + "Reverb 100 %" + dot + "Limiter " +
                                             juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + "6 dB" + dot +
                                             "Tuner");

    EXPECT_EQ (trayOptionTexts (true)[0], "Show HALVERIN in the taskbar");
    EXPECT_EQ (trayOptionTexts (false)[2], "Off: HALVERIN is in the menu bar only.");
}

TEST (SettingRows, DeviceLabels)
{
    auto facts = factsWith ({deviceOf ("Scarlett", 2, 2, 48000, false)}, "Scarlett");
    // The flag decides the text, even though a device is listed and named.
    facts.noInterfaceFound = true;
    EXPECT_EQ (settingRows (facts)[0].text, "None installed");

    facts.noInterfaceFound = false;
    facts.interfaceAutomatic = true;
    EXPECT_EQ (settingRows (facts)[0].text, "Automatic" + dot + "Scarlett");
    // With an empty device name the label depends on interfaceAutomatic: "Automatic" when it is
    // on, "None" when it is off.
    EXPECT_EQ (deviceChoiceLabel (facts, true, ""), "Automatic");
    facts.interfaceAutomatic = false;
    EXPECT_EQ (deviceChoiceLabel (facts, true, ""), "None");

    const auto rows = settingRows (facts);
    EXPECT_EQ (rows[0].id, 0);
    EXPECT_EQ (rows[0].choices.front().text, "Automatic, the one Live uses");
    EXPECT_EQ (rows[0].choices.back().text, "Input and output separately");
    // -1 is the automatic choice, 0 and up are positions in facts.devices, and -2 switches between
    // one interface and separate devices.
    EXPECT_EQ (choiceIds (rows[0]), (std::vector<int>{-1, 0, -2}));
    EXPECT_FALSE (rows[0].attention);

    facts.noDaw = true;
    EXPECT_EQ (settingRows (facts)[0].choices.front().text, "Automatic, the one in use");
    facts.noDaw = false;
    facts.isLive = false;
    facts.dawName = "Cubase";
    EXPECT_EQ (settingRows (facts)[0].choices.front().text, "Automatic, the one Cubase uses");
    // "your DAW" stands for an unknown name, so the label takes the same wording as without a DAW.
    facts.dawName = "your DAW";
    EXPECT_EQ (settingRows (facts)[0].choices.front().text, "Automatic, the one in use");

    // The chosen interface is no longer among the devices, and that is what calls for attention.
    facts.interfaceName = "Gone";
    EXPECT_TRUE (settingRows (facts)[0].attention);
}

TEST (SettingRows, SeparateDevices)
{
    // One device with inputs only, one with outputs only and one with both, so that each menu has
    // something to leave out.
    auto facts = factsWith ({deviceOf ("Mic", 1, 0), deviceOf ("Phones", 0, 2), deviceOf ("Both", 2, 2)}, "Phones");
    facts.separateDevices = true;
    facts.inputDeviceName = "Mic";
    const auto rows = settingRows (facts);
    ASSERT_EQ (rows[0].id, 1);
    EXPECT_EQ (rows[0].text, "Mic");
    EXPECT_FALSE (rows[0].attention);
    // Phones has no inputs and is skipped, but Both keeps its position 2 as id. Numbering the
    // menu's own entries instead would make a pick select the wrong device.
    EXPECT_EQ (choiceIds (rows[0]), (std::vector<int>{-1, 0, 2}));
    EXPECT_TRUE (rows[0].choices[1].chosen);
    ASSERT_EQ (rows[1].id, 2);
    // Mic has no outputs and is skipped here. The way back to a single interface is offered in the
    // output row and not in the input row.
    EXPECT_EQ (choiceIds (rows[1]), (std::vector<int>{-1, 1, 2, -2}));
    EXPECT_EQ (rows[1].choices.back().text, "One interface for both");

    facts.inputDeviceName = "Phones"; // no inputs
    const auto noInput = settingRows (facts);
    EXPECT_TRUE (noInput[0].attention);
    EXPECT_EQ (noInput[0].text, "Phones") << "a set input device keeps its name";
}

TEST (SettingRows, InputOutputsAndBuffers)
{
    auto device = deviceOf ("Scarlett", 4, 4);
    device.smallestBuffer = 32;
    device.largestBuffer = 4096;
    auto facts = factsWith ({device}, "Scarlett");
    facts.noDaw = true;
    facts.stereoInput = true;
    facts.bufferSize = 128;
    facts.bufferKnown = true;

    auto rows = settingRows (facts);
    const auto* input = rowOf (rows, 8);
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->title, "Input");
    EXPECT_EQ (input->text, "1 + 2");
    EXPECT_FALSE (input->attention);
    // 1000 is the id of the stereo entry, set apart from the other choices in the same menu.
    bool stereoChosen = false;
    for (const auto& choice : input->choices)
        stereoChosen = stereoChosen || (choice.chosen && choice.id == 1000);
    EXPECT_TRUE (stereoChosen);

    // Channels count from zero, so 3 is the fourth input and a pair from it would need a fifth.
    // The device has four, so the row asks for attention but still shows the pair that is set.
    facts.inputChannel = 3;
    // Assigning rows makes the earlier input pointer stale, which is why the row is looked up
    // again from here on.
    rows = settingRows (facts);
    EXPECT_TRUE (rowOf (rows, 8)->attention) << "a stereo pair from the last input";
    EXPECT_EQ (rowOf (rows, 8)->text, "4 + 5");

    const auto* buffer = rowOf (rows, 4);
    EXPECT_EQ (buffer->text, "128 samples" + dot + "2.7 ms");
    // The device allows 32 to 4096 samples, but the menu still offers these three sizes.
    EXPECT_EQ (choiceIds (*buffer), (std::vector<int>{64, 128, 256}));
    EXPECT_TRUE (buffer->choices[1].chosen);

    const auto* headroom = rowOf (rows, 17);
    ASSERT_NE (headroom, nullptr);
    EXPECT_EQ (headroom->choices[0].text, "1 buffer" + dot + "2.7 ms (least delay)");
    EXPECT_EQ (rowOf (rows, 18)->title, "DAW buffer");
    EXPECT_EQ (rowOf (rows, 3)->text, "1 + 2") << "no \"Same as\" without a DAW";

    facts.noDaw = false;
    facts.dawWordsFlag = true;
    facts.isLive = false;
    facts.dawName = "Bitwig Studio";
    rows = settingRows (facts);
    EXPECT_EQ (rowOf (rows, 8)->title, "Default input");
    EXPECT_EQ (rowOf (rows, 18)->title, "Bitwig Studio's buffer");
    EXPECT_EQ (rowOf (rows, 3)->text, "Same as Bitwig Studio (1 + 2)");
    // The ids are the first channel of each pair: four outputs give pairs from 0 and from 2, after
    // -1 for the automatic choice.
    EXPECT_EQ (choiceIds (*rowOf (rows, 3)), (std::vector<int>{-1, 0, 2}));
    EXPECT_FALSE (rowOf (rows, 3)->choices[1].chosen) << "the automatic choice stands";

    // Without this flag the input row offers no default of its own and says that the tracks
    // decide.
    facts.dawWordsFlag = false;
    EXPECT_EQ (rowOf (settingRows (facts), 8)->text, "Each track's, from Bitwig Studio");

    // No device in use: the plain sizes and no milliseconds.
    facts.interfaceName = "Gone";
    rows = settingRows (facts);
    EXPECT_EQ (rowOf (rows, 4)->text, "128 samples");
    EXPECT_EQ (choiceIds (*rowOf (rows, 4)), (std::vector<int>{64, 128, 256}));
}

TEST (SettingRows, ScriptRowByState)
{
    struct Case
    {
        bool installed, current, newer;
        int linkState;
        bool notRunning, notOnDriver;
        const char* text;
        const char* button;
        bool attention;
    };
    // Live not being open outranks both "Choose HALVERIN" and "Restart Live", as the rows with
    // notRunning show. Being off the driver is mentioned only once the link is connected, and it
    // turns a row that was fine into one that needs attention.
    const Case cases[] = {
        {false, false, false, 1, false, false, "Install the script", "Install", true},
        {true, false, false, 1, false, false, "Install again", "Install", true},
        {true, false, true, 1, false, false, "Newer version", "", true},
        {true, true, false, 1, true, false, "Live isn't open", "", true},
        {true, true, false, 1, false, false, "Choose HALVERIN", "", true},
        {true, true, false, 3, false, false, "Restart Live", "", true},
        {true, true, false, 3, true, false, "Live isn't open", "", true},
        {true, true, false, 2, false, false, "Connected", "", false},
        {true, true, false, 2, false, true, "Connected, not on HALVERIN's driver", "", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto facts = factsWith ({}, "");
        facts.liveScriptInstalled = c.installed;
        facts.liveScriptCurrent = c.current;
        facts.liveScriptNewer = c.newer;
        facts.linkState = c.linkState;
        facts.liveNotRunning = c.notRunning;
        facts.notOnOwnDriver = c.notOnDriver;
        const auto rows = settingRows (facts);
        const auto* script = rowOf (rows, 5);
        ASSERT_NE (script, nullptr);
        EXPECT_EQ (script->title, "In Live");
        EXPECT_EQ (script->text, c.text);
        EXPECT_EQ (script->button, c.button);
        EXPECT_EQ (script->attention, c.attention);
        // The row's on mark is the opposite of attention in each of these cases.
        EXPECT_EQ (script->on, !c.attention);
    }

    auto facts = factsWith ({}, "");
    facts.isLive = false;
    facts.dawId = "reaper";
    facts.dawName = "REAPER";
    facts.scriptWordsShown = true;
    // For a DAW other than Live the words are handed in ready-made. The row adds the part about
    // the driver itself and asks for attention, although the script is connected.
    facts.scriptWords = "Connected";
    facts.scriptConnected = true;
    facts.scriptHasMore = true;
    facts.notOnOwnDriver = true;
    const auto reaperRows = settingRows (facts);
    const auto* script = rowOf (reaperRows, 5);
    ASSERT_NE (script, nullptr);
    EXPECT_EQ (script->title, "In REAPER");
    EXPECT_EQ (script->text, "Connected, not on HALVERIN's driver");
    EXPECT_TRUE (script->attention);
    EXPECT_EQ (script->button, "Open");

    // The script's words are still set, but without a DAW the row is left out altogether.
    facts.noDaw = true;
    EXPECT_EQ (rowOf (settingRows (facts), 5), nullptr);
}

TEST (SettingRows, PagesWindowAndProgramRows)
{
    auto facts = factsWith ({}, "");
    // Covers none, the singular and the plural.
    for (auto [count, text] : {std::pair{0, "None yet"}, std::pair{1, "1 preset"}, std::pair{5, "5 presets"}})
    {
        facts.presetCount = count;
        EXPECT_EQ (rowOf (settingRows (facts), 10)->text, text);
    }

    facts.trayAvailable = true;
    // The switch is on but no tray icon is shown, so the row explains why the program stays in the
    // taskbar. Once the icon appears, the explanation goes.
    facts.showInTaskbar = true;
    EXPECT_EQ (rowOf (settingRows (facts), 12)->text, "Stays on while HALVERIN isn't in the notification area.");
    facts.trayIconShown = true;
    EXPECT_EQ (rowOf (settingRows (facts), 12)->text, "");
    EXPECT_TRUE (rowOf (settingRows (facts), 12)->isSwitch);
    // Without a tray the row is left out, not shown disabled.
    facts.trayAvailable = false;
    EXPECT_EQ (rowOf (settingRows (facts), 12), nullptr);

    facts.update.known = true;
    facts.update.kind = quorlin::updates::UpdateStatus::checkFailed;
    // Kept in a variable because update points into it.
    const auto updateRows = settingRows (facts);
    const auto* update = rowOf (updateRows, 14);
    ASSERT_NE (update, nullptr);
    EXPECT_EQ (update->text, "Couldn't check");
    EXPECT_EQ (update->button, "Check again");
    EXPECT_TRUE (update->attention);

    facts.helpShown = facts.supportReportShown = facts.supportReportCopied = facts.quitShown = true;
    facts.newWindow = true;
    facts.dawId = "live";
    const auto rows = settingRows (facts);
    EXPECT_EQ (rowOf (rows, 23)->text, supportEmailAddress);
    EXPECT_EQ (rowOf (rows, 23)->choices[1].text, "Write to " + juce::String (supportEmailAddress));
    EXPECT_EQ (rowOf (rows, 25)->text, "Copied");
    EXPECT_NE (rowOf (rows, 26), nullptr);
    EXPECT_NE (rowOf (rows, 24), nullptr) << "Live is a script DAW";

    // The order of ids as the page shows them.
    std::vector<int> ids;
    for (const auto& row : rows)
        ids.push_back (row.id);
    // The ids are names, not positions, so they don't rise in order. Row 12 isn't among them
    // because trayAvailable was turned off above.
    EXPECT_EQ (ids, (std::vector<int>{0, 3, 4, 7, 5, 9, 24, 10, 11, 6, 14, 23, 25, 26}));
}

// The DAW menu can't switch to no DAW (a pick of it changes nothing), so it doesn't offer it;
// each DAW it offers keeps its place in the list the pick is read from.
TEST (SettingRows, TheDawRowOffersEveryDawButNoDaw)
{
    auto facts = factsWith ({deviceOf ("Duo", 2, 2)}, "Duo");
    facts.dawId = "none";
    facts.noDaw = true;
    const auto rows = settingRows (facts);
    const auto* daw = rowOf (rows, 7);
    ASSERT_NE (daw, nullptr);
    EXPECT_EQ (daw->text, "None. You turn Monitor on here.");

    // The full list with "No DAW" in it, hence one entry more than the menu.
    const auto all = dawChoices (false);
    ASSERT_EQ (daw->choices.size(), all.size() - 1);
    for (const auto& choice : daw->choices)
    {
        EXPECT_NE (choice.text, "No DAW");
        // The id indexes the full list, not the menu, so leaving an entry out must not renumber
        // those after it.
        EXPECT_EQ (all[(size_t)choice.id].name, choice.text);
        EXPECT_FALSE (choice.chosen);
    }
}
