/*
 * Turns a double into text by a pattern, rounding on decimal digits rather than on the binary
 * value. Parse splits the pattern into prefix, placeholders and suffix. FormatNumber then prints
 * the value to 15 significant digits, rounds that digit string, cuts it into whole and fraction,
 * and adds grouping, sign and literals. Throughout, point tells how many digits stand before the
 * decimal point, and it may be zero or negative.
 */
#include "src/common/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zintra {

namespace {

bool IsPlaceholder(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

// minInt and minFrac count the digits that must be written, maxFrac the most kept after the point;
// Parse keeps minFrac no greater than maxFrac.
struct Pattern {
    std::string prefix, suffix;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
    bool percent = false;
};

// Literal text with its quotes removed; a backslash copies the next character.
void AppendLiteral(std::string& out, std::string_view text, bool& percent) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = text.find(c, i + 1);
            // A quote that is never closed runs to the end of the text.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            out += text.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else {
            // Only a percent sign outside quotes and without a backslash scales the value; the
            // sign itself is still copied.
            if (c == '%') percent = true;
            out += c;
        }
    }
}

Pattern Parse(std::string_view p) {
    // Only the first section counts; a second (for negative numbers) is not supported.
    if (const auto semi = p.find(';'); semi != std::string_view::npos) p = p.substr(0, semi);
    Pattern out;
    std::size_t begin = 0;
    while (begin < p.size() && !IsPlaceholder(p[begin])) ++begin;
    std::size_t end = begin;
    while (end < p.size() && IsPlaceholder(p[end])) ++end;
    AppendLiteral(out.prefix, p.substr(0, begin), out.percent);
    AppendLiteral(out.suffix, p.substr(end), out.percent);

    const std::string_view number = p.substr(begin, end - begin);
    const std::size_t dot = number.find('.');
    const std::string_view whole = number.substr(0, dot);
    bool seenZero = false;
    for (char c : whole) {
        if (c == '0') seenZero = true;
        // A '#' after a '0' is mandatory too: "#,##0" gives minInt 1, "0##" gives 3.
        if (c == '0' || (c == '#' && seenZero)) ++out.minInt;
        if (c == ',') out.grouping = true;
    }
    if (dot != std::string_view::npos) {
        for (char c : number.substr(dot + 1)) {
            // A '0' makes the places before it mandatory as well: ".#0" gives minFrac 2.
            if (c == '0') out.minFrac = ++out.maxFrac;
            else if (c == '#') ++out.maxFrac;
        }
    }
    return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view patternText) {
    const Pattern pat = Parse(patternText);
    if (std::isnan(value)) return "NaN";
    if (pat.percent) value *= 100.0;
    // Tested after the percent scaling, which can itself overflow to infinity. Like NaN, the
    // result carries no prefix or suffix.
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    const bool negative = value < 0;
    // 15 significant digits: d.dddddddddddddde+XX
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    for (const char* c = buffer; *c && *c != 'e'; ++c)
        if (*c != '.') digits += *c;
    // 1234.5 prints as 1.23450000000000e+03, so point is 4; 0.05 has exponent -2, so point is -1.
    int point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;  // digits before the decimal point
    if (value == 0.0) point = 1;

    // Round to maxFrac digits after the point, halves away from zero.
    const int keep = point + pat.maxFrac;
    bool roundUp = false;
    // keep is the index of the first dropped digit: 2.675 with two places has point 1 and keep 3,
    // and the '5' there turns 267 into 268. A negative keep means the value is below a tenth of
    // the last place, so it becomes zero.
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
    }
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++digits[static_cast<std::size_t>(i)];
        } else {
            // Either the kept digits were all 9 or none was kept. 9.99 with one place goes from
            // "99" to "100" and point from 1 to 2, giving 10.0.
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }

    // Positions outside the digits read as '0', which supplies the zeros after the point in small
    // values.
    auto digitAt = [&](int pos) { return pos >= 0 && pos < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(pos)] : '0'; };
    std::string whole;
    for (int pos = 0; pos < point; ++pos) whole += digitAt(pos);
    std::size_t lead = 0;
    while (lead < whole.size() && whole[lead] == '0') ++lead;
    // This can leave nothing: 0.5 with "#.##" gives ".5".
    whole.erase(0, lead);
    if (static_cast<int>(whole.size()) < pat.minInt) whole.insert(0, static_cast<std::size_t>(pat.minInt) - whole.size(), '0');

    std::string fraction;
    for (int k = 0; k < pat.maxFrac; ++k) fraction += digitAt(point + k);
    while (static_cast<int>(fraction.size()) > pat.minFrac && fraction.back() == '0') fraction.pop_back();

    if (pat.grouping && whole.size() > 3) {
        std::string grouped;
        // The first group takes one to three digits so that the rest divide by three: 1234567
        // starts with "1".
        const std::size_t first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
        grouped = whole.substr(0, first);
        for (std::size_t i = first; i < whole.size(); i += 3) grouped += "," + whole.substr(i, 3);
        whole = std::move(grouped);
    }

    // A value rounded to zero loses its minus: -0.001 with "0.00" gives "0.00".
    const bool isZero = whole.find_first_not_of("0,") == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !isZero ? "-" : "";
    // The minus stands before the prefix: -5 with "$0" gives "-$5".
    out += pat.prefix;
    out += whole;
    if (!fraction.empty()) out += "." + fraction;
    out += pat.suffix;
    return out;
}

}  // namespace zintra
