/*
 * Picks the face's fonts, measures text, wraps it, cuts it to a width and draws it. The cutting
 * functions try shorter and shorter candidates through measuredWidth, so one fit can cost many
 * measurements, and the width cache keeps repeated fits cheap. The font and width caches are
 * function-local statics with their own locks. balancedWidth keeps a third cache without a lock,
 * so its callers, wrappedFull among them, must stay on one thread.
 */
#include "ui/facepieces/FaceText.h"
#include "app/base/TextHash.h"

#include "ui/theme/PaintHelpers.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <atomic>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven::ui
{
namespace
{

    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar)0x2026);

    struct FontCache
    {
        juce::SpinLock lock;
        std::map<std::pair<float, int>, juce::Font> fonts;
    };

    FontCache& fontCache()
    {
        // Loading the embedded typeface once first keeps the first real request from paying for it.
        static FontCache cache = []
        {
            themeFontByWeight (13.0f, 400, 0.0f).getTypefacePtr();
            // Has to stay a temporary: the SpinLock inside can be neither copied nor moved, so
            // returning a named local would not compile.
            return FontCache{};
        }();
        return cache;
    }

    constexpr int widthLimit = 4096;

    // `lock` guards the entries and the count, `measureLock` the measuring itself. `count` is the
    // sum of the entries' map sizes, kept by hand, so code that adds or clears widths must update
    // it.
    struct WidthCache
    {
        struct Entry
        {
            juce::Font font;
            TextMap<float> widths;
        };

        juce::SpinLock lock;
        juce::CriticalSection measureLock;
        std::vector<Entry> entries;
        int count = 0;
        std::atomic<int> misses{0};
    };

    WidthCache& widthCache()
    {
        static WidthCache cache;
        return cache;
    }

    // Call with the cache's lock held and drop the pointer before releasing it: adding an entry
    // may move the others, and a clear destroys them.
    const WidthCache::Entry* entryFor (const WidthCache& cache, const juce::Font& font)
    {
        for (const auto& entry : cache.entries)
            if (entry.font == font)
                return &entry;

        return nullptr;
    }

    // Rounds up so that a fit is judged in whole pixels: a text 99.2 wide counts as 100 and does
    // not fit a room of 99.5.
    float ceilWidth (const juce::Font& font, const juce::String& text)
    {
        return std::ceil (measuredWidth (font, text));
    }

    juce::String stripChars (juce::String text, const char* set, bool fromEnd)
    {
        const juce::String chars (set);

        while (text.isNotEmpty() && chars.containsChar (fromEnd ? text.getLastCharacter() : text[0]))
            text = fromEnd ? text.dropLastCharacters (1) : text.substring (1);

        return text;
    }

    // Whether the wrap left a single word on the last line. Only a space parts words here, so
    // "plug-ins" counts as one.
    bool lastLineIsLone (const juce::TextLayout& layout, const juce::String& text)
    {
        if (layout.getNumLines() == 0)
            return false;

        const auto range = layout.getLine (layout.getNumLines() - 1).stringRange;

        // A line that starts after a written line break is there at any width, so narrowing the
        // wrap could not give it company.
        if (range.getStart() > 0 && text[range.getStart() - 1] == '\n')
            return false;

        const auto line = text.substring (range.getStart(), range.getEnd()).trim();
        return line.isNotEmpty() && !line.containsChar (' ');
    }

    bool hasPlugBreak (const juce::TextLayout& layout, const juce::String& text)
    {
        for (int i = 0; i + 1 < layout.getNumLines(); ++i)
        {
            const auto range = layout.getLine (i).stringRange;

            if (text.substring (range.getStart(), range.getEnd()).trimEnd().endsWithIgnoreCase ("plug-"))
                return true;
        }

        return false;
    }

} // namespace

// The lock is held over the making too, so two threads asking for a new pair cannot both build it.
juce::Font faceFont (float size, int weight)
{
    auto& cache = fontCache();
    const std::pair<float, int> key{size, weight};

    const juce::SpinLock::ScopedLockType hold (cache.lock);

    if (const auto found = cache.fonts.find (key); found != cache.fonts.end())
        return found->second;

    return cache.fonts.emplace (key, themeFontByWeight (size, weight, 0.0f)).first->second;
}

