/*
 * Pairs the devices of two chain lists by key and gives up with a reason where a pairing would be
 * a guess. Lists with equal keys in equal places map straight across. Otherwise equal keys are
 * paired in order of appearance, and checks on copy counts, possible renames and the order of
 * copies may still refuse the mapping. What passes is summed up as removed indices, a moved flag
 * and a status.
 */
#include "model/DeviceListDiff.h"

#include <algorithm>
#include <map>

namespace quorlin::tolven
{

namespace
{
    // The key is cut at its first colon, so "a:b:c" gives "b:c".
    juce::String nameInKey (const juce::String& key)
    {
        const auto colon = key.indexOfChar (':');
        return colon < 0 ? juce::String() : key.substring (colon + 1);
    }

    DeviceDiff unmapped (int status, const juce::String& text)
    {
        DeviceDiff diff;
        diff.status = status;
        diff.text = text;
        return diff;
    }

    // A missing kind on either side can't rule a rename out. Two devices of kind "c" don't count
    // as a rename: their key comes from the class alone, so a new name would have left it equal.
    bool mayBeRenamed (const ComparedDevice& old, const ComparedDevice& added, bool anyDeviceMayBeRenamed)
    {
        if (!anyDeviceMayBeRenamed && !old.namedByDaw)
            return false;

        if (old.kind.isEmpty())
            return true;

        return added.kind.isEmpty() || (old.kind == added.kind && old.kind != "c");
    }
} // namespace

DeviceDiff diffChainDevices (const std::vector<ComparedDevice>& oldDevices,
                             const std::vector<ComparedDevice>& newDevices, bool anyDeviceMayBeRenamed)
{
    const auto emptyKey = [] (const ComparedDevice& d) { return d.key.isEmpty(); };

    // Two empty keys would compare equal and pair unrelated devices, so this test must come before
    // any matching.
    if (std::any_of (oldDevices.begin(), oldDevices.end(), emptyKey) ||
        std::any_of (newDevices.begin(), newDevices.end(), emptyKey))
        return unmapped (3, "a device that can't be compared");

    DeviceDiff diff;
    diff.mapping.assign (newDevices.size(), -1);

    // The sizes are compared first because this form of std::equal reads as many new devices as
    // there are old ones.
    const bool same = oldDevices.size() == newDevices.size() &&
                      std::equal (oldDevices.begin(), oldDevices.end(), newDevices.begin(),
                                  [] (const auto& a, const auto& b) { return a.key == b.key; });

    if (same)
    {
        for (size_t i = 0; i < newDevices.size(); ++i)
            diff.mapping[i] = (int)i;
    }
    else
    {
        std::map<juce::String, std::vector<int>> oldByKey, newByKey;

        for (size_t i = 0; i < oldDevices.size(); ++i)
            oldByKey[oldDevices[i].key].push_back ((int)i);

        for (size_t i = 0; i < newDevices.size(); ++i)
            newByKey[newDevices[i].key].push_back ((int)i);

        std::map<juce::String, bool> repeated; // in text order of the keys

        for (const auto& [key, indices] : oldByKey)
            if (indices.size() > 1)
                repeated[key] = true;

        for (const auto& [key, indices] : newByKey)
            if (indices.size() > 1)
                repeated[key] = true;

        const auto countOf = [] (const auto& groups, const juce::String& key)
        {
            const auto found = groups.find (key);
            return found == groups.end() ? size_t (0) : found->second.size();
        };

        // With old A, A and new A, nothing tells which copy went, so unequal counts refuse.
        for (const auto& [key, flag] : repeated)
            if (countOf (oldByKey, key) != countOf (newByKey, key))
                return unmapped (2, "a copy of " + nameInKey (key) + " was added or removed beside another");

        for (const auto& [key, newIndices] : newByKey)
        {
            const auto found = oldByKey.find (key);

            if (found == oldByKey.end())
                continue;

            // Copies are paired first with first: old A, B, A and new A, A, B give the mapping 0,
            // 2, 1.
            for (size_t m = 0; m < std::min (newIndices.size(), found->second.size()); ++m)
                diff.mapping[(size_t)newIndices[m]] = found->second[m];
        }

        std::vector<bool> oldMapped (oldDevices.size(), false);

        for (const auto index : diff.mapping)
            if (index >= 0)
                oldMapped[(size_t)index] = true;

        // One unmatched old device that could be one unmatched new device is enough to refuse the
        // whole mapping.
        for (size_t o = 0; o < oldDevices.size(); ++o)
        {
            if (oldMapped[o])
                continue;

            for (size_t n = 0; n < newDevices.size(); ++n)
                if (diff.mapping[n] < 0 && mayBeRenamed (oldDevices[o], newDevices[n], anyDeviceMayBeRenamed))
                    return unmapped (2, "a device removed while another was added: it may be one renamed");
        }

        // A copy must keep its order towards the other kept devices. In the mapping 0, 2, 1 the
        // second A now stands before B, and either A could be the one that moved. Devices with
        // unrepeated keys may swap freely and just set the moved flag below.
        for (size_t a = 0; a < newDevices.size(); ++a)
        {
            if (diff.mapping[a] < 0 || repeated.count (newDevices[a].key) == 0)
                continue;

            for (size_t b = 0; b < newDevices.size(); ++b)
            {
                if (b == a || diff.mapping[b] < 0)
                    continue;

                if ((diff.mapping[a] < diff.mapping[b]) != (a < b))
                    return unmapped (2, "one of two copies of " + nameInKey (newDevices[a].key) + " changed place");
            }
        }
    }

    std::vector<bool> oldMapped (oldDevices.size(), false);
    int highest = -1;

    for (const auto index : diff.mapping)
    {
        if (index < 0)
            continue;

        oldMapped[(size_t)index] = true;
        // An old index below the highest so far means a changed order: 1, 0 counts as moved, while
        // 0, -1, 1 doesn't, since added devices are skipped.
        diff.moved = diff.moved || index < highest;
        highest = std::max (highest, index);
    }

    for (size_t o = 0; o < oldDevices.size(); ++o)
        if (!oldMapped[o])
            diff.removed.push_back ((int)o);

    bool inPlace = newDevices.size() == oldDevices.size() && diff.removed.empty();

    for (size_t i = 0; i < diff.mapping.size() && inPlace; ++i)
        inPlace = diff.mapping[i] == (int)i;

    diff.status = inPlace ? 0 : 1;
    return diff;
}

} // namespace quorlin::tolven
