#pragma once
// A file written whole: the new contents go to a pending file beside it, are flushed to the disk,
// and then take the file's name in one rename, after which the directory is flushed too. A kill
// or a full disk in the middle leaves the file as it was (or missing, if it was), never short:
// the files made at start (MESSAGES.TXT from MESSAGES.ENG, a fresh IOTA.DAT), the database saves
// and the log rewrite all follow this rule.
#include <filesystem>
#include <string>
#include <string_view>

#include "station/file_store.h"

namespace korval {

// The name new contents are written under before they replace `file` ("DXCC.DAT" gives
// "DXCC.NEW"): a database save, a log rewrite and a created file all use it.
std::filesystem::path PendingFileName(const std::filesystem::path& file);
// The name a new backup is written under before it replaces the old one ("DXCC.BAK" gives
// "DXCC.NBK"), so that a whole backup stands at every moment.
std::filesystem::path PendingBackupName(const std::filesystem::path& backup);

// Writes every byte to an open descriptor. 0, or the error of the write that failed (a write
// that takes nothing counts as a full disk).
int WriteAllBytes(FileStore& store, int fd, std::string_view bytes);

// Creates or truncates `path`, writes every byte, flushes them to the disk and closes it. 0 when
// all of it succeeded, else the error of the first step that failed (a full disk often shows only
// when the data reach it).
int WriteFileToDisk(FileStore& store, const std::filesystem::path& path, std::string_view bytes,
                    uint32_t mode = kNewFileMode);
int WriteFileToDisk(const std::filesystem::path& path, std::string_view bytes);

// Reads the whole file, or its first `limit` bytes. 0 or the error.
int ReadFileBytes(FileStore& store, const std::filesystem::path& path, std::string& bytes,
                  std::size_t limit = static_cast<std::size_t>(-1));

// A written and flushed pending file takes `file`'s name; then the directory is flushed. The
// rename is the moment of the change; the directory flush after it is done as well as the file
// system allows (once the name has changed, a failure there cannot be undone).
int PutInPlace(FileStore& store, const std::filesystem::path& pending, const std::filesystem::path& file);

// Writes `bytes` as `file` by the rule above. False when any step failed; the pending file is
// then removed and `file` untouched.
bool CreateWholeFile(FileStore& store, const std::filesystem::path& file, std::string_view bytes);
// The same with the permissions the new file gets (a rewritten file keeps those of the old one).
bool CreateWholeFile(FileStore& store, const std::filesystem::path& file, std::string_view bytes, uint32_t mode);
bool CreateWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace korval
