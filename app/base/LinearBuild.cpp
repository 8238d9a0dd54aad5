#include "app/base/LinearBuild.h"

#include <algorithm>
#include <cstdint>

namespace quorlin::tolven
{

namespace
{
    // A private member reached through an explicit instantiation, which the language exempts from
    // access checks. JUCE keeps these private and offers only ways in that scan or search: an
    // element's attributes and a set's values (appends), the name pool's sorted array and its
    // lock (one insert at a time), an element's tag and an identifier's text (a pool search each).
    template <typename Tag, auto member>
    struct JuceMember
    {
        friend constexpr auto memberOf (Tag) { return member; }
    };

    struct AttributesOf
    {
        friend constexpr auto memberOf (AttributesOf);
    };

    struct ValuesOf
    {
        friend constexpr auto memberOf (ValuesOf);
    };

    struct PoolStringsOf
    {
        friend constexpr auto memberOf (PoolStringsOf);
    };

    struct PoolLockOf
    {
        friend constexpr auto memberOf (PoolLockOf);
    };

    struct TagNameOf
    {
        friend constexpr auto memberOf (TagNameOf);
    };

    struct IdentifierNameOf
    {
        friend constexpr auto memberOf (IdentifierNameOf);
    };

    template struct JuceMember<AttributesOf, &juce::XmlElement::attributes>;
    template struct JuceMember<TagNameOf, &juce::XmlElement::tagName>;
    template struct JuceMember<IdentifierNameOf, &juce::Identifier::name>;
    template struct JuceMember<ValuesOf, &juce::NamedValueSet::values>;
    template struct JuceMember<PoolStringsOf, &juce::StringPool::strings>;
    template struct JuceMember<PoolLockOf, &juce::StringPool::lock>;

    template <typename>
    struct ListItem;

    template <typename Item, typename Owner>
    struct ListItem<juce::LinkedListPointer<Item> Owner::*>
    {
        using Type = Item;
    };

    using AttributeNode = ListItem<decltype (memberOf (AttributesOf{}))>::Type;
    using AttributeList = juce::LinkedListPointer<AttributeNode>;

