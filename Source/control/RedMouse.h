// Mouse input device record.
//   RedMouse* m = GetMouseDevice(0); if (m && m->IsPresent()) m->Release();
#pragma once

class RedMouse {
public:
    // True when the mouse object exists.
    bool IsPresent() const { return present_; }
    // Unacquires the mouse and sets it non-exclusive.
    void Release();

private:
    bool present_ = false;
};

// Mouse device record n; null for an index with no record.
RedMouse* GetMouseDevice(int index);
