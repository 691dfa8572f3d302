#include "Source/control/RedInputEventHandler.h"

namespace {

// The circular chain and its count. A dispatch in progress keeps the node it
// will visit next, which an unlink of that node moves on.
struct Chain {
    RedInputEventHandler* first = nullptr;
    int count = 0;
    RedInputEventHandler** pendingNext[8] = {};
    int dispatchDepth = 0;
};

Chain s_chain;

}  // namespace

RedInputEventHandler::~RedInputEventHandler() { Unregister(); }

void RedInputEventHandler::OnKeyboardEvent(int, RedKeyboard*, int, int, uint32_t) {}

void RedInputEventHandler::Register() {
    Unregister();
    owner_ = &s_chain;
    if (s_chain.first == nullptr) {
        s_chain.first = next_ = previous_ = this;
    } else {
        RedInputEventHandler* last = s_chain.first->previous_;
        previous_ = last;
        next_ = s_chain.first;
        last->next_ = this;
        s_chain.first->previous_ = this;
    }
    ++s_chain.count;
}

void RedInputEventHandler::Unregister() {
    if (owner_ == nullptr) return;
    // A dispatch about to visit this handler goes on to the one after it.
    for (int d = 0; d < s_chain.dispatchDepth; ++d)
        if (*s_chain.pendingNext[d] == this) *s_chain.pendingNext[d] = (next_ == s_chain.first) ? nullptr : next_;
    if (next_ == this) {
        s_chain.first = nullptr;
    } else {
        previous_->next_ = next_;
        next_->previous_ = previous_;
        if (s_chain.first == this) s_chain.first = next_;
    }
    next_ = previous_ = nullptr;
    owner_ = nullptr;
    --s_chain.count;
}

int RedInputEventHandler::Count() { return s_chain.count; }

void DispatchKeyboardEvent(int kind, RedKeyboard* keyboard, int keyCode, int character, uint32_t modifiers) {
    if (s_chain.first == nullptr || s_chain.dispatchDepth >= 8) return;
    RedInputEventHandler* next = s_chain.first;
    s_chain.pendingNext[s_chain.dispatchDepth++] = &next;
    // Handlers registered during the dispatch are appended after the last
    // one seen at its start, so they are visited too; the walk ends at the
    // chain's first node.
    while (next != nullptr) {
        RedInputEventHandler* current = next;
        next = (current->next_ == s_chain.first) ? nullptr : current->next_;
        current->OnKeyboardEvent(kind, keyboard, keyCode, character, modifiers);
    }
    --s_chain.dispatchDepth;
}
