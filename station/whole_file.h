#pragma once
// Files the program creates for itself (MESSAGES.TXT from MESSAGES.ENG, a fresh IOTA.DAT) appear
// whole or not at all: a kill or a full disk in the middle of the writing must not leave a short
// file behind that every later start refuses.
#include <filesystem>
#include <string_view>

namespace korval {

// The name new contents are written under before they replace `file` ("DXCC.DAT" gives
// "DXCC.NEW"): a database save, a log rewrite and a created file all use it.
std::filesystem::path PendingFileName(const std::filesystem::path& file);

// Writes every byte to an open descriptor, again after an interruption. 0, or the error of the
// write that failed (a write that takes nothing counts as a full disk).
int WriteAllBytes(int fd, std::string_view bytes);

// Creates or truncates `path`, writes every byte, flushes them to the disk (fsync) and closes it.
// 0 when all of it succeeded, else the system's error number of the first step that failed (a
// full disk often shows only when the data reach it).
int WriteFileToDisk(const std::filesystem::path& path, std::string_view bytes);

// Writes `bytes` under a temporary name in the directory of `file` (the name with the extension
// ".NEW", as a database save uses it), flushes them to the disk and renames the result to `file`.
// False when any step failed; the temporary file is then removed and `file` untouched.
bool CreateWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace korval
