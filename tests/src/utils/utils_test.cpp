/*
 * Tests the parts of Utils that deal with numbers, colors, vectors, random picks, stored
 * dictionaries and device facts, together with the rounding functions they are compared with. Most
 * of the tests are tables of inputs and expected results run through one loop, with the failing
 * input printed. Random tests set the seed first so that their draws repeat from run to run.
 * Device and time zone facts live in static caches, which the last test fills and empties by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/common/rounding.h"
#include "src/utils/transform_ext.h"
#include "src/utils/utils.h"

namespace zintra {
namespace {

// The two modes differ only at exact halves: 2.5 gives 2 to the even side and 3 upwards. Up means
// towards positive infinity, so -1.5 becomes -1 and -2.5 becomes -2. Zero and minus zero compare
// equal, so the sign of a zero result is not checked.
TEST(UtilsNumbers, RoundingHalves) {
    struct Case {
        double v, even, up;
    } cases[] = {
        {127.5, 128, 128}, {126.5, 126, 127}, {2.5, 2, 3},   {0.5, 0, 1},     {-0.5, -0.0, 0},
        {-1.5, -2, -1},    {-2.5, -2, -2},    {0.49999, 0, 0}, {1.50001, 2, 2}, {7, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.v), c.even) << c.v;
        EXPECT_EQ(RoundHalfUp(c.v), c.up) << c.v;
    }
    // Halves go up here as well: 1.25 at one digit is 12.5 tenths, which become 13. A negative
    // digit count rounds left of the point, so -2 turns 1234.5 into whole hundreds.
    EXPECT_DOUBLE_EQ(TransformExt::RoundChinese(1.25, 1), 1.3);
    EXPECT_DOUBLE_EQ(TransformExt::RoundChinese(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(TransformExt::RoundChinese(3.14159, 3), 3.142);
    EXPECT_DOUBLE_EQ(TransformExt::RoundChinese(1234.5, -2), 1200.0);
}

// The smallest 64-bit value is in the table because its positive counterpart does not fit the
// type, so simply negating it would overflow.
TEST(UtilsNumbers, ThousandsWithDots) {
    struct Case {
        std::int64_t n;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {12345678, "12.345.678"},
                 {100000, "100.000"}, {-1234, "-1.234"}, {INT64_MIN, "-9.223.372.036.854.775.808"}};
    for (const auto& c : cases) EXPECT_EQ(Utils::GetMilliDots(c.n), c.text) << c.n;
    EXPECT_EQ(Utils::GetMilliDots(1234.99), "1.234") << "the real form truncates first";
}

// In a pattern, 0 forces a digit and # shows one only if needed, so 12 gives "12" under "0.##" and
// 7 gives "07" under "00". A percent sign multiplies by 100: 0.256 becomes 25.6 and then "26%".
// Rounding may carry into a new digit, as 9.999 does. The value 1e20 exceeds any 64-bit integer.
TEST(UtilsNumbers, AmountPatterns) {
    struct Case {
        double amount;
        const char* pattern;
        const char* text;
    } cases[] = {
        {3, "0.00", "3.00"},
        {2.675, "0.00", "2.68"},  // halves away from zero on the 15-digit decimal form
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {-2.5, "0", "-3"},
        {-0.001, "0.00", "0.00"},  // no sign on a zero
        {9.999, "0.00", "10.00"},
        {12.3456, "0.##", "12.35"},
        {12.3, "0.##", "12.3"},
        {12, "0.##", "12"},
        {0.5, "#.##", ".5"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.999, "#,##0.00", "1,000.00"},
        {0.256, "0%", "26%"},
        {5, "'$'0.00", "$5.00"},
        {7, "00", "07"},
        {1e20, "0", "100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatFloat(c.amount, c.pattern), c.text) << c.amount << " " << c.pattern;
    EXPECT_EQ(Utils::FormatFloat(1.5), "1.50");
}

// The whole text has to be a number, apart from spaces around it: "12.5.1" is refused, not read as
// 12.5. A value too large for a double, such as 1E400, gives nullopt too.
TEST(UtilsNumbers, RevenueTexts) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"12.50", 12.5},  {"1.25E1", 12.5}, {"9.99E-1", 0.999}, {" 3 ", 3.0}, {"+4.5", 4.5},
                 {"-1", -1.0},     {"abc", std::nullopt}, {"", std::nullopt}, {"1E", std::nullopt},
                 {"12.5.1", std::nullopt}, {"1E400", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatReven(c.text), c.value) << c.text;
}

// Length counts characters, not bytes. The last case has three letters of two bytes each, and a
// length of 2 keeps four bytes before the dots. A length of zero or less leaves only the dots, but
// an empty text stays empty.
TEST(UtilsNumbers, CutString) {
    struct Case {
        const char* str;
        int len;
        const char* cut;
    } cases[] = {{"abcdef", 3, "abc..."}, {"abcdef", 6, "abcdef"}, {"abcdef", 7, "abcdef"}, {"abcdef", 0, "..."},
                 {"abc", -1, "..."},      {"", 3, ""},             {"\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xC3\xA4\xC3\xB6..."}};
    for (const auto& c : cases) EXPECT_EQ(Utils::CutString(c.str, c.len), c.cut) << c.str << " " << c.len;
}

TEST(UtilsNumbers, Hexadecimal) {
    // Results have at least two digits, and a negative number shows its 32-bit two's complement
    // pattern.
    struct ToHex {
        std::int32_t v;
        const char* hex;
    } to[] = {{0, "00"}, {10, "0A"}, {255, "FF"}, {4096, "1000"}, {-1, "FFFFFFFF"}};
    for (const auto& c : to) EXPECT_EQ(Utils::Dec_to_Hex(c.v), c.hex) << c.v;

    // Eight digits fill all 32 bits, so "FFFFFFFF" reads back as -1. A ninth digit, a minus sign
    // or a prefix without digits is refused.
    struct FromHex {
        const char* hex;
        std::optional<std::int32_t> v;
    } from[] = {{"FF", 255},           {"ff", 255},          {"0x1A", 26},         {"FFFFFFFF", -1},
                {"7FFFFFFF", INT32_MAX}, {"G1", std::nullopt}, {"", std::nullopt}, {"0x", std::nullopt},
                {"123456789", std::nullopt}, {"-1", std::nullopt}};
    for (const auto& c : from) EXPECT_EQ(Utils::Hex_to_Dec(c.hex), c.v) << c.hex;

    EXPECT_EQ(Utils::Dec01_to_Hex(0.5f), "80") << "127.5 rounds to the even 128";
    EXPECT_EQ(Utils::Dec01_to_Hex(0.0f), "00");
    EXPECT_EQ(Utils::Dec01_to_Hex(1.0f), "FF");
    EXPECT_EQ(Utils::Dec01_to_Hex(std::nanf("")), "00");
    // The way back is not exact: 0.5 became "80", which is 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(*Utils::Hex_to_Dec01("80"), 128.0f / 255.0f);
}

TEST(UtilsColors, TextsAndBack) {
    // This form leaves alpha out. Alpha appears with the WithAlpha form or when four separate
    // numbers are passed, as below.
    EXPECT_EQ(Utils::GetStringFromColor(engine::Color{1.0f, 0.0f, 0.5f}), "FF0080");
    EXPECT_EQ(Utils::GetStringFromColor(0.0f, 1.0f, 0.0f), "00FF00");
    EXPECT_EQ(Utils::GetStringFromColorWithAlpha(engine::Color{1, 1, 1, 0}), "FFFFFF00");
    EXPECT_EQ(Utils::GetStringFromColor(0.0f, 0.0f, 0.0f, 0.5f), "00000080");
    const Utils::ColorTexts parts = Utils::GetStringFromColorParts({1.0f, 0.0f, 0.5f, 0.0f});
    EXPECT_EQ(parts.red + parts.green + parts.blue + parts.alpha, "FF008000");

    struct Case {
        const char* text;
        std::optional<engine::Color> color;
    } cases[] = {
        {"FF000080", engine::Color{1, 0, 0, 128 / 255.0f}},
        {"FF0000", engine::Color{1, 0, 0, 1}},
        {"FF00008", engine::Color{1, 0, 0, 1}},  // alpha needs more than seven characters
        {"00ff00FF", engine::Color{0, 1, 0, 1}},
        {"FF00", std::nullopt},
        {"GG0000", std::nullopt},
        {"FF0000ZZ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::GetColorFromString(c.text), c.color) << c.text;
}

// Up to 0.5 red stays full while green rises at twice the value; beyond that green stays full and
// red falls. So 0.25 gives green 0.5, and 0.75 gives red 0.5. These fractions are exact in binary,
// which allows comparing with equality.
TEST(UtilsColors, RedToGreen) {
    struct Case {
        float value, red, green;
    } cases[] = {{0, 1, 0}, {0.25f, 1, 0.5f}, {0.5f, 1, 1}, {0.75f, 0.5f, 1}, {1, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetRedGreenColor(c.value), (engine::Color{c.red, c.green, 0, 1})) << c.value;
    }
    Utils::SeedRandom(7);
    for (int i = 0; i < 100; ++i) {
        const engine::Color random = Utils::GetRandomColor();
        EXPECT_TRUE(random.r >= 0 && random.r <= 1 && random.g >= 0 && random.g <= 1 && random.b >= 0 && random.b <= 1);
        EXPECT_EQ(random.a, 1.0f);
    }
}

// Sine and cosine in floating point miss round results slightly, so rotated vectors are compared
// with a small tolerance.
void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(UtilsVectors, AnglesAndRotations) {
    // Angles run counter-clockwise from the positive x axis, from 0 up to 360. The signed form
    // takes 360 off anything above 180, so 270 becomes -90 and 315 becomes -45, while 180 stays.
    struct Case {
        engine::Vec3 dir;
        float angle;
        int rounded;
        int signedAngle;
    } cases[] = {
        {{1, 0, 0}, 0, 0, 0},       {{0, 1, 0}, 90, 90, 90},      {{-1, 0, 0}, 180, 180, 180},
        {{0, -1, 0}, 270, 270, -90}, {{3, 3, 0}, 45, 45, 45},      {{1, -1, 0}, 315, 315, -45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Utils::GetAngleFromVectorFloat(c.dir), c.angle, 1e-4f);
        EXPECT_EQ(Utils::GetAngleFromVector(c.dir), c.rounded);
        EXPECT_EQ(Utils::GetAngleFromVector180(c.dir), c.signedAngle);
    }
    // Only x and z count, so the 5 in y must have no influence.
    EXPECT_NEAR(Utils::GetAngleFromVectorFloatXZ({0, 5, -1}), 270, 1e-4f);
    ExpectNear(Utils::GetVectorFromAngle(90), {0, 1, 0});
    ExpectNear(Utils::GetVectorFromAngleInt(180), {-1, 0, 0});
    ExpectNear(Utils::ApplyRotationToVector({1, 0, 7}, 90), {0, 1, 7});
    // Given a vector instead of an angle, only its direction matters: the length 2 does not
    // stretch the result.
    ExpectNear(Utils::ApplyRotationToVector({1, 0, 0}, engine::Vec3{0, -2, 0}), {0, -1, 0});
    // Turning in the xz plane keeps y and takes the x axis to negative z.
    ExpectNear(Utils::ApplyRotationToVectorXZ({1, 3, 0}, 90), {0, 3, -1});

    // The first point lies straight above the center at (1, 1 + 2), and the others follow
    // counter-clockwise in steps of 360 / 4 = 90 degrees.
    const auto four = Utils::GetPositionListAround({1, 1, 0}, 2, 4);
    ASSERT_EQ(four.size(), 4u);
    ExpectNear(four[0], {1, 3, 0});
    ExpectNear(four[1], {-1, 1, 0});
    ExpectNear(four[2], {1, -1, 0});
    ExpectNear(four[3], {3, 1, 0});
    // The step is whole degrees: 360 / 7 = 51, so the last point sits at 306 degrees.
    const auto seven = Utils::GetPositionListAround({}, 1, 7);
    ExpectNear(seven[6], Utils::ApplyRotationToVector({0, 1, 0}, 306));
    // A count of zero must give an empty list before the step is worked out, since it divides by
    // the count.
    EXPECT_TRUE(Utils::GetPositionListAround({}, 1, 0).empty());
}

TEST(UtilsRandom, WeightedPicksFollowTheWeights) {
    Utils::SeedRandom(12345);
    // The trailing underscore is needed because short is a keyword. A missing key starts at zero
    // when it is first incremented.
    std::map<int, int> even, skewed, short_;
    for (int i = 0; i < 4000; ++i) {
        ++even[Utils::GetRandomIndexLinear({1, 1}, 2)];
        ++skewed[Utils::GetRandomIndexLinear({0, 3}, 3)];
        // The weights cover 2 of a range of 4, so about half of the draws fall past them and give
        // -1.
        ++short_[Utils::GetRandomIndexLinear({1, 1}, 4)];  // weights sum below the total
    }
    EXPECT_EQ(even.size(), 2u);
    // The spread of 4000 even draws is about 32, so a margin of 200 is more than six times that.
    EXPECT_NEAR(even[0], 2000, 200);
    EXPECT_NEAR(even[1], 2000, 200);
    // Uses count because indexing the map would insert the missing key.
    EXPECT_EQ(skewed.count(0), 0u);
    EXPECT_EQ(skewed[1], 4000);
    EXPECT_NEAR(short_[-1], 2000, 200);
    EXPECT_EQ(Utils::GetRandomIndexLinear({}, 5), -1);
    EXPECT_EQ(Utils::GetRandomIndexLinear({3}, 0), 0) << "an empty range draws 0";

    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(Utils::TestChance(0));
        EXPECT_TRUE(Utils::TestChance(100));
        EXPECT_TRUE(Utils::TestChance(1, 1));
    }
}

TEST(UtilsRandom, CollectionHelpers) {
    Utils::SeedRandom(99);
    std::vector<int> values{1, 2, 3, 4, 5, 6};
    // The second argument is the amount of shuffling; zero and negative amounts leave the order
    // alone.
    Utils::ShuffleArray(values, 0);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Utils::ShuffleArray(values, -3);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Utils::ShuffleList(values, 50);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Fifty swaps could by chance end in the starting order; the fixed seed keeps the outcome the
    // same on each run.
    EXPECT_NE(values, sorted);
    std::vector<int> none;
    Utils::ShuffleArray(none, 5);

    // The first occurrence stays and the order is kept; nothing is sorted.
    EXPECT_EQ(Utils::RemoveDuplicates(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Utils::ArrayAdd(std::vector<std::string>{"a"}, std::string("b")), (std::vector<std::string>{"a", "b"}));
    const std::vector<int> one{42};
    EXPECT_EQ(Utils::GetRandom(one), 42);
    // Two seeds in a row from the system's source: equal only by a one-in-four-billion chance.
    EXPECT_NE(Utils::GetRandomSeed(), Utils::GetRandomSeed());
}

TEST(UtilsRandom, DictionariesStoredAsJson) {
    const std::map<std::string, int> scores{{"ann", 3}, {"bob", 10}};
    const std::string json = Utils::SaveDictionaryJson(scores);
    // Each key and value is itself JSON text stored inside a string, hence the escaped quotes
    // around ann. The two lists match by position.
    EXPECT_EQ(json, R"({"keyList":["\"ann\"","\"bob\""],"valueList":["3","10"]})");
    EXPECT_EQ((Utils::LoadDictionaryJson<std::string, int>(json)), scores);

    const auto later = Utils::LoadDictionaryJson<std::string, int>(R"({"keyList":["\"a\"","\"a\""],"valueList":["1","2"]})");
    EXPECT_EQ(later, (std::map<std::string, int>{{"a", 2}})) << "a later duplicate key wins";

    // In turn: no JSON at all, the wrong outer type, a missing list, lists of unequal length, a
    // key that is not a string, and a value that does not parse as an int.
    for (const char* bad : {"", "[]", R"({"keyList":["\"a\""]})", R"({"keyList":["\"a\""],"valueList":[]})",
                            R"({"keyList":[1],"valueList":["1"]})", R"({"keyList":["\"a\""],"valueList":["\"x\""]})"})
        EXPECT_FALSE((Utils::LoadDictionaryJson<std::string, int>(bad))) << bad;
}

TEST(UtilsDevice, FactsAreCachedOnce) {
    // An earlier call may have filled the cache, and then the real lookup would not run.
    Utils::sDeviceInfo.reset();
    const auto info = nlohmann::json::parse(Utils::GetDeviceInfo());
    EXPECT_TRUE(info.contains("os") && info.contains("name") && info.contains("model"));
    // A made-up value proves that the getter returns the cache without asking the system again. It
    // is cleared afterwards so that later callers do not get it.
    Utils::sDeviceInfo = "cached";
    EXPECT_EQ(Utils::GetDeviceInfo(), "cached");
    Utils::sDeviceInfo.reset();
    Utils::sTimeZone = "Test/Zone";
    EXPECT_EQ(Utils::GetTimeZone(), "Test/Zone");
    Utils::sTimeZone.reset();
    EXPECT_TRUE(Utils::GetTimeZone().has_value());
    Utils::sTimeZone.reset();
}

}  // namespace
}  // namespace zintra
