/*
 * Reads model chunks into RedModel objects and keeps them in one table keyed by name hash, which
 * owns them until ClearModelTable. LoadModel takes the skeleton that is current at that moment,
 * reads header, segments and stencil shadow, moves translucent segments to the end and enters the
 * model; a name already in the table yields the registered model instead. The bone queries work on
 * the skeleton's composed bind pose, and the segment queries walk the model's segment array. Key 0
 * marks an empty table slot, which is why a model needs a name.
 */
#include "Graphics/PC/RedModel.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/ModelTableLocal.h"
#include "Graphics/PC/RedSegment.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcSoftwareSkinnedShaderSegment.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/IdTable.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

IdTable<RedModel*, RedModel::kTableEntries> s_models;
uint32_t s_count = 0;
// Null counts as outside, so the duplicate message is printed as long as no query is set.
OutsideLevelSectionQuery s_outsideSection = nullptr;

constexpr uint32_t kNameBytes = 256;

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Does not report a short chunk: callers check Overrun once after the whole group of reads.
void ReadFloats(FileChunk& chunk, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = chunk.ReadFloat();
}

}  // namespace

void SetOutsideLevelSectionQuery(OutsideLevelSectionQuery query) { s_outsideSection = query; }

// The skeleton is left alone: models share it, and ReleaseModelSkeletons frees it. Segments give
// up their resources before they are deleted.
RedModel::~RedModel() {
    for (uint32_t i = 0; i < segmentCount_; ++i) {
        segments_[i]->ReleaseResources();
        delete segments_[i];
    }
    delete[] segments_;
    delete stencilShadow_;
}

// LoadModel creates the shadow object before it reads the chunk into it, so the object alone does
// not prove that there are parts.
bool RedModel::HasStencilShadow() const { return stencilShadow_ != nullptr && stencilShadow_->GetPartCount() != 0; }

RedModel* RedModel::Find(uint32_t nameHash) { return s_models.Find(nameHash); }

uint32_t RedModel::CountModels() { return s_count; }
RedModel* RedModel::AtSlot(uint32_t slot) {
    return slot < kTableEntries && s_models.keys[slot] != 0 ? s_models.values[slot] : nullptr;
}

// Swaps from both ends, so the segments do not keep their order. With T for translucent and O for
// opaque, T1 O1 T2 O2 becomes O2 O1 T2 T1: T1 trades places with O2, then T2 already sits in the
// last open place and trades with itself.
void RedModel::MoveTranslucentSegmentsLast() {
    uint32_t moved = 0;
    for (uint32_t i = 0; i + moved < segmentCount_;) {
        if (segments_[i]->IsTranslucent()) {
            const uint32_t to = segmentCount_ - 1 - moved;
            RedSegment* s = segments_[i];
            segments_[i] = segments_[to];
            segments_[to] = s;
            ++moved;   // the segment swapped in is examined next
        } else {
            ++i;
        }
    }
}

