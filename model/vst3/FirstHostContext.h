#pragma once

#include <pluginterfaces/vst/ivsthostapplication.h>

namespace quorlin::tolven
{

/** The one host context every module factory is given: a stateless IHostApplication that is
    never counted or deleted, and names the running program. Any thread. */
Steinberg::Vst::IHostApplication& firstHostContext();

} // namespace quorlin::tolven
