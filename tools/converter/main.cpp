#include <iostream>

#include "tools/converter/converter.h"

int main() {
  const korval::ExitCode code = korval::RunConverter(std::cout);
  std::cout.flush();
  return static_cast<int>(code);
}
