// Prints the chain hand-over of one Pro Tools track as JSON, from an exported session text and
// a saved session file: tolven-ptchain <text> <session> <track>.

#include "app/base/JsonWriter.h"
#include "app/base/Utf8Text.h"
#include "readers/protools/ProToolsChains.h"

#include <iostream>

using namespace quorlin::tolven;

namespace
{
// Builds the JSON object of one device. The returned var holds a counted reference to the object,
// which frees it with the last one, so nothing here deletes it.
juce::var deviceJson (const ChainDevice& device, const juce::String& trackName)
{
    // A fixed dozen keys a device: each setProperty's look through those set before stays short.
    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", device.kind);
    object->setProperty ("kindTag", device.kindTag);
    object->setProperty ("name", device.name);
    object->setProperty ("vendor", device.vendor);
    object->setProperty ("slot", device.slot);
    // An empty var keeps "not known" apart from false.
    object->setProperty ("bypassedInDaw", device.bypassedInDaw ? juce::var (*device.bypassedInDaw) : juce::var());
    object->setProperty ("lookUpByName", device.lookUpByName);
    object->setProperty ("stateEmpty", device.stateEmpty);
    object->setProperty ("settingsForm", device.settingsForm);
    // This is JUCE's own text encoding, with the byte count and a dot in front. Standard Base64
    // decoders can't read it; MemoryBlock::fromBase64Encoding can.
    object->setProperty ("processorState", device.processorState.toBase64Encoding());
    object->setProperty ("note", device.note);
    // The key differs from the field: settingsMissingReason goes out as "valuesNote", beside the
    // separate "note".
    object->setProperty ("valuesNote", device.settingsMissingReason);
    object->setProperty ("stockNote", proToolsStockNote (device, trackName));

    juce::Array<juce::var> rows;
    for (const auto& row : device.stockParams)
    {
        auto* rowObject = new juce::DynamicObject();
        rowObject->setProperty ("name", row.name);
        rowObject->setProperty ("value", row.value);
        rowObject->setProperty ("unit", row.unit);
        rows.add (juce::var (rowObject));
    }
    object->setProperty ("stockParams", rows);
    return juce::var (object);
}
} // namespace

// Exit code 2 stands for a wrong number of arguments and 1 for a missing session text. Past those
// checks it returns 0 whatever the hand-over found, so a caller has to look at "message" in the
// JSON.
int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: tolven-ptchain <session text> <session file> <track name>\n";
        return 2;
    }

    // A relative argument is resolved against the working directory, because juce::File needs a
    // full path; an absolute one is taken as it is.
    const juce::File textFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (!textFile.existsAsFile())
    {
        std::cerr << "tolven-ptchain: there is no session text at " << argv[1] << "\n";
        return 1;
    }

    // An empty argument is handed on as an empty path. Without this test getChildFile would turn
    // it into the working directory itself.
    const auto sessionPath = juce::String (argv[2]).isEmpty()
                                 ? juce::String()
                                 : juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).getFullPathName();
    const auto text = parseProToolsSessionText (quorlin::tolven::textOfUtf8File (textFile));
    const auto trackName = quorlin::tolven::textOfUtf8Bytes (argv[3]);
    const auto handOver = proToolsChainFromSessionFile (text, trackName, sessionPath);

    // A bare pointer until it is wrapped in a var and put into root below; an early return added
    // in between would leak it.
    auto* chain = new juce::DynamicObject();
    chain->setProperty ("name", handOver.chain.name);
    chain->setProperty ("kind", handOver.chain.kind);
    chain->setProperty ("readInFull", handOver.chain.readInFull);
    juce::Array<juce::var> devices;
    for (const auto& device : handOver.chain.devices)
        devices.add (deviceJson (device, trackName));
    chain->setProperty ("devices", devices);
    juce::Array<juce::var> sends;
    for (const auto& send : handOver.chain.sends)
    {
        auto* sendObject = new juce::DynamicObject();
        sendObject->setProperty ("targetId", send.targetId);
        sendObject->setProperty ("targetName", send.targetName);
        sendObject->setProperty ("levelDb", send.levelDb);
        // As with bypassedInDaw, an unset value goes out as an empty var, not as false.
        sendObject->setProperty ("preFader", send.preFader ? juce::var (*send.preFader) : juce::var());
        sendObject->setProperty ("isOn", send.isOn);
        sends.add (juce::var (sendObject));
    }
    chain->setProperty ("sends", sends);
    chain->setProperty ("sendsResolved", handOver.chain.sendsResolved);

    auto* root = new juce::DynamicObject();
    root->setProperty ("message", handOver.message);
    root->setProperty ("noDeviceList", handOver.noDeviceList);
    root->setProperty ("projectTrackName", handOver.projectTrackName);
    root->setProperty ("fileTime", handOver.fileTime.toISO8601 (true));
    root->setProperty ("chain", juce::var (chain));

    // Errors go to cerr, so standard output carries just the JSON and can be piped.
    std::cout << JsonWriter::indented (juce::var (root)).toStdString() << "\n";
    return 0;
}
