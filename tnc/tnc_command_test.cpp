/*
 * Checks ParseTncCommand with a table of lines and the kind and argument expected of each, then
 * looks at the address of a Connect separately.
 */
#include "tnc/tnc_command.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(ParseTncCommand, ReadsTheLetterInEitherCaseAfterOptionalBlanks) {
  using Kind = TncCommand::Kind;
  const struct {
    const char* line;
    Kind kind;
    const char* argument;
  } cases[] = {
      {" I DL1ABC", Kind::SetCall, "DL1ABC"},
      {"i  dl1abc ", Kind::SetCall, "dl1abc"},
      {"C", Kind::Connect, ""},
      {"  c ", Kind::Connect, ""},
      {"D", Kind::Disconnect, ""},
      {"C bad:port", Kind::BadAddress, "bad:port"},
      {"X something", Kind::Unknown, ""},
      {"", Kind::Empty, ""},
      {"   ", Kind::Empty, ""},
  };
  // Only SetCall and BadAddress fill `argument`, so the other rows expect it empty, even "X
  // something".
  for (const auto& c : cases) {
    const TncCommand command = ParseTncCommand(c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.argument, c.argument) << c.line;
  }
  // Host and port given with a blank between them come back joined by a colon.
  const TncCommand connect = ParseTncCommand("C node.example 7300");
  ASSERT_TRUE(connect.address.has_value());
  EXPECT_EQ(connect.address->Text(), "node.example:7300");
  EXPECT_FALSE(ParseTncCommand("C").address.has_value()) << "no argument: the default node";
}

}  // namespace
}  // namespace korval
