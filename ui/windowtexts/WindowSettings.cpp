/*
 * Turns the main window's remembered state into JSON and back, and works out the window's scale
 * and shape. Reading checks keys one by one, so a damaged number, colour or shape falls back to a
 * default instead of reaching the window. Writing goes through windowSettingsObject, which leaves
 * out many values that equal their default, and then trims two lists until the text fits the limit
 * the reader applies. Stored scales pass through clampScale in both directions.
 */
#include "ui/windowtexts/WindowSettings.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "ui/sharedwords/ScaledRounding.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    // In bytes. The reader refuses by this figure and textWithinLimit trims to it, so both must
    // use the same one.
    constexpr juce::int64 sizeLimit = 65536;
    constexpr double wideDesignWidth = 740.0;
    // A name's place here is its index in explainersSeen, for reading and writing alike.
    // Reordering the names would hand stored counts to other explainers.
    const char* const explainerNames[] = {"effect-page", "headphones", "daw-page", "sends", "input-effects"};
    // Written as a marker and compared exactly on reading, so a file with another name there reads
    // as not moved.
    const char* const movedToName = "HALVERIN";

    // A number from the file: absent unless it is a finite number (a text, NaN or infinity is
    // no place and no scale).
    bool finiteNumber (const juce::var& value, double& number)
    {
        if (!(value.isDouble() || value.isInt() || value.isInt64()))
            return false;

        // The number is overwritten even when the answer is false, so callers use it only after a
        // true.
        number = static_cast<double> (value);
        return std::isfinite (number);
    }

    // Keeps distinct entries in file order and turns numbers into text: ["a", 5, "a"] gives "a"
    // and "5". Anything but an array gives an empty list.
    juce::StringArray textsOf (const juce::var& value)
    {
        juce::StringArray list;

        if (auto* array = value.getArray())
            for (auto& entry : *array)
                list.addIfNotAlreadyThere (entry.toString());

        return list;
    }

    // Stricter than textsOf: ["a", 5, ""] gives just "a". File order matters, as textWithinLimit
    // drops from the front.
    juce::StringArray stringsOf (const juce::var& value)
    {
        juce::StringArray list;

        if (auto* array = value.getArray())
            for (auto& entry : *array)
                if (entry.isString() && entry.toString().isNotEmpty())
                    list.addIfNotAlreadyThere (entry.toString());

        return list;
    }

    juce::var arrayOf (const juce::StringArray& list)
    {
        juce::Array<juce::var> array;

        for (auto& entry : list)
            array.add (entry);

        return array;
    }

    double roundHundredths (double value)
    {
        return roundScaled (value, 100.0, HalfRounding::awayFromZero) / 100.0;
    }

    // The bytes the file takes: UTF-8, and CR LF where the text has LF.
    size_t fileBytesOf (const juce::String& text)
    {
        // The UTF-8 count has no terminator in it, so "a\nb" takes 3 bytes and one more for its
        // CR, 4 in all.
        size_t lines = 0;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            lines += *p == '\n' ? 1 : 0;
        return text.getNumBytesAsUTF8() + lines;
    }

    juce::String settingsText (const WindowSettings& settings)
    {
        return JsonWriter::indented (windowSettingsObject (settings));
    }

    // The file must stay readable: over the read limit every setting would be lost at the next
    // start, so the oldest put-away notes go first, then the oldest tips seen.
    juce::String textWithinLimit (WindowSettings settings)
    {
        // The settings came in by value, so the trimming changes this copy and the caller's lists
        // stay whole.
        auto text = settingsText (settings);

        for (auto* list : {&settings.rowNotesPutAway, &settings.tipsSeen})
        {
            if (fileBytesOf (text) <= (size_t)sizeLimit)
                break;

            const auto full = *list;
            // Dropping none was just shown to be too few, so low starts at 1. With 10 entries of
            // which 3 must go, the tries are 5 (fits), 3 (fits) and 2 (too large), which leaves
            // low at 3.
            int low = 1, high = full.size();

            // The fewest dropped that fit: the size only falls as more go.
            while (low < high)
            {
                const int middle = (low + high) / 2;
                *list = full;
                list->removeRange (0, middle);
                if (fileBytesOf (settingsText (settings)) <= (size_t)sizeLimit)
                    high = middle;
                else
                    low = middle + 1;
            }

            *list = full;
            // The last try may have been one that didn't fit, so the cut is made afresh. If no
            // count fits, a list with entries is emptied and the next list is tried.
            list->removeRange (0, low);
            text = settingsText (settings);
        }

        return text;
    }
} // namespace

