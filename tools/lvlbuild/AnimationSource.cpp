/*
 * Turns the clips of a loaded glTF scene into a skeleton and a set of sampled animations, then
 * hands both to the chunk writer. Build first takes the joints from the model's bones, then
 * samples each chosen clip joint by joint into one rotation and one position per frame. Write uses
 * the members that Build fills, so Build has to succeed first. Joints and channels carry the same
 * bone hashes, which is what ties the two banks together.
 */
#include "tools/lvlbuild/AnimationSource.h"

#include <algorithm>
#include <cmath>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/ModelSource.h"

namespace {

using AW = AnimationChunkWriter;

// Dividing each axis row by its length takes the scale out, so (0, 2, 0) becomes (0, 1, 0), and
// the translation row is cleared before the conversion. A row of zero length is left as it is to
// avoid a division by zero.
Quaternion RotationOf(const Matrix4& m) {
    Matrix4 r = m;
    for (int i = 0; i < 3; ++i) {
        const float len = D3DXVec3Length(&r.Row(i));
        if (len > 0) r.Row(i) /= len;
    }
    r.Row(3) = Vector3();
    Quaternion q;
    D3DXQuaternionRotationMatrix(&q, &r);
    D3DXQuaternionNormalize(&q, &q);
    return q;
}


}  // namespace

bool AnimationSource::Build(const GltfScene& scene, const std::string& bank, const std::vector<std::string>& clips,
                            std::string& error) {
    bank_ = bank;
    joints_.clear();
    animations_.clear();
    names_.clear();
    if (bank.empty() || bank.size() > kMaxBankName) return error = "a bank name has 1 to 47 characters", false;
    ModelSource::BoneSet bones;
    if (!ModelSource::CollectBones(scene, bank, bones, error)) return false;
    const size_t n = bones.nodes.size();
    if (n > static_cast<size_t>(kMaxJoints))
        return error = std::to_string(n) + " joints; an animation skeleton holds at most 64", false;
    for (int node : bones.nodes)
        if (node < 0) return error = "the asset's nodes have several roots; animated joints need one root", false;

    // Bind pose: each joint relative to its parent.
    for (size_t b = 0; b < n; ++b) {
        AW::Joint j;
        j.name = bones.hashes[b];
        if (bones.parents[b] >= 0) j.parent = bones.hashes[static_cast<size_t>(bones.parents[b])];
        const Matrix4 local = bones.LocalBind(b);
        j.rotation = RotationOf(local);
        j.position = local.Row(3);
        joints_.push_back(j);
    }
    AW::LinkJoints(joints_);
    // The rest transform above the root joint (nodes that are not joints).
    const int rootNode = bones.nodes[0];
    const int above = scene.nodes[static_cast<size_t>(rootNode)].parent;
    const Matrix4 aboveWorld = above >= 0 ? scene.nodes[static_cast<size_t>(above)].world : Matrix4::Identity();

    for (const std::string& clip : clips)
        if (std::none_of(scene.animations.begin(), scene.animations.end(), [&](const GltfScene::Animation& a) { return a.name == clip; }))
            return error = "no animation '" + clip + "' in the asset", false;
    for (const GltfScene::Animation& a : scene.animations) {
        if (!clips.empty() && std::find(clips.begin(), clips.end(), a.name) == clips.end()) continue;
        if (animations_.size() >= static_cast<size_t>(kMaxAnimations)) return error = "more than 256 animations in one bank", false;
        const float duration = GltfScene::Duration(a);
        // Written as a negated test so that a NaN duration fails too; it also keeps huge values
        // away from lround.
        if (!(duration <= 65534.0f / kFramesPerSecond)) return error = "animation '" + a.name + "': more than 65535 frames", false;
        // Both ends of the clip get a frame: 1.0 s gives 30 + 1 = 31 frames, and a clip of zero
        // length still gets 1.
        const long frames = std::max(1l, std::lround(duration * kFramesPerSecond) + 1);
        if (frames > 65535) return error = "animation '" + a.name + "': more than 65535 frames", false;
        const std::string name = bank + "_" + a.name;
        // Compared by CRC because that is the stored key, so two different names that share a CRC
        // are refused as well.
        for (const std::string& other : names_)
            if (HashNameCrc(other.c_str()) == HashNameCrc(name.c_str())) return error = "two animations named '" + name + "'", false;
        AW::Animation out;
        out.name = HashNameCrc(name.c_str());
        out.frameCount = static_cast<uint16_t>(frames);
        for (size_t b = 0; b < n; ++b) {
            std::vector<Quaternion> rotations;
            std::vector<Vector3> positions;
            Quaternion previous;
            for (long f = 0; f < frames; ++f) {
                // A clip of 0.99 s rounds to 31 frames and frame 30 would fall at 1.0 s, so the
                // time is held at the clip's end.
                const float t = std::min(duration, static_cast<float>(f) / kFramesPerSecond);
                Vector3 tr, sc;
                Quaternion rot;
                scene.SampleLocal(a, bones.nodes[b], t, tr, rot, sc);
                Matrix4 local = GltfScene::Compose(tr, rot, Vector3(1, 1, 1));
                // The nodes above the root joint get no channel, so their rest transform is folded
                // into the root's keys.
                if (b == 0) local = local * aboveWorld;
                Quaternion q = RotationOf(local);
                const Vector3 at = local.Row(3);
                if (!std::isfinite(q.x + q.y + q.z + q.w) || !(std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z) <= 1e6f))
                    return error = "animation '" + a.name + "': joint '" + bones.names[b] + "' leaves finite ground (past 1e6 m)", false;
                // q and -q are the same rotation; taking the sign nearer to the previous frame
                // keeps neighbouring keys from jumping between the two.
                if (f > 0 && D3DXQuaternionDot(&q, &previous) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
                previous = q;
                rotations.push_back(q);
                positions.push_back(local.Row(3));
            }
            AW::Channel c;
            c.joint = bones.hashes[b];
            c.rotations = std::move(rotations);
            c.positions = std::move(positions);
            out.channels.push_back(std::move(c));
        }
        animations_.push_back(std::move(out));
        names_.push_back(name);
    }
    if (animations_.empty()) return error = "the asset has no animations", false;
    return true;
}

bool AnimationSource::Write(ChunkWriter& w, std::string& error) const {
    AW::SkeletonBank(w, bank_.c_str(), joints_);
    return AW::AnimationBank(w, bank_.c_str(), animations_, {}, &error);
}
