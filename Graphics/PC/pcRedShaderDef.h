// pcRedShaderDef: one shader class's definition: its techniques, their passes
// (flags, a vertex program per variant index, a pixel program) and the
// program lists. Filled from an SHDR chunk on shader-capable GPUs, else from
// the class's built-in table (Build).
//
//   static pcRedShaderDef s_def("interface_shader.xml");
//   const ShaderTechniqueRow rows[] = {{1, {0x11}}, {1, {0x11}}};
//   s_def.Build(0x28, 2, rows);
//   s_def.ApplyPassPrograms(technique, pass, variant);   // before a pass draws
//
// Technique ids come from one process-wide counter (first id 1 after a
// restart). Bad indices in a chunk are named in a debug line and skipped.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class FileChunk;
class pcRedShader;
struct ShaderProgram;

constexpr uint32_t kMaxShaderPasses = 4;
constexpr uint32_t kShaderVariants = 255;

struct ShaderPass {
    uint32_t flags = 0;
    ShaderProgram** vertexPrograms = nullptr;   // kShaderVariants entries (owned table), null in built-in definitions
    ShaderProgram* pixelProgram = nullptr;      // into the pixel program list
};

struct ShaderTechnique {
    uint32_t id = 0;
    uint32_t passCount = 0;
    ShaderPass passes[kMaxShaderPasses];
};

// One row of a built-in table: pass count and the flags of each pass.
struct ShaderTechniqueRow {
    uint32_t passCount = 0;
    uint32_t passFlags[kMaxShaderPasses] = {};
};

class pcRedShaderDef {
public:
    // A null or empty descriptor name gives name hash 0 (always built in).
    explicit pcRedShaderDef(const char* descriptorName);
    ~pcRedShaderDef();
    pcRedShaderDef(const pcRedShaderDef&) = delete;
    pcRedShaderDef& operator=(const pcRedShaderDef&) = delete;

    // Reads the remaining children of an SHDR chunk; then re-selects the
    // render path of every pending instance.
    void Read(FileChunk& chunk);
    // Fills the definition from a built-in table (level 0, no programs);
    // replaces and frees what it held.
    void Build(int32_t flags, uint32_t techniqueCount, const ShaderTechniqueRow* rows);
    // At level 1 and above the pass's vertex program of the variant and its
    // pixel program become current; at level 0 both are cleared.
    void ApplyPassPrograms(uint32_t technique, uint32_t pass, uint32_t variant) const;
    // Frees techniques, tables and programs; counts, flags and level 0;
    // forgets the pending list. The name hash stays.
    void Release();

    // Parks an instance until the definition is read; RemovePending when it goes.
    void AddPending(pcRedShader* shader);
    void RemovePending(pcRedShader* shader);
    uint32_t PendingCount() const { return static_cast<uint32_t>(pending_.size()); }
    // Forgets pending instances lying in [begin, end): a discarded level heap's,
    // which are never destroyed.
    void DropPendingWithin(const void* begin, const void* end);

    uint32_t NameHash() const { return nameHash_; }
    uint32_t TechniqueCount() const { return techniqueCount_; }
    uint32_t VertexProgramCount() const { return vertexCount_; }
    uint32_t PixelProgramCount() const { return pixelCount_; }
    int32_t Flags() const { return flags_; }
    uint32_t Level() const { return level_; }
    // Null past the count.
    const ShaderTechnique* Technique(uint32_t index) const;
    // Pass count of the technique, 0 past the count.
    uint32_t PassCount(uint32_t technique) const;
    // Flags of the pass, 0 past the counts.
    uint32_t PassFlags(uint32_t technique, uint32_t pass) const;
    // Id of the technique, 0 past the count.
    uint32_t TechniqueId(uint32_t technique) const;
    ShaderProgram* VertexProgram(uint32_t index) const;
    ShaderProgram* PixelProgram(uint32_t index) const;

private:
    void FreeContents();
    void ReadPipe(FileChunk& pipe);
    void ReadTechnique(FileChunk& stat);

    uint32_t nameHash_;
    ShaderTechnique* techniques_ = nullptr;
    uint32_t techniqueCount_ = 0;
    uint32_t vertexCount_ = 0;
    uint32_t pixelCount_ = 0;
    ShaderProgram** pixelPrograms_ = nullptr;
    ShaderProgram** vertexPrograms_ = nullptr;
    int32_t flags_ = 0;
    uint32_t level_ = 0;
    std::vector<pcRedShader*> pending_;
};

// The technique-id counter: the next id, and its restart (next id 1).
uint32_t NextShaderTechniqueId();
void RestartShaderTechniqueIds();

// Reads one SHDR chunk (stream at its data start): the RTYP names the class,
// whose prototype reads the rest; nothing is read at support level 0.
void ReadShaderChunk(FileChunk& chunk);
