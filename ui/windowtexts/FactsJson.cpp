/*
 * Turns a snapshot of the window facts into indented JSON text and reads such text back. Both
 * directions walk the same field list of a record, forEachField, so a key is written and read
 * under one name. The overloads of valueVar and readValue choose the conversion by the field's
 * type, and a list of records goes back through toVar and fromVar for its items. Reading is
 * lenient below the top level: a member that is missing or has the wrong type leaves its field as
 * it was.
 */
#include "ui/windowtexts/FactsJson.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"

#include <type_traits>

namespace quorlin::tolven
{

namespace
{
    juce::var valueVar (bool value)
    {
        return value;
    }
    juce::var valueVar (int value)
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

    juce::var valueVar (const juce::StringArray& list)
    {
        juce::Array<juce::var> items;
        for (const auto& item : list)
            items.add (item);
        return items;
    }

    template <typename Record>
    juce::var valueVar (const std::vector<Record>& list)
    {
        juce::Array<juce::var> items;
        for (const auto& item : list)
            items.add (toVar (item));
        return items;
    }

    void readValue (const juce::var& member, bool& value)
    {
        if (member.isBool())
            value = (bool)member;
    }

    // A fraction is not rounded: 2.5 leaves the field unchanged.
    void readValue (const juce::var& member, int& value)
    {
        if (member.isInt() || member.isInt64())
            value = (int)member;
    }

    void readValue (const juce::var& member, double& value)
    {
        // A whole number in the text, such as 3, arrives as an integer, so integers must count
        // here too.
        if (member.isDouble() || member.isInt() || member.isInt64())
            value = (double)member;
    }

    void readValue (const juce::var& member, juce::String& value)
    {
        if (member.isString())
            value = member.toString();
    }

    // An array replaces the whole list, and items that aren't strings are dropped: ["a", 5, "b"]
    // gives two entries, so later ones move up.
    void readValue (const juce::var& member, juce::StringArray& list)
    {
        if (const auto* items = member.getArray())
        {
            list.clear();
            for (const auto& item : *items)
                if (item.isString())
                    list.add (item.toString());
        }
    }

    template <typename Record>
    void readValue (const juce::var& member, std::vector<Record>& list)
    {
        if (const auto* items = member.getArray())
        {
            list.clear();
            for (const auto& item : *items)
            {
                // Starts from a fresh record, so keys the item lacks keep their defaults. An item
                // that isn't an object still adds a record, which keeps the positions of the
                // others.
                Record record;
                fromVar (item, record);
                list.push_back (std::move (record));
            }
        }
    }

    // The record's fields that travel, in the order of its list.
    template <typename Record>
    juce::var recordVar (const Record& record)
    {
        auto* o = new juce::DynamicObject();
        Record::forEachField (record,
                              [o] (const char* key, const auto& value, auto use)
                              {
                                  // The tag's type decides at compile time, so a field with
                                  // another tag needs no valueVar overload for its type.
                                  if constexpr (std::is_same_v<decltype (use), InJson>)
                                      o->setProperty (key, valueVar (value));
                              });
        // The var takes over the reference-counted object; nothing else frees it.
        return juce::var (o);
    }

    template <typename Record>
    void readRecord (const juce::var& v, Record& record)
    {
        Record::forEachField (record,
                              [&v] (const char* key, auto& value, auto use)
                              {
                                  // A missing key yields a void var, which fails the type checks
                                  // in readValue.
                                  if constexpr (std::is_same_v<decltype (use), InJson>)
                                      readValue (v[key], value);
                              });
    }
} // namespace

juce::var toVar (const RowFacts& f)
{
    return recordVar (f);
}

void fromVar (const juce::var& v, RowFacts& f)
{
    readRecord (v, f);
}

juce::var toVar (const SendFacts& f)
{
    return recordVar (f);
}

void fromVar (const juce::var& v, SendFacts& f)
{
    readRecord (v, f);
}

juce::var toVar (const LaneFacts& f)
{
    return recordVar (f);
}

void fromVar (const juce::var& v, LaneFacts& f)
{
    readRecord (v, f);
}

juce::var toVar (const TolvenWindowFacts& f)
{
    return recordVar (f);
}

void fromVar (const juce::var& v, TolvenWindowFacts& f)
{
    readRecord (v, f);
}

juce::String factsJson (const TolvenWindowFacts& facts)
{
    return JsonWriter::indented (toVar (facts));
}

// On failure `error` is set and `facts` stays untouched; on success `error` is left alone.
bool factsFromJson (const juce::String& text, TolvenWindowFacts& facts, juce::String& error)
{
    juce::var parsed;
    const auto result = parseJson (text, parsed);

    // Text can parse and still be refused, for example when it holds an array at the top.
    if (result.failed() || parsed.getDynamicObject() == nullptr)
    {
        error = result.failed() ? result.getErrorMessage() : juce::String ("the facts are not a JSON object");
        return false;
    }

    // Clears the earlier snapshot first, or fields absent from the text, and those that don't
    // travel, would keep old values.
    facts = {};
    fromVar (parsed, facts);
    return true;
}

} // namespace quorlin::tolven
