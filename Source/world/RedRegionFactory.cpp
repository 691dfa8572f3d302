// Stand-in for the world's region factories until the world subsystem is built.
#include "Source/world/RedRegionFactory.h"

#include <cstring>

namespace {
RedRegionFactory* s_first = nullptr;
RedRegionFactory* s_last = nullptr;
}  // namespace

RedRegionFactory::RedRegionFactory(const char* typeName) {
    std::strncpy(typeName_, typeName != nullptr ? typeName : "", sizeof typeName_ - 1);
    typeName_[sizeof typeName_ - 1] = 0;
    if (typeName_[0] == 0) return;   // the default factory is not listed
    if (s_last != nullptr) s_last->next_ = this;
    else s_first = this;
    s_last = this;
    listed_ = true;
}

RedRegionFactory::~RedRegionFactory() {
    if (!listed_) return;
    RedRegionFactory* previous = nullptr;
    for (RedRegionFactory* f = s_first; f != nullptr; previous = f, f = f->next_) {
        if (f != this) continue;
        if (previous != nullptr) previous->next_ = next_;
        else s_first = next_;
        if (s_last == this) s_last = previous;
        break;
    }
}

void* RedRegionFactory::CreateRegion(const RegionDesc& desc, const char* text) {
    GetRecordedRegions().push_back({desc, text != nullptr ? text : "", typeName_});
    return nullptr;
}

RedRegionFactory* FindRegionFactory(const char* text) {
    if (text != nullptr)
        for (RedRegionFactory* f = s_first; f != nullptr; f = f->next_)
            if (std::strncmp(text, f->typeName_, std::strlen(f->typeName_)) == 0) return f;
    return &GetDefaultRegionFactory();
}

RedRegionFactory& GetDefaultRegionFactory() {
    static RedRegionFactory factory("");
    return factory;
}

void ClearRegionFactories() {
    for (RedRegionFactory* f = s_first; f != nullptr;) {
        RedRegionFactory* next = f->next_;
        f->next_ = nullptr;
        f->listed_ = false;
        f = next;
    }
    s_first = s_last = nullptr;
}

std::vector<RecordedRegion>& GetRecordedRegions() {
    static std::vector<RecordedRegion> regions;
    return regions;
}
