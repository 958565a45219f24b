#pragma once
// What capture, buffer save and file send share: the small dialog that reads a file name, and the
// question whether an existing file is overwritten or appended to.
#include <filesystem>
#include <string>

#include "ui/display.h"

namespace korval {

// Reads a file name under the title message; "" when the user cancelled (the input cursor is
// back by then).
std::string AskFileName(Display& display, int titleMessage);

// A typed name: absolute as typed, otherwise in the station directory.
std::filesystem::path ResolveFileName(const std::filesystem::path& stationDir, const std::string& name);

enum class OpenMode { Create, Overwrite, Append, Cancelled };

// Create for a file that does not exist yet; otherwise the overwrite/append/cancel question
// (Cancelled puts the input cursor back).
OpenMode AskOpenMode(Display& display, const std::filesystem::path& path);

// The file opened for writing as the mode says; null when it cannot be.
std::FILE* OpenForWriting(const std::filesystem::path& path, OpenMode mode);

// The part of a path after its last "/", cut or padded to the status line's 12 characters.
std::string CaptureNameField(const std::string& name);

}  // namespace korval
