// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once

namespace platform::cp437 {

// The Unicode character the PC shows for byte c (0 shows as a blank, 1..31
// and 127 as the PC's symbols).
char32_t ToUnicode(unsigned char c);
// The byte for a Unicode character, or -1 when code page 437 lacks it.
int FromUnicode(char32_t u);

}  // namespace platform::cp437
