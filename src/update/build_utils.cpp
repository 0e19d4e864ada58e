/*
 * Decides whether one dotted version text is newer than another. Both are split at the dots, their
 * first three parts become integers, and the two triples are compared.
 */
#include "src/update/build_utils.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "src/common/composite_format.h"
#include "src/common/logger.h"

namespace zintra {
namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        // Without a further separator `at` is npos, and the huge count makes substr take the rest;
        // an empty text gives one empty part.
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The first three parts as integers; throws std::invalid_argument naming the part that is not one.
std::array<long long, 3> Parse(const std::vector<std::string>& parts) {
    std::array<long long, 3> v{};
    for (int i = 0; i < 3; ++i) {
        const std::string& p = parts[static_cast<std::size_t>(i)];
        const char* first = p.data();
        // A leading "+" or surrounding spaces are not a version number.
        const auto [end, ec] = std::from_chars(first, first + p.size(), v[static_cast<std::size_t>(i)]);
        // from_chars stops at the first foreign character, so the end test is what rejects "3b"; a
        // number too large for long long shows in ec.
        if (p.empty() || ec != std::errc() || end != first + p.size())
            throw std::invalid_argument("Input string was not in a correct format: \"" + p + "\"");
    }
    return v;
}

}  // namespace

bool BuildUtils::CheckIsNewVersion(const std::string& sourceVersion, const std::string& targetVersion) {
    const auto source = Split(sourceVersion, '.'), target = Split(targetVersion, '.');
    if (source.size() < 3 || target.size() < 3) return false;
    try {
        // Arrays compare element by element as numbers: 1.10.0 is newer than 1.9.5 because 10 > 9,
        // where text order would say otherwise.
        return Parse(target) > Parse(source);
    } catch (const std::invalid_argument& e) {
        Logger::LogError(Format("parse version error. clientversion: {0} serverversion: {1}\n {2}\n{3}",
                                         sourceVersion, targetVersion, e.what(), "at BuildUtils.CheckIsNewVersion"));
        return false;
    }
}

}  // namespace zintra
