// Decides, before anything on disk changes, whether DXCC.DAT really holds old-layout records.
#pragma once

#include <cstddef>
#include <string>

namespace korval {

struct LayoutCheck {
  enum class Verdict { OldLayout, BadStatus, CurrentLayout, ReadError };
  Verdict verdict = Verdict::OldLayout;
  std::size_t badRecord = 0;  // 1-based, for BadStatus
  std::string error;          // for ReadError
};

LayoutCheck CheckOldLayout(const std::string& path);

}  // namespace korval
