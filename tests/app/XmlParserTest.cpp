/*
 * Feeds XML text to parseXml and checks the tree it gives back or the message with which it
 * refuses. Tables cover accepted, refused and malformed documents and how text becomes child
 * nodes; a tree built by hand in JUCE is the model for names and attributes. A single document's
 * limits on names and attributes are tested at their edge, where one more must fail. A
 * NameBudget::Scope on the stack ties the parses made during its life to one shared count of
 * names.
 */
#include "app/base/XmlParser.h"

#include "app/base/LinearBuild.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (XmlParser, ReadsPlainDocumentsAndRefusesWhatCouldExpand)
{
    // The document type line is accepted because it declares no entity. The text holds references
    // that need no declaration: the predefined ampersand, and characters by number, hexadecimal 41
    // for A and decimal 66 for B.
    const juce::String propertyList =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>name</key><string>A &amp; B &#x41;&#66;</string></dict></plist>";

    // An empty error means that the message must stay empty; a null one means that it must begin
    // with "The text is not XML", with the rest left open.
    const struct
    {
        const char* why;
        juce::String text;
        bool parsed;
        const char* error;
    } cases[] = {
        {"a property list with its document type line", propertyList, true, ""},
        {"an internal subset", "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", false,
         "The XML is refused: it declares entities."},
        {"billion laughs", "<!DOCTYPE l [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><l>&b;</l>", false,
         "The XML is refused: it declares entities."},
        {"an entity without a declaration", "<a>&ext;</a>", false, "The XML is refused: it refers to an entity."},
        {"an entity in an attribute", "<a v=\"&ext;\"/>", false, "The XML is refused: it refers to an entity."},
        {"a quoted > and a predefined reference in an attribute", "<a v=\"1 &gt; 0 >\"><b/></a>", true, ""},
        {"not XML", "just text", false, nullptr},
        {"empty", "", false, nullptr},
        {"deep", juce::String::repeatedString ("<a>", 300) + juce::String::repeatedString ("</a>", 300), false,
         "The XML is refused: it is nested deeper than 256 levels."},
        {"deep but within the limit",
         juce::String::repeatedString ("<a>", 200) + juce::String::repeatedString ("</a>", 200), true, ""},
        {"many siblings are no depth", "<r>" + juce::String::repeatedString ("<a/><b></b>", 1000) + "</r>", true, ""},
        {"markup in comments and CDATA is not counted", "<r><!-- <a><a> &x; --><![CDATA[<a>&y;]]></r>", true, ""},
        {"a processing instruction before text", "<r><?x?>t</r>", true, ""},
        {"an unclosed element", "<r><a></r>", false, nullptr},
        {"bytes after the element", "<r/>\ntrailing", true, ""},
        {"an undeclared entity under a document type line", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&ext;</r>", false,
         "The XML is refused: it refers to an entity."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        juce::String error;
        const auto element = parseXml (c.text, &error);
        EXPECT_EQ (element != nullptr, c.parsed);

        if (c.error != nullptr)
            EXPECT_EQ (error, c.error);
        else
            EXPECT_TRUE (error.startsWith ("The text is not XML")) << error;
    }

    const auto list = parseXml (propertyList);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getChildByName ("dict")->getChildByName ("string")->getAllSubText(), "A & B AB");
}

TEST (XmlParser, KeepsTextAsTheReadersExpect)
{
    // JUCE counts a run of text as a child. Whitespace between tags gives none, a comment does not
    // split the text around it, and a space in CDATA is kept. The last row has three: "a < b", the
    // element c and "e", which join to "a < bde".
    const struct
    {
        const char* text;
        int children;
        const char* allText;
    } cases[] = {
        {"<r><?x?>t</r>", 1, "t"},
        {"<r>\n  <a/>\n  <b/>\n</r>", 2, ""},
        {"<r>one<!-- c -->two</r>", 1, "onetwo"},
        {"<r><![CDATA[ ]]></r>", 1, " "},
        {"<r>a &lt; b<c>d</c>e</r>", 3, "a < bde"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto element = parseXml (c.text);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getNumChildElements(), c.children);
        EXPECT_EQ (element->getAllSubText(), c.allText);
    }

    const auto ordered = parseXml ("<r><a/><b/><c/></r>");
    ASSERT_NE (ordered, nullptr);
    EXPECT_EQ (ordered->getChildElement (0)->getTagName() + ordered->getChildElement (2)->getTagName(), "ac");
}

