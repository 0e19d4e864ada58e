// Utils: colour texts, angles and vectors, pointer positions.
#include <cmath>
#include <numbers>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "src/common/rounding.h"
#include "src/utils/utils.h"

namespace zintra {

namespace {

constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// A vector of length 1e-5 or less comes back as Vec3{}, which avoids dividing by a length near
// zero.
engine::Vec3 Normalized(engine::Vec3 v) {
    const float m = v.Magnitude();
    return m > 1e-5f ? engine::Vec3{v.x / m, v.y / m, v.z / m} : engine::Vec3{};
}

engine::Vec3 PointerScreenPosition() {
    const engine::World* world = engine::World::Current();
    // With no current world the pointer is taken to be at Vec2{}, so callers need no check of
    // their own.
    const engine::Vec2 p = world ? world->input.mousePosition() : engine::Vec2{};
    return {p.x, p.y, 0.0f};
}

// In [0, 360).
float Degrees360(float y, float x) {
    // atan2 covers -180 to 180 degrees; adding 360 to the negative half turns -90 into 270.
    float n = std::atan2(y, x) * kRad2Deg;
    if (n < 0) n += 360.0f;
    return n;
}

}  // namespace

std::string Utils::GetStringFromColor(engine::Color c) { return GetStringFromColor(c.r, c.g, c.b); }
std::string Utils::GetStringFromColor(float r, float g, float b) {
    // Each channel within 0..1 takes exactly two digits, and GetColorFromString depends on that
    // when it cuts the text by position. A channel of 2.0 would write "1FE" and shift those after
    // it.
    return Dec01_to_Hex(r) + Dec01_to_Hex(g) + Dec01_to_Hex(b);
}
std::string Utils::GetStringFromColorWithAlpha(engine::Color c) { return GetStringFromColor(c.r, c.g, c.b, c.a); }
std::string Utils::GetStringFromColor(float r, float g, float b, float a) {
    return GetStringFromColor(r, g, b) + Dec01_to_Hex(a);
}
Utils::ColorTexts Utils::GetStringFromColorParts(engine::Color c) {
    return {Dec01_to_Hex(c.r), Dec01_to_Hex(c.g), Dec01_to_Hex(c.b), Dec01_to_Hex(c.a)};
}

std::optional<engine::Color> Utils::GetColorFromString(std::string_view color) {
    if (color.size() < 6) return std::nullopt;
    const auto r = Hex_to_Dec01(color.substr(0, 2));
    const auto g = Hex_to_Dec01(color.substr(2, 2));
    const auto b = Hex_to_Dec01(color.substr(4, 2));
    std::optional<float> a = 1.0f;
    // Alpha needs both of its digits, so a seven-character text is read like a six-character one
    // with alpha 1. Characters after the eighth are ignored.
    if (color.size() > 7) a = Hex_to_Dec01(color.substr(6, 2));
    if (!r || !g || !b || !a) return std::nullopt;
    return engine::Color{*r, *g, *b, *a};
}

engine::Color Utils::GetRedGreenColor(float value) {
    // Runs from red through yellow to green: 0.25 gives red 1 and green 0.5, 0.5 gives 1 and 1,
    // 0.75 gives 0.5 and 1. The value is not clamped, so callers keep it within 0..1.
    const float red = value <= 0.5f ? 1.0f : 1.0f - 2.0f * (value - 0.5f);
    const float green = value <= 0.5f ? 2.0f * value : 1.0f;
    return {red, green, 0.0f, 1.0f};
}

engine::Color Utils::GetRandomColor() {
    // Declarators are evaluated from left to right, so a given seed always yields red, green and
    // blue in the same order.
    const float r = RandomRange(0.0f, 1.0f), g = RandomRange(0.0f, 1.0f), b = RandomRange(0.0f, 1.0f);
    return {r, g, b, 1.0f};
}

engine::Vec3 Utils::GetVectorFromAngle(float angle) {
    const float rad = angle * kDeg2Rad;
    // 0 degrees points along +x and 90 along +y, the convention GetAngleFromVectorFloat reads
    // back.
    return {std::cos(rad), std::sin(rad), 0.0f};
}

float Utils::GetAngleFromVectorFloat(engine::Vec3 dir) {
    // Scaling leaves the angle as it was; its effect is that a vector too short to have a
    // direction gives angle 0.
    dir = Normalized(dir);
    return Degrees360(dir.y, dir.x);
}

float Utils::GetAngleFromVectorFloatXZ(engine::Vec3 dir) {
    dir = Normalized(dir);
    // z takes the place of y here, so +x is 0 degrees and +z is 90.
    return Degrees360(dir.z, dir.x);
}

int Utils::GetAngleFromVector(engine::Vec3 dir) {
    // Rounding comes after the wrap to 0..360, so 359.7 gives 360 and not 0. Callers that index by
    // the result must allow for both.
    return static_cast<int>(RoundHalfEven(GetAngleFromVectorFloat(dir)));
}

int Utils::GetAngleFromVector180(engine::Vec3 dir) {
    dir = Normalized(dir);
    // Without the wrap the result lies in -180..180: straight down is -90 here and 270 from
    // GetAngleFromVector.
    return static_cast<int>(RoundHalfEven(std::atan2(dir.y, dir.x) * kRad2Deg));
}

engine::Vec3 Utils::ApplyRotationToVector(engine::Vec3 v, float angle) {
    const float rad = angle * kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
    // Turns counterclockwise for a positive angle: (1, 0) by 90 degrees becomes (0, 1), up to
    // float rounding. z passes through unchanged.
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

engine::Vec3 Utils::ApplyRotationToVector(engine::Vec3 vec, engine::Vec3 vecRotation) {
    // Only the direction of vecRotation counts, not its length. One along +x, or too short to
    // normalise, means 0 degrees and leaves vec as it is.
    return ApplyRotationToVector(vec, GetAngleFromVectorFloat(vecRotation));
}

engine::Vec3 Utils::ApplyRotationToVectorXZ(engine::Vec3 v, float angle) {
    const float rad = angle * kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
    // (1, 0, 0) by 90 degrees becomes (0, 0, -1), which GetAngleFromVectorFloatXZ reads as 270.
    // The two run in opposite senses, so negate the angle when combining them.
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

std::vector<engine::Vec3> Utils::GetPositionListAround(engine::Vec3 position, float distance, int positionCount) {
    std::vector<engine::Vec3> out;
    if (positionCount <= 0) return out;
    // Integer division gives a step in whole degrees: 8 positions are 45 apart, while 7 are 51
    // apart with a gap of 54 before the first.
    const int step = 360 / positionCount;
    for (int i = 0; i < positionCount; ++i) {
        // The first position lies along +y and the rest follow counterclockwise: four positions
        // come out up, left, down, right.
        const engine::Vec3 dir = ApplyRotationToVector({0.0f, 1.0f, 0.0f}, static_cast<float>(step * i));
        out.push_back(position + dir * distance);
    }
    return out;
}

engine::Vec3 Utils::GetMouseWorldPosition() {
    engine::Vec3 p = GetMouseWorldPositionWithZ(PointerScreenPosition(), engine::Camera::main());
    // Flattens the point onto the z = 0 plane; the WithZ variants keep the depth the camera
    // returns.
    p.z = 0.0f;
    return p;
}

engine::Vec3 Utils::GetMouseWorldPositionWithZ() {
    return GetMouseWorldPositionWithZ(PointerScreenPosition(), engine::Camera::main());
}

engine::Vec3 Utils::GetMouseWorldPositionWithZ(const engine::Camera* worldCamera) {
    return GetMouseWorldPositionWithZ(PointerScreenPosition(), worldCamera);
}

engine::Vec3 Utils::GetMouseWorldPositionWithZ(engine::Vec3 screenPosition, const engine::Camera* worldCamera) {
    // The pointer may outlast its camera, so it is checked with IsLive before use. A camera that
    // is gone is treated like null, and the screen position comes back.
    if (!worldCamera || !engine::Camera::IsLive(worldCamera)) return screenPosition;
    return worldCamera->ScreenToWorldPoint(screenPosition);
}

engine::Vec3 Utils::GetDirToMouse(engine::Vec3 fromPosition) {
    // The pointer's point has z = 0, so a fromPosition with another z tilts the result out of the
    // x-y plane. A pointer right on fromPosition gives Vec3{}.
    return Normalized(GetMouseWorldPosition() - fromPosition);
}

engine::Vec2 Utils::GetWorldUIPosition(engine::Vec3 worldPosition, const engine::Transform& parent,
                                       const engine::Camera* uiCamera, const engine::Camera* worldCamera) {
    const bool worldLive = worldCamera && engine::Camera::IsLive(worldCamera);
    // The point goes from the world to the screen through worldCamera, from the screen into
    // uiCamera's space, and then into the parent's local space. Without a live worldCamera,
    // worldPosition is taken to be a screen position already.
    const engine::Vec3 screen = worldLive ? worldCamera->WorldToScreenPoint(worldPosition) : worldPosition;
    // With no live uiCamera this returns the screen position unchanged, so the parent's transform
    // is then applied to screen coordinates.
    const engine::Vec3 world = GetMouseWorldPositionWithZ(screen, uiCamera);
    return parent.InverseTransformPoint(world).xy();
}

}  // namespace zintra
