/*
 * Holds a shader class's techniques, passes and vertex and pixel programs, either built from a
 * static table or read from SHDR chunks. LoadShaderDefinitions finds the prototype by the RTYP
 * name, the prototype passes the chunk to its definition, and Read fills the tables through
 * ReadPipe and ReadTechnique. Read then lets the instances parked in the pending list choose their
 * render path again. The definition owns its programs while passes only borrow them, so a PIPE
 * must list its programs before the techniques that use them. Technique ids come from one counter
 * shared by all definitions.
 */
#include "Graphics/PC/pcRedShaderDef.h"
#include "platform/win32/PlatformAllocScope.h"

#include <algorithm>

#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/ShaderProgram.h"
#include "Graphics/PC/pcRedShader.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

// Incremented before use, so the first id is 1 and 0 stays free for TechniqueId to mean "no such
// technique". After a restart ids repeat, and one kept from before can equal a new one.
uint32_t s_techniqueIds = 0;

// Every technique and program of a PIPE needs a chunk header of its own.
constexpr uint32_t kMinItemBytes = 8;

// Frees only the array of pointers, not the programs it names; those are released separately
// through ReleaseShaderProgram.
void FreeTable(ShaderProgram**& table) {
    delete[] table;
    table = nullptr;
}

}  // namespace

uint32_t NextShaderTechniqueId() { return ++s_techniqueIds; }
void RestartShaderTechniqueIds() { s_techniqueIds = 0; }

pcRedShaderDef::pcRedShaderDef(const char* descriptorName) : nameHash_(HashName(descriptorName)) {}

pcRedShaderDef::~pcRedShaderDef() { Release(); }

// Leaves flags_ and the pending list alone: Read may have taken the flags from INFO before a PIPE
// calls this, and parked instances must survive until Read wakes them. The loops trust the counts,
// which must match the array sizes.
void pcRedShaderDef::FreeContents() {
    // Stays false when the definition held no programs, as after Build, so emptying it does not
    // disturb the shaders currently set.
    bool freedPrograms = false;
    for (uint32_t t = 0; t < techniqueCount_; ++t)
        for (ShaderPass& pass : techniques_[t].passes) FreeTable(pass.vertexPrograms);
    delete[] techniques_;
    techniques_ = nullptr;
    for (uint32_t i = 0; i < pixelCount_; ++i) {
        freedPrograms |= pixelPrograms_[i] != nullptr;
        ReleaseShaderProgram(pixelPrograms_[i]);
    }
    for (uint32_t i = 0; i < vertexCount_; ++i) {
        freedPrograms |= vertexPrograms_[i] != nullptr;
        ReleaseShaderProgram(vertexPrograms_[i]);
    }
    FreeTable(pixelPrograms_);
    FreeTable(vertexPrograms_);
    techniqueCount_ = vertexCount_ = pixelCount_ = 0;
    level_ = 0;
    // The state cache may still name a holder just freed.
    if (freedPrograms) {
        SetVertexShader(nullptr);
        SetPixelShader(nullptr);
    }
}

void pcRedShaderDef::Release() {
    FreeContents();
    flags_ = 0;
    // Clears each instance's back pointer; otherwise its destructor would call RemovePending on a
    // definition that may be gone.
    for (pcRedShader* s : pending_) s->pendingIn_ = nullptr;
    pending_.clear();
}

// The list lives as long as the definition: its storage never comes from a
// per-load heap.
void pcRedShaderDef::AddPending(pcRedShader* shader) {
    // An instance is listed once at most, so Read selects its path once and a single removal is
    // enough.
    if (std::find(pending_.begin(), pending_.end(), shader) != pending_.end()) return;
    PlatformAllocScope scope;
    if (pending_.size() == pending_.capacity()) pending_.reserve(pending_.size() + 64);
    pending_.push_back(shader);
}

// Removes instances by their address, for memory given up as a block without running destructors.
// Their pendingIn_ is not reset here.
void pcRedShaderDef::DropPendingWithin(const void* begin, const void* end) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const pcRedShader* s) { return LiesInSpan(s, begin, end); }),
                   pending_.end());
}

