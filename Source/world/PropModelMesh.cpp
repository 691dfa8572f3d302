/*
 * Builds a prop definition from its records, then stands its instances and collision on the
 * terrain. Read gathers names and numbers in whatever order they come; Finish afterwards looks up
 * the model, settles the draw distance and makes the collision if it was asked for. CreateInstance
 * goes by kind_, which PlaceCollision may clear on a multiplayer client, so collision has to be
 * placed before instances are made. BuildMatrix takes height and tilt from the ground, so a spot
 * needs no more than x, zNeg and yaw.
 */
#include "Source/world/PropModelMesh.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/net/NetRoles.h"
#include "Source/world/PropCollisionObject.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropObjectMesh.h"
#include "Source/world/PropSettings.h"
#include "Source/world/TerrainHeightField.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"
#include "Source/world/PropRecordsLocal.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kKeyLeafPatch = 0x6A6FB399u;
constexpr uint32_t kKeyGrassPatch = 0x156B70A1u;
constexpr uint32_t kKeyFile = 0xAAEA5743u;
constexpr uint32_t kKeyLighting = 0x827EB1C9u;
constexpr uint32_t kKeyScale = 0x82971C71u;
constexpr uint32_t kKeySound = 0x0E0D9594u;
constexpr uint32_t kKeyEnterSound = 0xC28F0C96u;
constexpr uint32_t kKeyFactorPair = 0x13FC0734u;
constexpr uint32_t kKeyNearFade = 0x08BE1DE3u;
constexpr uint32_t kKeyColorVariation = 0xBBCE475Du;
constexpr uint32_t kKeyCollision = 0x26EDC40Cu;
constexpr uint32_t kCollisionMaskKinds[] = {8u, 1024u};

// `text` (its own length) is a prefix of `word`, without regard to case; an empty text is none.
bool IsPrefixOf(const char* text, const char* word) {
    const size_t n = std::strlen(text);
    // An empty text would otherwise match every word.
    if (n == 0 || n > std::strlen(word)) return false;
    // Only the text is lowered, so the word must be given in lower case: "DYN" matches "dynamic".
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// NaN fails the comparison and also becomes the maximum; negative distances pass unchanged.
float CappedDistance(float d) { return d < PropModelMesh::kMaxDistance ? d : PropModelMesh::kMaxDistance; }

}  // namespace

PropModelMesh* PropModelMesh::Read(FileChunk& scope) {
    auto* d = new (std::nothrow) PropModelMesh;
    if (d == nullptr) return nullptr;
    bool collisionWanted = false;
    FileChunk child;
    while (scope.NextChild(child)) {
        PropRecord r;
        if (!ReadPropRecordHead(child, r)) continue;
        // The lighting value is text, so it is handled ahead of the PropValuesFit check the other
        // records go through. A text that matches neither word keeps the current setting.
        if (r.keyword == kKeyLighting) {
            char text[256];
            if (r.count < 1 || child.ReadString(text, sizeof text) == nullptr) continue;
            if (IsPrefixOf(text, "dynamic")) d->dynamicLighting_ = true;
            else if (IsPrefixOf(text, "static")) d->dynamicLighting_ = false;
            continue;
        }
        if (!PropValuesFit(child, r)) continue;
        float f = 0.0f, g = 0.0f;
        switch (r.keyword) {
            case kKeyLeafPatch:
            case kKeyGrassPatch:
                if (r.count < 1) break;
                d->patchName_ = ReadPropName(child);
                d->distance_ = r.count >= 2 && ReadPropFloat(child, f) ? CappedDistance(f) : kMaxDistance;
                d->kind_ = r.keyword == kKeyLeafPatch ? kLeafPatch : kGrassPatch;
                break;
            case kKeyFile:
                if (r.count < 1) break;
                d->modelName_ = ReadPropName(child);
                if (r.count >= 2 && ReadPropFloat(child, f)) {
                    // A patch's distance wins in either order: a file record leaves it alone once
                    // a patch name is set, and a later patch record overwrites the file's.
                    if (d->patchName_ == 0) d->distance_ = CappedDistance(f);
                } else if (d->patchName_ == 0) {
                    d->distance_ = kMaxDistance;
                }
                break;
            case kKeyScale:
                if (r.count >= 1 && ReadPropFloat(child, f)) d->scale_ = f;
                break;
            case kKeySound:
                if (r.count < 1) break;
                d->ambientSound_ = ReadPropName(child);
                // Exactly three values are needed for a minimum and range; with any other count
                // the minimum is 0 and the range the largest float.
                if (r.count == 3 && ReadPropFloat(child, f) && ReadPropFloat(child, g)) {
                    d->ambientMinimum_ = f;
                    d->ambientRange_ = g;
                } else {
                    d->ambientMinimum_ = 0.0f;
                    d->ambientRange_ = 3.4028235e38f;
                }
                break;
            case kKeyEnterSound:
                if (r.count >= 1) d->enterSound_ = ReadPropName(child);
                break;
            case kKeyFactorPair:
                // Both values must be read before either is stored, so the pair is never half
                // updated.
                if (r.count >= 2 && ReadPropFloat(child, f) && ReadPropFloat(child, g)) {
                    d->factors_[0] = f;
                    d->factors_[1] = g;
                }
                break;
            case kKeyNearFade:
                if (r.count >= 1 && ReadPropFloat(child, f)) d->nearFade_ = f;
                break;
            case kKeyColorVariation:
                if (r.count >= 1 && ReadPropFloat(child, f)) d->colorVariation_ = f;
                break;
            // Only noted here, because the model name the collision mesh is found by may come in a
            // later record.
            case kKeyCollision: collisionWanted = true; break;
            default: d->SetProperty(r.keyword, child, r.count); break;
        }
    }
    d->Finish(collisionWanted);
    return d;
}

