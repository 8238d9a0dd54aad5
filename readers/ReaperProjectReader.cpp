#include "readers/ReaperProjectReader.h"

#include "app/base/LinearBuild.h"
#include "effects/NameFolding.h"
#include "model/records/ReaperJsEffects.h"
#include "model/records/StateBase64.h"
#include "readers/ByteText.h"
#include "readers/ProjectFileLoad.h"
#include "readers/ProjectWords.h"
#include "readers/ReaperPluginStates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace quorlin::tolven
{
namespace
{
    const char* const notReaper = "it is not a project REAPER saved";
    const char* const endsEarly = "the project ends early: the file is cut off or damaged";
    const char* const noSettings = "The project holds no settings HALVERIN can read for this plug-in.";

    const char* const instrumentPrefixes[] = {"VSTi", "VST3i", "AUi", "CLAPi", "LV2i", "DXi"};

    // REAPER adds the plug-in's channel layout to the display text after the vendor: "(64 out)",
    // "(16ch)", "(2->6ch)", "(8 in 8 out)". Numbers, arrows and the words ch/in/out only, with at
    // least one number and one word, so a name's own "(x86)" is never taken for one.
    bool isChannelGroup (const juce::String& inside)
    {
        // Walked in a copy of its characters: a JUCE text finds a character by its index from its
        // start each time.
        std::vector<juce::juce_wchar> text;
        const auto lower = inside.trim().toLowerCase();
        for (auto p = lower.getCharPointer(); !p.isEmpty();)
            text.push_back (p.getAndAdvance());

        const auto startsWith = [&text] (size_t at, const char* word)
        {
            for (size_t k = 0; word[k] != 0; ++k)
                if (at + k >= text.size() || text[at + k] != (juce::juce_wchar)word[k])
                    return false;
            return true;
        };
        auto numbers = 0, words = 0;

        for (size_t i = 0; i < text.size();)
        {
            const auto c = text[i];

            if (juce::CharacterFunctions::isDigit (c))
            {
                while (i < text.size() && juce::CharacterFunctions::isDigit (text[i]))
                    ++i;
                ++numbers;
            }
            else if (c == ' ' || c == ',')
                ++i;
            else if (startsWith (i, "->"))
                i += 2;
            else
            {
                auto word = false;

                for (const auto* unit : {"outs", "out", "ins", "in", "ch"})
                    if (startsWith (i, unit))
                    {
                        i += std::strlen (unit);
                        word = true;
                        break;
                    }

                if (!word || (i < text.size() && juce::CharacterFunctions::isLetter (text[i])))
                    return false;

                ++words;
            }
        }

        return numbers > 0 && words > 0;
    }

    juce::String withoutChannelGroup (const juce::String& rest)
    {
        const auto open = rest.lastIndexOf (" (");

        if (open > 0 && rest.endsWithChar (')') && isChannelGroup (rest.substring (open + 2, rest.length() - 1)))
            return rest.substring (0, open).trim();

        return rest;
    }

    bool isPluginBlock (std::string_view name)
    {
        // A fixed table: nothing to build, so nothing to guard between threads.
        static constexpr std::string_view names[] = {"VST", "AU", "JS", "CLAP", "LV2", "DX", "VIDEO_EFFECT"};
        return std::find (std::begin (names), std::end (names), name) != std::end (names);
    }

    std::string_view tokenAt (const std::vector<std::string_view>& tokens, size_t i)
    {
        return i < tokens.size() ? tokens[i] : std::string_view();
    }

    juce::String textOf (std::string_view text)
    {
        return textOfUtf8Bytes (text.data(), text.size());
    }

    // An optional "-" and digits only, within 64 bits.
    bool integerOf (std::string_view text, juce::int64& value)
    {
        if (text.empty() || (text[0] == '-' && text.size() == 1))
            return false;

        for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;

        const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    }

    // The leading decimal number (sign, digits, fraction, exponent); 0 when there is none or it
    // is not finite. "inf", "nan" and hex forms are no decimal numbers, so they read as 0.
    double numberOf (std::string_view text)
    {
        size_t i = 0;
        const auto digits = [&]
        {
            const auto start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            return i - start;
        };

        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;

        const auto signEnd = i;
        auto mantissa = digits();

        if (i < text.size() && text[i] == '.')
        {
            ++i;
            mantissa += digits();
        }

        if (mantissa == 0)
            return 0.0;

        auto end = i;

        if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        {
            ++i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+'))
                ++i;
            if (digits() > 0)
                end = i;
        }

        // from_chars takes no "+" and never looks at the process locale.
        const auto from = text[0] == '+' ? signEnd : 0;
        double value = 0.0;
        const auto [last, error] = std::from_chars (text.data() + from, text.data() + end, value);
        juce::ignoreUnused (last);
        return error == std::errc() && std::isfinite (value) ? value : 0.0;
    }

    bool hasKey (std::string_view line, std::string_view key)
    {
        return line.size() >= key.size() && line.compare (0, key.size(), key) == 0 &&
               (line.size() == key.size() || line[key.size()] == ' ' || line[key.size()] == '\t');
    }

    std::string_view blockNameOf (std::string_view line)
    {
        const auto end = line.find_first_of (" \t");
        return line.substr (1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    }

    // The working object of one read: the text, where the read is, and what it has found.
    class Project
    {
    public:
        Project (const char* text, size_t textSize, const ReadOptions& readOptions)
            : data (text), size (textSize), options (readOptions)
        {
            if (size >= 3 && (unsigned char)data[0] == 0xEF && (unsigned char)data[1] == 0xBB &&
                (unsigned char)data[2] == 0xBF)
                position = 3;
        }

        ReadResult read()
        {
            if (!findProjectLine())
                return failed (notReaper);

            if (!readProjectBlock())
                return failed (endsEarly);

            if (!master.chain.devices.empty())
            {
                master.chain.index = (int)project.tracks.size();
                master.chain.kind = "OutputChannel";
                master.chain.name = "Master";
                master.chain.isMain = true;
                finishTrack (master, true);
                project.tracks.push_back (std::move (master.chain));
            }

            const auto trackCount = (int)project.tracks.size();

            for (auto& receive : receives)
            {
                if (receive.sender < 0 || receive.sender == receive.receiver || receive.sender >= trackCount ||
                    receive.receiver >= trackCount)
                    continue;

                project.tracks[(size_t)receive.receiver].sendTargetId = receive.receiver;
                project.tracks[(size_t)receive.sender].sends.push_back (receive.send);
            }

            project.resolveSends();

            ReadResult result;
            result.ok = true;
            result.project = std::move (project);
            return result;
        }

    private:
        struct TrackBeingRead
        {
            TrackChain chain;
            std::vector<bool> inputEffect; // beside chain.devices
            bool effectsOff = false;
            bool opensFolder = false;
            juce::int64 closesFolders = 0;
        };

        struct Chain
        {
            TrackBeingRead& track;
            int depth = 0;
            juce::StringArray rackPath;
            bool isInput = false;
            bool bypassNext = false;
            bool offlineNext = false;
            int lastDevice = -1;
        };

        struct Receive
        {
            int receiver = -1;
            int sender = -1;
            ChainSend send;
        };

        // The next line that is not empty, trimmed of spaces and tabs; false at the end.
        bool nextLine (std::string_view& line)
        {
            for (;;)
            {
                while (position < size && (data[position] == '\r' || data[position] == '\n'))
                    ++position;

                if (position >= size)
                    return false;

                auto end = position;
                while (end < size && data[end] != '\r' && data[end] != '\n')
                    ++end;

                auto first = position, last = end;
                position = end;

                while (first < last && (data[first] == ' ' || data[first] == '\t'))
                    ++first;
                while (last > first && (data[last - 1] == ' ' || data[last - 1] == '\t'))
                    --last;

                if (last > first)
                {
                    line = std::string_view (data + first, last - first);
                    return true;
                }
            }
        }

        // Passes over the rest of a block whose opening line was just read; false at the end.
        bool skipBlock()
        {
            std::string_view line;
            size_t open = 1;

            while (nextLine (line))
            {
                if (line[0] == '<')
                    ++open;
                else if (line[0] == '>' && --open == 0)
                    return true;
            }

            return false;
        }

        bool findProjectLine()
        {
            if (data == nullptr || size == 0)
                return false;

            std::string_view line;

            for (int keyLines = 0; nextLine (line);)
            {
                if (line[0] == '<')
                {
                    if (blockNameOf (line) != "REAPER_PROJECT")
                        return false;

                    const auto tokens = splitReaperLine (line);
                    project.formatVersion = textOf (tokenAt (tokens, 1));
                    const auto version = tokenAt (tokens, 2);
                    project.savedBy = version.empty() ? juce::String ("REAPER") : "REAPER " + textOf (version);
                    return true;
                }

                if (line[0] == '>' || ++keyLines > 8)
                    return false;
            }

            return false;
        }

        // Reads the lines of the block just opened up to its closing ">": each block line goes to
        // onBlock, which reads or skips that block and answers false when the text ended inside
        // it; each key line goes to onKey. False when the text ends first.
        template <typename OnBlock, typename OnKey>
        bool readBlock (OnBlock&& onBlock, OnKey&& onKey)
        {
            std::string_view line;

            while (nextLine (line))
            {
                if (line[0] == '>')
                    return true;

                if (line[0] == '<')
                {
                    if (!onBlock (line, blockNameOf (line)))
                        return false;
                }
                else
                {
                    onKey (line);
                }
            }

            return false;
        }

        bool readProjectBlock()
        {
            const auto onBlock = [this] (std::string_view line, std::string_view name)
            {
                if (name == "TRACK")
                {
                    TrackBeingRead track;
                    track.chain.index = (int)project.tracks.size();
                    track.chain.kind = "AudioTrack";
                    track.chain.dawId = textOf (tokenAt (splitReaperLine (line), 1));
                    track.chain.parentId = folders.empty() ? juce::String ("-1") : folders.back();

                    if (!readTrack (track))
                        return false;

                    finishTrack (track, false);
                    project.tracks.push_back (std::move (track.chain));
                    return true;
                }

                if (name == "MASTERFXLIST")
                {
                    Chain chain{master};
                    return readChain (chain);
                }

                return skipBlock();
            };

            const auto onKey = [this] (std::string_view line)
            {
                if (!hasKey (line, "TEMPO") || project.tempoKnown)
                    return;

                const auto tempo = numberOf (tokenAt (splitReaperLine (line), 1));

                if (tempo >= 5.0 && tempo <= 999.0)
                {
                    project.tempo = tempo;
                    project.tempoKnown = true;
                }
            };

            return readBlock (onBlock, onKey);
        }

        bool readTrack (TrackBeingRead& track)
        {
            const auto onBlock = [this, &track] (std::string_view, std::string_view name)
            {
                if (name != "FXCHAIN" && name != "FXCHAIN_REC")
                    return skipBlock();

                Chain effects{track};
                effects.isInput = name == "FXCHAIN_REC";
                return readChain (effects);
            };

            return readBlock (onBlock, [this, &track] (std::string_view line) { readTrackKey (track, line); });
        }

        void readTrackKey (TrackBeingRead& track, std::string_view line)
        {
            auto& chain = track.chain;

            if (hasKey (line, "NAME"))
            {
                chain.name = chain.otherName = textOf (tokenAt (splitReaperLine (line), 1));
            }
            else if (hasKey (line, "TRACKID"))
            {
                chain.dawId = textOf (tokenAt (splitReaperLine (line), 1));
            }
            else if (hasKey (line, "VOLPAN"))
            {
                const auto tokens = splitReaperLine (line);

                if (!tokenAt (tokens, 1).empty())
                    chain.volumeDb = gainToDecibels (numberOf (tokens[1]));

                if (!tokenAt (tokens, 2).empty())
                    chain.pan = juce::jlimit (-1.0, 1.0, numberOf (tokens[2]));
            }
            else if (hasKey (line, "MUTESOLO"))
            {
                chain.muted = tokenAt (splitReaperLine (line), 1) == "1";
            }
            else if (hasKey (line, "AUXRECV"))
            {
                readReceive (chain, splitReaperLine (line));
            }
            else if (hasKey (line, "FX"))
            {
                if (tokenAt (splitReaperLine (line), 1) == "0")
                    track.effectsOff = true;
            }
            else if (hasKey (line, "REC"))
            {
                readRecord (chain, splitReaperLine (line));
            }
            else if (hasKey (line, "ISBUS"))
            {
                const auto tokens = splitReaperLine (line);
                juce::int64 depth = 0;

                if (tokenAt (tokens, 1) == "1")
                    track.opensFolder = true;
                else if (tokenAt (tokens, 1) == "2" && integerOf (tokenAt (tokens, 2), depth) && depth < 0)
                    track.closesFolders = -depth;
            }
        }

        void readReceive (const TrackChain& chain, const std::vector<std::string_view>& tokens)
        {
            juce::int64 sender = 0, mode = 0;

            if (!integerOf (tokenAt (tokens, 1), sender) || !integerOf (tokenAt (tokens, 2), mode))
                return;

            Receive receive;
            receive.receiver = chain.index;
            receive.sender = (int)juce::jlimit ((juce::int64)-1, (juce::int64)std::numeric_limits<int>::max(), sender);
            receive.send.targetId = chain.index;
            receive.send.levelDb = gainToDecibels (numberOf (tokenAt (tokens, 3)));
            receive.send.preFader = mode == 1 || mode == 3;
            receive.send.mark = mode == 1;
            receive.send.isOn = tokenAt (tokens, 5) != "1";
            receives.push_back (std::move (receive));
        }

        static void readRecord (TrackChain& chain, const std::vector<std::string_view>& tokens)
        {
            chain.armed = tokenAt (tokens, 1) == "1";
            juce::int64 input = 0, monitoring = 0;

            if (integerOf (tokenAt (tokens, 2), input))
            {
                chain.recordInput.clear();

                // Bit 0x1000 is a MIDI input and 0x200 a multichannel one: neither is a channel.
                if (input >= 0 && (input & 0x1000) == 0 && (input & 0x200) == 0)
                {
                    const auto channel = input % 1024;
                    chain.recordInput = (input & 0x400) != 0
                                            ? juce::String (channel + 1) + "/" + juce::String (channel + 2)
                                            : juce::String (channel + 1);
                }
            }

            if (integerOf (tokenAt (tokens, 3), monitoring))
                chain.inputMonitoring = monitoring != 0;
        }

        bool readChain (Chain& chain)
        {
            const auto onBlock = [this, &chain] (std::string_view line, std::string_view name)
            { return name == "CONTAINER" || isPluginBlock (name) ? readPlugin (chain, line) : skipBlock(); };

            const auto onKey = [&chain] (std::string_view line)
            {
                if (hasKey (line, "BYPASS"))
                {
                    const auto tokens = splitReaperLine (line);
                    chain.bypassNext = tokenAt (tokens, 1) == "1";
                    chain.offlineNext = tokenAt (tokens, 2) == "1";
                }
                else if (hasKey (line, "WET"))
                {
                    const auto share = tokenAt (splitReaperLine (line), 1);

                    if (chain.lastDevice < 0 || share.empty())
                        return;

                    const auto wet = numberOf (share);
                    auto& device = chain.track.chain.devices[(size_t)chain.lastDevice];

                    if (wet >= 0.0 && wet < 1.0)
                        device.wetShare = wet;
                    else
                        device.wetShare.reset();
                }
            };

            return readBlock (onBlock, onKey);
        }

        bool readsInFull (const TrackChain& track) const
        {
            if (options.mode == ReadOptions::readEveryTrack)
                return true;

            return options.mode == ReadOptions::readAskedTrack &&
                   ((options.trackIndex >= 0 && track.index == options.trackIndex) ||
                    (options.trackName.isNotEmpty() && sameName (track.name, options.trackName)));
        }

        size_t addDevice (Chain& chain, ChainDevice device)
        {
            auto& devices = chain.track.chain.devices;
            devices.push_back (std::move (device));
            chain.track.inputEffect.push_back (chain.isInput);
            chain.lastDevice = (int)devices.size() - 1;
            return devices.size() - 1;
        }

        bool readPlugin (Chain& chain, std::string_view blockLine)
        {
            const auto tokens = splitReaperLine (blockLine);
            const auto blockName = blockNameOf (blockLine);

            ChainDevice device;
            device.kindTag = textOf (blockName);
            device.rackDepth = chain.depth;
            device.rackPath = chain.rackPath;
            device.slot = (int)chain.track.chain.devices.size();
            device.bypassedInDaw = chain.bypassNext;

            if (chain.offlineNext)
                device.isOn = false;

            chain.bypassNext = chain.offlineNext = false;

            if (blockName == "CONTAINER")
            {
                device.kind = kindRack;
                device.chainCount = 1;
                const auto preferred = tokenAt (tokens, 2);
                device.name = textOf (preferred.empty() ? tokenAt (tokens, 1) : preferred);

                Chain inner{chain.track, chain.depth + 1, chain.rackPath, chain.isInput};
                inner.rackPath.add (device.name);
                const auto container = addDevice (chain, std::move (device));
                const auto ok = readChain (inner);
                chain.lastDevice = (int)container;
                return ok;
            }

            identify (device, blockName, tokens);

            // The master's chain is read before it has a name or an index of its own, so only a
            // read of every track reads it in full.
            const auto full = readsInFull (chain.track.chain);
            const auto takesLines = blockName == "VST" || blockName == "AU";
            const auto takesStateBlock = blockName == "CLAP";
            juce::MemoryBlock state;

            std::string_view line;
            size_t open = 1;
            bool inStateBlock = false;

            for (;;)
            {
                if (!nextLine (line))
                    return false;

                if (line[0] == '<')
                {
                    if (open == 1)
                        inStateBlock = blockNameOf (line) == "STATE";
                    ++open;
                    continue;
                }

                if (line[0] == '>')
                {
                    if (--open == 0)
                        break;
                    if (open == 1)
                        inStateBlock = false;
                    continue;
                }

                const auto isState = (takesLines && open == 1) || (takesStateBlock && inStateBlock && open == 2);

                if (!full || !isState || device.note.isNotEmpty())
                    continue;

                const auto bytes = stateFromBase64 (textOf (line));

                if (bytes.isEmpty())
                {
                    appendDeviceNote (device, "The project's settings for this plug-in can't be read.");
                    state.reset();
                    continue;
                }

                state.append (bytes.getData(), bytes.getSize());
            }

            if (full && device.note.isEmpty())
                takeStates (device, state);

            addDevice (chain, std::move (device));
            return true;
        }

        void identify (ChainDevice& device, std::string_view blockName, const std::vector<std::string_view>& tokens)
        {
            const auto first = textOf (tokenAt (tokens, 1));

            if (blockName == "JS")
            {
                device.kind = kindDawDevice;
                device.kindTag = "ReaPlug";
                device.name = first.containsChar ('/') ? first.fromLastOccurrenceOf ("/", false, false) : first;
                device.userName = textOf (tokenAt (tokens, 2));

                // REAPER's stock JS effects go by the names the stock-device tables know them by.
                for (const auto& stock : reaperStockJsEffects)
                    if (first.equalsIgnoreCase (stock.effectPath))
                        device.name = stock.shownName;

                return;
            }

            if (blockName == "VIDEO_EFFECT")
            {
                device.kind = kindDawDevice;
                device.name = "Video processor";
                return;
            }

            juce::String prefix, rest = first, vendor;
            const auto colon = first.indexOf (": ");

            if (colon >= 1 && colon <= 6)
            {
                prefix = first.substring (0, colon).trim();
                rest = first.substring (colon + 2);
            }

            rest = withoutChannelGroup (rest.trim());
            const auto open = rest.lastIndexOf (" (");

            if (open > 0 && rest.endsWithChar (')'))
            {
                device.name = rest.substring (0, open).trim();
                vendor = rest.substring (open + 2, rest.length() - 1).trim();
            }
            else
            {
                device.name = rest;
            }

            device.isInstrument = std::any_of (std::begin (instrumentPrefixes), std::end (instrumentPrefixes),
                                               [&] (const char* p) { return prefix == p; });

            if (blockName == "VST")
                identifyVst (device, prefix, vendor, tokens);
            else if (blockName == "AU")
                identifyAudioUnit (device, vendor, tokens);
            else if (blockName == "CLAP")
                identifyClap (device, vendor, first, tokens);
            else
                identifyUnknown (device, prefix, first);
        }

        static void identifyVst (ChainDevice& device, const juce::String& prefix, const juce::String& vendor,
                                 const std::vector<std::string_view>& tokens)
        {
            device.vst2File = textOf (tokenAt (tokens, 2));
            device.userName = textOf (tokenAt (tokens, 4));

            if (vendor == "Cockos")
            {
                device.kind = kindDawDevice;
                device.kindTag = "ReaPlug";
                // Its VST2 id too: a chain is compared with the effects REAPER's script lists by it.
                if (!prefix.startsWith ("VST3"))
                    takeVst2UniqueId (device, tokens);
                return;
            }

            if (prefix.startsWith ("VST3"))
            {
                device.kind = kindVst3;
                juce::String classText;

                for (const auto token : tokens)
                {
                    const auto text = textOf (token);
                    const auto from = text.indexOfChar ('{');

                    if (from >= 0 && text.indexOfChar (from, '}') > from)
                        classText = text.substring (from + 1, text.indexOfChar (from, '}')).removeCharacters ("-");
                }

                const auto id = classIdFromHex (classText);

                if (id.has_value())
                    device.classId = id;
                else
                    appendDeviceNote (device, "The project gives no class for this plug-in.");

                return;
            }

            device.kind = kindVst2;
            takeVst2UniqueId (device, tokens);
        }

        static void takeVst2UniqueId (ChainDevice& device, const std::vector<std::string_view>& tokens)
        {
            const auto token = tokenAt (tokens, 5);
            juce::int64 id = 0;

            if (integerOf (token.substr (0, token.find ('<')), id))
                device.vst2UniqueId = fourCharacterCode ((juce::uint32)id);
        }

        static void identifyAudioUnit (ChainDevice& device, const juce::String& vendor,
                                       const std::vector<std::string_view>& tokens)
        {
            device.kind = kindAudioUnit;
            device.maker = vendor;
            device.userName = textOf (tokenAt (tokens, 3));

            juce::StringArray codes;

            for (auto i = tokens.size(); i > 3 && codes.size() < 3; --i)
            {
                juce::int64 value = 0;

                if (integerOf (tokens[i - 1], value))
                    codes.insert (0, fourCharacterCode ((juce::uint32)value));
            }

            const auto printable = [] (const juce::String& code)
            {
                for (auto c : code)
                    if (c < 0x20 || c > 0x7E)
                        return false;
                return code.length() == 4;
            };

            if (codes.size() == 3 && std::all_of (codes.begin(), codes.end(), printable))
            {
                device.auType = codes[0];
                device.auSubType = codes[1];
                device.auManufacturer = codes[2];
            }
            else
            {
                appendDeviceNote (device, "The project gives no codes for this Audio Unit.");
            }
        }

        static void identifyClap (ChainDevice& device, const juce::String& vendor, const juce::String& first,
                                  const std::vector<std::string_view>& tokens)
        {
            device.kind = kindClap;
            device.clapId = textOf (tokenAt (tokens, 2));
            device.vendor = vendor;
            device.lookUpByName = true;

            if (device.name.isEmpty())
                device.name = first;

            if (device.clapId.isEmpty())
                appendDeviceNote (device, "The project gives no id for this CLAP plug-in.");
        }

        static void identifyUnknown (ChainDevice& device, const juce::String& prefix, const juce::String& first)
        {
            device.kind = kindUnknownPlugIn;

            if (device.name.isEmpty())
                device.name = first;

            const auto what = device.isInstrument   ? "A " + prefix.dropLastCharacters (1) + " instrument"
                              : prefix.isNotEmpty() ? "A " + prefix + " plug-in"
                                                    : juce::String ("A kind of plug-in HALVERIN doesn't know");
            appendDeviceNote (device, what + ". HALVERIN plays VST3 plug-ins and Audio Units.");
        }

        void takeStates (ChainDevice& device, const juce::MemoryBlock& bytes)
        {
            juce::MemoryBlock chunk;
            const auto hasChunk = !bytes.isEmpty() && reaperChunkOf (bytes.getData(), bytes.getSize(), chunk);

            if (device.kind == kindVst3 && device.classId.has_value())
            {
                if (!hasChunk)
                {
                    appendDeviceNote (device, noSettings);
                    return;
                }

                if (!splitVst3StateBlob (chunk, device.processorState, device.controllerState) && !splitNoteGiven)
                {
                    project.notes.add ("A VST3 plug-in's settings didn't split into its two parts, so all of them "
                                       "were given to the plug-in as its main settings.");
                    splitNoteGiven = true;
                }

                device.hasStates = true;
            }
            else if (device.kind == kindAudioUnit && device.auType.isNotEmpty())
            {
                const auto& searched = hasChunk ? chunk : bytes;
                juce::MemoryBlock list;

                if (!reaperAuPropertyList (searched.getData(), searched.getSize(), list))
                {
                    appendDeviceNote (device, noSettings);
                    return;
                }

                juce::String type, subtype, manufacturer;

                if (auCodesOfPropertyList (list, type, subtype, manufacturer) &&
                    (type != device.auType || subtype != device.auSubType || manufacturer != device.auManufacturer))
                {
                    appendDeviceNote (device, "The project's settings for this plug-in belong to another one.");
                    return;
                }

                device.processorState = std::move (list);
                device.hasStates = true;
            }
            else if (device.kind == kindClap && device.clapId.isNotEmpty())
            {
                if (bytes.isEmpty())
                    device.stateEmpty = true;
                else
                    device.processorState = hasChunk ? chunk : bytes;

                device.hasStates = true;
            }
        }

        void finishTrack (TrackBeingRead& track, bool isMaster)
        {
            auto& chain = track.chain;

            if (chain.name.isEmpty())
                chain.name = "Track " + juce::String (chain.index + 1);

            if (track.effectsOff)
                for (size_t i = 0; i < chain.devices.size(); ++i)
                    if (!track.inputEffect[i])
                        chain.devices[i].bypassedInDaw = true;

            std::vector<ChainDevice> ordered;
            ordered.reserve (chain.devices.size());

            for (const bool inputs : {true, false})
                for (size_t i = 0; i < chain.devices.size(); ++i)
                    if (track.inputEffect[i] == inputs)
                        ordered.push_back (std::move (chain.devices[i]));

            for (size_t i = 0; i < ordered.size(); ++i)
                ordered[i].slot = (int)i;

            chain.devices = std::move (ordered);
            track.inputEffect.clear();

            if (!isMaster && std::any_of (chain.devices.begin(), chain.devices.end(),
                                          [] (const ChainDevice& d) { return d.isInstrument; }))
            {
                chain.kind = "InstrumentTrack";
                markInstrumentRoles (chain, [] (const ChainDevice& d) { return d.name.containsIgnoreCase ("MIDI"); });
            }

            track.effectsOff = false;

            if (track.opensFolder)
                folders.push_back (chain.dawId.isNotEmpty() ? chain.dawId : juce::String (chain.index));

            for (juce::int64 i = 0; i < track.closesFolders && !folders.empty(); ++i)
                folders.pop_back();
        }

        ReadResult failed (const char* error) const
        {
            ReadResult result;
            result.error = error;
            return result;
        }

        const char* data;
        size_t size;
        size_t position = 0;
        const ReadOptions& options;
        ProjectChains project;
        TrackBeingRead master;
        std::vector<Receive> receives;
        std::vector<juce::String> folders;
        bool splitNoteGiven = false;
    };
} // namespace

std::vector<std::string_view> splitReaperLine (std::string_view line)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;

    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;

        if (i >= line.size())
            break;

        const auto c = line[i];

        if (c == '"' || c == '\'' || c == '`')
        {
            const auto close = line.find (c, i + 1);
            const auto end = close == std::string_view::npos ? line.size() : close;
            tokens.push_back (line.substr (i + 1, end - i - 1));
            i = close == std::string_view::npos ? line.size() : close + 1;
            continue;
        }

        const auto end = std::min (line.find_first_of (" \t", i), line.size());
        tokens.push_back (line.substr (i, end - i));
        i = end;
    }

    return tokens;
}

ReadResult ReaperProjectReader::readFile (const juce::File& file, const ReadOptions& options)
{
    juce::MemoryBlock bytes;
    ReadResult result;

    if (!loadProjectFile (file,
                          {"the file isn't there", maxFileBytes, "the file is larger than HALVERIN reads",
                           "the file can't be opened"},
                          bytes, result.error))
        return result;

    return read (bytes.getData(), bytes.getSize(), options);
}

ReadResult ReaperProjectReader::read (const void* data, size_t size, const ReadOptions& options)
{
    // The states of the project's plug-ins share one budget of names new to the pool.
    const NameBudget::Scope names;
    return Project (static_cast<const char*> (data), size, options).read();
}

} // namespace quorlin::tolven
