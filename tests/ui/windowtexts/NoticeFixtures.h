#pragma once

#include "ui/windowtexts/NoticeBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlin::tolven::testing
{

/** Facts that call for no notice at all: a connected Live link with nothing armed. */
inline TolvenWindowFacts quietFacts()
{
    TolvenWindowFacts f;
    f.linkState = 2;
    f.dawRunning = true;
    f.interfaceName = "Scarlett 2i2";
    return f;
}

inline LaneFacts laneNamed (const juce::String& label, int state = 3)
{
    LaneFacts lane;
    lane.label = label;
    lane.trackRef.name = label;
    lane.state = state;
    return lane;
}

inline RowFacts rowNamed (const juce::String& name, int row = 0)
{
    RowFacts r;
    r.name = name;
    r.row = row;
    return r;
}

inline std::vector<int> idsOf (const NoticeList& list)
{
    std::vector<int> ids;

    for (const auto& notice : list)
        ids.push_back (notice.id);

    return ids;
}

inline const Notice* findId (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;

    return nullptr;
}

inline int countId (const NoticeList& list, int id)
{
    int n = 0;

    for (const auto& notice : list)
        n += notice.id == id ? 1 : 0;

    return n;
}

/** The one notice of this id the facts give; fails the test when there isn't exactly one. */
inline Notice onlyNotice (const TolvenWindowFacts& facts, int id)
{
    const auto list = windowNotice (facts);
    EXPECT_EQ (countId (list, id), 1) << "notice " << id;

    if (const auto* n = findId (list, id))
        return *n;

    return {};
}

inline juce::String nbsp (const juce::String& text)
{
    return text.replace (" ", juce::String (juce::CharPointer_UTF8 ("\xc2\xa0")));
}

} // namespace quorlin::tolven::testing
