#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace quorlin::tolven::ui
{

/** Sorts in place, keeping the order of items neither of which comes before the other. The two
    orders of the face treat centres within 6 px as level, which is not transitive (0, 5 and 10
    with x falling make a cycle), so `std::sort` and `std::stable_sort` are undefined for them.
    Insertion moves an item left only past items it comes strictly before: it is defined for any
    comparison, and one algorithm at every size gives one order. Message thread or any. */
template <typename Item, typename Before>
void stableInsertionSort (std::vector<Item>& items, Before&& before)
{
    for (size_t i = 1; i < items.size(); ++i)
    {
        if (!before (items[i], items[i - 1]))
            continue;

        auto moving = std::move (items[i]);
        size_t j = i;
        do
        {
            items[j] = std::move (items[j - 1]);
            --j;
        } while (j > 0 && before (moving, items[j - 1]));
        items[j] = std::move (moving);
    }
}

/** Where a zone stands for the keyboard walk: its kind, bounds and whether it counts as part of
    the list (and of the right column in the wide layout). */
struct KeyboardPlace
{
    int kind = 0;
    juce::Rectangle<float> bounds;
    bool pinned = false;
};

/** The order in which Tab and the arrows walk the face's zones: header, then the column, then
    above, inside and below the scrolled band, then top to bottom (centres more than 6 px apart),
    then left to right. Sort with `stableInsertionSort`. */
struct KeyboardOrder
{
    bool wideLayout = false; // the window is wide and the face is neither strip nor panel
    float columnX = 0.0f;    // where the wide layout's right column begins
    float bandTop = 0.0f;    // the scrolled band: the list's visible band, or the settings content
    float bandBottom = 0.0f;

    bool before (const KeyboardPlace& a, const KeyboardPlace& b) const;

    /** For any zone record with `kind`, `bounds` and `pinned`. */
    template <typename Zone>
    bool operator() (const Zone& a, const Zone& b) const
    {
        return before (KeyboardPlace{a.kind, a.bounds, a.pinned}, KeyboardPlace{b.kind, b.bounds, b.pinned});
    }

    /** The kinds that scroll with the list. */
    static bool isListKind (int kind);
};

/** Where a screen reader's element stands for the reading order. */
struct ReadingPlace
{
    juce::String key;
    juce::Rectangle<float> bounds;
    bool clipped = false; // lies in the scrolled band
};

/** The order in which a screen reader reads the face's elements; the same shape of rules as the
    keyboard order, on descriptors. Sort with `stableInsertionSort`. */
struct ReadingOrder
{
    bool wideLayout = false;
    float columnX = 0.0f;
    float bandTop = 0.0f; // in panel mode already moved up by the panel offset
    float bandBottom = 0.0f;
    float panelOffset = 0.0f; // added to a centre before the header test (panel mode only)

    bool before (const ReadingPlace& a, const ReadingPlace& b) const;

    /** For any descriptor with `key`, `bounds` and `clipped`. */
    template <typename Descriptor>
    bool operator() (const Descriptor& a, const Descriptor& b) const
    {
        return before (ReadingPlace{a.key, a.bounds, a.clipped}, ReadingPlace{b.key, b.bounds, b.clipped});
    }

    /** A clipped element's vertical extent cut to the scrolled band (height at least 0). */
    juce::Rectangle<float> cutToBand (juce::Rectangle<float> bounds) const;

    /** What `before` compares of one element, worked out once. */
    struct Place
    {
        int column = 0, region = 0;
        float centreY = 0.0f, left = 0.0f;
    };
    Place placeOf (const ReadingPlace& d) const;
    static bool placeBefore (const Place& a, const Place& b);

    /** The order the insertion sort by `placeBefore` gives the places, as their indexes. Where
        every line of centres (those within 6 px of each other) spans at most 6 px, the rule is a
        strict weak order and one stable sort gives the same in n log n; else the insertion sort runs. */
    static std::vector<size_t> orderOf (const std::vector<Place>& places);

    /** Sorts the descriptors by where they are laid out, then cuts every clipped one to the band
        (cut first, rows past the band would all stand on its edge and read by their left edges).
        The places are worked out once and sorted with their indexes: the same comparisons as
        `before`, without a text's cost in each of them (hundreds of rows make tens of thousands). */
    template <typename Descriptor>
    void sort (std::vector<Descriptor>& descriptors) const
    {
        std::vector<Place> places;
        places.reserve (descriptors.size());
        for (auto& d : descriptors)
        {
            places.push_back (placeOf (ReadingPlace{d.key, d.bounds, d.clipped}));
            if (d.clipped)
                d.bounds = cutToBand (d.bounds);
        }
        // The two lists trade places, so neither is made afresh at every layout.
        thread_local std::vector<Descriptor> sorted;
        sorted.clear();
        sorted.reserve (descriptors.size());
        for (const auto index : orderOf (places))
            sorted.push_back (std::move (descriptors[index]));
        descriptors.swap (sorted);
        sorted.clear();
    }
};

} // namespace quorlin::tolven::ui
