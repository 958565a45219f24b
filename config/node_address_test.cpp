/*
 * Runs both address parsers over accepted and refused texts. The first test compares host and port
 * row by row, a null host marking a text that must be refused; the second checks that a list keeps
 * its order and that one bad item refuses it whole.
 */
#include "config/node_address.h"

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
      // ASSERT leaves the test here, so an empty optional is not dereferenced below.
      ASSERT_TRUE(address.has_value()) << c.text;
      EXPECT_EQ(address->host, c.host);
      EXPECT_EQ(address->port, c.port);
    }
  }
}

TEST(ParseNodeList, TakesHostPortItemsInOrderAndRefusesAnythingElse) {
  const auto nodes = ParseNodeList("dxc.example.net:7300,127.0.0.1:7373,[::1]:8000,Node_2-b.example:23");
  ASSERT_TRUE(nodes.has_value());
  ASSERT_EQ(nodes->size(), 4u);
  EXPECT_EQ((*nodes)[0].Text(), "dxc.example.net:7300");
  EXPECT_EQ((*nodes)[1].Text(), "127.0.0.1:7373");
  // Host and port are compared apart because Text() joins them without brackets and would give
  // "::1:8000".
  EXPECT_EQ((*nodes)[2].host, "::1");
  EXPECT_EQ((*nodes)[2].port, "8000");
  EXPECT_EQ((*nodes)[3].Text(), "Node_2-b.example:23");

  // "dxc.example.net" and "[::1]" pass ParseNodeAddress with port 23 but fail here, since a list
  // item must write its port.
  for (const char* text : {"", "dxc.example.net", "dxc.example.net:", "dxc.example.net:0", "dxc.example.net:65536",
                           "dxc.example.net:73a", ":7300", "a:7300,", ",a:7300", "a:7300,,b:7300", "[::1]", "::1:7300",
                           "dx@node:7300", "node/x:7300", "[::g]:7300", "a:7300;b:7300"}) {
    EXPECT_FALSE(ParseNodeList(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace korval
