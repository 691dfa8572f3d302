/*
 * Supplies the default operations of the shader classes and picks an instance's four render-path
 * callbacks. An instance whose definition is still to be read is parked in that definition's
 * pending list; reading the definition then calls SelectPath on it, which leads back to
 * SelectRenderPath. pendingIn_ and that list point at each other, so both must change together.
 */
#include "Graphics/PC/pcRedShader.h"

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

pcRedShader::~pcRedShader() {
    // Left in the list, a deleted instance would have SelectPath called on it by the definition's
    // next Read.
    if (pendingIn_ != nullptr) pendingIn_->RemovePending(this);
}

uint32_t pcRedShader::GetTechniqueId(uint32_t technique) {
    const pcRedShaderDef* def = GetDefinition();
    return def != nullptr ? def->TechniqueId(technique) : 0;
}

uint32_t pcRedShader::GetShaderList(pcRedShader** list, uint32_t max, DrawRecord&) {
    if (list == nullptr || max == 0) return 0;
    list[0] = this;
    return 1;
}

uint32_t pcRedShader::GetSortId(DrawRecord&, uint32_t) { return sortId_ != nullptr ? *sortId_ : 0; }

void pcRedShader::ReadDefinition(FileChunk& chunk) {
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() != ChunkTag("NAME")) continue;
        char name[256];
        if (child.ReadString(name, sizeof name) == nullptr) {
            SK_LOG(LOG_WARNING, "pcRedShaderDef: NAME is not a text of at most 255 characters, chunk skipped");
            return;
        }
        const uint32_t hash = HashName(name);
        SK_LOG(LOG_VERBOSE, "pcRedShaderDef [%s]\tHash 0x%08x", name, hash);
        pcRedShaderDef* def = GetDefinition();
        if (def == nullptr) {
            SK_LOG(LOG_WARNING, "Error: pcRedShaderDef 0x%08x not found", hash);
            return;
        }
        // The same chunk is passed on, so the definition sees only the children after NAME; the
        // hash serves the log alone.
        def->Read(chunk);
        return;
    }
}

void SelectRenderPath(pcRedShader* shader, const ShaderPathTables& tables) {
    if (shader == nullptr) return;
    const uint32_t level = GetGpuFeatures().pixelShaderLevel;
    pcRedShaderDef* def = shader->GetDefinition();
    shader->chooseTechnique_ = nullptr;
    shader->beginPass_ = nullptr;
    shader->endPass_ = nullptr;
    shader->drawPass_ = nullptr;
    if (level != 0 && def != nullptr && def->NameHash() != 0 && def->TechniqueCount() == 0) {
        def->AddPending(shader);
        shader->pendingIn_ = def;
        return;
    }
    const uint32_t defLevel = def != nullptr ? def->Level() : 0;
    // Tries the highest level first: with a GPU of level 2 and a definition of level 1, entry 2 is
    // skipped and entry 1 is taken if it has a drawPass.
    for (int i = static_cast<int>(kShaderSupportLevels) - 1; i >= 0; --i) {
        const uint32_t u = static_cast<uint32_t>(i);
        if (level < u || tables.drawPass[i] == nullptr || defLevel < u) continue;
        shader->chooseTechnique_ = tables.chooseTechnique[i];
        shader->beginPass_ = tables.beginPass[i];
        shader->endPass_ = tables.endPass[i];
        shader->drawPass_ = tables.drawPass[i];
        return;
    }
}
