/*
 * Places a unit's 3D model in the 2D interface pass. ComputeWorld turns the pass's matrix and the
 * element's own scale, orientation and offset into a world matrix, and DrawGeometry draws the
 * model with a matrix it is given. The base Render draws nothing, so a derived element has to join
 * the two.
 */
#include "Source/hud/EntityElement.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"

EntityElement::EntityElement() = default;

EntityElement::~EntityElement() {
    // The parent must not keep a pointer to a destroyed element.
    if (RedGroupElement* parent = GetParent()) parent->RemoveChild(this);
}

void EntityElement::Render(const Matrix4&, uint32_t) {}

bool EntityElement::ComputeWorld(const Matrix4& w, float aspect, Matrix4* out) const {
    // On any refusal *out stays unwritten, so the caller must check the result.
    if (!std::isfinite(scale_) || !std::isfinite(pixelSize_) || !std::isfinite(aspect) || aspect <= 0.0f)
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(w.m[r][c])) return false;
    // W with its second row negated and its translation scaled to world units.
    Matrix4 wPrime = w;
    for (int c = 0; c < 3; ++c) wPrime.m[1][c] = -w.m[1][c];
    wPrime.m[1][3] = 0.0f;
    // At an aspect of 0.75 the factor is the pixel size itself; at 0.5625 it is 1.333 times that.
    const float k = (0.75f / aspect) * pixelSize_;
    for (int c = 0; c < 3; ++c) wPrime.m[3][c] = w.m[3][c] * k;
    wPrime.m[3][3] = 1.0f;
    // T: the normalised orientation with the offset as its translation; S: the scale (the offset too).
    Quaternion q = orientation_;
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero or overflowing length cannot be divided by, so the default quaternion is used
    // instead.
    if (n > 0.0f && std::isfinite(n)) {
        q.x /= n;
        q.y /= n;
        q.z /= n;
        q.w /= n;
    } else {
        q = Quaternion();
    }
    Matrix4 t;
    D3DXMatrixRotationQuaternion(&t, &q);
    t.m[3][0] = offset_.x;
    t.m[3][1] = offset_.y;
    t.m[3][2] = offset_.z;
    // The scale is applied after the offset: an offset of 2 at scale 3 moves the model by 6.
    Matrix4 s = Matrix4::Identity();
    s.m[0][0] = s.m[1][1] = s.m[2][2] = scale_;
    *out = t * s * wPrime;
    return true;
}

float EntityElement::GetScreenAspect() {
    const RedInterface& screen = RedInterface::Screen();
    return screen.Width() > 0 && screen.Height() > 0
               ? static_cast<float>(screen.Height()) / static_cast<float>(screen.Width())
               : 0.75f;
}

bool EntityElement::DrawGeometry(const Matrix4& m, uint32_t colour) const {
    GameModel* model = geometry_ != nullptr ? geometry_->GetGeometry() : nullptr;
    // Without a first model there are no bone matrices to collect for the draw.
    if (model == nullptr || model->firstModel == nullptr) return false;
    BoneMatrixTable bones;
    model->firstModel->CollectBoneMatrices(bones);
    Matrix4 world = m;
    model->Render(0, 1.0f, &world, &bones, colour, 0x4000000u, nullptr);
    return true;
}
