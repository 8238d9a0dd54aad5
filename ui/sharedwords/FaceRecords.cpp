/*
 * Supplies the blank main-page state, made only of the member defaults.
 */
#include "ui/sharedwords/FaceRecords.h"

namespace quorlin::tolven
{

FaceState faceStateDefaults()
{
    return {};
}

} // namespace quorlin::tolven
