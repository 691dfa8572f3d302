// EntitySquadronClass: the class side of squadron flight, read from a flyer
// class: the formations its objects may fly in (up to 10 names), the slot
// class matched against a formation node's restriction and the blend time of
// a slot change.
//
//   if (cls.SetProperty(nameHash, value)) ...   // one of the squadron keys
//   if (cls.HasFormation(HashName("tst_vee"))) ...
//
// Main thread only.
#pragma once

#include <cstdint>

class EntitySquadronClass {
public:
    static constexpr int kMaxFormations = 10;
    static constexpr uint32_t kPropFormation = 0xE5108B93u;
    static constexpr uint32_t kPropSlotClass = 0x959FEB6Bu;
    static constexpr uint32_t kPropBlendTime = 0x7ADBB520u;

    // True when the key is a squadron key.
    bool SetProperty(uint32_t nameHash, const char* value);
    // The squadron flag: the class flies in formations.
    bool IsSquadronClass() const { return formations[0] != 0; }
    bool HasFormation(uint32_t nameHash) const;

    uint32_t formations[kMaxFormations] = {};
    int32_t formationCount = 0;
    float blendTime = 5.0f;
    uint32_t slotClass = 0;
};