juce::String readColourKey (const juce::var& object, const juce::Identifier& key)
{
    // Trimmed and upper-cased before the check: " #12abef" is accepted as "#12ABEF", while "#FFF"
    // fails on its length.
    const auto text = object.getProperty (key, {}).toString().trim().toUpperCase();

    if (text.length() != 7 || !text.startsWithChar ('#') || !text.substring (1).containsOnly ("0123456789ABCDEF"))
        return {};

    return text;
}

WindowSettings readWindowSettings (const juce::File& file, bool setAsideUnreadable)
{
    WindowSettings settings;

    // A missing file gets a stated look, whereas one that can't be read leaves the look empty. An
    // empty path skips this case and goes on to the read.
    if (file != juce::File() && !file.existsAsFile())
    {
        settings.look = "dark";
        return settings;
    }

    const auto object = readSettingsFile (file, sizeLimit, setAsideUnreadable);

    if (object.getDynamicObject() == nullptr)
        return settings;

    const auto flag = [&] (const char* key) { return static_cast<bool> (object.getProperty (key, false)); };

    settings.keepOnTop = flag ("keepOnTop");
    settings.setUpDone = flag ("setUpDone");
    settings.minified = flag ("minified");
    settings.monitoringHintDone = flag ("monitoringHintDone");
    settings.compareHintDone = flag ("compareHintDone");
    settings.muteToldDone = flag ("muteToldDone");
    settings.dawNamesChecked = flag ("dawNamesChecked");
    settings.newWindow = flag ("newWindow");
    settings.folded = flag ("folded");
    settings.windowClosed = flag ("windowClosed");
    settings.dockHidden = flag ("dockHidden");
    settings.stripTuner = flag ("stripTuner");

    // A hand-edited place of text or of no finite number would open the window nowhere.
    double x = 0.0, y = 0.0;
    settings.hasPosition = finiteNumber (object["x"], x) && finiteNumber (object["y"], y);
    // Half a position is no position: with x alone, both fields keep 0.0.
    if (settings.hasPosition)
    {
        settings.x = x;
        settings.y = y;
    }

    double scale = 1.0;
    settings.scale = clampScale (finiteNumber (object["scale"], scale) ? scale : 1.0);

    settings.linksSeen = textsOf (object["linksSeen"]);
    settings.dawNamesToTell = textsOf (object["dawNamesToTell"]);
    settings.dawNamesWereFenwix = textsOf (object["dawNamesWereFenwix"]);
    settings.dawScriptsPut = textsOf (object["dawScriptsPut"]);
    settings.tipsSeen = stringsOf (object["tipsSeen"]);
    settings.tryItDone = stringsOf (object["tryItDone"]);
    settings.rowNotesPutAway = stringsOf (object["rowNotesPutAway"]);

    settings.dawNamesMoved = object["dawNamesMovedTo"].toString() == movedToName;
    settings.otherDawNamesSaid = settings.dawNamesMoved && flag ("otherDawNamesSaid");
    // Notes that the key was there, whatever its value, so that writing can keep a stored false.
    settings.newWindowStored = object.hasProperty ("newWindow");

    settings.windowShape = object["windowShape"].toString();
    if (settings.windowShape != "wide" && settings.windowShape != "narrow")
        settings.windowShape.clear();

    settings.look = object["look"].toString();
    settings.accent = object["accent"].toString();
    settings.background = readColourKey (object, "background");
    settings.customAccent = readColourKey (object, "customAccent");

    // Depends on the background read above: a custom look without a valid background colour is
    // cleared.
    if ((settings.look != "dark" && settings.look != "light" && settings.look != "custom") ||
        (settings.look == "custom" && settings.background.isEmpty()))
        settings.look.clear();

    if (settings.accent == "custom" && settings.customAccent.isEmpty())
        settings.accent.clear();

    // Stored the other way round, so a file without these keys leaves explanations and tips on.
    settings.explanationsOn = !flag ("explanationsOff");
    settings.tipsOn = !flag ("tipsOff");

    if (const auto seen = object["explainersSeen"]; seen.getDynamicObject() != nullptr)
        for (size_t i = 0; i < settings.explainersSeen.size(); ++i)
        {
            double count = 0.0;
            // The limit is applied before the cast, so a huge number can't overflow the int: 9
            // becomes 3, -1 becomes 0 and 2.7 becomes 2.
            if (finiteNumber (seen[explainerNames[i]], count))
                settings.explainersSeen[i] = static_cast<int> (juce::jlimit (0.0, 3.0, count));
        }

    return settings;
}

