#include "engine/core/transform.h"

#include <cmath>
#include <numbers>

namespace engine {

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.tz = tz + o.tz;
    return r;
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f) return Affine2{0, 0, 0, 0, -tx, -ty, -tz};  // a collapsed scale has no inverse
    float inv = 1.0f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.tz = -tz;
    return r;
}

Vec2 Transform::rectSize() const {
    // Each size is its parent's stretched by the anchors, from the root down. A loop over the
    // chain, not a recursion: UI code asks for this for every element it places.
    constexpr int kChain = 16;
    const Transform* chain[kChain];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kChain; t = t->parent_) chain[n++] = t;
    Vec2 size = t ? t->rectSize() : Vec2{};  // a chain deeper than the buffer: the rest first
    while (n > 0) {
        const Transform& c = *chain[--n];
        size = {size.x * (c.anchorMax.x - c.anchorMin.x) + c.sizeDelta.x,
                size.y * (c.anchorMax.y - c.anchorMin.y) + c.sizeDelta.y};
    }
    return size;
}

Vec2 Transform::AnchorReference() const {
    if (!parent_) return {};
    const Transform& pt = *parent_;
    const Vec2 size = pt.rectSize();
    const Vec2 min = pt.MinOf(size);
    float fx = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float fy = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {min.x + size.x * fx, min.y + size.y * fy};
}

Vec2 Transform::anchoredPosition() const { return localPosition.xy() - AnchorReference(); }

void Transform::SetAnchoredPosition(Vec2 p) {
    Vec2 ref = AnchorReference();
    localPosition.x = ref.x + p.x;
    localPosition.y = ref.y + p.y;
}

Affine2 Transform::localMatrix() const {
    // Nearly nothing is rotated, and cos(+0) and sin(+0) are exactly 1 and +0: the same matrix
    // without the two calls. (-0 goes the long way, for its sign.)
    float cs = 1.0f, sn = 0.0f;
    if (localRotationZ != 0.0f || std::signbit(localRotationZ)) {
        const float rad = localRotationZ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Affine2 m;
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    m.tz = localPosition.z;
    return m;
}

Affine2 Transform::localToWorldMatrix() const {
    Affine2 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const { return localToWorldMatrix().Apply({}); }

void Transform::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const {
    float r = localRotationZ;
    for (const Transform* p = parent_; p; p = p->parent_) r += p->localRotationZ;
    return r;
}

void Transform::SetRotationZ(float worldDegrees) {
    localRotationZ = parent_ ? worldDegrees - parent_->rotationZ() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_) {
        const Vec3& ps = p->localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

}  // namespace engine
