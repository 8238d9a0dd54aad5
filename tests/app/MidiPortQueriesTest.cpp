/*
 * Checks the port name matching on made-up device lists first, then the calls that ask the
 * machine's own ports, whose expected answers depend on whether the link's ports are there.
 */
#include "app/platform/MidiPortQueries.h"

#include <gtest/gtest.h>

using namespace quorlin::platform;

namespace
{
// Ids count from 1 in list order, so "id2" in a case means its second device.
juce::Array<juce::MidiDeviceInfo> devices (std::initializer_list<const char*> names)
{
    juce::Array<juce::MidiDeviceInfo> list;
    int id = 0;
    for (auto* name : names)
        list.add ({name, "id" + juce::String (++id)});
    return list;
}
} // namespace

TEST (MidiPortQueriesTest, PortsAreFoundByNameOrByNameWithANumberAfterIt)
{
    // An exact name wins wherever it stands: with "HALVERIN link [1]" listed first and "HALVERIN
    // link" second, the answer is id2. No match gives an empty id.
    const struct
    {
        const char* label;
        juce::Array<juce::MidiDeviceInfo> list;
        const char* expected;
    } cases[] = {
        {"exact", devices ({"Other", "HALVERIN link"}), "id2"},
        {"exact beats numbered", devices ({"HALVERIN link [1]", "HALVERIN link"}), "id2"},
        {"numbered", devices ({"Other", "HALVERIN link [2]"}), "id2"},
        {"numbered, blanks around", devices ({"  HALVERIN link   [12] "}), "id1"},
        {"first numbered wins", devices ({"HALVERIN link [3]", "HALVERIN link [4]"}), "id1"},
        {"no blank before the bracket", devices ({"HALVERIN link[2]"}), ""},
        {"bracket first", devices ({"[2]"}), ""},
        {"another port", devices ({"HALVERIN link 2"}), ""},
        {"none", devices ({}), ""},
    };

    for (auto& c : cases)
        EXPECT_EQ (findMidiPortId (c.list, "HALVERIN link"), juce::String (c.expected)) << c.label;

    EXPECT_EQ (linkPortName ("HALVERIN"), "HALVERIN link");
}

TEST (MidiPortQueriesTest, TheSystemsPortsAreAskedThroughAlsa)
{
    if (!juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq), so it has no MIDI ports to ask";

    // The program's own ports are made by the control-surface link; until then there are none.
    const bool exist = linkPortsExist();
    // Holds with or without the ports: they count as existing just when both the input and the
    // output are found by name.
    EXPECT_EQ (exist,
               findMidiInputId ("HALVERIN link").isNotEmpty() && findMidiOutputId ("HALVERIN link").isNotEmpty());

    if (!exist)
    {
        EXPECT_EQ (openLinkInput ("HALVERIN", nullptr), nullptr);
        EXPECT_EQ (openLinkOutput ("HALVERIN"), nullptr);
    }
}
