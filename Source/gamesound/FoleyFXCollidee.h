// The sound system's foley collidee: the object side of everything that can
// be hit; its class names the foley group of its surface.
//
//   if (const FoleyFXCollideeClass* c = collidee.GetCollideeClass()) group = c->GetGroup();
#pragma once

class FoleyFXCollideeClass;

class FoleyFXCollidee {
public:
    explicit FoleyFXCollidee(const FoleyFXCollideeClass* collideeClass = nullptr) : collideeClass_(collideeClass) {}
    const FoleyFXCollideeClass* GetCollideeClass() const { return collideeClass_; }

private:
    const FoleyFXCollideeClass* collideeClass_;
};
