// A rename that fails when the new name is already taken, as the user's old system did.
#pragma once

#include <string>

namespace korval {

// Returns false, leaving both names as they were, when `from` is missing or `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace korval
