/*
 * Parses the text Pro Tools exports for a session into its plug-in listing and its tracks with
 * their inserts. The text is cut into lines, the lines into sections at letter-spaced headings,
 * and the track section into one block of lines per track. Known headings and keys are tried
 * first; when they are absent, sections and insert lines are recognised by their shape, so text in
 * other languages can be read too. The plug-in listing has to be read before the tracks, because
 * recognising an insert line may depend on it.
 */
#include "readers/protools/ProToolsSessionText.h"

#include "app/base/TextHash.h"
#include "readers/stockstates/ParamKey.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

// Each is appended as it stands to a track's name in findTrack, so the leading space matters.
const juce::StringArray proToolsTrackSuffixes{" (Stereo)", " (Mono)",  " (LCR)",  " (LCRS)", " (Quad)",
                                              " (5.0)",    " (5.1)",   " (6.0)",  " (6.1)",  " (7.0)",
                                              " (7.1)",    " (7.0.2)", " (7.1.2)"};

namespace
{
    struct Section
    {
        // As sessionTextHeading gives it, with the spaces taken out: "TRACKLISTING".
        juce::String heading;
        juce::StringArray lines;
    };

    // Takes \n, \r and \r\n as line ends, also mixed: "a\r\nb\rc" gives a, b and c. Text that ends
    // with a line end gives an empty last line.
    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        auto p = text.getCharPointer();
        auto lineStart = p;

        for (;;)
        {
            const auto c = *p;
            if (c == 0 || c == '\n' || c == '\r')
            {
                lines.add (juce::String (lineStart, p));
                if (c == 0)
                    break;
                ++p;
                // \r\n is one line end; without this each such line would be followed by an empty
                // one.
                if (c == '\r' && *p == '\n')
                    ++p;
                lineStart = p;
                continue;
            }
            ++p;
        }

