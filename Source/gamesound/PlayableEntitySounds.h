// PlayableEntitySounds: the object side of a playable object's event sound
// set (soldiers, rolling robot units): it points at its class's
// PlayableEntitySoundsClass part, whose entries the owner plays on its own
// events.
//
//   PlayableEntitySounds sounds(&cls);   // the class part the set plays from
//   sounds.GetSoundsClass()->Entry(5).Play(&position, &velocity);
#pragma once

class PlayableEntitySoundsClass;

class PlayableEntitySounds {
public:
    explicit PlayableEntitySounds(const PlayableEntitySoundsClass* cls) : class_(cls) {}
    PlayableEntitySounds(const PlayableEntitySounds&) = delete;
    PlayableEntitySounds& operator=(const PlayableEntitySounds&) = delete;
    virtual ~PlayableEntitySounds() = default;

    virtual const PlayableEntitySoundsClass* GetSoundsClass() const { return class_; }
    virtual const PlayableEntitySoundsClass* GetSoundsClass() { return class_; }

private:
    const PlayableEntitySoundsClass* class_;
};