void pcRedShaderDef::RemovePending(pcRedShader* shader) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), shader), pending_.end());
}

const ShaderTechnique* pcRedShaderDef::Technique(uint32_t index) const {
    return index < techniqueCount_ ? &techniques_[index] : nullptr;
}

uint32_t pcRedShaderDef::PassCount(uint32_t technique) const {
    const ShaderTechnique* t = Technique(technique);
    return t != nullptr ? t->passCount : 0;
}

uint32_t pcRedShaderDef::PassFlags(uint32_t technique, uint32_t pass) const {
    const ShaderTechnique* t = Technique(technique);
    return t != nullptr && pass < kMaxShaderPasses ? t->passes[pass].flags : 0;
}

uint32_t pcRedShaderDef::TechniqueId(uint32_t technique) const {
    const ShaderTechnique* t = Technique(technique);
    return t != nullptr ? t->id : 0;
}

ShaderProgram* pcRedShaderDef::VertexProgram(uint32_t index) const {
    return index < vertexCount_ ? vertexPrograms_[index] : nullptr;
}

ShaderProgram* pcRedShaderDef::PixelProgram(uint32_t index) const {
    return index < pixelCount_ ? pixelPrograms_[index] : nullptr;
}

// Replaces the contents with techniques that have flags but no programs. The level stays 0, so
// SelectRenderPath can offer only entry 0 of the class's tables and ApplyPassPrograms sets no
// shaders. Null rows give an empty definition.
void pcRedShaderDef::Build(int32_t flags, uint32_t techniqueCount, const ShaderTechniqueRow* rows) {
    FreeContents();
    flags_ = flags;
    level_ = 0;
    if (rows == nullptr) techniqueCount = 0;
    techniqueCount_ = techniqueCount;
    techniques_ = techniqueCount != 0 ? new ShaderTechnique[techniqueCount]() : nullptr;
    for (uint32_t t = 0; t < techniqueCount; ++t) {
        ShaderTechnique& tech = techniques_[t];
        tech.id = NextShaderTechniqueId();
        // The clamp also bounds the loop below, which would otherwise write past the technique's
        // fixed array of passes.
        tech.passCount = std::min(rows[t].passCount, kMaxShaderPasses);
        for (uint32_t p = 0; p < tech.passCount; ++p) tech.passes[p].flags = rows[t].passFlags[p];
    }
}

// Both shaders are set on every path, null included, so no program of an earlier draw remains in
// use. An out-of-range variant clears the vertex shader but still sets the pass's pixel program.
void pcRedShaderDef::ApplyPassPrograms(uint32_t technique, uint32_t pass, uint32_t variant) const {
    const ShaderTechnique* t = Technique(technique);
    if (level_ == 0 || t == nullptr || pass >= kMaxShaderPasses) {
        SetVertexShader(nullptr);
        SetPixelShader(nullptr);
        return;
    }
    const ShaderPass& p = t->passes[pass];
    SetVertexShader(p.vertexPrograms != nullptr && variant < kShaderVariants ? p.vertexPrograms[variant] : nullptr);
    SetPixelShader(p.pixelProgram);
}

void pcRedShaderDef::Read(FileChunk& chunk) {
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO")) {
            // The first word is read only to step over it; the flags are in the byte that follows.
            child.ReadU32();
            // The byte is sign-extended: 0x10 gives 16, but 0xFF gives -1 with all the upper bits
            // set.
            flags_ = static_cast<int8_t>(child.ReadU8());
        } else if (child.Tag() == ChunkTag("PIPE")) {
            ReadPipe(child);
        }
    }
    if (pending_.empty()) return;
    // A re-selected instance may park itself again (no PIPE was accepted).
    std::vector<pcRedShader*> waiting;
    waiting.swap(pending_);
    for (pcRedShader* s : waiting) {
        // Cleared before the new selection, because SelectPath may park the instance again and set
        // it anew.
        s->pendingIn_ = nullptr;
        s->SelectPath();
    }
}

