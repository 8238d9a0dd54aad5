// Makes the placeholder set-up pictures and videos that the program embeds until the real
// screenshots and recordings are made. Each one says what it stands for, so a placeholder that
// shows up in a guide is plain to see:
//
//     halverin_placeholders <font.ttf> <output folder> <file name>...
//
// A name ending ".png" gets a picture, ".mp4" a short video of the same picture.
#include "resources/tools/StillVideo.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <clocale>
#include <iostream>

namespace
{
using quorlin::tolven::resources::StillVideo;

struct Words
{
    const char* part;
    const char* shown;
};

// The DAWs and platforms of the guides, as their file names spell them.
constexpr Words daws[] = {
    {"studio-one", "Studio One"}, {"pro-tools", "Pro Tools"}, {"fl-studio", "FL Studio"},
    {"fl", "FL Studio"},          {"live", "Live"},           {"cubase", "Cubase"},
    {"logic", "Logic Pro"},       {"reaper", "REAPER"},       {"bitwig", "Bitwig Studio"},
};

/** "fl-audio-device-open-win" gives "FL Studio", "audio device open", "Windows". */
struct Caption
{
    juce::String daw, step, platform;
};

Caption captionOf (const juce::String& stem)
{
    Caption caption;
    auto rest = stem;

    for (auto& daw : daws)
    {
        if (rest == daw.part || rest.startsWith (juce::String (daw.part) + "-"))
        {
            caption.daw = daw.shown;
            rest = rest.substring ((int)strlen (daw.part)).trimCharactersAtStart ("-");
            break;
        }
    }

    if (rest == "win" || rest.endsWith ("-win"))
        caption.platform = "Windows";
    else if (rest == "mac" || rest.endsWith ("-mac"))
        caption.platform = "macOS";

    if (caption.platform.isNotEmpty())
        rest = rest.dropLastCharacters (3).trimCharactersAtEnd ("-");

    caption.step = rest.replaceCharacter ('-', ' ');
    return caption;
}

juce::Image pictureFor (const juce::String& fileName, const juce::Typeface::Ptr& typeface, int width, int height,
                        bool video)
{
    const auto caption = captionOf (fileName.upToLastOccurrenceOf (".", false, false));
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);

    const auto ink = juce::Colour (0xffe8e6e3);
    const auto faint = juce::Colour (0xff8b8f98);
    g.fillAll (juce::Colour (0xff16181d));

    const auto area = image.getBounds().toFloat().reduced ((float)width * 0.04f);
    g.setColour (faint);
    const float dashes[] = {8.0f, 6.0f};
    juce::Path frame;
    frame.addRoundedRectangle (area, 10.0f);
    juce::Path dashed;
    juce::PathStrokeType (1.5f).createDashedStroke (dashed, frame, dashes, 2);
    g.fillPath (dashed);

    const auto font = [&] (float size) { return juce::Font (typeface).withHeight (size); };
    auto text = area.reduced ((float)width * 0.05f);
    const auto line = [&] (const juce::String& words, float size, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font (size));
        g.drawFittedText (words, text.removeFromTop (size * 1.5f).toNearestInt(), juce::Justification::centredLeft, 1);
    };

    const float base = (float)height / 12.0f;
    text.removeFromTop (base * 0.5f);
    line (caption.daw.isNotEmpty() ? caption.daw : juce::String ("HALVERIN"), base * 1.2f, ink);

    if (caption.step.isNotEmpty())
        line ("Set-up step: " + caption.step, base * 0.8f, ink);

    if (caption.platform.isNotEmpty())
        line (caption.platform, base * 0.8f, ink);

    text.removeFromTop (base * 0.4f);
    line (video ? "Placeholder for the set-up video" : "Placeholder for the set-up screenshot", base * 0.6f, faint);
    line (fileName, base * 0.5f, faint);
    return image;
}

bool writeFile (const juce::File& file, const juce::MemoryBlock& data)
{
    return file.replaceWithData (data.getData(), data.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");

    if (argc < 4)
    {
        std::cerr << "usage: halverin_placeholders <font.ttf> <output folder> <file name>..." << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock fontData;

    if (!juce::File (juce::String::fromUTF8 (argv[1])).loadFileAsData (fontData))
    {
        std::cerr << "halverin_placeholders: can't read the font " << argv[1] << std::endl;
        return 1;
    }

    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    const juce::File folder (juce::String::fromUTF8 (argv[2]));
    folder.createDirectory();

    for (int i = 3; i < argc; ++i)
    {
        const auto name = juce::String::fromUTF8 (argv[i]);
        const auto file = folder.getChildFile (name);
        bool written = false;

        if (name.endsWith (".png"))
        {
            juce::MemoryOutputStream stream;
            written =
                juce::PNGImageFormat().writeImageToStream (pictureFor (name, typeface, 640, 400, false), stream) &&
                writeFile (file, stream.getMemoryBlock());
        }
        else if (name.endsWith (".mp4"))
        {
            // The set-up videos last as long as the DAW page says ("Watch how (50 s)").
            const auto durationMs = name == "fl-studio-win.mp4" ? 50000 : name == "fl-studio-mac.mp4" ? 42000 : 5000;
            // Sides of whole macroblocks, 16 pixels each.
            written = writeFile (file, StillVideo::mp4Of (pictureFor (name, typeface, 384, 224, true), durationMs));
        }

        if (!written)
        {
            std::cerr << "halverin_placeholders: couldn't make " << file.getFullPathName() << std::endl;
            return 1;
        }
    }

    return 0;
}
