#pragma once

#include "ui/facepieces/ChainListColours.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorlin::tolven::ui
{

// The set-up guides' pictures and videos, carried as embedded resources and named by a step's
// key, and the view that shows one step's picture with its sentence. Message thread.

/** The resource's name for a key: its ASCII letters and digits, "_" and the kind ("png", "mp4"). */
juce::String setupResourceName (const juce::String& key, const juce::String& kind);

/** The step's picture, decoded once per run and kept; null when there is none. */
juce::Image setupPicture (const juce::String& key);

enum class StepVideoResult
{
    opened = 0,
    missing = 1,    // no such video among the resources, or an empty one
    notWritten = 2, // the folder or the file couldn't be written, or a planted file stands there
    notOpened = 3   // no program takes the video, or the desktop couldn't hand it over
};

/** Writes the step's video into the program's private set-up folder (only when the file there
    differs from it) and hands it to the desktop's video program. */
StepVideoResult openStepVideo (const juce::String& key);

/** What the pictures and videos reach outside the program; the tests replace them. */
struct SetupSeams
{
    std::function<const char*(const char* name, int& size)> findResource; // the embedded resources
    std::function<juce::File()> privateFolder;    // the user's private folder the set-up folder goes in
    std::function<bool()> canOpenVideo;           // a program takes video/mp4
    std::function<bool (const juce::File&)> open; // hands the file over; doesn't wait
};

/** The seams in force; replacing one affects later calls. The defaults reach the real things. */
SetupSeams& setupSeams();

/** One step's picture under its sentence, in a window of its own. */
class TolvenSetupPictureView final : public juce::Component
{
public:
    TolvenSetupPictureView (const ListRow& row, const ChainListColours& colours);

    /** Fits the view, scaled down to no less than 0.1, into a place of that size. */
    void sizeToPicture (int maxWidth, int maxHeight);

    std::function<void()> onEscape;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    const juce::String& getCaption() const { return caption; }
    float getScale() const { return scale; }
    const juce::StringArray& getLines() const { return lines; }

private:
    juce::Image picture;
    juce::String caption;
    ChainListColours colours;
    juce::StringArray lines;
    float scale = 1.0f;
};

} // namespace quorlin::tolven::ui
