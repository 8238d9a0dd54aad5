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

/** The names a source of outside text may bring into JUCE's pool over all its documents: a song
    of many presets, a property list of many states, a folder of presets, a link's run of
    messages. Each new name moves every name the pool sorts after it, and the pool drops unused
    names only now and then, so the limit of one document doesn't bound a source of many. A
    source that reads many documents keeps one budget for them (a link for its messages, a
    folder's read for its files) and parses through it (parseJson with a budget); a reader's
    entry may instead open a Scope, and the parses inside it share its budget. A parse with no
    budget open has only its document's own limit. One thread at a time. */
class NameBudget
{
public:
    /** Twice the most names of any one document: real files of many documents repeat their
        names, and the largest hold a few thousand in all. */
    static constexpr int mostNames = 2 * TreeLimits::mostNames;

    /** A budget for the source, named for the log ("Live's messages"), which tells once that
        the source went past it. */
    explicit NameBudget (juce::String sourceName = {}) : source (std::move (sourceName)) {}

    const juce::String& sourceName() const noexcept { return source; }

    /** Opens a budget on this thread for its life, unless one is open: then it shares that one. */
    class Scope
    {
    public:
        Scope();

        /** Opens the source's own budget, unless one is open. */
        explicit Scope (NameBudget& kept);
        ~Scope();

    private:
        std::unique_ptr<NameBudget> owned;
        bool opened = false;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    /** Counts a name a document takes for the first time: false once the read has taken
        mostNames distinct names and this is another. True with no budget open. */
    static bool take (const juce::String& name);

    /** Whether a name was refused since the budget was made. */
    bool isSpent() const noexcept { return spent; }

private:
    juce::String source;
    TextSet names;
    bool spent = false;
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
