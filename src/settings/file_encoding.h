// close.ini as Notepad may save it: GBK (no byte-order mark), "Unicode" (UTF-16 LE), "Unicode
// big endian", UTF-8 with a byte-order mark, or UTF-8 without one (what Notepad saves a new file
// as since Windows 10 1903). Each is read in its encoding and written back in the same one, by
// taking its text to GBK, working on that as on any file, and taking the result back.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "text/text.h"

namespace kestrune::profile {

enum class Encoding { Gbk, Utf16Le, Utf16Be, Utf8, Utf8WithoutMark };

// Told by the byte-order mark; a file without one is UTF-8 when it is strictly well-formed UTF-8
// with at least one character beyond ASCII, else GBK. GBK text is practically never
// well-formed UTF-8: a lead byte of 0x81-0xC1 or 0xF5-0xFE starts no UTF-8 sequence, and one of
// 0xC2-0xF4 must be followed by 0x80-0xBF, while the common characters' trail bytes are
// 0xA1-0xFE; Chinese text fails within its first characters, and every section name the
// program writes at its first (关 B9 D8, 自 D7 D4, 提 CC E1). An ASCII file is the same bytes in
// both.
Encoding encodingOf(std::string_view file);

// The file's text, after its byte-order mark, as GBK. With carry each character GBK lacks is
// kept in four carrying bytes, so that fromText gives it back; without, it reads as "?", as the
// "A" profile functions give it. UTF-8 that is not well formed reads as U+FFFD per byte, and an
// odd last byte of UTF-16 as a unit of its own, as Windows reads them.
Text toText(Platform& platform, std::string_view file, Encoding encoding, bool carry);

// The file's bytes for the GBK text (carrying bytes as toText makes them), with the encoding's
// byte-order mark; a GBK text stays as it is.
std::string fromText(Platform& platform, std::string_view text, Encoding encoding);

} // namespace kestrune::profile
