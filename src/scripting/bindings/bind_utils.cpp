// Utils and DateTime as scripts see them. Functions whose input can be wrong for the script's
// own reasons (a text that is no date, number, colour or hexadecimal) raise a script error
// naming the text instead of answering nil, so a mistake shows where it was made.
#include <random>
#include <stdexcept>

#include "engine/core/transform.h"
#include "engine/ui/camera.h"
#include "src/utils/utils.h"
#include "src/net/digest_utils.h"
#include "src/scripting/bindings/bind_utils_support.h"
#include "src/scripting/lua/lua_binding.h"

using engine::Camera;
using engine::Color;
using engine::Transform;
using engine::Vec3;
using zintra::DateTime;
using zintra::ToCivil;
using zintra::Utils;
using zintra::scripting::WholeNumber;

namespace {

template <class T> T OrRaise(const std::optional<T>& v, const char* what, std::string_view text) {
    if (!v) throw std::invalid_argument(std::string(what) + ": '" + std::string(text) + "'");
    return *v;
}

// --- the collection helpers work on Lua sequences in place, whatever they hold ---------------

int GetRandom(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Integer n = luaL_len(L, 1);
    if (n <= 0) return luaL_error(L, "GetRandom: the array is empty");
    lua_rawgeti(L, 1, Utils::RandomRange(0, static_cast<int>(n)) + 1);
    return 1;
}

int ArrayAdd(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    const lua_Integer n = luaL_len(L, 1);
    lua_createtable(L, static_cast<int>(n + 1), 0);
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        lua_rawseti(L, -2, i);
    }
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, n + 1);
    return 1;
}

// Shuffle(arr, iterations [, seed]): element 1 swapped with a random one, iterations times; a
// seed gives a generator of its own, so the same seed shuffles the same way.
int Shuffle(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Integer iterations = luaL_checkinteger(L, 2);
    std::mt19937 seeded(static_cast<std::uint32_t>(luaL_optinteger(L, 3, 0)));
    std::mt19937& random = lua_isnoneornil(L, 3) ? Utils::Random() : seeded;
    const lua_Integer n = luaL_len(L, 1);
    if (n <= 0) return 0;
    for (lua_Integer k = 0; k < iterations; ++k) {
        const lua_Integer j = std::uniform_int_distribution<lua_Integer>(1, n)(random);
        lua_rawgeti(L, 1, 1);
        lua_rawgeti(L, 1, j);
        lua_rawseti(L, 1, 1);
        lua_rawseti(L, 1, j);
    }
    return 0;
}

int RemoveDuplicates(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Integer n = luaL_len(L, 1);
    lua_newtable(L);  // result
    lua_newtable(L);  // seen values
    lua_Integer kept = 0;
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -1);
        if (lua_rawget(L, -3) != LUA_TNIL) {
            lua_pop(L, 2);
            continue;
        }
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, -4);
        lua_rawseti(L, -3, ++kept);
    }
    lua_pop(L, 1);
    return 1;
}

// {"keyList": [...], "valueList": [...]} of the JSON texts of each key and value.
int SaveDictionaryJson(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    Utils::JsonDictionary record;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        lua_pushvalue(L, -2);
        record.keyList.push_back(zintra::scripting::CheckJson(L, -1).dump());
        lua_pop(L, 1);
        record.valueList.push_back(zintra::scripting::CheckJson(L, -1).dump());
        lua_pop(L, 1);
    }
    const std::string text = Utils::WriteJsonDictionary(record);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int LoadDictionaryJson(lua_State* L) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const auto record = Utils::ReadJsonDictionary({text, size});
    if (!record) return luaL_error(L, "LoadDictionaryJson: not a stored dictionary");
    std::vector<std::pair<nlohmann::ordered_json, nlohmann::ordered_json>> entries;
    for (std::size_t i = 0; i < record->keyList.size(); ++i) {
        auto key = nlohmann::ordered_json::parse(record->keyList[i], nullptr, false);
        auto value = nlohmann::ordered_json::parse(record->valueList[i], nullptr, false);
        if (key.is_discarded() || value.is_discarded() || key.is_null())
            return luaL_error(L, "LoadDictionaryJson: entry %d is not JSON", static_cast<int>(i + 1));
        entries.emplace_back(std::move(key), std::move(value));
    }
    lua_newtable(L);
    for (const auto& [key, value] : entries) {
        zintra::scripting::PushJson(L, key);
        zintra::scripting::PushJson(L, value);
        lua_rawset(L, -3);  // a later duplicate key replaces an earlier one
    }
    return 1;
}

}  // namespace

