// The callbacks are a header of their own; built here so it is known to stand alone and is
// counted with the face's library rather than the look's below it.
#include "ui/face/TolvenFaceCallbacks.h"
