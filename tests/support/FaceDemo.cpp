// build/bin/face_demo: the main window's face for a state file, in a mode and at a scale.
// `face_demo [--state <file.json>] [--mode normal|wide|strip|panel] [--scale <s>]
// [--appearance dark|light] [--level <dB>] [--tuner <note>:<cents>] [--png <file>]` paints it off
// screen to the PNG and exits; without --png it opens a window and prints every callback the face
// makes, one per line, after "face <x> <y>" (the face's place on the screen) and one
// "zone <key> <x> <y> <w> <h>" line per zone in screen pixels, and "scroll <y>" after a wheel turn. --level makes every
// input's meter read that level; --tuner gives the tuner a reading ("A4:+12").

#include "tests/support/FaceRecorder.h"
#include "ui/theme/Theme.h"
#include "ui/face/TolvenFace.h"
#include "ui/theme/TolvenLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>
#include <cmath>
#include <iostream>

using namespace quorlin::tolven;

namespace
{
/** Prints where the list stands once a wheel turn over the face has settled ("scroll <y>"): the
    face makes no callback of its own for it. */
struct WheelWatch : juce::MouseListener
{
    explicit WheelWatch (ui::TolvenFace& f) : face (&f) {}

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        juce::Timer::callAfterDelay (400,
                                     [shown = face]
                                     {
                                         if (shown != nullptr)
                                             std::cout << "scroll " << shown->listScrollPosition() << std::endl;
                                     });
    }

    juce::Component::SafePointer<ui::TolvenFace> face;
};

/** Prints the face's place and its zones ("face <x> <y>", "zone ...") and gives it the keys once
    it shows and has stood still for three looks: on a busy machine the window manager may place
    the window well after it was made, and a place read before then sends the pointer elsewhere. */
class PlaceWatch : private juce::Timer
{
public:
    PlaceWatch (ui::TolvenFace& f, float s) : face (&f), scale (s) { startTimer (100); }

private:
    void timerCallback() override
    {
        if (face == nullptr)
        {
            stopTimer();
            return;
        }
        const auto at = face->getScreenPosition();
        stillLooks = face->isShowing() && at == lastPlace ? stillLooks + 1 : 0;
        lastPlace = at;
        if (stillLooks < 3)
            return;
        stopTimer();
        std::cout << "face " << at.x << " " << at.y << std::endl;
        for (const auto& zone : face->zones())
        {
            const auto key = face->zoneKey (zone);
            if (key.isEmpty())
                continue;
            const auto b = (zone.bounds * scale).getSmallestIntegerContainer();
            std::cout << "zone " << key << " " << at.x + b.getX() << " " << at.y + b.getY() << " " << b.getWidth()
                      << " " << b.getHeight() << std::endl;
        }
        face->grabKeyboardFocus();
    }

    juce::Component::SafePointer<ui::TolvenFace> face;
    float scale;
    juce::Point<int> lastPlace{-1, -1};
    int stillLooks = 0;
};

/** Holds the face at its mode's size and the chosen scale. */
class FaceHolder : public juce::Component
{
public:
    FaceHolder (ui::TolvenFace& f, float s) : face (f), scale (s)
    {
        addAndMakeVisible (face);
        face.setTransform (juce::AffineTransform::scale (scale));
        setSize (juce::roundToInt ((float)face.getWidth() * scale), juce::roundToInt ((float)face.getHeight() * scale));
    }

private:
    ui::TolvenFace& face;
    float scale;
};

class FaceDemoApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "face_demo"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        std::setlocale (LC_ALL, "C.UTF-8");
        juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        const auto valueOf = [&] (const char* name)
        {
            const auto at = args.indexOf (name);
            return at >= 0 && at + 1 < args.size() ? args[at + 1].unquoted() : juce::String();
        };

        if (const auto appearance = valueOf ("--appearance"); appearance.isNotEmpty())
            ui::setAppearanceOverride (appearance == "light" ? ui::Appearance::light : ui::Appearance::dark);

        face = std::make_unique<ui::TolvenFace>();
        recorder.onLine = [] (const juce::String& line) { std::cout << line << std::endl; };
        recorder.wire (*face);

        if (const auto stateFile = valueOf ("--state"); stateFile.isNotEmpty())
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (stateFile);
            if (!file.existsAsFile())
            {
                std::cerr << "face_demo: no state file " << file.getFullPathName() << std::endl;
                setApplicationReturnValue (2);
                quit();
                return;
            }
            auto state = test::faceStateFromJson (file.loadFileAsString());
            if (state.meterInputs.empty())
                state.meterInputs = {0};
            face->showState (state);
        }

        if (const auto level = valueOf ("--level"); level.isNotEmpty())
        {
            const auto gain = std::pow (10.0f, level.getFloatValue() / 20.0f);
            face->readMeter = [gain] (int, float* values, int capacity)
            {
                for (int i = 0; i < capacity; ++i)
                    values[i] = gain;
                return juce::jmin (capacity, 64);
            };
        }

        const auto mode = valueOf ("--mode");
        face->setWide (mode == "wide");
        face->setStrip (mode == "strip");
        face->setPanelMode (mode == "panel");

        if (const auto tuner = valueOf ("--tuner"); tuner.isNotEmpty())
        {
            TunerReading reading;
            reading.on = reading.found = true;
            reading.text = tuner.upToFirstOccurrenceOf (":", false, false);
            reading.cents = tuner.fromFirstOccurrenceOf (":", false, false).getDoubleValue();
            reading.centsRounded = juce::roundToInt (reading.cents);
            face->setTuner (reading);
        }

        const auto scale =
            valueOf ("--scale").isNotEmpty() ? juce::jlimit (0.5f, 4.0f, valueOf ("--scale").getFloatValue()) : 1.0f;

        if (const auto png = valueOf ("--png"); png.isNotEmpty())
        {
            // Painted as the window paints it: the face scaled inside its holder.
            FaceHolder still (*face, scale);
            juce::Image image (juce::Image::ARGB, still.getWidth(), still.getHeight(), true);
            {
                juce::Graphics g (image);
                still.paintEntireComponent (g, false);
            }
            juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (png));
            file.deleteFile();
            juce::FileOutputStream out (file);
            setApplicationReturnValue (juce::PNGImageFormat().writeImageToStream (image, out) ? 0 : 1);
            quit();
            return;
        }

        holder = std::make_unique<FaceHolder> (*face, scale);
        window = std::make_unique<juce::DocumentWindow> ("face_demo", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (holder.get(), true);
        window->centreWithSize (holder->getWidth(), holder->getHeight());
        window->setVisible (true);
        face->setOnScreen (true);
        wheelWatch = std::make_unique<WheelWatch> (*face);
        face->addMouseListener (wheelWatch.get(), true);
        // Where the face and its zones stand on the screen, and the keys to the face, once the
        // window is mapped where the window manager keeps it.
        placeWatch = std::make_unique<PlaceWatch> (*face, scale);
        face->onClose = [this]
        {
            recorder.record ("onClose");
            quit();
        };
    }

    void shutdown() override
    {
        if (face != nullptr && wheelWatch != nullptr)
            face->removeMouseListener (wheelWatch.get());
        placeWatch.reset();
        window.reset();
        holder.reset();
        face.reset();
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    ui::TolvenLookAndFeel lookAndFeel;
    test::RecordingController recorder;
    std::unique_ptr<ui::TolvenFace> face;
    std::unique_ptr<WheelWatch> wheelWatch;
    std::unique_ptr<PlaceWatch> placeWatch;
    std::unique_ptr<FaceHolder> holder;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (FaceDemoApp)
