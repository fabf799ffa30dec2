#pragma once

#include <string>
#include <string_view>

namespace nadavex {

// Texts of this program break their lines with CR LF and, in the result
// text, LF CR. Qt's widgets break on LF alone and draw a lone CR as a glyph,
// so for display each LF CR or CR LF pair, and any lone CR or LF, becomes
// one LF.
std::string ToDisplayLineBreaks(std::string_view text);

}  // namespace nadavex
