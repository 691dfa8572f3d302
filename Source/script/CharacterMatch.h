// Which character a character filter tests: the event's subject (character
// events) or its argument (flag and region events).
//
//   CharacterMatchesTeam<MatchSubject>     // OnCharacterDeathTeam(f, 2)
//   CharacterMatchesTeam<MatchArgument>    // OnEnterRegionTeam(f, region, 2)
#pragma once

#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

struct MatchSubject {
    template <class Subject, class Arg>
    static const Character* Pick(const Subject* subject, const Arg*) {
        return subject;
    }
};
struct MatchArgument {
    template <class Subject, class Arg>
    static const Character* Pick(const Subject*, const Arg* arg) {
        return arg;
    }
};

// The entity of the object the character controls now (remote-controlled,
// else vehicle, else unit); null when it controls nothing or that yields no entity.
inline const GameObject* ControlledEntity(const Character* character) {
    const Controllable* c = character != nullptr ? character->GetControllable() : nullptr;
    return c != nullptr ? c->GetEntity() : nullptr;
}
