#include "ui/controller/TolvenController.h"

namespace quorlin::tolven::ui
{

void TolvenController::connectMeter()
{
    // The window always offers the tuner, so the pitch watch runs while it lives.
    session.onTunerChange = [this] { takeTunerReading(); };
    session.setTunerOpen (true);
}

void TolvenController::disconnectMeter()
{
    session.onTunerChange = nullptr;
    session.setTunerOpen (false);
    if (face != nullptr)
        face->readMeter = nullptr;
}

void TolvenController::takeTunerReading()
{
    face->setTuner (session.watch().tunerReading());
}

void TolvenController::showBothFaces (FaceState state)
{
    // The meter reads the lanes the engine plays, by their place among the session's lanes.
    state.meterInputs = laneTaps.tappedLanes();
    dropDownFace().showState (state);
    face->showState (std::move (state));
    takeTunerReading();
}

} // namespace quorlin::tolven::ui
