#include "resources/EmbeddedResources.h"

#include "HalverinResources.h"

#include <cstring>

namespace quorlin::tolven
{

unsigned int resourceNameHash (const char* resourceName) noexcept
{
    unsigned int hash = 0;

    for (const char* c = resourceName; *c != 0; ++c)
        hash = hash * 31u + static_cast<unsigned int> (static_cast<signed char> (*c));

    return hash;
}

const char* findNamedResource (const char* resourceName, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    const auto hash = resourceNameHash (resourceName);

    // The hashes of the resources differ, but another name may share one: the name must
    // match too, or a caller would get bytes that aren't what it asked for.
    for (int i = 0; i < HalverinResources::namedResourceListSize; ++i)
    {
        const char* name = HalverinResources::namedResourceList[i];

        if (resourceNameHash (name) == hash && std::strcmp (name, resourceName) == 0)
            return HalverinResources::getNamedResource (name, dataSizeInBytes);
    }

    return nullptr;
}

} // namespace quorlin::tolven
