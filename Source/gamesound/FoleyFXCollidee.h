// Stand-in for the sound system's foley collidee until game sound is built: the foley group pointer only.
#pragma once

class FoleyFXCollidee {
public:
    explicit FoleyFXCollidee(const void* group = nullptr) : group_(group) {}
    void SetGroup(const void* group) { group_ = group; }
    const void* GetGroup() const { return group_; }

private:
    const void* group_;
};
