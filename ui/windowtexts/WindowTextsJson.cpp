/*
 * Turns the window's text records into a juce::var tree and that tree into JSON. Each toVar hands
 * its record to recordVar, which walks the record's own forEachField list and sends the values
 * through the valueVar overload for their type. Lists and nested records lead back into recordVar,
 * so one call on the whole texts record takes the nested ones along.
 */
#include "ui/windowtexts/WindowTextsJson.h"

#include "app/base/JsonWriter.h"

#include <type_traits>

namespace quorlin::tolven
{

namespace
{
    // Declared ahead because the two call each other: valueVar needs it for nested records, and
    // its body needs the valueVar overloads.
    template <typename Record>
    juce::var recordVar (const Record& record);

    juce::var valueVar (bool value)
    {
        return value;
    }
    juce::var valueVar (int32_t value)
    {
        return value;
    }
    juce::var valueVar (double value)
    {
        return value;
    }
    juce::var valueVar (const juce::String& value)
    {
        return value;
    }
    // An id travels as its number, so renumbering the enum changes the JSON that readers see.
    juce::var valueVar (SetUpStep::Id id)
    {
        return (int)id;
    }

    juce::var valueVar (const juce::StringArray& strings)
    {
        juce::Array<juce::var> list;
        for (const auto& s : strings)
            list.add (s);
        return list;
    }

    juce::var valueVar (const std::vector<int32_t>& numbers)
    {
        juce::Array<juce::var> list;
        for (auto n : numbers)
            list.add (n);
        return list;
    }

    // A step's details: each a sentence and its picture's key.
    juce::var valueVar (const std::vector<std::pair<juce::String, juce::String>>& pairs)
    {
        juce::Array<juce::var> list;
        for (const auto& [first, second] : pairs)
            list.add (juce::Array<juce::var>{first, second});
        return list;
    }

    // For lists of records; the plain overloads for numbers and pairs win over this template,
    // which needs a forEachField on its items.
    template <typename Record>
    juce::var valueVar (const std::vector<Record>& items)
    {
        juce::Array<juce::var> list;
        for (const auto& item : items)
            list.add (recordVar (item));
        return list;
    }

    // The records nested whole.
    juce::var valueVar (const Pill& pill)
    {
        return recordVar (pill);
    }
    juce::var valueVar (const PageHeader& header)
    {
        return recordVar (header);
    }

    // The record's fields that travel, in the order of its list.
    template <typename Record>
    juce::var recordVar (const Record& record)
    {
        // Reference-counted: the var made at the end takes it over, so nothing here deletes it.
        auto* o = new juce::DynamicObject();
        Record::forEachField (record,
                              [o] (const char* key, const auto& value, auto use)
                              {
                                  // The discarded branch isn't compiled, so a field with another
                                  // mark stays out and needs no valueVar overload for its type.
                                  if constexpr (std::is_same_v<decltype (use), InJson>)
                                      o->setProperty (key, valueVar (value));
                              });
        return juce::var (o);
    }
} // namespace

juce::var toVar (const SetUpStep& s)
{
    return recordVar (s);
}

juce::var toVar (const Notice& n)
{
    return recordVar (n);
}

juce::var toVar (const Pill& p)
{
    return recordVar (p);
}

juce::var toVar (const ListRow& r)
{
    return recordVar (r);
}

juce::var toVar (const RowNote& n)
{
    return recordVar (n);
}

juce::var toVar (const PageHeader& h)
{
    return recordVar (h);
}

juce::var toVar (const WindowTexts& t)
{
    return recordVar (t);
}

juce::String windowTextsJson (const WindowTexts& texts)
{
    return JsonWriter::indented (toVar (texts));
}

} // namespace quorlin::tolven