juce::Font labelFont (int weight)
{
    static const auto fonts = []
    {
        bodyFont().getTypefacePtr();
        return std::pair{themeFontByWeight (12.0f, 400, 0.01f), themeFontByWeight (12.0f, 600, 0.01f)};
    }();
    return weight >= 600 ? fonts.second : fonts.first;
}

// Looks the width up, measures on a miss, then locks again to store it. Widths are filed under the
// font fontForText returns, so requested fonts that resolve to the same one share them.
float measuredWidth (const juce::Font& font, const juce::String& text)
{
    auto& cache = widthCache();
    const auto f = fontForText (font, text);

    {
        const juce::SpinLock::ScopedLockType hold (cache.lock);

        if (const auto* entry = entryFor (cache, f))
            if (const auto found = entry->widths.find (text); found != entry->widths.end())
                return found->second;
    }

    // Measured outside the cache's lock: two threads may measure the same text, and the second
    // keeps the first one's entry. JUCE's FreeType faces are not safe to use from two threads at
    // once, so measuring itself takes turns.
    const float width = [&]
    {
        const juce::ScopedLock measuring (cache.measureLock);
        return f.getStringWidthFloat (text);
    }();
    cache.misses.fetch_add (1, std::memory_order_relaxed);

    const juce::SpinLock::ScopedLockType hold (cache.lock);

    // Emptied before the entry is looked up below, since clearing would leave that pointer
    // dangling.
    if (cache.count >= widthLimit)
    {
        cache.entries.clear();
        cache.count = 0;
    }

    // Searched again, as another thread may have added this font or emptied the cache while the
    // lock was free.
    auto* entry = const_cast<WidthCache::Entry*> (entryFor (cache, f));

    if (entry == nullptr)
        entry = &cache.entries.emplace_back (WidthCache::Entry{f, {}});

    // Nothing is inserted when another thread stored the text first, so the count rises only for a
    // new one.
    if (entry->widths.emplace (text, width).second)
        ++cache.count;

    return width;
}

int measuredWidthCount()
{
    auto& cache = widthCache();
    const juce::SpinLock::ScopedLockType hold (cache.lock);
    return cache.count;
}

int measuredWidthMisses()
{
    return widthCache().misses.load (std::memory_order_relaxed);
}

// The bounds are scaled by the font's height, with y negative above the baseline: a top of -0.7 at
// height 20 gives 14. Without a typeface or with empty bounds, the capital height stands in.
float glyphTop (const juce::Font& font, juce::juce_wchar character)
{
    if (font.getTypefacePtr() != nullptr)
    {
        const auto bounds = glyphBoundsFor (font, character);

        if (!bounds.isEmpty())
            return font.getHeight() * -bounds.getY();
    }

    return capHeight (font);
}

juce::Font faceStyleFont (FaceStyle style)
{
    switch (style)
    {
    case FaceStyle::body:
        return faceFont (14.0f, 400);
    case FaceStyle::bodySemibold:
        return faceFont (14.0f, 600);
    case FaceStyle::rowName:
        return faceFont (16.0f, 500);
    case FaceStyle::title:
        return faceFont (16.0f, 600);
    case FaceStyle::smallSemibold:
        return faceFont (12.0f, 600);
    case FaceStyle::figures:
        return numberFont (16.0f, 500, 0.0f);
    case FaceStyle::label:
        return labelFont (400);
    case FaceStyle::heading:
        return themeFontByWeight (15.0f, 600, 0.04f);
    }

    return faceFont (14.0f, 400);
}

juce::Font tightFigures (float size, float tracking)
{
    return numberFont (size, 500, tracking);
}

juce::Font bodyOrFigures (bool semibold)
{
    return semibold ? faceStyleFont (FaceStyle::bodySemibold) : faceStyleFont (FaceStyle::figures);
}

juce::AttributedString pitchedString (const juce::Font& font, float pitch)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::topLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    // JUCE adds this spacing to the font's own line height, so only the difference goes in: a font
    // 17 high at pitch 20 gets 3.
    string.setLineSpacing (pitch - font.getHeight());
    return string;
}

