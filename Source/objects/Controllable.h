// The controllable: the last-contact record the collision response writes.
#pragma once

class GameObject;

class Controllable {
public:
    // Remembers the last object the controllable touched.
    void SetLastContact(GameObject* object) { lastContact_ = object; }
    GameObject* GetLastContact() const { return lastContact_; }

private:
    GameObject* lastContact_ = nullptr;
};
