// Vectors and colours as scripts use them: values (copied into Lua), built with Name(...).
#include "engine/base/math.h"
#include "engine/base/color.h"
#include "src/scripting/lua/lua_binding.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

ZINTRA_LUA_BINDING(EngineMath) {
    // The constructor is chosen by its arguments: none gives the default vector, two set x and y.
    // Add, Sub and Mul leave their operands alone and return a new value, so a script must keep
    // the result. The zero and one properties build a fresh vector on each read, so changing one
    // that was read does not affect later reads.
    b.Class<Vec2>("Vector2")
        .Constructor([] { return Vec2{}; }, [](float x, float y) { return Vec2{x, y}; })
        .Field("x", &Vec2::x)
        .Field("y", &Vec2::y)
        .Property("magnitude", &Vec2::Magnitude)
        .Property("sqrMagnitude", &Vec2::SqrMagnitude)
        .Property("normalized", &Vec2::Normalized)
        .Method("Add", [](const Vec2& a, const Vec2& o) { return a + o; })
        .Method("Sub", [](const Vec2& a, const Vec2& o) { return a - o; })
        .Method("Mul", [](const Vec2& a, float s) { return a * s; })
        .Function("Dot", &Vec2::Dot)
        .Function("Distance", &Vec2::Distance)
        .StaticProperty("zero", [] { return Vec2{}; })
        .StaticProperty("one", [] { return Vec2{1, 1}; });

    // Two arguments leave z at 0, so Vector3(4, 5) is (4, 5, 0).
    b.Class<Vec3>("Vector3")
        .Constructor([] { return Vec3{}; }, [](float x, float y) { return Vec3{x, y, 0}; },
                     [](float x, float y, float z) { return Vec3{x, y, z}; })
        .Field("x", &Vec3::x)
        .Field("y", &Vec3::y)
        .Field("z", &Vec3::z)
        .Property("magnitude", &Vec3::Magnitude)
        .Method("Add", [](const Vec3& a, const Vec3& o) { return a + o; })
        .Method("Sub", [](const Vec3& a, const Vec3& o) { return a - o; })
        .Method("Mul", [](const Vec3& a, float s) { return a * s; })
        .Function("Distance", &Vec3::Distance)
        .StaticProperty("zero", [] { return Vec3{}; })
        .StaticProperty("one", [] { return Vec3{1, 1, 1}; });

    // The blue parameter is called bl because b already names the binding builder here.
    b.Class<Color>("Color")
        .Constructor([] { return Color{}; }, [](float r, float g, float bl) { return Color{r, g, bl}; },
                     [](float r, float g, float bl, float a) { return Color{r, g, bl, a}; })
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .Method("Mul", [](const Color& c, const Color& o) { return c * o; })
        .Function("FromRGBA8", [](int r, int g, int bl, std::optional<int> a) {
            // Components are expected in 0 to 255. The casts keep only the low eight bits, so 256
            // would turn into 0 and -1 into 255. An omitted alpha counts as 255, fully opaque.
            return Color::FromRGBA8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                    static_cast<std::uint8_t>(bl), static_cast<std::uint8_t>(a.value_or(255)));
        })
        .StaticProperty("white", [] { return Color::White(); })
        .StaticProperty("black", [] { return Color::Black(); })
        .StaticProperty("clear", [] { return Color::Clear(); });
}
