#pragma once
// Reading a cluster node's password challenge: the numbered positions of the password characters
// it asks for, taken from the monitor line that carries them.
#include <string_view>
#include <vector>

namespace korval {

constexpr int kChallengeMaxNumbers = 5;
constexpr int kChallengeMinNumbers = 4;

// The numbers (one or two digits each, at most five) in the order the line gives them.
std::vector<int> ReadChallengePositions(std::string_view monitorLine);

}  // namespace korval
