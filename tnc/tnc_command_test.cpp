#include "tnc/tnc_command.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(ParseNodeAddress, AcceptsTheThreeFormsAndRejectsTheRest) {
  const struct {
    const char* text;
    const char* host;  // nullptr: rejected
    const char* port;
  } cases[] = {
      {"dxc.example.net:7300", "dxc.example.net", "7300"},
      {"  dxc.example.net 7373 ", "dxc.example.net", "7373"},
      {"127.0.0.1", "127.0.0.1", "23"},
      {"[::1]:8000", "::1", "8000"},
      {"[::1]", "::1", "23"},
      {"", nullptr, nullptr},
      {"host:", nullptr, nullptr},
      {"host:0", nullptr, nullptr},
      {"host:65536", nullptr, nullptr},
      {"host:73x", nullptr, nullptr},
      {"host 7300 extra", nullptr, nullptr},
      {"::1", nullptr, nullptr},
      {":7300", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto address = ParseNodeAddress(c.text);
    if (c.host == nullptr) {
      EXPECT_FALSE(address.has_value()) << c.text;
    } else {
      ASSERT_TRUE(address.has_value()) << c.text;
      EXPECT_EQ(address->host, c.host);
      EXPECT_EQ(address->port, c.port);
    }
  }
}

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
  for (const auto& c : cases) {
    const TncCommand command = ParseTncCommand(c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.argument, c.argument) << c.line;
  }
  const TncCommand connect = ParseTncCommand("C node.example 7300");
  ASSERT_TRUE(connect.address.has_value());
  EXPECT_EQ(connect.address->Text(), "node.example:7300");
  EXPECT_FALSE(ParseTncCommand("C").address.has_value()) << "no argument: the default node";
}

}  // namespace
}  // namespace korval
