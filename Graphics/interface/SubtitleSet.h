// SubtitleSet: the subtitle lines of one movie segment (text key, start and
// end in seconds of the segment, sorted by start), read from "mcfg" chunks
// and kept in one global list until FreeMovieDefinitions.
//
//   const SubtitleSet* s = SubtitleSet::FindForSegment(HashName("tst_shell"));
//   int line = s->LineAt(time, current);     // -1 when no line holds `time`
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

struct SubtitleLine {
    uint32_t key = 0;   // localisation key (NameHash)
    float start = 0.0f;
    float end = 0.0f;
};

class SubtitleSet {
public:
    static constexpr uint32_t kMaxLines = 256;
    static constexpr uint32_t kDefaultColor = 0xFFDFDF20u;

    SubtitleSet();
    ~SubtitleSet();
    SubtitleSet(const SubtitleSet&) = delete;
    SubtitleSet& operator=(const SubtitleSet&) = delete;

    static SubtitleSet* FindForSegment(uint32_t segment);
    static uint32_t Count();
    static void FreeAll();
    static void DropIn(const void* begin, const void* end);

    // False (the line skipped) when the set is full.
    bool AddLine(const SubtitleLine& line);
    void SortLines();
    // The line whose [start, end] holds `time` (binary search by start), or -1.
    int LineAt(float time) const;
    const SubtitleLine& Line(int i) const { return lines_[i]; }
    uint32_t LineCount() const { return lineCount_; }

    uint32_t segment = 0;
    uint32_t font = 0;
    uint32_t color = kDefaultColor;

private:
    KtlList<SubtitleSet>::Node link_{this};
    SubtitleLine lines_[kMaxLines];
    uint32_t lineCount_ = 0;
};
