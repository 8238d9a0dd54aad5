/*
 * Turns own send records into one JSON object with a "sends" array and back. Reading passes over
 * elements that name no plug-in class and gives missing values their defaults, so one bad element
 * doesn't lose the others. An empty file path makes reading return nothing and writing do nothing.
 */
#include "model/OwnSendsFile.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "model/StandInTable.h"
#include "model/records/StateBase64.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // Reads the amount as a whole number from 0 to 100, dropping the fraction after the clamp: 150
    // gives 100, -5 gives 0 and 42.9 gives 42. A missing amount gives 30, the record's own
    // default.
    int amountOf (const juce::var& element)
    {
        const auto value = element.getProperty ("amount", juce::var());

        if (value.isVoid())
            return 30;

        // A text by the checked reading, whose long exponent can't wrap round to a small amount.
        const double number = value.isString() ? leadingNumber (value.toString()) : (double)value;

        // NaN fails every comparison, so the clamp below would let it through, and converting it
        // to int is undefined.
        if (!std::isfinite (number))
            return 30;

        return (int)juce::jlimit (0.0, 100.0, number);
    }
} // namespace

juce::File ownSendsFile (const juce::File& dataFolder)
{
    return dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (ownSendsFileName);
}

std::vector<OwnSendRecord> readOwnSends (const juce::File& file)
{
    std::vector<OwnSendRecord> sends;

    if (file == juce::File())
        return sends;

    const auto json = readSettingsFile (file, ownSendsFileLimit, true);

    if (const auto* elements = json.getProperty ("sends", juce::var()).getArray())
    {
        for (const auto& element : *elements)
        {
            // Counts the sends kept, not the elements seen: with one unusable element in front,
            // the fifth element can still fill the fourth place.
            if (sends.size() == (size_t)ownSendsRead)
                break;

            const auto pluginClass = element.getProperty ("class", juce::var()).toString();

            // The class look-up above may run on an element that is no object, since juce::var
            // then gives back the default.
            if (element.getDynamicObject() == nullptr || pluginClass.isEmpty())
                continue;

            OwnSendRecord send;
            send.label = "Own send";
            send.plugin = withCurrentProductName (element.getProperty ("plugin", juce::var()).toString());
            send.pluginClass = pluginClass;
            send.module = element.getProperty ("module", juce::var()).toString();
            send.state = stateFromBase64 (element.getProperty ("state", juce::var()).toString());
            send.amount = amountOf (element);
            send.on = (bool)element.getProperty ("on", true);
            sends.push_back (std::move (send));
        }
    }

    return sends;
}

void writeOwnSends (const juce::File& file, const std::vector<OwnSendRecord>& sends)
{
    if (file == juce::File())
        return;

    if (sends.empty())
    {
        clearSaveFailure (file);
        file.deleteFile();
        return;
    }

    juce::Array<juce::var> elements;

    for (const auto& send : sends)
    {
        // A juce::var made from the raw pointer shares ownership by reference count, so the object
        // needs no delete here.
        auto* element = new juce::DynamicObject();
        element->setProperty ("plugin", send.plugin);
        element->setProperty ("class", send.pluginClass);
        element->setProperty ("module", send.module);
        element->setProperty ("state", stateToBase64 (send.state));
        element->setProperty ("amount", send.amount);
        element->setProperty ("on", send.on);
        elements.add (juce::var (element));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("sends", elements);

    file.getParentDirectory().createDirectory();
    saveSettingsFile (file, JsonWriter::indented (juce::var (root)));
}

} // namespace quorlin::tolven
