#include "readers/ReadProjectFile.h"

#include "readers/BitwigProjectReader.h"
#include "readers/CubaseProjectReader.h"
#include "readers/FlProjectReader.h"
#include "readers/LiveSetReader.h"
#include "readers/LogicProjectReader.h"
#include "readers/ProjectFiles.h"
#include "readers/ReaperProjectReader.h"
#include "readers/StudioProSongReader.h"
#include "readers/protools/ProToolsSends.h"

namespace quorlin::tolven
{
namespace
{
    ReadResult refused (const juce::String& error)
    {
        ReadResult result;
        result.error = error;
        return result;
    }
} // namespace

ReadResult readProjectFile (const juce::File& file, const ReadOptions& options)
{
    switch (projectKindOfFile (file))
    {
    case ProjectKind::LiveSet:
        return readLiveSet (file, options);
    case ProjectKind::Reaper:
        return ReaperProjectReader::readFile (file, options);
    case ProjectKind::StudioOneSong:
        return StudioProSongReader::readFile (file, options);
    case ProjectKind::Cubase:
        return CubaseProjectReader::readFile (file, options);
    case ProjectKind::LogicPackage:
        return LogicProjectReader::readFile (file, options);
    case ProjectKind::FlStudio:
        return FlProjectReader::readFile (file, options);
    case ProjectKind::Bitwig:
        return BitwigProjectReader::readFile (file, options);
    case ProjectKind::ProTools:
        return readProToolsTracksFromFile (file); // small enough to read every track in full
    case ProjectKind::None:
        break;
    }

    return refused ("not a project file HALVERIN can read");
}

} // namespace quorlin::tolven
