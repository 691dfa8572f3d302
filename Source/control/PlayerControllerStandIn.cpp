// Stand-in for the player controller until player control is built: it names its player and writes no inputs.
#include "Source/control/PlayerController.h"

PlayerController::PlayerController(Controllable* controllable, int32_t playerIndex)
    : Controller(controllable), playerIndex_(playerIndex) {}
