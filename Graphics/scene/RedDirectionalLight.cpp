/*
 * Keeps a directional light's colour and direction mirrored in its fixed-function record and
 * builds the matrix that projects a texture along it. SetDirection updates the record at once but
 * only marks the projection dirty, leaving the rebuild to the next GetTransform. A bound region
 * limits visibility and supplies the debug outline.
 */
#include "Graphics/scene/RedDirectionalLight.h"

#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneRegions.h"

RedDirectionalLight::RedDirectionalLight(const Vector3& direction, const Vector4& colour)
    : RedLight(kLightDirectional) {
    fixedFunction_ = D3DLIGHT9{};
    fixedFunction_.Type = D3DLIGHT_DIRECTIONAL;
    // A unit fallback, since SetDirection leaves direction_ as it is when it refuses the argument.
    direction_ = Vector3(0, -1, 0);
    SetColor(colour);
    SetDirection(direction);
    UpdateProjection();
}

void RedDirectionalLight::SetColor(const Vector4& colour) {
    colour_ = colour;
    fixedFunction_.Diffuse = {colour.x, colour.y, colour.z, colour.w};
    fixedFunction_.Specular = fixedFunction_.Diffuse;
}

void RedDirectionalLight::SetDirection(const Vector3& direction) {
    if (!NormalizeLightDirection(direction, &direction_)) return;
    fixedFunction_.Direction = {direction_.x, direction_.y, direction_.z};
    projectionDirty_ = true;
}

void RedDirectionalLight::UpdateProjection() {
    const Vector3& d = direction_;
    // A zero tile size counts as 1 to avoid dividing by zero. For a light pointing straight down
    // with default offsets and tiles, (3, 5, 7) maps to u = 4, v = 8: the height drops out.
    const float tu = tileU_ != 0.0f ? tileU_ : 1.0f, tv = tileV_ != 0.0f ? tileV_ : 1.0f;
    // Rows: p maps to u = ((p - (p.d) d).x + ou) / tu, v = ((p - (p.d) d).z + ov) / tv.
    transform_ = Matrix4((1.0f - d.x * d.x) / tu, (0.0f - d.x * d.z) / tv, 0, 0,   //
                         (0.0f - d.y * d.x) / tu, (0.0f - d.y * d.z) / tv, 0, 0,   //
                         (0.0f - d.z * d.x) / tu, (1.0f - d.z * d.z) / tv, 1, 0,   //
                         offsetU_ / tu, offsetV_ / tv, 0, 1);
    projectionDirty_ = false;
}

const Matrix4& RedDirectionalLight::GetTransform() {
    if (projectionDirty_) UpdateProjection();
    return transform_;
}

bool RedDirectionalLight::IsVisibleFrom(const RedCamera& camera) const {
    return region_ == nullptr || SceneRegionIsVisible(*region_, camera, 0.0f);
}

void RedDirectionalLight::DebugDraw() {
    SceneRegionOutline o;
    if (region_ == nullptr || !SceneRegionOutlineOf(*region_, &o)) return;
    const uint32_t colour = LightDebugColor(colour_);
    const Vector3 centre = o.frame.Row(3);
    switch (o.shape) {
        case 1: RedDebug::DrawSphere(centre, o.radius, colour); break;
        case 2:
        case 5: {
            const Vector3 half = o.halfSize;
            // Built around the origin because the outline's frame already carries the centre.
            const float box[6] = {-half.x, -half.y, -half.z, half.x, half.y, half.z};
            RedDebug::DrawOrientedBox(box, o.frame, colour);
            break;
        }
        case 3:
        case 6:
        case 7:
        case 8: {
            // From half size y below the centre along the second axis, twice that long.
            Matrix4 m = o.frame;
            // With centre y = 10, half size 3 and an upright unit frame, the cylinder runs from 7
            // to 13.
            const Vector3 start = centre - o.frame.Row(1) * o.halfSize.y;
            m.m[3][0] = start.x;
            m.m[3][1] = start.y;
            m.m[3][2] = start.z;
            RedDebug::DrawCylinder(m, 2.0f * o.halfSize.y, o.halfSize.x, o.halfSize.x, colour);
            break;
        }
        default: break;
    }
}
