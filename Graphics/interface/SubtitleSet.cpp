/*
 * Keeps subtitle sets in a global list and finds the line that is showing at a given time. A set
 * links itself in when constructed and unlinks itself when destroyed. Lines are added first, then
 * sorted, and LineAt relies on that order.
 */
#include "Graphics/interface/SubtitleSet.h"

#include <algorithm>

#include "base/MemHeap.h"

namespace {
KtlList<SubtitleSet> s_sets;
}  // namespace

SubtitleSet::SubtitleSet() { s_sets.InsertTail(&link_, this); }
SubtitleSet::~SubtitleSet() { s_sets.Remove(&link_); }

SubtitleSet* SubtitleSet::FindForSegment(uint32_t segment) {
    for (KtlList<SubtitleSet>::Iterator it(s_sets); it.Get() != nullptr; it.Next())
        if (it.Get()->segment == segment) return it.Get();
    return nullptr;
}

uint32_t SubtitleSet::Count() { return s_sets.Count(); }

// The destructor unlinks the set, so the first object changes each round and the loop ends. Sets
// in the list must come from new.
void SubtitleSet::FreeAll() {
    while (SubtitleSet* s = s_sets.FirstObject()) delete s;
}

void SubtitleSet::DropIn(const void* begin, const void* end) {
    for (KtlList<SubtitleSet>::Iterator it(s_sets); it.Get() != nullptr;) {
        SubtitleSet* s = it.Get();
        // Step on before unlinking, since the iterator must not stand on a removed node. The set
        // is unlinked but not destroyed.
        it.Next();
        if (LiesInSpan(s, begin, end)) s_sets.Remove(&s->link_);
    }
}

bool SubtitleSet::AddLine(const SubtitleLine& line) {
    if (lineCount_ >= kMaxLines) return false;
    lines_[lineCount_++] = line;
    return true;
}

void SubtitleSet::SortLines() {
    std::stable_sort(lines_, lines_ + lineCount_,
                     [](const SubtitleLine& a, const SubtitleLine& b) { return a.start < b.start; });
}

int SubtitleSet::LineAt(float time) const {
    int lo = 0, hi = static_cast<int>(lineCount_) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (time < lines_[mid].start) hi = mid - 1;
        else if (time > lines_[mid].end) lo = mid + 1;
        else return mid;
    }
    return -1;
}
