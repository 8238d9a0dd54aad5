// Prints the own-effect settings that one of Live's devices plays as, from a device element
// in the form the Live Set reader keeps: the settings' values form and what the translation
// read, missed and could not use, as one JSON object.
//
//   tolven-liveset-standin <element.xml> [--tempo <bpm>]

#include "app/base/JsonParser.h"
#include "app/base/Utf8Text.h"
#include "app/base/XmlParser.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "stockdevices/tools/ToolOutput.h"

#include <cstdio>

using namespace quorlin::tolven;
using tools::fail;
using tools::textList;

// Ends with 2 for a wrong command line, 1 when the file gives no XML element, and 0 once the JSON
// is printed.
int main (int argc, char** argv)
{
    juce::File elementFile;
    double tempo = 120.0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));
        if (arg == "--tempo" && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            tempo = leadingNumber (value);
            // The character test refuses "-5" and "120bpm", the second test a plain "0". Written
            // as !(tempo > 0.0), it refuses a value that is not a number too.
            if (!value.containsOnly ("0123456789.") || !(tempo > 0.0))
                return fail ("The tempo must be a number of beats per minute above 0, not \"" + value + "\".", 2);
        }
        else if (elementFile == juce::File() && !arg.startsWith ("--"))
            elementFile = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
            return fail ("Usage: tolven-liveset-standin <element.xml> [--tempo <bpm>]", 2);
    }
    // Reached without a file when there are no arguments or only --tempo with its value; a second
    // file name has already ended in the usage text above.
    if (elementFile == juce::File())
        return fail ("Usage: tolven-liveset-standin <element.xml> [--tempo <bpm>]", 2);

    const auto element = parseXml (textOfUtf8File (elementFile));
    if (element == nullptr)
        return fail ("Couldn't read a device element from " + elementFile.getFullPathName() + ".", 1);

    // Filled through the pointer during the translation, so it is read only after that call.
    LiveSetReadNotes notes;
    const auto standIn = standInFromLiveSetDevice (*element, tempo, &notes);

    auto result = std::make_unique<juce::DynamicObject>();
    result->setProperty ("class", element->getTagName());
    result->setProperty ("name", standIn.name);
    result->setProperty ("settingsRead", standIn.settingsRead);
    // The settings arrive as JSON text and are parsed again so that they nest as an object; set as
    // they are, they would print as one quoted string.
    result->setProperty ("settings", juce::JSON::parse (settingsToValuesJson (standIn)));
    result->setProperty ("ignored", textList (standIn.ignored));
    result->setProperty ("read", textList (notes.read));
    result->setProperty ("missing", textList (notes.missing));
    result->setProperty ("unreadable", textList (notes.unreadable));
    // release() hands the object to the var, which counts references and deletes it. The false
    // spreads the JSON over several lines.
    const auto text = juce::JSON::toString (juce::var (result.release()), false);
    std::fwrite (text.toRawUTF8(), 1, text.getNumBytesAsUTF8(), stdout);
    std::fputc ('\n', stdout);
    return 0;
}