RedModel* LoadModel(FileChunk& chunk) {
    const char* file = chunk.Context() != nullptr ? chunk.Context() : "level";
    auto* model = new RedModel;
    // Taken once, here: a skeleton has to be read before the models that use it.
    model->skeleton_ = GetCurrentSkeleton();
    char name[kNameBytes] = "";
    bool haveInfo = false, extraSegments = false;
    const char* fault = nullptr;
    FileChunk child;
    bool malformed = false;
    uint32_t declared = 0;
    while (fault == nullptr && chunk.NextChild(child, malformed)) {
        switch (child.Tag()) {
            case ChunkTag("NAME"): {
                if (child.ReadString(name, sizeof name) == nullptr) {
                    fault = "NAME is not a text of at most 255 characters";
                    break;
                }
                model->name_ = HashName(name);
                if (RedModel* registered = RedModel::Find(model->name_)) {
                    if (s_outsideSection == nullptr || s_outsideSection())
                        DebugPrint("FIXME: Duplicate RedModel name exists in another level file: %08x\n", model->name_);
                    // The registered model wins and the rest of this chunk is not read. Callers
                    // can therefore get one pointer twice, and must not delete it.
                    delete model;
                    return registered;
                }
                break;
            }
            case ChunkTag("XFRM"): {
                float f[12];
                ReadFloats(child, f, 12);
                if (child.Overrun() || !Finite(f, 12)) {
                    fault = "XFRM is short or not finite";
                    break;
                }
                model->transform_ = Matrix4(f[0], f[1], f[2], 0, f[3], f[4], f[5], 0, f[6], f[7], f[8], 0, f[9],
                                            f[10], f[11], 1);
                model->hasTransform_ = 1;
                break;
            }
            case ChunkTag("INFO"): {
                // A second INFO is skipped; it would replace the segment array while segments may
                // already be in it.
                if (haveInfo) break;
                const uint32_t kind = child.ReadU32();
                model->noProjector_ = child.ReadU32() != 0 ? 1 : 0;
                declared = child.ReadU32();
                // Read only to step over this word; the boxes follow it.
                child.ReadU32();
                float boxes[12];
                ReadFloats(child, boxes, 12);
                model->valueA_ = child.ReadU32();
                model->drawCost_ = child.ReadU32();
                if (child.Overrun() || !Finite(boxes, 12)) {
                    fault = "INFO is short or its boxes are not finite";
                    break;
                }
                // Kind 1 sets the mode on every card, kind 2 only where word4 is 0; other kinds
                // leave it 0.
                model->paletteMode_ = kind == 1 || (kind == 2 && GetGpuFeatures().word4 == 0) ? 1 : 0;
                std::memcpy(model->vertexBox_, boxes, sizeof model->vertexBox_);
                model->boundsMin_ = Vector3(boxes[6], boxes[7], boxes[8]);
                model->boundsMax_ = Vector3(boxes[9], boxes[10], boxes[11]);
                // A sphere around the box: for (-1, -2, -2) to (1, 2, 2) the extent (2, 4, 4) has
                // length 6, so the radius is 3 about the origin. A SPHR chunk read later replaces
                // it; one read before INFO is overwritten here.
                model->sphereCentre_ = (model->boundsMin_ + model->boundsMax_) * 0.5f;
                const Vector3 extent = model->boundsMax_ - model->boundsMin_;
                model->sphereRadius_ = D3DXVec3Length(&extent) * 0.5f;
                // A count of 600 gives room for 512 and raises the warning below. A count of 0
                // leaves no array, and every segm is then skipped.
                model->segmentCapacity_ = declared < RedModel::kMaxSegments ? declared : RedModel::kMaxSegments;
                if (declared > RedModel::kMaxSegments) extraSegments = true;
                model->segments_ = model->segmentCapacity_ != 0 ? new RedSegment*[model->segmentCapacity_] : nullptr;
                if (declared > 2) DebugPrint("Model with %d segments [%s]\n", static_cast<int>(declared), name);
                haveInfo = true;
                break;
            }
            case ChunkTag("SPHR"): {
                float s[4];
                ReadFloats(child, s, 4);
                if (child.Overrun() || !Finite(s, 4)) {
                    fault = "SPHR is short or not finite";
                    break;
                }
                model->sphereCentre_ = Vector3(s[0], s[1], s[2]);
                model->sphereRadius_ = s[3];
                break;
            }
            case ChunkTag("segm"): {
                // Keeps writes inside the array, which does not exist before INFO. Such segments
                // are skipped and the model is still loaded.
                if (!haveInfo || model->segmentCount_ >= model->segmentCapacity_) {
                    extraSegments = true;
                    break;
                }
                SegmentReadContext context;
                context.modelName = model->name_;
                context.modelText = name;
                context.file = file;
                std::memcpy(context.vertexBox, model->vertexBox_, sizeof context.vertexBox);
                context.skeleton = model->skeleton_;
                context.index = model->segmentCount_;
                RedSegment* segment = ReadSegment(child, context);
                // A segment that yields null costs only itself: the count stays, so the next one
                // gets the same index.
                if (segment == nullptr) break;
                model->segments_[model->segmentCount_++] = segment;
                // A segment with this vertex colour does not set the lit flag, even if IsLit
                // holds; a model with both kinds of segment gets both flags.
                if (segment->HasVertexColor1()) model->modelFlags_ |= RedModel::kHasVertexColor1;
                else if (segment->IsLit()) model->modelFlags_ |= RedModel::kHasLitSegment;
                break;
            }
            case ChunkTag("shdw"):
                if (model->stencilShadow_ == nullptr) model->stencilShadow_ = new RedStencilShadow(model);
                model->stencilShadow_->Read(child, file, name);
                break;
            default: break;
        }
    }
    if (fault == nullptr && model->name_ == 0) fault = "it has no NAME";
    if (fault != nullptr) {
        SK_LOG(LOG_WARNING, "%s: model \"%s\" refused: %s", file, name, fault);
        delete model;
        return nullptr;
    }
    // Unlike a fault, a damaged child keeps the model with what was read up to it.
    if (malformed) SK_LOG(LOG_WARNING, "%s: model \"%s\": a child chunk runs past the model, the rest is skipped", file, name);
    if (extraSegments)
        SK_LOG(LOG_WARNING, "%s: model \"%s\": segments before INFO, past its count of %u or past 512 skipped", file,
               name, declared);
    // Comes after the last segment is read, so a segment's slot may now differ from the index
    // given in its read context.
    model->MoveTranslucentSegmentsLast();
    if (!s_models.Insert(model->name_, model)) {
        SK_LOG(LOG_WARNING, "%s: model \"%s\" not entered: the model table is full", file, name);
        delete model;
        return nullptr;
    }
    ++s_count;
    return model;
}

// Skeletons go last, because the models hold plain pointers to them. Keys are cleared with the
// values so that Find cannot return a deleted model.
void ClearModelTable() {
    for (uint32_t i = 0; i < RedModel::kTableEntries; ++i) {
        if (s_models.keys[i] == 0) continue;
        delete s_models.values[i];
        s_models.keys[i] = 0;
        s_models.values[i] = nullptr;
    }
    s_count = 0;
    ForgetShadingPoseModels();
    ReleaseModelSkeletons();
}

