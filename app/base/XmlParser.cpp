/*
 * Turns XML text into a tree of JUCE elements by letting expat push events into a builder during a
 * single parse call. The builder keeps a stack of open elements and a buffer of pending text; a
 * start tag pushes a level, an end tag pops it and hands the finished element to its parent, or
 * makes it the root. A refusal inside a callback stops expat, and parseXml looks at that reason
 * before expat's own error code. The tag helpers at the end search direct children by exact name.
 */
#include "app/base/XmlParser.h"

#include "app/base/LinearBuild.h"
#include "app/base/Utf8Text.h"

#include <expat.h>

#include <string>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    // Counts the elements already open when a new one starts: 256 nested elements pass, and the
    // 257th is refused.
    constexpr int maxDepth = 256;

    // Builds the element tree from expat's events without recursion. Children are gathered per
    // level and joined when their element closes, so a long list of siblings costs no walk of
    // the list per child. Each distinct name is pooled once; the limits on names and attributes
    // keep JUCE's own inserts cheap.
    class TreeBuilder
    {
    public:
        // Expat keeps this object's address for its callbacks, so the builder must stay where it
        // is while the parse runs.
        explicit TreeBuilder (XML_Parser p) : parser (p)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, onStart, onEnd);
            XML_SetCharacterDataHandler (parser, onText);
            XML_SetCdataSectionHandler (parser, onCdataStart, onCdataEnd);
            XML_SetProcessingInstructionHandler (parser, onInstruction);
            XML_SetStartDoctypeDeclHandler (parser, onDoctype);
            XML_SetEntityDeclHandler (parser, onEntity);
            XML_SetSkippedEntityHandler (parser, onSkippedEntity);
        }

        juce::String refusal;
        // Set only when the outermost element closes, so it stays null if the parse ends before
        // that.
        std::unique_ptr<juce::XmlElement> root;

    private:
        // One open element with its finished children, in document order; they are attached only
        // when it closes.
        struct Level
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        XML_Parser parser;
        std::vector<Level> levels;
        // Expat may deliver one run of text in several pieces, so they gather here until addText
        // turns them into one element. Comments have no handler and don't end a run: "a", a
        // comment, then "b" become the single text "ab".
        std::string text;
        NameBatch names;

        static TreeBuilder& of (void* data) { return *static_cast<TreeBuilder*> (data); }

        // Keeps the first reason only. The stop can't be resumed, but expat may still deliver an
        // event or so before its parse call returns.
        void refuse (const juce::String& why)
        {
            if (refusal.isEmpty())
                refusal = why;
            XML_StopParser (parser, XML_FALSE);
        }

        void refuseNames() { refuse ("it holds " + names.refusal()); }

        // Ends the current run and adds it to the innermost open element. The buffer is emptied
        // even when nothing is kept, so blanks dropped here can't leak into the next run.
        void addText (bool keepBlank)
        {
            // Blank runs between elements are layout, not content, as the rest of the program
            // has always read them.
            const auto blank = text.find_first_not_of (" \t\r\n") == std::string::npos;

            if (!levels.empty() && (keepBlank || !blank))
                levels.back().children.push_back (
                    std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (textOfUtf8Bytes (text))));

            text.clear();
        }

        static void XMLCALL onStart (void* data, const XML_Char* name, const XML_Char** attributes)
        {
            auto& self = of (data);

            if ((int)self.levels.size() >= maxDepth)
                return self.refuse ("it is nested deeper than " + juce::String (maxDepth) + " levels");

            // Expat passes names and values alternately with a null at the end: two attributes are
            // four pointers, then null, and count 2.
            int count = 0;

            for (auto a = attributes; a[0] != nullptr; a += 2)
                ++count;

            if (count > TreeLimits::mostAttributes)
                return self.refuse ("an element holds more than " + juce::String (TreeLimits::mostAttributes) +
                                    " attributes");

            // Text before this tag belongs to the parent, so it is added before the new level goes
            // on the stack.
            self.addText (false);
            const auto* tag = self.names.add (textOfUtf8Bytes (name));

            if (tag == nullptr)
                return self.refuseNames();

            auto element = std::make_unique<juce::XmlElement> (*tag);

            // Expat has refused a repeated attribute, so each set appends; its look through the
            // ones set before stays short, as an element holds at most TreeLimits::mostAttributes.
            for (auto a = attributes; a[0] != nullptr; a += 2)
            {
                const auto* attributeName = self.names.add (textOfUtf8Bytes (a[0]));

                if (attributeName == nullptr)
                    return self.refuseNames();

                element->setAttribute (*attributeName, textOfUtf8Bytes (a[1]));
            }

            // Pushed last, so a refused start leaves no level behind. An end event that follows it
            // must not pop, or it would close the parent or reach into an empty stack.
            self.levels.push_back ({std::move (element), {}});
        }

        static void XMLCALL onEnd (void* data, const XML_Char*)
        {
            auto& self = of (data);

            // Expat still ends an empty element whose start was refused.
            if (self.refusal.isNotEmpty())
                return;

            self.addText (false);
            auto level = std::move (self.levels.back());
            self.levels.pop_back();

            // Prepending needs no walk to the end of the list, and going backwards restores the
            // order: c, b, a prepended in turn give a, b, c.
            for (auto child = level.children.rbegin(); child != level.children.rend(); ++child)
                level.element->prependChildElement (child->release());

            if (self.levels.empty())
                self.root = std::move (level.element);
            else
                self.levels.back().children.push_back (std::move (level.element));
        }

        static void XMLCALL onText (void* data, const XML_Char* s, int length)
        {
            of (data).text.append (s, (size_t)length);
        }

        // Closes the ordinary text first, so the section is judged apart from it; at its end
        // blanks are kept, as in a section holding one space.
        static void XMLCALL onCdataStart (void* data) { of (data).addText (false); }

        static void XMLCALL onCdataEnd (void* data) { of (data).addText (true); }

        static void XMLCALL onInstruction (void* data, const XML_Char*, const XML_Char*) { of (data).addText (false); }

        static void XMLCALL onDoctype (void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                       int hasInternalSubset)
        {
            if (hasInternalSubset != 0)
                of (data).refuse ("it declares entities");
        }

        static void XMLCALL onEntity (void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                      const XML_Char*, const XML_Char*, const XML_Char*)
        {
            of (data).refuse ("it declares entities");
        }

        static void XMLCALL onSkippedEntity (void* data, const XML_Char*, int)
        {
            of (data).refuse ("it refers to an entity");
        }
    };

    struct ParserDeleter
    {
        void operator() (XML_Parser p) const { XML_ParserFree (p); }
    };
} // namespace

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text, juce::String* error)
{
    // The text is ours and UTF-8 whatever the declaration says; nothing external is ever read.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
    {
        if (error != nullptr)
            *error = "The XML could not be read: out of memory.";
        return nullptr;
    }

    // Keeps expat from asking for the external subset that a document type line may name.
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    TreeBuilder builder (parser.get());

    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    // The length is an int, so a larger count is capped rather than wrapped to a negative one.
    // XML_TRUE marks the input as complete, which makes an unclosed element an error.
    const auto status =
        XML_Parse (parser.get(), bytes, (int)juce::jmin (size, (size_t)std::numeric_limits<int>::max()), XML_TRUE);
    const auto code = XML_GetErrorCode (parser.get());

    auto fail = [error] (const juce::String& why)
    {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };

    // Must come before the checks on expat's code, which after a stop says only that parsing was
    // aborted.
    if (builder.refusal.isNotEmpty())
        return fail ("The XML is refused: " + builder.refusal + ".");

    // Expat reports an unknown entity itself when there is no document type; with an external one
    // it may call the skipped-entity handler instead.
    if (code == XML_ERROR_UNDEFINED_ENTITY)
        return fail ("The XML is refused: it refers to an entity.");

    // Bytes after the document's one element were always let pass; keep the element.
    if (status == XML_STATUS_OK || (code == XML_ERROR_JUNK_AFTER_DOC_ELEMENT && builder.root != nullptr))
        return std::move (builder.root);

    return fail ("The text is not XML: " + juce::String (XML_ErrorString (code)) + " at line " +
                 juce::String ((juce::int64)XML_GetCurrentLineNumber (parser.get())) + ".");
}

bool hasExactTag (const juce::XmlElement& element, juce::StringRef tag)
{
    return !element.isTextElement() && element.getTagName() == tag;
}

const juce::XmlElement* firstChildWithTag (const juce::XmlElement& parent, juce::StringRef tag)
{
    for (const auto* child : parent.getChildIterator())
        if (hasExactTag (*child, tag))
            return child;

    return nullptr;
}

// The pointers still belong to the parent and hold only while it keeps those children.
std::vector<const juce::XmlElement*> childrenWithTag (const juce::XmlElement& parent, juce::StringRef tag)
{
    std::vector<const juce::XmlElement*> children;

    for (const auto* child : parent.getChildIterator())
        if (hasExactTag (*child, tag))
            children.push_back (child);

    return children;
}

} // namespace quorlin::tolven
