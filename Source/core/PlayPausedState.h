// Declared paused sub-state of play; never made current (pausing is a flag).
#pragma once

#include "Source/core/PlayState.h"

class GameState::MissionState::PlayState::PausedState : public GameState::MissionState::PlayState::State {};
