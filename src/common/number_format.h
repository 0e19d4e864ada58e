#pragma once
// Custom number patterns as the game's texts write amounts: "0.00", "0.##", "#,##0.00", "0%".
// '0' is a digit that is always written, '#' one that is written only when significant, ',' in
// the integer part groups thousands with ',', '.' is the decimal point, '%' multiplies by 100;
// text in quotes and any other character is copied. Rounding is half away from zero on the
// shortest 15-digit decimal form of the value, so 2.675 with "0.00" gives "2.68" although the
// binary double lies just below 2.675.
#include <string>
#include <string_view>

namespace zintra {

std::string FormatNumber(double value, std::string_view pattern);

}  // namespace zintra
