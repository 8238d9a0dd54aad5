#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** What JUCE lacks for building a tree from outside text in time linear in the text: names put in
    JUCE's global name pool in one sorted batch, and appends to the lists whose own appends scan
    them (an element's attributes, a NamedValueSet's values). */

/** The distinct names of one document, put in the global name pool (where every juce::Identifier
    lives) together once the document is read. The pool is a sorted array that takes one name at a
    time, moving every name sorted after it: the square of their number for a document of many
    names. The batch is sorted and merged into the array in one pass instead, dropping what only
    the pool still holds as the pool's own collection would. One document on one thread; the pool
    is locked for the merge. */
class NameBatch
{
public:
    /** The name's place in the batch, the same for every use of the same text. */
    int add (const juce::String& name);

    /** Every name of the batch by its place, pooled in sorted order. */
    std::vector<juce::Identifier> pool() const;

    /** The name a node holds until its batch is pooled. */
    static const juce::Identifier& pending();

private:
    std::unordered_map<juce::String, int> places;
    std::vector<juce::String> names;

    std::vector<int> sortedPlaces() const;
};

/** An element tree whose tag and attribute names are pooled as one batch when it is whole.
    Elements are made with a pending name; nameAll gives each its own. */
class XmlTreeNames
{
public:
    XmlTreeNames();
    ~XmlTreeNames();

    /** A new element, named by nameAll. */
    std::unique_ptr<juce::XmlElement> element (const juce::String& tag);

    /** Appends an attribute after the element's others, named by nameAll. The caller has refused a
        repeated name already: JUCE's own setAttribute walks the list looking for one. */
    void attribute (juce::XmlElement& element, const juce::String& name, const juce::String& value);

    /** Names every element and attribute made so far. Only while all of them still live. */
    void nameAll();

private:
    struct Pending;
    std::unique_ptr<Pending> pending;
    NameBatch names;
};

/** An element's attributes in order, read in one walk: getAttributeName (i) walks the list to i. */
std::vector<std::pair<juce::String, juce::String>> attributesOf (const juce::XmlElement& element);

/** The values of a set in order, for appending without the scan of every name set() makes.
    Whoever appends keeps the names distinct. */
juce::Array<juce::NamedValueSet::NamedValue>& valuesOf (juce::NamedValueSet& set);

} // namespace quorlin::tolven