        return lines;
    }

    // Empty columns are kept, so a row that starts with a tab still has its name in column 1.
    juce::StringArray tabColumns (const juce::String& line)
    {
        juce::StringArray columns;
        columns.addTokens (line, "\t", {});
        return columns;
    }

    bool isBlank (juce::juce_wchar c)
    {
        return c == ' ';
    }

    // Lines before the first heading belong to no section and are dropped.
    std::vector<Section> splitSections (const juce::StringArray& lines)
    {
        std::vector<Section> sections;

        for (const auto& line : lines)
        {
            const auto heading = sessionTextHeading (line);
            if (heading.isNotEmpty())
                sections.push_back ({heading, {}});
            else if (!sections.empty())
                sections.back().lines.add (line);
        }

        return sections;
    }

    // Serves two ends: telling a listing without a header row from one with it, and finding the
    // listing when its heading isn't known.
    bool hasAaxFormatColumn (const juce::String& line)
    {
        const auto columns = tabColumns (line);
        return columns.size() >= 4 && columns[3].containsIgnoreCase ("AAX");
    }

    bool isTrackBlock (const juce::StringArray& block)
    {
        if (block.isEmpty() || !block[0].containsChar ('\t') || !sessionTextKeyLine (block[0]))
            return false;

        int keyLines = 0;
        for (const auto& line : block)
            keyLines += sessionTextKeyLine (line) ? 1 : 0;
        return keyLines >= 3;
    }

    // Cuts at the lines with this key and a tab. Other lines join the block that is open, and
    // those before the first start are left out.
    std::vector<juce::StringArray> blocksStartingAt (const juce::StringArray& lines, const juce::String& trackKey)
    {
        std::vector<juce::StringArray> blocks;

        for (const auto& line : lines)
        {
            const auto key = sessionTextKeyLine (line);
            if (key && key->first == trackKey && line.containsChar ('\t'))
                blocks.emplace_back();
            if (!blocks.empty() && line.trim().isNotEmpty())
                blocks.back().add (line);
        }

        // Drops blocks with fewer than three key lines, such as one begun by a typed comment that
        // happens to look like the key.
        blocks.erase (
            std::remove_if (blocks.begin(), blocks.end(), [] (const auto& block) { return !isTrackBlock (block); }),
            blocks.end());
        return blocks;
    }

    // Each track starts at the key the first track starts with, and runs to the next such line.
    // A blank line ends no track: Pro Tools writes a comment's blank lines and capitals as typed.
    std::vector<juce::StringArray> trackBlocks (const juce::StringArray& lines)
    {
        // Each key is tried from the lines that would start its blocks, and a block is a track's
        // when it holds three key lines: counted from a running count, not by walking every line
        // again for each key the text holds.
        std::vector<int> keyLinesBefore ((size_t)lines.size() + 1, 0);
        // The map has no order of its own, so `keys` remembers the order in which the keys first
        // appear.
        TextMap<std::vector<int>> startsOf;
        std::vector<juce::String> keys;

        for (int i = 0; i < lines.size(); ++i)
        {
            const auto key = sessionTextKeyLine (lines[i]);
            // Entry i counts the key lines among the first i lines, so the difference of two
            // entries is the count between them.
            keyLinesBefore[(size_t)i + 1] = keyLinesBefore[(size_t)i] + (key ? 1 : 0);

            if (!key || !lines[i].containsChar ('\t'))
                continue;

            auto& starts = startsOf[key->first];
            if (starts.empty())
                keys.push_back (key->first);
            starts.push_back (i);
        }

        for (const auto& key : keys)
        {
            const auto& starts = startsOf[key];

            for (size_t s = 0; s < starts.size(); ++s)
            {
                const auto end = s + 1 < starts.size() ? starts[s + 1] : lines.size();
                if (keyLinesBefore[(size_t)end] - keyLinesBefore[(size_t)starts[s]] >= 3)
                    return blocksStartingAt (lines, key);
            }
        }

        return {};
    }

    void readPluginListing (const Section& section, ProToolsSessionText& result)
    {
        result.hasPluginListing = true;
        bool headerSeen = false;
        juce::String maker;

        for (const auto& line : section.lines)
        {
            if (line.trim().isEmpty())
                continue;
            // The first line that isn't blank is the header row, unless its fourth column already
            // names AAX: then it is a plug-in and is read as one.
            if (!headerSeen)
            {
                headerSeen = true;
                if (!hasAaxFormatColumn (line))
                    continue;
            }

            const auto columns = tabColumns (line);
            if (columns.size() < 2)
                continue;

            // The maker may stand only in the first of its rows: after "A\tEQ" the row "\tComp" is
            // also given maker A.
            const auto rowMaker = columns[0].trim();
            if (rowMaker.isNotEmpty())
                maker = rowMaker;

            const auto name = columns[1].trim();
            if (name.isNotEmpty())
                result.plugins.push_back ({maker, name});
        }
    }

    juce::StringArray insertEntries (const juce::String& value)
    {
        juce::StringArray entries;
        for (const auto& entry : tabColumns (value))
            if (entry.trim().isNotEmpty())
                entries.add (entry.trim());
        return entries;
    }

    // The block must have passed isTrackBlock, as the first line is taken to be a key line without
    // a test. `listing` needs its plug-ins filled in.
    ProToolsSessionText::Track readTrack (const juce::StringArray& block, const ProToolsSessionText& listing)
    {
        ProToolsSessionText::Track track;
        track.name = sessionTextKeyLine (block[0])->second;

        // A channel format in brackets is enough; without one the name has to be in the plug-in
        // listing.
        auto isInsert = [&listing] (const juce::String& entry)
        {
            const auto [name, format] = splitProToolsInsert (entry);
            return format.isNotEmpty() || (name.isNotEmpty() && listing.findPlugin (name) != nullptr);
        };

        std::optional<juce::String> insertValue;
        for (int i = 1; i < block.size() && !insertValue; ++i)
            if (const auto key = sessionTextKeyLine (block[i]); key && key->first == "PLUG-INS:")
                insertValue = key->second;

        // For texts with another key: the first line on which every entry looks like an insert is
        // taken.
        for (int i = 1; i < block.size() && !insertValue; ++i)
            if (const auto key = sessionTextKeyLine (block[i]))
            {
                const auto entries = insertEntries (key->second);
                // all_of is true for no entries at all, so an empty line has to be ruled out
                // separately.
                if (!entries.isEmpty() && std::all_of (entries.begin(), entries.end(), isInsert))
                    insertValue = key->second;
            }

        if (insertValue)
        {
            // Tells a track with an empty insert line from one where no such line was found.
            track.hasInsertLine = true;
            track.inserts = insertEntries (*insertValue);
        }
        return track;
    }
} // namespace

// Splits "TRACK NAME:\tBass" into "TRACK NAME:" and "Bass". The key keeps its colon, so
// comparisons have to include it.
std::optional<std::pair<juce::String, juce::String>> sessionTextKeyLine (const juce::String& line)
{
    const auto colon = line.indexOfChar (':');
    if (colon < 1 || colon > 48 || line.substring (0, colon).containsChar ('\t'))
        return {};

    // A colon inside a word or a time, as in "12:30", makes no key; one at the end of the line
    // does, with an empty value.
    const auto after = line[colon + 1];
    if (after != 0 && after != ' ' && after != '\t')
        return {};

    // Trimmed once at each end: a text cut one character at a time is copied each time.
    const auto value = line.substring (colon + 1).trimCharactersAtStart (" \t").trimCharactersAtEnd ("\r");
    return std::pair{line.substring (0, colon + 1).trim(), value};
}