juce::var windowSettingsObject (const WindowSettings& s)
{
    // The var holds a counted reference from the start, so the raw pointer stays valid as long as
    // result lives.
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    const auto put = [object] (const char* key, const juce::var& value) { object->setProperty (key, value); };

    put ("keepOnTop", s.keepOnTop);
    put ("setUpDone", s.setUpDone);
    // Without this test the 0.0 defaults would read back as a real place.
    if (s.hasPosition)
    {
        put ("x", s.x);
        put ("y", s.y);
    }
    put ("scale", clampScale (s.scale));
    put ("minified", s.minified);
    if (s.monitoringHintDone)
        put ("monitoringHintDone", true);
    if (s.compareHintDone)
        put ("compareHintDone", true);
    if (s.muteToldDone)
        put ("muteToldDone", true);
    if (!s.linksSeen.isEmpty())
        put ("linksSeen", arrayOf (s.linksSeen));
    // The keys in this block go out only with the marker; without it these lists are left out of
    // the file.
    if (s.dawNamesMoved)
    {
        put ("dawNamesMovedTo", movedToName);
        put ("dawNamesToTell", arrayOf (s.dawNamesToTell));

        // Only ids also in dawNamesToTell are kept: with a and b to tell, a stored b and c shrink
        // to b.
        juce::StringArray both;
        for (auto& id : s.dawNamesWereFenwix)
            if (s.dawNamesToTell.contains (id))
                both.add (id);
        if (!both.isEmpty())
            put ("dawNamesWereFenwix", arrayOf (both));
        if (s.otherDawNamesSaid)
            put ("otherDawNamesSaid", true);
    }
    if (!s.dawScriptsPut.isEmpty())
        put ("dawScriptsPut", arrayOf (s.dawScriptsPut));
    if (!s.tipsSeen.isEmpty())
        put ("tipsSeen", arrayOf (s.tipsSeen));
    if (!s.tryItDone.isEmpty())
        put ("tryItDone", arrayOf (s.tryItDone));
    if (!s.rowNotesPutAway.isEmpty())
        put ("rowNotesPutAway", arrayOf (s.rowNotesPutAway));
    // A false is written only where the file already had the key, so other files don't gain one.
    if (s.newWindow || s.newWindow != s.newWindowStored)
        put ("newWindow", s.newWindow);
    if (s.folded)
        put ("folded", true);
    for (auto [key, text] :
         {std::pair{"windowShape", &s.windowShape}, std::pair{"look", &s.look}, std::pair{"accent", &s.accent},
          std::pair{"background", &s.background}, std::pair{"customAccent", &s.customAccent}})
        if (text->isNotEmpty())
            put (key, *text);
    if (s.windowClosed)
        put ("windowClosed", true);
    if (s.dockHidden)
        put ("dockHidden", true);
    if (s.stripTuner)
        put ("stripTuner", true);
    if (!s.explanationsOn)
        put ("explanationsOff", true);
    if (!s.tipsOn)
        put ("tipsOff", true);

    auto* seen = new juce::DynamicObject();
    juce::var seenObject (seen);
    for (size_t i = 0; i < s.explainersSeen.size(); ++i)
        if (s.explainersSeen[i] > 0)
            seen->setProperty (explainerNames[i], s.explainersSeen[i]);
    if (!seen->getProperties().isEmpty())
        put ("explainersSeen", seenObject);

    return result;
}

