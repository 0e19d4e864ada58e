#include "engine/core/transform.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    const Transform** top = chain;
    const Transform* t = this;
    do {
        *top++ = t;
        t = t->parent_;
    } while (t && top != chain + kChain);
    Vec2 size = t ? t->rectSize() : Vec2{};  // a chain deeper than the buffer: the rest first
    do {
        const Transform& c = **--top;
        size = {size.x * (c.anchorMax.x - c.anchorMin.x) + c.sizeDelta.x,
                size.y * (c.anchorMax.y - c.anchorMin.y) + c.sizeDelta.y};
    } while (top != chain);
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

namespace {
// (cos, sin, -sin, cos) of a rotation in degrees. Nearly nothing is rotated, and cos(+0) and
// sin(+0) are exactly 1 and +0. The few other angles in use are kept per thread, computed once
// per value: the same bits in, the same out. (Kept here rather than in each transform, whose
// size every walk over scene objects pays for.)
struct RotationEntry {
    std::uint32_t bits = 0;  // never +0, which does not come here
    float basis[4] = {};
};
constexpr int kRotationBits = 6;
thread_local RotationEntry rotation_cache[1 << kRotationBits];
constexpr float kUnrotated[4] = {1.0f, 0.0f, -0.0f, 1.0f};

[[gnu::noinline]] const float* RotatedBasis(float degrees, RotationEntry& e) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    e.bits = std::bit_cast<std::uint32_t>(degrees);
    e.basis[0] = cs;
    e.basis[1] = sn;
    e.basis[2] = -sn;
    e.basis[3] = cs;
    return e.basis;
}

inline const float* RotationBasis(float degrees) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(degrees);
    if (bits == 0) return kUnrotated;
    RotationEntry& e = rotation_cache[(bits * 0x9E3779B1u) >> (32 - kRotationBits)];
    return e.bits == bits ? e.basis : RotatedBasis(degrees, e);
}

// The local matrix of `t`, from its rotation's (cos, sin, -sin, cos).
inline Affine2 LocalMatrixOf(const Transform& t, const float* basis) {
    Affine2 m;
    m.a = basis[0] * t.localScale.x;
    m.b = basis[1] * t.localScale.x;
    m.c = basis[2] * t.localScale.y;
    m.d = basis[3] * t.localScale.y;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    m.tz = t.localPosition.z;
    return m;
}
}  // namespace

Affine2 Transform::localMatrix() const {
    return LocalMatrixOf(*this, RotationBasis(localRotationZ));
}

Affine2 Transform::localToWorldMatrix() const {
    // Four lanes at a time: a world matrix is taken for every collider on every ray. Each lane
    // does the very operations Affine2's product does, in its order, so the result is the same
    // to the bit. m holds (a, b, c, d); the translation's two lanes ride in the low half of t.
    using V4 = float __attribute__((vector_size(16)));
    const Affine2 l = localMatrix();
    V4 m = {l.a, l.b, l.c, l.d};
    V4 t = {l.tx, l.ty, l.tx, l.ty};
    float tz = l.tz;
    for (const Transform* p = parent_; p; p = p->parent_) {
        V4 basis;
        std::memcpy(&basis, RotationBasis(p->localRotationZ), sizeof basis);
        const float sx = p->localScale.x, sy = p->localScale.y;
        // The parent's (a, b, c, d) and its columns twice over.
        const V4 pm = basis * V4{sx, sx, sy, sy};
        const V4 pab = __builtin_shufflevector(pm, pm, 0, 1, 0, 1);
        const V4 pcd = __builtin_shufflevector(pm, pm, 2, 3, 2, 3);
        const V4 pt = {p->localPosition.x, p->localPosition.y, p->localPosition.x, p->localPosition.y};
        t = pab * __builtin_shufflevector(t, t, 0, 0, 0, 0) + pcd * __builtin_shufflevector(t, t, 1, 1, 1, 1) + pt;
        m = pab * __builtin_shufflevector(m, m, 0, 0, 2, 2) + pcd * __builtin_shufflevector(m, m, 1, 1, 3, 3);
        tz = p->localPosition.z + tz;
    }
    Affine2 r;
    r.a = m[0];
    r.b = m[1];
    r.c = m[2];
    r.d = m[3];
    r.tx = t[0];
    r.ty = t[1];
    r.tz = tz;
    return r;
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