// Gives "T R A C K  L I S T I N G" as "TRACKLISTING", and an empty text for a line that is no
// heading.
juce::String sessionTextHeading (const juce::String& line)
{
    const auto text = line.trim();
    const auto length = text.length();
    if (length < 5 || text.containsChar ('\t') || text.containsChar (':') || !text.containsChar (' '))
        return {};

    int letters = 0;
    for (int i = 0; i < length; ++i)
    {
        letters += juce::CharacterFunctions::isLetter (text[i]) ? 1 : 0;
        // Headings are letter-spaced: two characters side by side make it ordinary text.
        if (i > 0 && !isBlank (text[i]) && !isBlank (text[i - 1]))
            return {};
    }
    // At least a third of the characters must be letters, spaces included in the count, which
    // rules out spaced dashes or digits.
    if (letters * 3 < length)
        return {};

    const auto name = text.removeCharacters (" ");
    return name == name.toUpperCase() ? name : juce::String();
}

// Every part between slashes has to be a format: "mono/stereo" and "7.1.2" pass, while
// "mono//stereo" fails on its empty part.
bool isChannelFormat (const juce::String& text)
{
    if (text.isEmpty())
        return false;

    static const juce::StringArray words{"mono", "stereo", "lcr", "lcrs", "quad", "ambix", "ambisonics"};
    juce::StringArray parts;
    parts.addTokens (text.toLowerCase(), "/", {});

    for (const auto& untrimmed : parts)
    {
        const auto part = untrimmed.trim();
        const bool numbers = part.containsOnly ("0123456789.") && part.containsAnyOf ("0123456789");
        if (part.isEmpty() ||
            !(words.contains (part) || numbers || part.endsWith ("ambisonics") || part.endsWith ("order")))
            return false;
    }
    return true;
}

std::pair<juce::String, juce::String> splitProToolsInsert (const juce::String& entry)
{
    const auto text = entry.trim();
    // The last bracket is the one tested, so "Comp (Old) (Stereo)" gives "Comp (Old)" and
    // "stereo". "Comp (Old)" stays whole with an empty format, since "Old" is no channel format.
    const auto open = text.lastIndexOf (" (");

    if (text.endsWithChar (')') && open > 0)
    {
        const auto format = text.substring (open + 2, text.length() - 1).trim();
        if (isChannelFormat (format))
            return {text.substring (0, open).trim(), format.toLowerCase()};
    }
    return {text, {}};
}

const ProToolsSessionText::Track* ProToolsSessionText::findTrack (const juce::String& name) const
{
    for (const auto& track : tracks)
        if (track.name == name)
            return &track;

    // Runs once no track has the exact name, so "Bass" finds "Bass (Stereo)" only when there is no
    // plain "Bass".
    for (const auto& track : tracks)
        for (const auto& suffix : proToolsTrackSuffixes)
            if (track.name == name + suffix)
                return &track;

    // Ignoring case, two tracks may fit; then neither is given rather than a guess. Suffixes
    // aren't tried here.
    const Track* found = nullptr;
    for (const auto& track : tracks)
        if (track.name.equalsIgnoreCase (name))
        {
            if (found != nullptr)
                return nullptr;
            found = &track;
        }
    return found;
}

const ProToolsSessionText::PluginRow* ProToolsSessionText::findPlugin (const juce::String& insertName) const
{
    for (const auto& row : plugins)
        if (row.name.equalsIgnoreCase (insertName))
            return &row;

    // A looser comparison, made only after every row has failed on its name ignoring case.
    const auto key = letterDigitKey (insertName);
    for (const auto& row : plugins)
        if (letterDigitKey (row.name) == key)
            return &row;

    return nullptr;
}

ProToolsSessionText parseProToolsSessionText (const juce::String& text)
{
    ProToolsSessionText result;
    const auto sections = splitSections (splitLines (text));

    // Points into `sections`, which therefore mustn't change from here on.
    const Section* pluginSection = nullptr;
    for (const auto& section : sections)
        if (section.heading == "PLUG-INSLISTING" || section.heading == "PLUG-IN-LISTE")
        {
            pluginSection = &section;
            break;
        }
    // No known heading: the first section with a row that names AAX in its fourth column serves as
    // the listing.
    if (pluginSection == nullptr)
        for (const auto& section : sections)
            if (std::any_of (section.lines.begin(), section.lines.end(), hasAaxFormatColumn))
            {
                pluginSection = &section;
                break;
            }
    if (pluginSection != nullptr)
        readPluginListing (*pluginSection, result);

    const Section* trackSection = nullptr;
    for (const auto& section : sections)
        if (section.heading == "TRACKLISTING" || section.heading == "SPURENLISTE")
        {
            trackSection = &section;
            break;
        }
    // The plug-in section is left out, so one section is never read as both.
    if (trackSection == nullptr)
        for (const auto& section : sections)
            if (&section != pluginSection && !trackBlocks (section.lines).empty())
            {
                trackSection = &section;
                break;
            }
    if (trackSection == nullptr)
        return result;

    result.hasTrackListing = true;
    // `result` is passed while its tracks are still being added; readTrack uses only its plug-ins,
    // which are complete by now.
    for (const auto& block : trackBlocks (trackSection->lines))
        result.tracks.push_back (readTrack (block, result));

    return result;
}

} // namespace quorlin::tolven