bool writeWindowSettings (const juce::File& file, const WindowSettings& settings)
{
    if (file == juce::File())
        return false;

    // A folder that can't be made shows as the save's own failure.
    file.getParentDirectory().createDirectory();
    return saveSettingsFile (file, textWithinLimit (settings));
}

double clampScale (double scale)
{
    if (!std::isfinite (scale) || scale <= 0.0)
        return 1.0;

    // Limited first, then rounded: 0.704 gives 0.7 and 2.0 gives 1.6.
    return roundHundredths (juce::jlimit (0.7, 1.6, scale));
}

int fitCount (double length, double scale)
{
    // Written as a negated comparison so that NaN ends here too.
    if (!(length > 0.0) || !(scale > 0.0))
        return 0;

    // The 0.001 absorbs division error: a length of 800 at 0.7 is 784 / 0.7, or 1120, which must
    // not floor to 1119. A known length below the margin still gives 1, since 0 means unknown.
    return juce::jmax (1, static_cast<int> (std::floor ((length - 16.0) / scale + 0.001)));
}

double scaleToFit (double scale, double designLength, double screenLength)
{
    const auto s = clampScale (scale);

    if (!(designLength > 0.0) || !(screenLength > 0.0))
        return s;

    const auto room = screenLength - 16.0;

    if (room >= s * designLength)
        return s;

    // Rounded down so the result can't overshoot the room: a screen of 700 leaves 684 for a design
    // of 740, a ratio of 0.924, hence 0.92. A screen smaller than the margin gives a negative
    // ratio and ends at 0.7.
    const auto fitted = std::floor (room / designLength * 100.0) / 100.0;
    return fitted < 0.7 ? 0.7 : juce::jmin (s, fitted);
}

double scaleAfterDrag (double startScale, double dx, double dy, int kind, double designWidth, double designHeight)
{
    double change = 0.0;

    // The drag counts as a share of the design size: 74 across a width of 740 takes 1.0 to 1.1. An
    // unknown size means no change.
    if (kind == 2)
        change = designHeight > 0.0 ? dy / designHeight : 0.0;
    else
        change = designWidth > 0.0 ? dx / designWidth : 0.0;

    auto v = startScale + change;
    v = v < 0.7 ? 0.7 : juce::jmin (v, 1.6);

    // Infinities were brought into range above, but NaN fails both comparisons and is caught here.
    if (!std::isfinite (v) || v <= 0.0)
        return 1.0;

    return roundHundredths (v);
}

double snapScale (double scale, double displayScale, bool mayGrow)
{
    if (!std::isfinite (scale) || !std::isfinite (displayScale) || scale <= 0.0 || displayScale <= 0.0)
        return scale;

    // Whole device pixels per design pixel. On a display at 1.5, a scale of 1.35 gives 2.025, so
    // 2, and 2 / 1.5 is 1.333, close enough to take. A scale of 1.1 also gives 2, but 1.333 is too
    // far away, so 1.1 stays.
    const auto n = roundScaled (scale, displayScale, HalfRounding::awayFromZero);

    if (n < 1.0)
        return scale;

    const auto t = n / displayScale;

    // The odd last digits are slack for floating-point error. Without mayGrow only a step down is
    // taken: on a display at 1.0, 1.02 becomes 1.0 but 0.98 stays.
    if (std::abs (t - scale) <= 0.030000001 && (mayGrow || t <= scale) && t >= 0.699999999 && t <= 1.600000001)
        return t;

    return scale;
}

bool isNarrowWindow (const WindowSettings& settings, double scale, double screenWidth)
{
    if (settings.windowShape != "wide")
        return true;

    if (!(screenWidth > 0.0))
        return false;

    // At scale 1.0 a screen of 756 just fits the wide design and 755 opens narrow. The tiny addend
    // keeps rounding error from failing an exact fit.
    return clampScale (scale) * wideDesignWidth > screenWidth - 16.0 + 0.000001;
}

} // namespace quorlin::tolven::ui