// Nothing is stored until an INFO child is accepted. Returning before that leaves the contents of
// an earlier PIPE in place.
void pcRedShaderDef::ReadPipe(FileChunk& pipe) {
    bool accepted = false;
    uint32_t nextPixel = 0, nextVertex = 0;
    FileChunk child;
    while (pipe.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO")) {
            const uint32_t level = child.ReadU32();
            const uint32_t gpu = GetGpuFeatures().pixelShaderLevel;
            // A PIPE above the GPU's level is passed over, and each accepted one replaces the
            // last. With PIPEs of level 1 and then 2, a level 1 GPU keeps the first and a level 2
            // GPU ends with the second.
            if (gpu == 0 || level > gpu) return;
            const uint32_t techniques = child.ReadU32(), vertex = child.ReadU32(), pixel = child.ReadU32();
            // Bounds the counts before they size any allocation: a PIPE of 80 bytes can hold at
            // most 10 items, so a count of 11 is refused.
            const uint32_t most = pipe.Size() / kMinItemBytes;
            if (child.Overrun() || techniques > most || vertex > most || pixel > most) {
                SK_LOG(LOG_WARNING, "pcRedShaderDef 0x%08x: PIPE counts %u/%u/%u do not fit its %u bytes, PIPE skipped",
                       nameHash_, techniques, vertex, pixel, pipe.Size());
                return;
            }
            FreeContents();
            level_ = level;
            techniqueCount_ = techniques;
            vertexCount_ = vertex;
            pixelCount_ = pixel;
            // The trailing parentheses zero the pointer tables, so a slot that no program chunk
            // fills reads as null.
            techniques_ = techniques != 0 ? new ShaderTechnique[techniques]() : nullptr;
            vertexPrograms_ = vertex != 0 ? new ShaderProgram*[vertex]() : nullptr;
            pixelPrograms_ = pixel != 0 ? new ShaderProgram*[pixel]() : nullptr;
            accepted = true;
            nextPixel = nextVertex = 0;
        } else if (!accepted) {
            continue;
        } else if (tag == ChunkTag("PSP_") || tag == ChunkTag("VSP_")) {
            const bool pixelList = tag == ChunkTag("PSP_");
            const uint32_t programTag = pixelList ? ChunkTag("PS__") : ChunkTag("VS__");
            FileChunk program;
            while (child.NextChild(program)) {
                if (program.Tag() != programTag) continue;
                uint32_t& next = pixelList ? nextPixel : nextVertex;
                const uint32_t count = pixelList ? pixelCount_ : vertexCount_;
                if (next >= count) {
                    SK_LOG(LOG_WARNING, "pcRedShaderDef 0x%08x: program %u past the PIPE's %u, skipped", nameHash_,
                           next, count);
                    continue;
                }
                auto* holder = new ShaderProgram;
                if (pixelList) {
                    // Stored before loading, so the table owns the holder whatever the load
                    // yields, and later programs keep the index by which the passes name them.
                    pixelPrograms_[next++] = holder;
                    LoadPixelProgram(holder, program);
                } else {
                    vertexPrograms_[next++] = holder;
                    LoadVertexProgram(holder, program);
                }
            }
        } else if (tag == ChunkTag("STAT")) {
            ReadTechnique(child);
        }
    }
}

