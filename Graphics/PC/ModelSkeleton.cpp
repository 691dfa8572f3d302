/*
 * Turns a skeleton chunk into a bone hierarchy with bind matrices and their inverses, then answers
 * lookups by hashed bone name. LoadSkeleton fills the name and local-matrix arrays as child chunks
 * arrive, gathers parent indices on the side, and calls Compose once the whole chunk is accepted;
 * until then the matrices are still local. Accepted skeletons go into a file-wide list that owns
 * them until ReleaseModelSkeletons, and a second pointer marks the one later models pick up.
 */
#include "Graphics/PC/ModelSkeleton.h"

#include <cmath>
#include <vector>

#include "Graphics/PC/ModelTableLocal.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

// Every skeleton read since the last unload (models share them).
std::vector<ModelSkeleton*> s_skeletons;
// Borrowed from s_skeletons. LoadSkeleton clears it on entry, so a refused skeleton leaves null
// and not the previous one.
ModelSkeleton* s_current = nullptr;

constexpr uint32_t kNameBytes = 256;

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// A bone transform: rows 1 to 3 (fourth column 0) and the translation row (w 1).
bool ReadTransform(FileChunk& chunk, Matrix4& out) {
    float f[12];
    for (float& v : f) v = chunk.ReadFloat();
    if (!Finite(f, 12)) return false;
    out = Matrix4(f[0], f[1], f[2], 0, f[3], f[4], f[5], 0, f[6], f[7], f[8], 0, f[9], f[10], f[11], 1);
    return true;
}

}  // namespace

// Names start at 0, which FindBoneIndex treats as no name, and links at -1, so a bone not yet read
// matches nothing and hangs from nothing.
ModelSkeleton::ModelSkeleton(uint32_t name, uint32_t boneCount)
    : matrices_(new Matrix4[boneCount]),
      inverses_(new Matrix4[boneCount]),
      links_(new ModelBoneLinks[boneCount]),
      names_(new uint32_t[boneCount]()),
      count_(boneCount),
      name_(name) {
    for (uint32_t i = 0; i < boneCount; ++i) matrices_[i] = inverses_[i] = Matrix4::Identity();
}

ModelSkeleton::~ModelSkeleton() {
    delete[] matrices_;
    delete[] inverses_;
    delete[] links_;
    delete[] names_;
}

int ModelSkeleton::FindBoneIndex(uint32_t boneName) const {
    if (boneName == 0) return -1;
    for (uint32_t i = 0; i < count_; ++i)
        if (names_[i] == boneName) return static_cast<int>(i);
    return -1;
}

const Matrix4* ModelSkeleton::FindBone(uint32_t boneName) const {
    const int i = FindBoneIndex(boneName);
    return i >= 0 ? &matrices_[i] : nullptr;
}

const Matrix4* ModelSkeleton::FindInverseBone(uint32_t boneName) const {
    const int i = FindBoneIndex(boneName);
    return i >= 0 ? &inverses_[i] : nullptr;
}

// A null boneMap fills the whole palette with identities. With 3 bones, the map {2, 7} gives bone
// 2's inverse, then the identity.
void ModelSkeleton::FillPaletteFromInverses(Matrix4* out, const uint8_t* boneMap, uint32_t n) const {
    if (out == nullptr) return;
    for (uint32_t k = 0; k < n; ++k)
        out[k] = boneMap != nullptr && boneMap[k] < count_ ? inverses_[boneMap[k]] : Matrix4::Identity();
}

void ModelSkeleton::Compose(const int* parents) {
    const int n = static_cast<int>(count_);
    std::vector<int> parent(parents, parents + n);
    // A bone whose parent chain comes back to it lies on a cycle: it becomes a root.
    std::vector<char> onCycle(n, 0);
    // Each walk is cut off after n steps, since a bone that merely leads into a cycle never gets
    // back to itself. With parents {1, 0, 1}, bones 0 and 1 meet themselves and become roots,
    // while bone 2 walks 1, 0, 1, stops, and stays a child of bone 1.
    for (int e = 0; e < n; ++e) {
        int p = parent[e];
        for (int steps = 0; p >= 0 && steps < n; ++steps) {
            if (p == e) {
                onCycle[e] = 1;
                break;
            }
            p = parent[p];
        }
    }
    for (int e = 0; e < n; ++e) {
        links_[e] = ModelBoneLinks{};
        if (onCycle[e] != 0 || parent[e] < 0 || parent[e] >= n) parent[e] = -1;
    }
    // Children chain in reverse order of appearance.
    for (int e = 0; e < n; ++e) {
        const int p = parent[e];
        if (p < 0) continue;
        // LoadSkeleton admits at most 128 bones, so the highest index, 127, still fits int8_t.
        links_[e].parent = static_cast<int8_t>(p);
        // For bones 1 and 2 under bone 0 the list becomes 2, 1. The stack below reverses it again,
        // so bone 1 is visited first.
        links_[e].nextSibling = links_[p].firstChild;
        links_[p].firstChild = static_cast<int8_t>(e);
    }
    // Compose from bone 0 first, then from every other root, parents before children.
    std::vector<int> stack;
    stack.reserve(n);
    for (int root = 0; root < n; ++root) {
        if (links_[root].parent >= 0) continue;
        stack.push_back(root);
        while (!stack.empty()) {
            const int b = stack.back();
            stack.pop_back();
            // The parent was popped earlier, so its matrix is already in model space. A second
            // Compose would multiply the parents in again: call it once per set of local matrices.
            if (links_[b].parent >= 0) matrices_[b] = matrices_[b] * matrices_[links_[b].parent];
            InvertRigidMatrix(matrices_[b], &inverses_[b]);
            for (int c = links_[b].firstChild; c >= 0; c = links_[c].nextSibling) stack.push_back(c);
        }
    }
}

