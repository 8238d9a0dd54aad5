#pragma once

#include "app/base/TextHash.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** The limits that keep a tree built from outside text, through JUCE's own public calls, in time
    linear in the text. JUCE keeps every name in one global sorted pool, taking a new one by moving
    every name sorted after it; an element's setAttribute and an object's setProperty look through
    the names set before. So a document may hold only so many distinct names, an element so many
    attributes and an object so many members: the largest real Set holds about 1,200 names and
    real elements and objects a few hundred at most. */
struct TreeLimits
{
    static constexpr int mostNames = 8192;
    static constexpr int mostAttributes = 1024;
    static constexpr int mostMembers = 4096;
};

/** The names one read of an outside file may bring into JUCE's pool over all its documents: a
    song of many presets, a property list of many states. Each new name moves every name the pool
    sorts after it, and the pool drops unused names only now and then, so the limit of one
    document doesn't bound a file of many. A reader's entry opens one Scope, and the parses inside
    it share its budget; a parse with no scope open has only its document's own limit. Per thread. */
class NameBudget
{
public:
    /** Twice the most names of any one document: real files of many documents repeat their
        names, and the largest hold a few thousand in all. */
    static constexpr int mostNames = 2 * TreeLimits::mostNames;

    /** Opens a budget on this thread for its life, unless one is open: then it shares that one. */
    class Scope
    {
    public:
        Scope();
        ~Scope();

    private:
        std::unique_ptr<NameBudget> owned;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    /** Counts a name a document takes for the first time: false once the read has taken
        mostNames distinct names and this is another. True with no budget open. */
    static bool take (const juce::String& name);

private:
    TextSet names;
};

/** The distinct names of one document, each pooled once: each later use of the same text takes
    the same identifier without a search of the pool. One document on one thread. */
class NameBatch
{
public:
    /** The name's identifier, or nullptr once the document has more than TreeLimits::mostNames
        distinct names or the read more than NameBudget::mostNames. The name is not empty. */
    const juce::Identifier* add (const juce::String& name);

    /** After add gave nullptr: which limit it passed, as "more than 8192 distinct names". */
    juce::String refusal() const;

private:
    bool pastTheRead = false;
    TextMap<juce::Identifier> identifiers;
};

/** An element's attributes in order. Each getAttributeName (i) walks the list to i: this costs the
    square of an element's attributes, which the parser keeps below TreeLimits::mostAttributes. */
std::vector<std::pair<juce::String, juce::String>> attributesOf (const juce::XmlElement& element);

/** A copy of the object whose members keep their names and order, each value mapped by
    map (name, value). The members are copied at once and mapped in place: setProperty looks
    through every member set before it. */
template <typename Map>
juce::var withMembersMapped (juce::DynamicObject& object, Map&& map)
{
    auto* copy = new juce::DynamicObject();
    auto& members = copy->getProperties();
    members = object.getProperties();

    for (int i = 0; i < members.size(); ++i)
        *members.getVarPointerAt (i) = map (members.getName (i), *members.getVarPointerAt (i));

    return juce::var (copy);
}

} // namespace quorlin::tolven
