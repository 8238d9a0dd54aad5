// A property list, XML or binary.
#include "readers/PropertyList.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    plistValue (data, size, "name");
    if (const auto root = parsePlistXml (data, size))
        plistTopDictChildren (*root);
    return 0;
}