ModelSkeleton* GetCurrentSkeleton() { return s_current; }

ModelSkeleton* LoadSkeleton(FileChunk& chunk) {
    const char* context = chunk.Context() != nullptr ? chunk.Context() : "level";
    s_current = nullptr;
    char name[kNameBytes] = "?";
    ModelSkeleton* skeleton = nullptr;
    std::vector<int> parents;
    bool haveNames = false, haveTransforms = false;
    const char* fault = nullptr;
    FileChunk child;
    bool malformed = false;
    while (fault == nullptr && chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO")) {
            // A second INFO is ignored, as a new skeleton here would lose the one already being
            // filled.
            if (skeleton != nullptr) continue;
            if (child.ReadString(name, sizeof name) == nullptr) {
                fault = "INFO holds no name of at most 255 characters";
                break;
            }
            const uint32_t n = child.ReadU32();
            if (child.Overrun()) fault = "INFO ends before its bone count";
            else if (n == 0) fault = "it has no bones";
            else if (n > ModelSkeleton::kMaxBones) fault = "it has more than 128 bones";
            else {
                skeleton = new ModelSkeleton(HashName(name), n);
                parents.assign(n, -1);
            }
        } else if (tag == ChunkTag("NAME") || tag == ChunkTag("PRNT") || tag == ChunkTag("XFRM")) {
            if (skeleton == nullptr) {
                fault = "NAME, PRNT or XFRM comes before INFO";
                break;
            }
            const uint32_t n = skeleton->GetBoneCount();
            char bone[kNameBytes];
            if (tag == ChunkTag("XFRM")) {
                if (child.Remaining() / 48 < n) fault = "XFRM holds fewer than one transform per bone";
                for (uint32_t i = 0; fault == nullptr && i < n; ++i)
                    if (!ReadTransform(child, skeleton->Matrices()[i])) fault = "XFRM holds a value that is not finite";
                haveTransforms = fault == nullptr;
                continue;
            }
            for (uint32_t i = 0; fault == nullptr && i < n; ++i) {
                if (child.ReadString(bone, sizeof bone) == nullptr) {
                    fault = tag == ChunkTag("NAME") ? "NAME holds fewer names than bones" : "PRNT holds fewer names than bones";
                } else if (tag == ChunkTag("NAME")) {
                    skeleton->Names()[i] = HashNameCrc(bone);
                } else {
                    // Parents are looked up among the names read so far, so NAME has to come
                    // before PRNT for a parent to be found. An unknown name gives -1, a root.
                    const int p = skeleton->FindBoneIndex(HashNameCrc(bone));
                    parents[i] = p == static_cast<int>(i) ? -1 : p;
                }
            }
            haveNames = haveNames || (fault == nullptr && tag == ChunkTag("NAME"));
        }
    }
    // The loop also ends on a damaged child, so completeness is judged only now. PRNT is not
    // required: without it every bone stays a root.
    if (fault == nullptr && malformed) fault = "a child chunk runs past its end";
    if (fault == nullptr && skeleton == nullptr) fault = "it has no INFO";
    if (fault == nullptr && !haveNames) fault = "it has no NAME";
    if (fault == nullptr && !haveTransforms) fault = "it has no XFRM";
    if (fault != nullptr) {
        // A fault before INFO: the name for the message is still INFO's.
        while (skeleton == nullptr && chunk.NextChild(child))
            if (child.Tag() == ChunkTag("INFO") && child.ReadString(name, sizeof name) != nullptr) break;
        SK_LOG(LOG_WARNING, "%s: skeleton \"%s\" refused: %s", context, name, fault);
        delete skeleton;
        return nullptr;
    }
    skeleton->Compose(parents.data());
    // From here the list owns the skeleton; callers must not delete it.
    s_skeletons.push_back(skeleton);
    s_current = skeleton;
    return skeleton;
}

// Pointers handed out earlier, including those kept by models, dangle after this, so
// ClearModelTable deletes the models first.
void ReleaseModelSkeletons() {
    for (ModelSkeleton* s : s_skeletons) delete s;
    s_skeletons.clear();
    s_skeletons.shrink_to_fit();
    s_current = nullptr;
}
