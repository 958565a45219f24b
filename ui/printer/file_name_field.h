#pragma once
// The typed file name of the capture, send, buffer-save and report dialogs. Linux paths keep the
// case they are typed in and separate with "/"; a typed "\" becomes "/" so that the habit of DOS
// paths still works. The field is 37 cells wide from column 22 and scrolls over longer names.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/display.h"

namespace korval {

constexpr std::size_t kFileNameMax = 80;
constexpr int kFileNameFieldColumn = 22;  // counted from 1
constexpr int kFileNameFieldWidth = 37;
constexpr uint8_t kFileNameFieldAttribute = 14;  // yellow on black

// The character a typed byte adds to a file name, or nothing when the byte cannot be part of one.
std::optional<uint8_t> FileNameCharacter(uint8_t typed);

// What the caller draws before FileNameField: the empty field on screen row `row` (counted from 0)
// and the text cursor at its start.
void PrepareFileNameField(Display& display, int row);

// Reads a file name on screen row `row` (counted from 0) until Enter with a name, or Esc / a right
// click, which give "" and restore the screen behind the dialog.
std::string FileNameField(Display& display, int row);

}  // namespace korval
