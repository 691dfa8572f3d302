// Declared normal sub-state of play; never made current.
#pragma once

#include "Source/core/PlayState.h"

class GameState::MissionState::PlayState::NormalState : public GameState::MissionState::PlayState::State {};
