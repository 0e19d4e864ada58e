#pragma once
// Utils: the small helpers the system and its scripts share: time and date texts, number and
// colour texts, vector angles, random picks and collection helpers, device facts. Angles are in
// degrees; vector helpers work in the x-y plane unless named XZ. Unix time is seconds since
// 1970-01-01 00:00:00 UTC. Main thread only (the random generator and the caches are unguarded).
//
// The digest and nonce helpers of this name (GetMD5Hash, EncryptString, GetRandomString) live in
// DigestUtils beside the request signing that needs them; the scripts see them under Utils.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/base/color.h"
#include "src/common/date_format.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace zintra {

class Utils {
public:
    // ----- time -----
    static inline std::optional<std::string> sTimeZone;
    static inline std::optional<std::string> sDeviceInfo;

    // Now, in seconds (bflag) or milliseconds, rounded to a whole number, halves to even.
    static double GetTimeStamp(bool bflag = true);
    static DateTime GetUnixDateTime(double time);
    static double GetUnixTimeStamp(DateTime time);
    // 00:00:00 UTC of the day holding `time` (of today without one).
    static std::int64_t GetDayStartStamp(std::int64_t time);
    static std::int64_t GetDayStartStamp();
    // Calendar days from tp1 to tp2 in UTC+8 (the servers' day); -1 when tp1 is -1.
    static std::int64_t GetTimesDtDays(std::int64_t tp1, std::int64_t tp2);
    // The epoch in local time (the zone's offset at 1970-01-01) plus d seconds.
    static DateTime ConvertIntDateTime(double d);
    static std::string GetTimestampFormat(double timestamp, std::string_view format = "yyyy-MM-dd HH:mm:ss");
    static std::string GetTimestampFormat(std::string_view format = "yyyy-MM-dd HH:mm:ss");
    // Seconds after 1970-01-01 00:00:00 of the date in timestr, zone ignored, as a 32-bit value
    // (wrapping past 2038, as the servers' 32-bit field does). Empty for a text that is no date.
    // ismill and format are accepted for the scripts' sake and not used.
    static std::optional<std::int32_t> GetTimestampByTimeStr(std::string_view timestr, bool ismill = false,
                                                             std::string_view format = "");
    // "DD:HH:MM:SS", or with isHours "HH:MM:SS" with whole days counted in the hours.
    static std::string GetDateStrByTimeDt(std::int64_t timeDt, bool isHours);
    // "MM:SS" with whole hours dropped.
    static std::string GetDateStrByTimeDt(std::int64_t timeDt);
    struct HMS {
        int h = 0, m = 0, s = 0, ms = 0;
    };
    static HMS GetTimeHMS(double time);
    // 1..11 -> February..December; any other value -> January.
    static std::string GetMonthEN(int month);
    static std::string GetMonthENLite(int month);

    // ----- text and numbers -----
    static std::string UrlEncode(std::string_view str);
    // Cut to len characters (UTF-8 code points) followed by "..." when longer.
    static std::string CutString(std::string_view str, int len);
    // The decimal amount in str ("12.50", "1.25E1"); empty for a text that is no number.
    static std::optional<double> FormatReven(std::string_view str);
    static std::string FormatFloat(double amount, std::string_view format = "0.00");
    // 1234567 -> "1.234.567"; a negative number gets its sign in front of the grouped digits.
    static std::string GetMilliDots(std::int64_t n);
    // NaN counts as 0; values past the 64-bit range as its ends.
    static std::string GetMilliDots(double n) {
        return GetMilliDots(std::isnan(n) ? std::int64_t{0} : n >= 9.2e18 ? INT64_MAX : n <= -9.2e18 ? INT64_MIN : static_cast<std::int64_t>(n));
    }
    // Upper case, at least two digits; negative values as their 32-bit two's complement.
    static std::string Dec_to_Hex(std::int32_t value);
    // Optional "0x"; up to 8 digits, read as a 32-bit two's complement. Empty for anything else.
    static std::optional<std::int32_t> Hex_to_Dec(std::string_view hex);
    static std::string Dec01_to_Hex(float value);
    static std::optional<float> Hex_to_Dec01(std::string_view hex);

    // ----- colours and vectors -----
    static std::string GetStringFromColor(engine::Color color);
    static std::string GetStringFromColor(float r, float g, float b);
    static std::string GetStringFromColorWithAlpha(engine::Color color);
    static std::string GetStringFromColor(float r, float g, float b, float a);
    struct ColorTexts {
        std::string red, green, blue, alpha;
    };
    static ColorTexts GetStringFromColorParts(engine::Color color);
    // "RRGGBB" or "RRGGBBAA"; empty for a shorter text or one with a non-hexadecimal pair.
    static std::optional<engine::Color> GetColorFromString(std::string_view color);
    static engine::Color GetRedGreenColor(float value);
    static engine::Color GetRandomColor();

    static engine::Vec3 GetVectorFromAngle(float angle);
    static engine::Vec3 GetVectorFromAngleInt(int angle) { return GetVectorFromAngle(static_cast<float>(angle)); }
    static float GetAngleFromVectorFloat(engine::Vec3 dir);
    static float GetAngleFromVectorFloatXZ(engine::Vec3 dir);
    static int GetAngleFromVector(engine::Vec3 dir);
    static int GetAngleFromVector180(engine::Vec3 dir);
    static engine::Vec3 ApplyRotationToVector(engine::Vec3 vec, float angle);
    static engine::Vec3 ApplyRotationToVector(engine::Vec3 vec, engine::Vec3 vecRotation);
    // About the y axis, turning +x towards -z for a positive angle.
    static engine::Vec3 ApplyRotationToVectorXZ(engine::Vec3 vec, float angle);
    // Empty for a count of zero or less.
    static std::vector<engine::Vec3> GetPositionListAround(engine::Vec3 position, float distance, int positionCount);