// Fills the technique its INFO names. After a rejected INFO, t is null and the PASS chunks that
// follow are ignored.
void pcRedShaderDef::ReadTechnique(FileChunk& stat) {
    ShaderTechnique* t = nullptr;
    int32_t k = -1;
    FileChunk child;
    while (stat.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO")) {
            const uint32_t index = child.ReadU32(), passes = child.ReadU32();
            if (index >= techniqueCount_ || passes > kMaxShaderPasses) {
                SK_LOG(LOG_WARNING, "pcRedShaderDef 0x%08x: technique %u of %u passes past %u techniques of %u passes, skipped",
                       nameHash_, index, passes, techniqueCount_, kMaxShaderPasses);
                t = nullptr;
                continue;
            }
            t = &techniques_[index];
            for (ShaderPass& p : t->passes) {
                // A technique can be described twice; its old variant tables must be freed before
                // the assignment below overwrites their pointers.
                FreeTable(p.vertexPrograms);
                p = ShaderPass{};
            }
            t->passCount = passes;
            t->id = NextShaderTechniqueId();
            continue;
        }
        if (child.Tag() != ChunkTag("PASS") || t == nullptr) continue;
        FileChunk item;
        while (child.NextChild(item)) {
            const uint32_t tag = item.Tag();
            if (tag == ChunkTag("INFO")) {
                // Passes are numbered by their INFO items, not by a stored index. The count
                // advances even past the limit, so the programs of a surplus pass are dropped
                // instead of landing in the last valid one.
                ++k;
                if (k >= static_cast<int32_t>(kMaxShaderPasses)) {
                    SK_LOG(LOG_WARNING, "pcRedShaderDef 0x%08x: pass %d past %u, skipped", nameHash_, k,
                           kMaxShaderPasses);
                    continue;
                }
                ShaderPass& p = t->passes[k];
                p.flags = item.ReadU32();
                FreeTable(p.vertexPrograms);
                p.vertexPrograms = new ShaderProgram*[kShaderVariants]();
                p.pixelProgram = nullptr;
                continue;
            }
            if (k < 0 || k >= static_cast<int32_t>(kMaxShaderPasses)) continue;
            ShaderPass& p = t->passes[k];
            if (tag == ChunkTag("PPS_")) {
                const uint32_t index = item.ReadU32();
                if (index >= pixelCount_) {
                    SK_LOG(LOG_WARNING, "pcRedShaderDef 0x%08x: pixel program %u past %u, skipped", nameHash_, index,
                           pixelCount_);
                    continue;
                }
                // Copies the pointer as it is now; a program listed later in the PIPE would leave
                // null here.
                p.pixelProgram = pixelPrograms_[index];
            } else if (tag == ChunkTag("PVS_")) {
                const uint32_t variant = item.ReadU32(), index = item.ReadU32();
                if (variant >= kShaderVariants || index >= vertexCount_) {
                    SK_LOG(LOG_WARNING, "pcRedShaderDef 0x%08x: variant %u, vertex program %u past %u/%u, skipped",
                           nameHash_, variant, index, kShaderVariants - 1, vertexCount_);
                    continue;
                }
                // Several variants may name the same program, which is harmless because the pass
                // table does not own its entries.
                p.vertexPrograms[variant] = vertexPrograms_[index];
            }
        }
    }
}

void ReadShaderChunk(FileChunk& chunk) {
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() != ChunkTag("RTYP")) continue;
        char name[256];
        if (child.ReadString(name, sizeof name) == nullptr) {
            SK_LOG(LOG_WARNING, "pcRedShader: RTYP is not a text of at most 255 characters, skipped");
            continue;
        }
        const uint32_t hash = HashName(name);
        SK_LOG(LOG_VERBOSE, "pcRedShader [%s]\tHash 0x%08x", name, hash);
        pcRedShader* prototype = FindShaderPrototype(hash);
        if (prototype == nullptr) {
            SK_LOG(LOG_WARNING, "Error: pcRedShader 0x%08x not found", hash);
            continue;
        }
        // Without pixel shaders the file's definition is not read. SelectRenderPath does not park
        // instances at level 0 either, so none is left waiting for it.
        if (GetGpuFeatures().pixelShaderLevel == 0) continue;
        // The definition reads on from the chunk's current position to its end, so once it has
        // been read this loop finds no further RTYP.
        prototype->ReadDefinition(chunk);
    }
}

// True means the chunk was an SHDR and was taken, even if its contents were skipped with a
// warning. False leaves the chunk unread.
bool LoadShaderDefinitions(FileChunk& chunk) {
    if (IsRenderDeviceHeadless() || chunk.Tag() != ChunkTag("SHDR")) return false;
    ReadShaderChunk(chunk);
    return true;
}
