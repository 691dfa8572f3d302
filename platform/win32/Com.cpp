// Apartment counting and the small class registry behind CoCreateInstance.
#include "platform/win32/Com.h"

#include <mutex>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

struct ComClass {
    CLSID clsid;
    ComClassFactory factory;
};

constexpr int kMaxClasses = 16;
ComClass s_classes[kMaxClasses];
int s_classCount = 0;
std::mutex s_classLock;
thread_local int t_initCount = 0;

}  // namespace

HRESULT CoInitialize(void*) { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    if (t_initCount > 0) --t_initCount;
}

int CoInitializeCount() { return t_initCount; }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ComClassFactory factory = nullptr;
    {
        std::lock_guard<std::mutex> hold(s_classLock);
        for (int i = 0; i < s_classCount; ++i)
            if (s_classes[i].clsid == clsid) factory = s_classes[i].factory;
    }
    return factory ? factory(iid, object) : REGDB_E_CLASSNOTREG;
}

bool CoRegisterClass(REFCLSID clsid, ComClassFactory factory) {
    std::lock_guard<std::mutex> hold(s_classLock);
    for (int i = 0; i < s_classCount; ++i) {
        if (s_classes[i].clsid != clsid) continue;
        if (factory) {
            s_classes[i].factory = factory;
        } else {
            s_classes[i] = s_classes[--s_classCount];
        }
        return true;
    }
    if (factory == nullptr || s_classCount == kMaxClasses) return factory == nullptr;
    s_classes[s_classCount++] = {clsid, factory};
    return true;
}
