/*
 * Looks at the last letter's case too: "DAWS" takes "'s".
 */
#include "app/base/Possessive.h"

namespace quorlin::tolven
{

juce::String possessive (const juce::String& name)
{
    return name.endsWith ("s") ? name + "'" : name + "'s";
}

} // namespace quorlin::tolven