ZINTRA_LUA_BINDING(UtilsDateTime) {
    b.Class<DateTime>("DateTime")
        .Property("Year", [](DateTime& t) { return ToCivil(t).year; })
        .Property("Month", [](DateTime& t) { return ToCivil(t).month; })
        .Property("Day", [](DateTime& t) { return ToCivil(t).day; })
        .Property("Hour", [](DateTime& t) { return ToCivil(t).hour; })
        .Property("Minute", [](DateTime& t) { return ToCivil(t).minute; })
        .Property("Second", [](DateTime& t) { return ToCivil(t).second; })
        .Property("Millisecond", [](DateTime& t) { return ToCivil(t).millisecond; })
        .Method("ToString", [](DateTime& t, std::optional<std::string> format) {
            return zintra::FormatDateTime(t, format.value_or("yyyy-MM-dd HH:mm:ss"));
        });
}

ZINTRA_LUA_BINDING(Utils) {
    using zintra::DigestUtils;
    b.Class<Utils>("Utils")
        // time
        .Function("GetTimeStamp", [](std::optional<bool> bflag) { return Utils::GetTimeStamp(bflag.value_or(true)); })
        .Function("GetUnixDateTime", &Utils::GetUnixDateTime)
        .Function("GetUnixTimeStamp", &Utils::GetUnixTimeStamp)
        .Function("GetDayStartStamp", [](std::optional<double> t) {
            return t ? Utils::GetDayStartStamp(WholeNumber(*t, "GetDayStartStamp")) : Utils::GetDayStartStamp();
        })
        .Function("GetTimesDtDays", [](double tp1, double tp2) {
            return Utils::GetTimesDtDays(WholeNumber(tp1, "GetTimesDtDays"), WholeNumber(tp2, "GetTimesDtDays"));
        })
        .Function("ConvertIntDateTime", &Utils::ConvertIntDateTime)
        .Function("GetTimestampFormat",
                  [](double timestamp, std::optional<std::string> format) {
                      return Utils::GetTimestampFormat(timestamp, format.value_or("yyyy-MM-dd HH:mm:ss"));
                  },
                  [](std::optional<std::string> format) {
                      return Utils::GetTimestampFormat(std::string_view(format.value_or("yyyy-MM-dd HH:mm:ss")));
                  })
        .Function("GetTimestampByTimeStr",
                  [](std::string_view text, std::optional<bool> ismill, std::optional<std::string> format) {
                      return OrRaise(Utils::GetTimestampByTimeStr(text, ismill.value_or(false), format.value_or("")),
                                     "GetTimestampByTimeStr: not a date and time", text);
                  })
        .Function("GetDateStrByTimeDt",
                  [](double dt) { return Utils::GetDateStrByTimeDt(WholeNumber(dt, "GetDateStrByTimeDt")); },
                  [](double dt, bool isHours) {
                      return Utils::GetDateStrByTimeDt(WholeNumber(dt, "GetDateStrByTimeDt"), isHours);
                  })
        .Function("GetTimeHMS", [](double time) {
            const Utils::HMS t = Utils::GetTimeHMS(time);
            return std::tuple<int, int, int, int>(t.h, t.m, t.s, t.ms);
        })
        .Function("GetMonthEN", &Utils::GetMonthEN)
        .Function("GetMonthENLite", &Utils::GetMonthENLite)
        // text and numbers
        .Function("UrlEncode", &Utils::UrlEncode)
        .Function("CutString", &Utils::CutString)
        .Function("FormatReven", [](std::string_view s) { return OrRaise(Utils::FormatReven(s), "FormatReven: not a number", s); })
        .Function("FormatFloat", [](double amount, std::optional<std::string> format) {
            return Utils::FormatFloat(amount, format.value_or("0.00"));
        })
        .Function("GetMilliDots", [](double n) { return Utils::GetMilliDots(WholeNumber(n, "GetMilliDots")); })
        .Function("Dec_to_Hex", &Utils::Dec_to_Hex)
        .Function("Hex_to_Dec", [](std::string_view h) { return OrRaise(Utils::Hex_to_Dec(h), "Hex_to_Dec: not hexadecimal", h); })
        .Function("Dec01_to_Hex", &Utils::Dec01_to_Hex)
        .Function("Hex_to_Dec01", [](std::string_view h) { return OrRaise(Utils::Hex_to_Dec01(h), "Hex_to_Dec01: not hexadecimal", h); })
        .Function("GetMD5Hash", [](std::string_view s) { return DigestUtils::GetMD5Hash(s); })
        .Function("EncryptString", [](std::string_view s) { return DigestUtils::EncryptString(s); })
        .Function("GetRandomString", &DigestUtils::GetRandomString)
        // colours and vectors
        .Function("GetStringFromColor", [](const Color& c) { return Utils::GetStringFromColor(c); },
                  // The out-parameter form: (color, nil, nil, nil, nil) answers red, green, blue, alpha.
                  [](const Color& c, std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                     std::optional<std::string>) {
                      Utils::ColorTexts t = Utils::GetStringFromColorParts(c);
                      return std::tuple<std::string, std::string, std::string, std::string>(t.red, t.green, t.blue, t.alpha);
                  },
                  [](float r, float g, float bl) { return Utils::GetStringFromColor(r, g, bl); },
                  [](float r, float g, float bl, float a) { return Utils::GetStringFromColor(r, g, bl, a); })
        .Function("GetStringFromColorWithAlpha", &Utils::GetStringFromColorWithAlpha)
        .Function("GetColorFromString",
                  [](std::string_view s) { return OrRaise(Utils::GetColorFromString(s), "GetColorFromString: not a colour", s); })
        .Function("GetRedGreenColor", &Utils::GetRedGreenColor)
        .Function("GetRandomColor", &Utils::GetRandomColor)
        .Function("GetVectorFromAngle", &Utils::GetVectorFromAngle)
        .Function("GetVectorFromAngleInt", &Utils::GetVectorFromAngleInt)
        .Function("GetAngleFromVectorFloat", &Utils::GetAngleFromVectorFloat)
        .Function("GetAngleFromVectorFloatXZ", &Utils::GetAngleFromVectorFloatXZ)
        .Function("GetAngleFromVector", &Utils::GetAngleFromVector)
        .Function("GetAngleFromVector180", &Utils::GetAngleFromVector180)
        .Function("ApplyRotationToVector", [](const Vec3& v, float angle) { return Utils::ApplyRotationToVector(v, angle); },
                  [](const Vec3& v, const Vec3& r) { return Utils::ApplyRotationToVector(v, r); })
        .Function("ApplyRotationToVectorXZ", &Utils::ApplyRotationToVectorXZ)
        .Function("GetPositionListAround", &Utils::GetPositionListAround)
        .Function("GetMouseWorldPosition", &Utils::GetMouseWorldPosition)
        .Function("GetWorldPositionFromUIZeroZ", &Utils::GetWorldPositionFromUIZeroZ)
        .Function("GetMouseWorldPositionWithZ", [] { return Utils::GetMouseWorldPositionWithZ(); },
                  [](Camera* c) { return Utils::GetMouseWorldPositionWithZ(c); },
                  [](const Vec3& p, Camera* c) { return Utils::GetMouseWorldPositionWithZ(p, c); })
        .Function("GetWorldPositionFromUI", [] { return Utils::GetWorldPositionFromUI(); },
                  [](Camera* c) { return Utils::GetWorldPositionFromUI(c); },
                  [](const Vec3& p, Camera* c) { return Utils::GetWorldPositionFromUI(p, c); })
        .Function("GetDirToMouse", &Utils::GetDirToMouse)
        .Function("GetWorldUIPosition", [](const Vec3& world, Transform* parent, Camera* ui, Camera* worldCamera) {
            if (!parent) throw std::invalid_argument("GetWorldUIPosition: no parent");
            return Utils::GetWorldUIPosition(world, *parent, ui, worldCamera);
        })
        // random
        .Function("TestChance", [](int chance, std::optional<int> max) { return Utils::TestChance(chance, max.value_or(100)); })
        .Function("GetRandomIndexLinear", &Utils::GetRandomIndexLinear)
        .Function("GetRandomSeed", &Utils::GetRandomSeed)
        // device and layout
        .Function("GetVersionCode", &Utils::GetVersionCode)
        .Function("Current", [] { return std::optional<int>(); })
        .Function("GetTimeZone", &Utils::GetTimeZone)
        .Function("GetDeviceInfo", &Utils::GetDeviceInfo)
        .Function("RebuildLayoutImmediate", [](Transform* rect) { Utils::RebuildLayoutImmediate(rect); });

    zintra::scripting::SetRawFunctions(b.L(), "Utils",
                                       {{"GetRandom", &GetRandom},
                                        {"ArrayAdd", &ArrayAdd},
                                        {"ShuffleArray", &Shuffle},
                                        {"ShuffleList", &Shuffle},
                                        {"RemoveDuplicates", &RemoveDuplicates},
                                        {"SaveDictionaryJson", &SaveDictionaryJson},
                                        {"LoadDictionaryJson", &LoadDictionaryJson}});
}
