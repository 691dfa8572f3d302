// The sound system's foley collidee: its foley group.
#pragma once

class FoleyFXCollidee {
public:
    explicit FoleyFXCollidee(const void* group = nullptr) : group_(group) {}
    void SetGroup(const void* group) { group_ = group; }
    const void* GetGroup() const { return group_; }

private:
    const void* group_;
};