    AttributeList& attributeListOf (juce::XmlElement& element)
    {
        return element.*memberOf (AttributesOf{});
    }
} // namespace

int NameBatch::add (const juce::String& name)
{
    const auto [place, added] = places.try_emplace (name, (int)names.size());

    if (added)
        names.push_back (name);

    return place->second;
}

std::vector<int> NameBatch::sortedPlaces() const
{
    // Sorted first by each name's first eight bytes, kept beside its place: comparing the texts
    // themselves would reach into a scattered heap at every step. Bytes of UTF-8 sort as the code
    // points the pool compares do; one walk checks that, and a text that isn't so is sorted
    // the pool's way.
    struct Key
    {
        std::uint64_t prefix;
        int place;
    };

    std::vector<Key> keys;
    keys.reserve (names.size());

    for (size_t place = 0; place < names.size(); ++place)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (names[place].toRawUTF8());
        std::uint64_t prefix = 0;

        for (int i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (*bytes != 0 ? *bytes++ : 0u);

        keys.push_back ({prefix, (int)place});
    }

    const auto before = [this] (int a, int b) { return names[(size_t)a].compare (names[(size_t)b]) < 0; };

    std::sort (keys.begin(), keys.end(),
               [&before] (const Key& a, const Key& b)
               { return a.prefix != b.prefix ? a.prefix < b.prefix : before (a.place, b.place); });

    std::vector<int> order;
    order.reserve (keys.size());

    for (const auto& key : keys)
        order.push_back (key.place);

    for (size_t i = 1; i < order.size(); ++i)
    {
        if (!before (order[i - 1], order[i]))
        {
            std::sort (order.begin(), order.end(), before);
            break;
        }
    }

    return order;
}

std::vector<juce::Identifier> NameBatch::pool() const
{
    const auto order = sortedPlaces();

    // The batch is merged into the pool's sorted array in one pass, in the order and by the
    // comparison the pool keeps: inserting even sorted names one by one moves every pooled name
    // after each. Names only the pool holds go, as the pool's own collection drops them. Each
    // identifier takes the pooled text it would have been given, without a search for it.
    std::vector<juce::Identifier> identifiers (names.size());
    auto& pool = juce::StringPool::getGlobalPool();
    const juce::ScopedLock held (pool.*memberOf (PoolLockOf{}));
    auto& pooled = pool.*memberOf (PoolStringsOf{});
    juce::Array<juce::String> merged;
    merged.ensureStorageAllocated (pooled.size() + (int)order.size());
    int i = 0;
    size_t j = 0;

    auto keep = [&] (bool used)
    {
        auto& name = pooled.getReference (i++);

        if (used || name.getReferenceCount() > 1)
            merged.add (std::move (name));
    };

    while (i < pooled.size() || j < order.size())
    {
        if (j == order.size())
        {
            keep (false);
            continue;
        }

        const auto place = (size_t)order[j];
        const auto comparison = i < pooled.size() ? pooled.getReference (i).compare (names[place]) : 1;

        if (comparison < 0)
        {
            keep (false);
            continue;
        }

        if (comparison == 0)
            keep (true);
        else
            merged.add (names[place]);

        identifiers[place].*memberOf (IdentifierNameOf{}) = merged.getLast();
        ++j;
    }

    pooled.swapWith (merged);
    return identifiers;
}

const juce::Identifier& NameBatch::pending()
{
    static const juce::Identifier name ("pending");
    return name;
}

struct XmlTreeNames::Pending
{
    std::vector<std::pair<juce::XmlElement*, int>> elements;
    std::vector<std::pair<AttributeNode*, int>> attributes;
    juce::XmlElement* last = nullptr;
    AttributeList* tail = nullptr;
};

XmlTreeNames::XmlTreeNames() : pending (std::make_unique<Pending>()) {}

XmlTreeNames::~XmlTreeNames() = default;

std::unique_ptr<juce::XmlElement> XmlTreeNames::element (const juce::String& tag)
{
    auto made = std::make_unique<juce::XmlElement> (NameBatch::pending());
    pending->elements.emplace_back (made.get(), names.add (tag));
    return made;
}

void XmlTreeNames::attribute (juce::XmlElement& element, const juce::String& name, const juce::String& value)
{
    auto& p = *pending;

    if (p.last != &element)
    {
        p.last = &element;
        p.tail = &attributeListOf (element);

        while (p.tail->get() != nullptr)
            p.tail = &p.tail->get()->nextListItem;
    }

    auto* node = new AttributeNode (NameBatch::pending(), value);
    *p.tail = node;
    p.tail = &node->nextListItem;
    p.attributes.emplace_back (node, names.add (name));
}

void XmlTreeNames::nameAll()
{
    const auto identifiers = names.pool();

    for (const auto& [element, place] : pending->elements)
        element->*memberOf (TagNameOf{}) = identifiers[(size_t)place].toString();

    for (const auto& [node, place] : pending->attributes)
        node->name = identifiers[(size_t)place];

    pending = std::make_unique<Pending>();
    names = {};
}

std::vector<std::pair<juce::String, juce::String>> attributesOf (const juce::XmlElement& element)
{
    std::vector<std::pair<juce::String, juce::String>> attributes;

    for (auto* node = attributeListOf (const_cast<juce::XmlElement&> (element)).get(); node != nullptr;
         node = node->nextListItem.get())
        attributes.emplace_back (node->name.toString(), node->value);

    return attributes;
}

juce::Array<juce::NamedValueSet::NamedValue>& valuesOf (juce::NamedValueSet& set)
{
    return set.*memberOf (ValuesOf{});
}

} // namespace quorlin::tolven