    // Pointer positions through a camera; the main camera when none is given, and the screen
    // position itself when there is no camera at all.
    static engine::Vec3 GetMouseWorldPosition();
    static engine::Vec3 GetWorldPositionFromUIZeroZ() { return GetMouseWorldPosition(); }
    static engine::Vec3 GetMouseWorldPositionWithZ();
    static engine::Vec3 GetMouseWorldPositionWithZ(const engine::Camera* worldCamera);
    static engine::Vec3 GetMouseWorldPositionWithZ(engine::Vec3 screenPosition, const engine::Camera* worldCamera);
    static engine::Vec3 GetWorldPositionFromUI() { return GetMouseWorldPositionWithZ(); }
    static engine::Vec3 GetWorldPositionFromUI(const engine::Camera* worldCamera) {
        return GetMouseWorldPositionWithZ(worldCamera);
    }
    static engine::Vec3 GetWorldPositionFromUI(engine::Vec3 screenPosition, const engine::Camera* worldCamera) {
        return GetMouseWorldPositionWithZ(screenPosition, worldCamera);
    }
    static engine::Vec3 GetDirToMouse(engine::Vec3 fromPosition);
    static engine::Vec2 GetWorldUIPosition(engine::Vec3 worldPosition, const engine::Transform& parent,
                                           const engine::Camera* uiCamera, const engine::Camera* worldCamera);

    // ----- random and collections -----
    // The generator behind Random below: uniform integers in [min, max) (min when max <= min),
    // reals in [min, max]. Seeded from the system's entropy; tests may seed it.
    static std::mt19937& Random();
    static void SeedRandom(std::uint32_t seed) { Random().seed(seed); }
    static int RandomRange(int min, int max);
    static float RandomRange(float min, float max);

    static bool TestChance(int chance, int chanceMax = 100) { return RandomRange(0, chanceMax) < chance; }
    // The first index whose running weight sum lies above r = Random(0, totalWeight); -1 if none.
    static int GetRandomIndexLinear(const std::vector<int>& list, int totalWeight);
    // Four bytes of the system's cryptographic random source, little-endian.
    static std::int32_t GetRandomSeed();

    // A random element; the array must not be empty.
    template <class T> static const T& GetRandom(const std::vector<T>& array) {
        return array[static_cast<std::size_t>(RandomRange(0, static_cast<int>(array.size())))];
    }
    template <class T> static std::vector<T> ArrayAdd(const std::vector<T>& arr, const T& add) {
        std::vector<T> out = arr;
        out.push_back(add);
        return out;
    }
    // iterations times: element 0 swapped with one at a uniformly random index (0 included).
    template <class T, class Gen> static void ShuffleArray(std::vector<T>& arr, int iterations, Gen& random) {
        if (arr.empty()) return;
        for (int i = 0; i < iterations; ++i) {
            std::uniform_int_distribution<std::size_t> pick(0, arr.size() - 1);
            std::swap(arr[0], arr[pick(random)]);
        }
    }
    template <class T> static void ShuffleArray(std::vector<T>& arr, int iterations) {
        ShuffleArray(arr, iterations, Random());
    }
    template <class T> static void ShuffleList(std::vector<T>& list, int iterations) { ShuffleArray(list, iterations); }
    // First occurrences, in order.
    template <class T> static std::vector<T> RemoveDuplicates(const std::vector<T>& array) {
        std::vector<T> out;
        for (const T& v : array)
            if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
        return out;
    }

    // A map stored as {"keyList": [...], "valueList": [...]}, each entry the JSON text of one key
    // or value, so keys and values of any JSON-writable type keep their types.
    struct JsonDictionary {
        std::vector<std::string> keyList;
        std::vector<std::string> valueList;
    };
    template <class K, class V> static std::string SaveDictionaryJson(const std::map<K, V>& dictionary) {
        JsonDictionary record;
        for (const auto& [k, v] : dictionary) {
            record.keyList.push_back(nlohmann::json(k).dump());
            record.valueList.push_back(nlohmann::json(v).dump());
        }
        return WriteJsonDictionary(record);
    }
    // A later duplicate key replaces an earlier one. Empty when saveJson is not such a record or
    // an entry does not read as K or V.
    template <class K, class V> static std::optional<std::map<K, V>> LoadDictionaryJson(std::string_view saveJson) {
        const std::optional<JsonDictionary> record = ReadJsonDictionary(saveJson);
        if (!record) return std::nullopt;
        std::map<K, V> out;
        try {
            for (std::size_t i = 0; i < record->keyList.size(); ++i)
                out[nlohmann::json::parse(record->keyList[i]).get<K>()] =
                    nlohmann::json::parse(record->valueList[i]).get<V>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
        return out;
    }
    static std::string WriteJsonDictionary(const JsonDictionary& record);
    // Empty unless both lists are present, hold texts and are of one length.
    static std::optional<JsonDictionary> ReadJsonDictionary(std::string_view json);

    // ----- device and layout -----
    // The application's version code on Android; 0 elsewhere.
    static int GetVersionCode() { return 0; }
    // The current Android activity; there is none elsewhere.
    static const void* Current() { return nullptr; }
    // The device's time-zone id, asked once and cached.
    static std::optional<std::string> GetTimeZone();
    // {"os": ..., "name": ..., "model": ...}, made once and cached.
    static std::string GetDeviceInfo();
    // Placement is computed from the rectangle and its parents whenever it is read, so there is
    // no pending layout to flush: nothing to do, for a rect or for none.
    static void RebuildLayoutImmediate(const engine::Transform* /*rect*/) {}
};

}  // namespace zintra
