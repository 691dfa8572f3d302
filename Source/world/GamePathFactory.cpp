// Stand-in for the world's path factories until the world subsystem is built.
#include "Source/world/GamePathFactory.h"

namespace {
GamePathFactory* s_first = nullptr;
GamePathFactory* s_last = nullptr;
}  // namespace

GamePathFactory::GamePathFactory(uint32_t typeHash) : typeHash_(typeHash) {
    if (s_last != nullptr) s_last->next_ = this;
    else s_first = this;
    s_last = this;
    listed_ = true;
}

GamePathFactory::~GamePathFactory() {
    if (!listed_) return;
    GamePathFactory* previous = nullptr;
    for (GamePathFactory* f = s_first; f != nullptr; previous = f, f = f->next_) {
        if (f != this) continue;
        if (previous != nullptr) previous->next_ = next_;
        else s_first = next_;
        if (s_last == this) s_last = previous;
        break;
    }
}

GamePathFactory* FindGamePathFactory(uint32_t typeHash) {
    for (GamePathFactory* f = s_first; f != nullptr; f = f->next_)
        if (f->typeHash_ == typeHash) return f;
    return nullptr;
}

void ClearGamePathFactories() {
    for (GamePathFactory* f = s_first; f != nullptr;) {
        GamePathFactory* next = f->next_;
        f->next_ = nullptr;
        f->listed_ = false;
        f = next;
    }
    s_first = s_last = nullptr;
}

uint32_t CountGamePathFactories() {
    uint32_t n = 0;
    for (GamePathFactory* f = s_first; f != nullptr; f = f->next_) ++n;
    return n;
}
