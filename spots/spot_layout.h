#pragma once
// Column layout of a user-format spot, decided while the line arrives.
namespace korval {

enum class SpotLayout : char {
  Undecided = '?',
  Compact = 'C',  // time in columns 40-44, comment from column 46
  Full = 'P',     // comment in columns 40-70, time in columns 71-75
  Shifted = 'S',  // columns shifted: read by the shapes of its fields at its line end
};

}  // namespace korval
