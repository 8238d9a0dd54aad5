/*
 * Builds the text from the time's local fields and a fixed English month table, so no locale
 * setting enters into it.
 */
#include "app/base/LocalTimeText.h"

namespace quorlin::tolven
{

juce::String localDateTimeText (juce::Time when)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    auto twoDigits = [] (int value) { return juce::String (value).paddedLeft ('0', 2); };

    // getMonth() counts from 0, so 10 gives "Nov"; the limit keeps the index inside the table.
    return twoDigits (when.getDayOfMonth()) + " " + months[juce::jlimit (0, 11, when.getMonth())] + " " +
           juce::String (when.getYear()) + " " + twoDigits (when.getHours()) + ":" + twoDigits (when.getMinutes()) +
           ":" + twoDigits (when.getSeconds());
}

} // namespace quorlin::tolven
