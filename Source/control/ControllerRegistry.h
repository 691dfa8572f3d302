// Controller registry: every attached controller, one list of player
// controllers and one of AI controllers. Controllable::SetController
// registers, ClearController unregisters; UpdateControllers runs them once
// per simulation step.
//
//   ControllerRegistry::Create();           // level load
//   ControllerRegistry::Register(c);        // a listed controller is not listed twice
//   UpdateControllers(simDt);
//   ControllerRegistry::Clear();            // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

class Controller;

class ControllerRegistry {
public:
    static void Create();
    static void Clear();
    static void Register(Controller* controller);
    static void Unregister(Controller* controller);
    static bool IsRegistered(const Controller* controller);
    static uint32_t GetCount();
};

// Every player controller, then every AI controller whose think time has come.
void UpdateControllers(float dt);
