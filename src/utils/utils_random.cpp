// Utils: the random generator, weighted picks and the stored-dictionary record.
#include <sys/random.h>

#include <cmath>
#include <cstring>

#include "src/utils/utils.h"

namespace zintra {

std::mt19937& Utils::Random() {
    // Seeded once, on the first call. Everything drawn through Utils shares this state, so one
    // extra draw anywhere changes all later results for a given seed.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int Utils::RandomRange(int min, int max) {
    // An empty range returns min without drawing, which also keeps the distribution's bounds in
    // order below.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Random());
}

float Utils::RandomRange(float min, float max) {
    // Written as a negation so that a NaN bound returns min too.
    if (!(max > min)) return min;
    // uniform_real_distribution leaves max out; the one value in between changes no caller.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(Random());
}

// With weights 10, 30, 60 and a total of 100, r = 35 passes the sum 10 and stops at 40, giving
// index 1. A total above the real sum leaves a gap at the top, where the result is -1.
int Utils::GetRandomIndexLinear(const std::vector<int>& list, int totalWeight) {
    const int r = RandomRange(0, totalWeight);
    // Wider than int, so that adding many large weights does not overflow.
    long long sum = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        sum += list[i];
        if (r < sum) return static_cast<int>(i);
    }
    return -1;
}

std::int32_t Utils::GetRandomSeed() {
    unsigned char bytes[4] = {};
    // getrandom blocks only until the kernel's pool is first initialised, long before a game runs.
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal; the loop then
        // asks for the remaining bytes only.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(v);
}

std::string Utils::WriteJsonDictionary(const JsonDictionary& record) {
    nlohmann::ordered_json j;
    j["keyList"] = record.keyList;
    j["valueList"] = record.valueList;
    return j.dump();
}

std::optional<Utils::JsonDictionary> Utils::ReadJsonDictionary(std::string_view json) {
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // fails the next check.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto keys = j.find("keyList");
    const auto values = j.find("valueList");
    // Equal lengths matter because LoadDictionaryJson uses the index of a key to read valueList.
    if (keys == j.end() || values == j.end() || !keys->is_array() || !values->is_array() ||
        keys->size() != values->size())
        return std::nullopt;
    JsonDictionary out;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        if (!(*keys)[i].is_string() || !(*values)[i].is_string()) return std::nullopt;
        out.keyList.push_back((*keys)[i].get<std::string>());
        out.valueList.push_back((*values)[i].get<std::string>());
    }
    return out;
}

}  // namespace zintra
