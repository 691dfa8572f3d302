// The level-scoped hooks of player control: set-up and tear-down around a level and its frame updates.
//
//   ControllerRegistry::Clear(); UpdateControllers(simDt); CreateSpecialFont();
#pragma once

// The "SpecialFont" button-glyph font.
void CreateSpecialFont();
// Every player controller, then every AI controller whose think time has come.
void UpdateControllers(float dt);

class ControllerRegistry {
public:
    static void Create();
    static void Clear();
};