void PropModelMesh::Finish(bool collisionWanted) {
    // A patch name takes precedence over a model name; the distance is then used as read.
    if (modelName_ == 0 || patchName_ != 0) {
        drawDistance_ = distance_;
        return;
    }
    model_ = RedModel::Find(modelName_);
    if (model_ == nullptr) {
        // A missing model: no instances, no collision.
        drawDistance_ = distance_;
        return;
    }
    kind_ = kModel;
    // A bound radius of 2 at scale 1.5 with distance 100 gives 3 + 145 = 148.
    drawDistance_ = model_->GetBoundRadius() * scale_ + distance_ * 1.45f;
    if (!collisionWanted) return;
    const CollisionMesh* mesh = FindCollisionMesh(modelName_);
    if (mesh == nullptr) return;
    collision_ = new (std::nothrow) CollisionModel;
    if (collision_ == nullptr) return;
    auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName("CollisionMesh"));
    // A body that was not added is still owned here and must be deleted. Resetting collision_ to
    // null is what makes PlaceCollision skip the definition, while the model can still be drawn.
    if (body == nullptr || !collision_->AddBody(body)) {
        delete body;
        delete collision_;
        collision_ = nullptr;
        return;
    }
    for (uint32_t kind : kCollisionMaskKinds) collision_->SetKindMask(kind, CollisionMask());
}

PropObject* PropModelMesh::CreateInstance(float x, float zNeg, float yaw) {
    if (patchName_ != 0) {
        // Grass and leaf patch classes are not built yet: no patch, so the definition stays without instances.
        patchName_ = 0;
        kind_ = kNone;
    }
    if (kind_ == kNone) return nullptr;
    // Distance 50 gives a share of 0.5, 10 is raised to 0.3 and 500 is cut to 3, so props with a
    // short draw distance are thinned the most.
    float share = drawDistance_ / 100.0f;
    share = share < 0.3f ? 0.3f : (share > 3.0f ? 3.0f : share);
    // Thinning is the one step that is not the same every run.
    if (!(share * GetPropDensity() > static_cast<float>(std::rand() % 32767) / 32767.0f)) return nullptr;
    return PropObjectMesh::Allocate(this, x, zNeg, yaw);
}

// Row 3 is input as well as output: the caller sets x and z there, its height is ignored, and the
// whole matrix is rewritten.
void PropModelMesh::BuildMatrix(Matrix4& matrix, float yaw) const {
    const float x = matrix.Row(3).x, z = matrix.Row(3).z;
    float h;
    Vector3 n;
    if (kind_ == kModel) {
        h = GetTerrainHeightRaw(x, z);
        GetTerrainNormal(&n, x, z);
    } else {
        // Three samples around the spot stand in for the ground under a wider patch, and their
        // mean is its height.
        const float h0 = GetTerrainHeightRaw(x, z + 4.0f);
        const float h1 = GetTerrainHeightRaw(x - 3.0f, z - 3.0f);
        const float h2 = GetTerrainHeightRaw(x + 3.0f, z - 3.0f);
        h = (h0 + h1 + h2) / 3.0f;
        // The samples lie 6 apart in x and 7 in z, so the slopes are scaled by 42 to avoid
        // dividing. Heights h0 = 3, h1 = 0, h2 = 6 give (-42, 42, 0), a 45 degree slope.
        n = Normalized(Vector3(-7.0f * (h2 - h1), 42.0f, -6.0f * (h0 - (h1 + h2) * 0.5f)));
    }
    // With factor 0.5 the normal (0.6, 0.8, 0) becomes (0.3, 0.9, 0); at 1 only straight up is
    // left.
    if (upright_ > 0.0f) n = n * (1.0f - upright_) + Vector3(0.0f, upright_, 0.0f);
    const Vector3 at(x, h, z);
    if (kind_ == kModel) {
        Matrix4 scale;
        D3DXMatrixScaling(&scale, scale_, scale_, scale_);
        // Scale stands on the left so that it acts in the model's own axes and leaves the position
        // unscaled.
        matrix = scale * MakeFrameFromUp(n, at, Vector3(FastSin(yaw), 0.0f, -FastCos(yaw)));
        return;
    }
    // Swapping x and y with one sign changed gives a vector at right angles to n; for n = (0, 1,
    // 0) it is (1, 0, 0). Yaw plays no part in this branch.
    const Vector3 right = Normalized(Vector3(n.y, -n.x, 0.0f));
    Matrix4::SetRows(&matrix, right, n, Normalized(Cross(right, n)), at);
}

void PropModelMesh::PlaceCollision(float x, float zNeg, float yaw) {
    // Tested before the client check, so a client switches off only definitions that have
    // collision and goes on drawing the others.
    if (collision_ == nullptr) return;
    if (IsMultiplayerClient()) {
        // A client takes solid props from the host: its own copies would neither draw nor collide.
        kind_ = kNone;
        return;
    }
    Matrix4 matrix = Matrix4::Identity();
    // The height can stay 0, since BuildMatrix fills it in from the terrain.
    matrix.Row(3) = Vector3(x, 0.0f, -zNeg);
    BuildMatrix(matrix, yaw);
    auto* object = new (std::nothrow) PropCollisionObject(matrix, *this);
    if (object == nullptr) return;
    object->RegisterAsStatic();
    // The generator keeps the object from here on and deletes it at unload, so it must not be
    // deleted here.
    PropGenerator::KeepCollisionObject(object);
}
