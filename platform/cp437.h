#pragma once
// Code page 437, the character set of every text the program keeps, and Unicode, which the
// terminal speaks. The console converts when it paints and when it reads typed characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korval {

// The glyph the PC showed for a byte: control codes as their symbols (01h ☺, 0Eh ♫, 1Eh ▲),
// 7Fh ⌂, and 0 as a blank, as it looked on the screen.
char32_t Cp437ToUnicode(uint8_t ch);

// The byte for a typed character; nothing when code page 437 has no such character. The control
// code symbols (☺, ♪, ...) are not mapped back, so typing one never acts as Enter or Tab.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);
// A whole code page 437 text as UTF-8, glyph by glyph.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace korval
