#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorlin::tolven::ptsl
{

/** The PTSL commands the link names, by Pro Tools' own numbers. */
enum class Command : juce::int32
{
    none = 0,
    GetTrackList = 3,
    HostReadyCheck = 13,
    ExportSessionInfoAsText = 30,
    GetSessionName = 42,
    GetSessionPath = 43,
    GetPTSLVersion = 55,
    RegisterConnection = 70,
    SetTrackMuteState = 85,
    SetTrackInputMonitorState = 90,
    SubscribeToEvents = 132,
    PollEvents = 135,
    UnsubscribeFromEvents = 136,
};

/** A request as the client fills it: a small header and the JSON body. */
struct Request
{
    Command command = Command::none;
    juce::String headerText;
    juce::String sessionId;
    juce::String body;
    juce::int32 version = 0;
    juce::int32 versionMinor = 0;
    juce::int32 versionRevision = 0;
};

/** A response as decoded: the command's state (above 2 final, 3 done), the JSON answer and
    the JSON error list. header4 to header7 are kept as they came. */
struct Response
{
    juce::String headerText;
    juce::int32 command = 0;
    juce::int32 state = 0;
    juce::int32 header4 = 0;
    juce::int32 header5 = 0;
    juce::int32 header6 = 0;
    juce::int32 header7 = 0;
    juce::String body;
    juce::String errorJson;
};

/** One protobuf field as a message splits into them. */
struct ProtoField
{
    juce::int32 number = 0;
    juce::int32 wireType = 0;
    juce::uint64 varint = 0;
    std::string bytes;
};

/** One entry of a response's error list. code is Avid's (106 no session open, 401 header
    version refused), -1 without a type, -2 for a type outside the table. */
struct CommandError
{
    juce::int32 code = -1;
    juce::String typeText;
    juce::String message;
    bool isWarning = false;
};

/** A (name, number) table for enumValue. */
using NameTable = std::vector<std::pair<const char*, int>>;

/** The message layer of Pro Tools' scripting service: the protobuf wire form of its request
    and response, written and read by hand, the command names, the error list and the rules by
    which every JSON answer is read. Pure functions: any thread. */
std::string encodeRequest (const Request& request);
std::optional<Response> decodeResponse (const std::string& bytes);
std::optional<std::vector<ProtoField>> readProtoFields (const std::string& bytes);

/** The command's name, "?" for a number outside the table. */
const char* commandName (Command command);

std::vector<CommandError> readErrors (const juce::String& errorJson);

/** The first entry that is not a warning: its type (or code) and ": " + its message. */
juce::String errorSummary (const std::vector<CommandError>& errors);

/** Void for blank text or text that is not JSON. */
juce::var parseAnswer (const juce::String& text);

/** The member by its name, else by the same name in lowerCamelCase; void when neither is
    there or the value is not an object. */
juce::var member (const juce::var& object, const char* key);

/** A JSON number as an integer, a decimal text as its number, else the number of the first
    name of the table that equals the text; fallback for empty text or no equal name. */
int enumValue (const juce::var& value, const NameTable& table, int fallback);

/** A boolean or number as its truth, any other value true only as the text "true". */
bool flagValue (const juce::var& value);

/** A value as the text it is in the answer: empty when absent, a boolean as "true" or "false"
    (not JUCE's "1" and "0"), anything else as juce::var gives it. Every reader takes its texts
    through this. */
juce::String textOf (const juce::var& value);

} // namespace quorlin::tolven::ptsl
