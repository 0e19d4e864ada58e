/*
 * Expands placeholders in one pass from left to right, so inserted argument text is never scanned
 * for placeholders itself.
 */
#include "src/common/composite_format.h"

namespace zintra {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested first, so "{{0}}" becomes "{0}" instead of an argument.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const auto close = format.find('}', i);
            if (close != std::string_view::npos) {
                // "{0}" or "{0:fmt}" / "{0,width}": the index is what counts here.
                std::size_t index = 0;
                const char* first = format.data() + i + 1;
                auto [end, ec] = std::from_chars(first, format.data() + close, index);
                // The number must end at the brace, a colon or a comma: "{1x}" fails here and is
                // copied as text.
                const bool wellFormed = ec == std::errc() && end != first &&
                                        (end == format.data() + close || *end == ':' || *end == ',');
                if (wellFormed && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace zintra
