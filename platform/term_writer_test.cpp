#include "platform/term_writer.h"

#include <gtest/gtest.h>

namespace korval {
namespace {
TEST(TermWriter, Placeholder) {}
}  // namespace
}  // namespace korval
