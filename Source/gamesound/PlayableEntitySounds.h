// PlayableEntitySounds: the event sound set of a playable object (soldier,
// vehicle), built from its class's PlayableEntitySoundsClass part.
//
//   PlayableEntitySounds sounds(&cls);   // the class part the set plays from
//   sounds.GetClass();
#pragma once

class PlayableEntitySoundsClass;

class PlayableEntitySounds {
public:
    explicit PlayableEntitySounds(const PlayableEntitySoundsClass* cls);
    PlayableEntitySounds(const PlayableEntitySounds&) = delete;
    PlayableEntitySounds& operator=(const PlayableEntitySounds&) = delete;
    virtual ~PlayableEntitySounds();

    const PlayableEntitySoundsClass* GetSoundsClass() const { return class_; }

private:
    const PlayableEntitySoundsClass* class_;
};
