#pragma once
// Placement of a scene object: local position, rotation about z (degrees) and scale, plus the UI
// rectangle (anchors, pivot, size) that UI elements lay out with. World placement is computed
// through the parents on demand; nothing is cached, so moving a parent never leaves a child stale.
// Only the link to the parent's transform is kept, by the scene object, which alone re-parents.
#include "engine/base/math.h"

namespace engine {

class SceneObject;

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty; z adds up separately.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
};

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    Vec3 localPosition;
    float localRotationZ = 0.0f;  // degrees, counter-clockwise
    Vec3 localScale{1.0f, 1.0f, 1.0f};

    // UI rectangle. Anchors are fractions of the parent's rectangle; the pivot is a fraction of
    // this one. A parent without a size acts as a zero-size rectangle at its origin.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta;

    // Position of the pivot relative to the anchor reference point in the parent.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Where anchored (0, 0) lies in the parent's space: SetAnchoredPosition(p) puts the local
    // position at this plus p. It holds while the parents' rectangles and this one's anchors and
    // pivot stay as they are.
    Vec2 AnchorReference() const;
    // Width and height after the anchors have stretched the size.
    Vec2 rectSize() const;
    // Lower-left corner of the rectangle in local space (relative to the pivot).
    Vec2 rectMin() const { return MinOf(rectSize()); }
    // The same for a rectangle of this pivot and the given size.
    Vec2 MinOf(Vec2 size) const { return {-pivot.x * size.x, -pivot.y * size.y}; }

    Affine2 localMatrix() const;
    Affine2 localToWorldMatrix() const;
    Affine2 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotationZ() const;  // world rotation, degrees
    void SetRotationZ(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const { return localToWorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().Apply(world); }

    SceneObject& sceneObject() const { return *owner_; }
    // The parent object's transform, or null for a root.
    const Transform* parent() const { return parent_; }

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
};

}  // namespace engine