namespace
{

    juce::TextLayout pitchedLayout (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
    {
        auto string = pitchedString (font);
        string.append (text, font, colour);

        juce::TextLayout layout;
        layout.createLayout (string, width);
        return layout;
    }

} // namespace

juce::TextLayout wrappedLayout (const juce::String& text, juce::Colour colour, float width)
{
    return pitchedLayout (text, faceStyleFont (FaceStyle::body), colour, width);
}

juce::TextLayout wrappedTitleLayout (const juce::String& text, juce::Colour colour, float width)
{
    return pitchedLayout (text, faceStyleFont (FaceStyle::title), colour, width);
}

juce::TextLayout wrappedFull (const juce::String& text, juce::Colour colour, float width)
{
    const auto balanced = balancedWidth ("s", text, width, [&] (float w) { return wrappedLayout (text, colour, w); });
    return wrappedLayout (text, colour, balanced);
}

void drawWrapped (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> box)
{
    const auto layout = wrappedLayout (text, colour, box.getWidth());
    // Rounded so that centring moves the text by whole pixels: 40 high in a box of 45 gives 2.5,
    // drawn 3 down. A taller text starts at the box's top.
    const auto top = box.getY() + std::round (juce::jmax (0.0f, (box.getHeight() - layout.getHeight()) / 2.0f));
    layout.draw (g, {box.getX(), top, box.getWidth(), layout.getHeight()});
}

// Narrows in steps of 2 px and takes the first width that cures both the lone last word and the
// "plug-" break: from 200 it tries 198, 196 and so on, staying above 120. With nothing to cure, or
// no cure found, the full width comes back.
float balancedWidth (const juce::String& keyPrefix, const juce::String& text, float width, const LayOut& layOut)
{
    static std::map<juce::String, float> cache;

    // The key knows nothing of `layOut`, so callers whose layouts wrap differently need different
    // prefixes. Widths equal to two decimals share an entry.
    const auto key = keyPrefix + text + "|" + juce::String (width, 2);

    if (const auto found = cache.find (key); found != cache.end())
        return found->second;

    if (cache.size() > 512)
        cache.clear();

    const auto result = [&]
    {
        const auto full = layOut (width);
        const int lines = full.getNumLines();

        if (lines <= 1)
            return width;

        const bool plug = hasPlugBreak (full, text);

        if (!plug && !lastLineIsLone (full, text))
            return width;

        for (float m = width - 2.0f; m > 0.6f * width; m -= 2.0f)
        {
            const auto trial = layOut (m);

            if (trial.getNumLines() > lines + (plug ? 1 : 0))
                return width;

            if (!lastLineIsLone (trial, text) && !hasPlugBreak (trial, text))
                return m;
        }

        return width;
    }();

    cache.emplace (key, result);
    return result;
}

juce::String trimBreakEnd (const juce::String& text)
{
    return stripChars (text.trimEnd(), ",;:-(/", true).trimEnd();
}

juce::String trimBreakStart (const juce::String& text)
{
    return stripChars (text.trimStart(), ",;:-)/", false).trimStart();
}

// The reserve counts only once the text has to be cut: with width 100 and reserve 12, a text 100
// wide stays whole and one 101 wide must shrink to 88. Candidates run from longest to shortest, so
// the first that fits keeps the most.
juce::String truncateEnd (const juce::String& text, const juce::Font& font, float width, float reserve)
{
    if (ceilWidth (font, text) <= width)
        return text;

    const float room = width - reserve;

    for (int n = text.length() - 1; n >= 2; --n)
    {
        const auto head = text.substring (0, n);
        const auto cand = trimBreakEnd (head) + ellipsis;

        if (ceilWidth (font, cand) > room)
            continue;

        const int gap = std::max (head.lastIndexOfChar (' '), head.lastIndexOfChar ('-'));

        if (gap <= 0)
            return cand;

        // Ending on a whole word wins unless it wastes too much: with 88 of room, the cut at the
        // gap must be at least 57.2 wide.
        const auto atGap = trimBreakEnd (head.substring (0, gap)) + ellipsis;
        return measuredWidth (font, atGap) >= 0.65f * room ? atGap : cand;
    }

    return text.substring (0, 1) + ellipsis;
}

// Tries pairs of spaces, dropping the words between them, and keeps the fitting cut whose narrower
// end is widest: ends of 40 and 50 beat 20 and 75. With fewer than two spaces only the cut inside
// words is left.
juce::String shortenMiddle (const juce::String& text, const juce::Font& font, float width, float reserve,
                            bool* wordsKept, float slack)
{
    if (wordsKept != nullptr)
        *wordsKept = true;

    if (ceilWidth (font, text) <= width)
        return text;

    const float room = width - reserve;
    // The least width a cut between words must fill. Slack can only raise it: with 200 of room it
    // is 130, a slack of 50 makes it 150, and a slack of 80 leaves it at 130.
    float least = 0.65f * room;

    if (slack >= 0.0f && room - slack > 0.65f * room)
        least = room - slack;

    std::vector<int> spaces;

    for (int i = 0; i < text.length(); ++i)
        if (text[i] == ' ')
            spaces.push_back (i);

    juce::String kept;
    float keptScore = -1.0f;

    for (size_t a = 0; a < spaces.size(); ++a)
    {
        const auto head = trimBreakEnd (text.substring (0, spaces[a]));

        for (size_t b = a + 1; b < spaces.size(); ++b)
        {
            const auto tail = trimBreakStart (text.substring (spaces[b] + 1));
            const auto cand = head + ellipsis + tail;
            const float w = measuredWidth (font, cand);

            if (std::ceil (w) > room || w < least)
                continue;

            const float score = std::min (measuredWidth (font, head), measuredWidth (font, tail));

            if (score > keptScore)
            {
                kept = cand;
                keptScore = score;
            }
        }
    }

    if (keptScore >= 0.0f)
        return kept;

    if (wordsKept != nullptr)
        *wordsKept = false;

    // No cut between words fits: cut inside them, the head keeping the odd character.
    for (int n = text.length() - 1; n >= 2; --n)
    {
        // n is how many characters are kept before trimming: 5 gives a head of 3 and a tail of 2.
        const auto cand = trimBreakEnd (text.substring (0, (n + 1) / 2)) + ellipsis +
                          trimBreakStart (text.substring (text.length() - n / 2));
        if (ceilWidth (font, cand) <= room)
            return cand;
    }
    return text.substring (0, 1) + ellipsis;
}

juce::String fittedText (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area)
{
    // The half pixel lets a text 100.4 wide stand whole in 100; at 100.6 it is cut, and then to 88
    // because of the reserve of 12.
    if (measuredWidth (font, text) <= area.getWidth() + 0.5f)
        return text;

    return truncateEnd (text, font, area.getWidth(), 12.0f);
}

void drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                 juce::Rectangle<float> area, juce::Justification justification)
{
    const auto fitted = fittedText (text, font, area);
    g.setColour (colour);
    g.setFont (font);
    drawTextInBox (g, fitted, area, justification.getFlags(), measuredWidth (font, fitted), std::nullopt);
}

void drawFittedAt (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                   juce::Rectangle<float> area, juce::Justification justification, float baseline)
{
    const auto fitted = fittedText (text, font, area);
    g.setColour (colour);
    g.setFont (font);
    drawTextInBox (g, fitted, area, justification.getFlags(), measuredWidth (font, fitted), baseline);
}

void drawTextLeft (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                   float baseline)
{
    g.setFont (font);
    // The bearing is taken off so that the ink, not the pen's start, lands on x: a bearing of 1 at
    // x 20 starts the pen at 19.
    drawTextLine (g, text, x - roundGlyphBearing (font, text), baseline, colour);
}

void drawTextRight (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                    float right, float baseline)
{
    g.setFont (font);
    const float w = textWidthFor (g, text, measuredWidth (font, text));
    // The blank after the last glyph may pass the edge: with right 300, width 50 and a bearing of
    // 1, the pen starts at 251 and its advance ends at 301, the ink at 300.
    drawTextLine (g, text, right + rightSideBearing (font, text) - w, baseline, colour);
}

} // namespace quorlin::tolven::ui
