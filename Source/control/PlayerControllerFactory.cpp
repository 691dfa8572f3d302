// Player controllers for the layers below control (the control face's CreatePlayerController).
#include "Source/control/ControlLevelServices.h"
#include "Source/control/PlayerController.h"

Controller* CreatePlayerController(Controllable* controllable, int32_t playerIndex) {
    return new PlayerController(controllable, playerIndex);
}
