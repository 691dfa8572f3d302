// HUD::TransformNumberVector3 ("TransformNumberVector3"): a number transform
// (HudTransformNumberType.h) whose keys are points: the input, held to or
// wrapped into the key range, is blended between the two keys around it and
// fires the output event (type 9) with the three floats.
//
//   TransformNumberVector3("tst_needle")
//   {
//       NumberVector3(0.000000, 0.000000, 0.000000, 0.000000)   // value, x, y, z
//       NumberVector3(360.000000, 0.000000, 0.000000, 360.000000)
//       WrapInput(1)
//       EventInput("player1.heading")
//       EventOutput("player1.needle")
//   }
//
// At most 256 keys; a record of fewer than four values or one that is not
// finite is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudTransformNumberType.h"

namespace HUD {

class TransformNumberVector3 : public TransformNumberType {
public:
    class Factory;

    struct Key {
        float value;
        float xyz[3];
    };
    static constexpr uint32_t kMaxKeys = 256;

    TransformNumberVector3(const char* name, InitCallback callback, void* context);

    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;

    const std::vector<Key>& GetKeys() const { return keys_; }

protected:
    void OnInput(const EventData& data) override;

private:
    std::vector<Key> keys_;
};

class TransformNumberVector3::Factory : public Item::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
