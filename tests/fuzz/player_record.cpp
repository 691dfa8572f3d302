// Fuzz target: arbitrary 24-byte control records (as a datagram could carry
// them) through PlayerController::Update, 24 bytes per frame, on a soldier and
// on another object alternately; every input must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Source/control/ControlRecord.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {

class FuzzControllable : public Controllable {
public:
    FuzzControllable() : Controllable(nullptr, 0) {}
    const Matrix4& GetMatrix() const override { return matrix_; }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
    // Not owned; null makes the object answer as one without an entity.
    GameObject* entity = nullptr;

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

void Check(float v) {
    if (!std::isfinite(v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ControllerRegistry::Create();
    GameObject soldier(HashName("EntitySoldier"));
    FuzzControllable c;
    c.SetController(new PlayerController(&c), false);
    PlayerController* controller = GetPlayerController(&c);
    // A tail shorter than one record is dropped: 50 bytes give two frames and leave 2 bytes
    // unread.
    for (size_t at = 0, frame = 0; at + sizeof(ControlRecord) <= size; at += sizeof(ControlRecord), ++frame) {
        ControlRecord* in = GetPlayerInput(0);
        // Field by field, little-endian, as the network layer would.
        for (int i = 0; i < 6; ++i) {
            uint32_t v = 0;
            // The cast keeps the shift unsigned for the top byte. Bytes 00 00 80 3F give
            // 0x3F800000, which is 1.0f as an axis.
            for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(data[at + 4 * i + b]) << (8 * b);
            if (i < 4)
                std::memcpy(&in->axes[i], &v, sizeof v);
            else if (i == 4)
                in->bits = v;
            else
                in->reserved = v;
        }
        // Even frames have the soldier, odd ones null. The controller stays the same, so what it
        // keeps from one kind of frame meets the other.
        c.entity = frame % 2 == 0 ? &soldier : nullptr;
        UpdateControllers(1.0f / 30.0f);
        Check(c.GetStrafeAxis());
        Check(c.GetForwardAxis());
        Check(c.GetYawInput());
        Check(c.GetPitchInput());
        Check(c.GetInputValue(0));
        Check(c.GetInputValue(1));
        Check(controller->GetThrottle());
    }
    // Detached while c, which the controller was built with, is still alive.
    c.ClearController();
    ControllerRegistry::Clear();
    *GetPlayerInput(0) = ControlRecord{};
    return 0;
}