// Attributes are appended and every name is given once the root closes; what comes out must
// be the tree setAttribute and addChildElement would have built, names found the same way.
TEST (XmlParser, AttributesAndNamesAreThoseTheTreeWouldHaveByHand)
{
    for (const int count : {2, 300})
    {
        SCOPED_TRACE (count);
        juce::String text = "<root";
        juce::XmlElement expected ("root");

        // Counting down puts a1 before a0 when count is 2, so a parser that sorted or reversed the
        // attributes would be caught.
        for (int i = count; --i >= 0;)
        {
            text << " a" << i << "=\"" << i << "\"";
            expected.setAttribute ("a" + juce::String (i), i);
        }

        text << " x:id=\"p\">";
        expected.setAttribute ("x:id", "p");

        for (int i = 0; i < count; ++i)
        {
            text << "<c" << (i % 3) << " k=\"" << i << "\"/>";
            expected.createNewChildElement ("c" + juce::String (i % 3))->setAttribute ("k", i);
        }

        const auto element = parseXml (text + "</root>");
        ASSERT_NE (element, nullptr);
        // False makes the order of the attributes count too.
        EXPECT_TRUE (element->isEquivalentTo (&expected, false));
        EXPECT_EQ (element->getAttributeName (0), "a" + juce::String (count - 1));
        // The default of -1 tells a missing attribute from one whose value is 0.
        EXPECT_EQ (element->getIntAttribute ("a0", -1), 0);
        ASSERT_NE (element->getChildByName ("c1"), nullptr);
        EXPECT_EQ (element->getChildByName ("c1")->getIntAttribute ("k"), 1);

        // Setting a read attribute again replaces it rather than adding a second.
        element->setAttribute ("a0", "again");
        // JUCE compares identifiers by the address of their pooled text, so this replaces the old
        // value only if the parser's name came from the same pool. The total stays count + 1: the
        // numbered attributes and x:id.
        element->setAttribute (juce::Identifier ("x:id"), "q");
        EXPECT_EQ (element->getNumAttributes(), count + 1);
        EXPECT_EQ (element->getStringAttribute ("x:id"), "q");
    }
}

// Each distinct name goes into JUCE's one sorted pool and each attribute is set past those before
// it: a document may hold only so many names and an element only so many attributes.
TEST (XmlParser, NamesAndAttributesPastTheirLimitsAreRefused)
{
    const auto attributes = [] (int count)
    {
        juce::String text = "<e";
        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"" << i << "\"";
        return text + "/>";
    };

    const auto fits = parseXml (attributes (TreeLimits::mostAttributes));
    ASSERT_NE (fits, nullptr);
    EXPECT_EQ (fits->getNumAttributes(), TreeLimits::mostAttributes);

    // Refused in the element's own start, so an empty root ends with nothing open.
    juce::String error;
    EXPECT_EQ (parseXml (attributes (TreeLimits::mostAttributes + 1), &error), nullptr);
    // The limit is written out in the message, so changing TreeLimits::mostAttributes means
    // changing this text too.
    EXPECT_EQ (error, "The XML is refused: an element holds more than 1024 attributes.");

    // The root's name and its children's: names repeated cost nothing more.
    const auto names = [] (int distinct)
    {
        // The root takes one name, so distinct - 1 rounds supply the rest. Each round adds two
        // children: one whose attribute repeats its own name, and another c0. For distinct 3 that
        // is r, c0 and c1 in four children, with c1 at index 2.
        juce::String text = "<r>";
        for (int i = 0; i < distinct - 1; ++i)
            text << "<c" << i << " c" << i << "=\"1\"/><c0/>";
        return text + "</r>";
    };

    const auto named = parseXml (names (TreeLimits::mostNames));
    ASSERT_NE (named, nullptr);
    EXPECT_EQ (named->getNumChildElements(), 2 * (TreeLimits::mostNames - 1));
    EXPECT_EQ (named->getChildElement (2)->getTagName(), "c1");
    EXPECT_EQ (named->getChildElement (2)->getIntAttribute ("c1"), 1);

    EXPECT_EQ (parseXml (names (TreeLimits::mostNames + 1), &error), nullptr);
    EXPECT_EQ (error, "The XML is refused: it holds more than 8192 distinct names.");
}

TEST (XmlParser, TheDocumentsOfOneReadShareABudgetOfNames)
{
    // Documents of 6,000 names each, every document's its own unless they repeat.
    const auto document = [] (int first)
    {
        // The root and 5,999 children make 6,000 names, below one document's limit of 8,192, so a
        // refusal in this test comes from the shared budget.
        juce::String text = "<r>";
        for (int i = first; i < first + 5999; ++i)
            text << "<shared" << i << "/>";
        return text + "</r>";
    };
    constexpr int perDocument = 6000;
    // Stops the build if the budget no longer lies between two documents and three. The root's
    // name is common to them, so three really hold 17,998 names, still more than 16,384.
    static_assert (3 * perDocument > NameBudget::mostNames && 2 * perDocument <= NameBudget::mostNames);

    {
        const NameBudget::Scope read;
        juce::String error;
        EXPECT_NE (parseXml (document (0)), nullptr);
        EXPECT_NE (parseXml (document (perDocument)), nullptr);
        EXPECT_EQ (parseXml (document (2 * perDocument), &error), nullptr);
        EXPECT_EQ (error, "The XML is refused: it holds more than 16384 distinct names in the file's documents.");

        // A nested scope shares the open one; names the read has already taken cost nothing.
        const NameBudget::Scope nested;
        // A fresh count would have room for this document. It is refused because the outer read
        // has already taken 11,999 names with its first two.
        EXPECT_EQ (parseXml (document (3 * perDocument)), nullptr);
        for (int again = 0; again < 3; ++again)
            EXPECT_NE (parseXml (document (perDocument)), nullptr);
    }

    // The next read has a budget of its own, and a parse outside any read only its document's limit.
    {
        const NameBudget::Scope read;
        // The document refused as the third above now fits, because its count ended with the
        // earlier scope.
        EXPECT_NE (parseXml (document (2 * perDocument)), nullptr);
    }
    // Together these hold 17,998 names again, but with no scope open nothing adds them up.
    for (int d = 0; d < 3; ++d)
        EXPECT_NE (parseXml (document (d * perDocument)), nullptr);
}