// Only counts and logs; no model is changed. An empty table logs nothing.
void RefreshSkinningSetup() {
    uint32_t models = 0, segments = 0, processor = 0;
    for (uint32_t i = 0; i < RedModel::kTableEntries; ++i) {
        const RedModel* m = s_models.keys[i] != 0 ? s_models.values[i] : nullptr;
        if (m == nullptr) continue;
        ++models;
        segments += m->GetSegmentCount();
        for (uint32_t s = 0; s < m->GetSegmentCount(); ++s)
            if (dynamic_cast<const pcSoftwareSkinnedShaderSegment*>(m->GetSegment(s)) != nullptr) ++processor;
    }
    if (models != 0)
        SK_LOG(LOG_INFORM, "models: %u loaded with %u segments, %u of them skinned on the processor", models, segments,
               processor);
}

// ---- bone queries ----

uint32_t RedModel::FindBoneIndex(uint32_t bone) const {
    // Index 0 stands for both bone 0 and a missing bone; GetBoneMatrix can tell them apart.
    const int i = skeleton_ != nullptr ? skeleton_->FindBoneIndex(bone) : -1;
    return i > 0 ? static_cast<uint32_t>(i) : 0;
}

uint32_t RedModel::FindBoneIndexByName(const char* text) const { return FindBoneIndex(HashNameCrc(text)); }

// out may be null, which makes this a plain test for the bone.
bool RedModel::GetBoneMatrix(uint32_t bone, Matrix4* out) const {
    const Matrix4* m = skeleton_ != nullptr ? skeleton_->FindBone(bone) : nullptr;
    if (m == nullptr) return false;
    if (out != nullptr) *out = *m;
    return true;
}

namespace {
// The bone's index and its parent's, -1 each when absent (or a root).
bool BoneAndParent(const ModelSkeleton* s, uint32_t bone, int* index, int* parent) {
    *index = s != nullptr ? s->FindBoneIndex(bone) : -1;
    *parent = *index >= 0 ? s->GetLinks(static_cast<uint32_t>(*index)).parent : -1;
    return *index >= 0;
}
}  // namespace

bool RedModel::GetBoneLocalMatrix(uint32_t bone, Matrix4* out) const {
    int i, p;
    if (!BoneAndParent(skeleton_, bone, &i, &p)) return false;
    if (out == nullptr) return true;
    // Undoes Compose: model = local x parent, so local = model x inverse(parent). A root has no
    // parent, and its model matrix is its local one.
    const Matrix4& m = skeleton_->GetBoneMatrix(static_cast<uint32_t>(i));
    *out = p < 0 ? m : m * InvertRigidMatrix(skeleton_->GetBoneMatrix(static_cast<uint32_t>(p)));
    return true;
}

uint32_t RedModel::GetParentBoneName(uint32_t bone) const {
    int i, p;
    if (!BoneAndParent(skeleton_, bone, &i, &p) || p < 0) return 0;
    return skeleton_->GetBoneName(static_cast<uint32_t>(p));
}

// out is left as it was for a missing bone or a root, when 0 is returned.
uint32_t RedModel::GetBonePositionInParent(uint32_t bone, Vector3* out) const {
    Matrix4 inParent;
    const uint32_t parent = GetBoneMatrixInParent(bone, &inParent);
    // The translation row of bone x inverse(parent): the bone's position carried into the parent's frame.
    if (parent != 0 && out != nullptr) *out = inParent.Row(3);
    return parent;
}

// Like GetBoneLocalMatrix, but a root yields 0 and no matrix, and the parent is inverted by the
// general D3DX inverse, not the rigid one.
uint32_t RedModel::GetBoneMatrixInParent(uint32_t bone, Matrix4* out) const {
    int i, p;
    if (!BoneAndParent(skeleton_, bone, &i, &p) || p < 0) return 0;
    if (out != nullptr) {
        Matrix4 inverse;
        D3DXMatrixInverse(&inverse, nullptr, &skeleton_->GetBoneMatrix(static_cast<uint32_t>(p)));
        *out = skeleton_->GetBoneMatrix(static_cast<uint32_t>(i)) * inverse;
    }
    return skeleton_->GetBoneName(static_cast<uint32_t>(p));
}

// ---- segment queries ----

RedShadingState* RedModel::CreateShadingStateForSegment(uint32_t segmentName) const {
    // The first match wins. Translucent segments sit at the end, so an opaque segment of the same
    // name is found before them.
    for (uint32_t i = 0; i < segmentCount_; ++i)
        if (segments_[i]->GetName() == segmentName) return segments_[i]->CreateShadingState();
    return nullptr;
}

RedShadingState* RedModel::CreateShadingStateForShader(uint32_t shaderTypeHash) const {
    for (uint32_t i = 0; i < segmentCount_; ++i)
        if (segments_[i]->GetShaderTypeHash() == shaderTypeHash) return segments_[i]->CreateShadingState();
    return nullptr;
}

// Does not rely on translucent segments being last; a model without segments gives false.
bool RedModel::HasTranslucentSegments() const {
    for (uint32_t i = 0; i < segmentCount_; ++i)
        if (segments_[i]->IsTranslucent()) return true;
    return false;
}
