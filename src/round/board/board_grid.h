#pragma once
// The board's width in cells. Seeds are read as rows of this many cell codes, a record names a
// cell as row × kColumnCount + column, and the verifier, the viewer and the bot turn those
// numbers back into rows and columns: they must all read them with one width, or a record the
// client wrote would name another cell when the server plays it again.

namespace zintra {

inline constexpr int kColumnCount = 11;

}  // namespace zintra
