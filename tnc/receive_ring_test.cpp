/*
 * Checks the ring's count and byte order when empty, overfilled and wrapping.
 */
#include "tnc/receive_ring.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(ReceiveRing, EmptyRingReadsZero) {
  ReceiveRing ring;
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_EQ(ring.Take(), 0);
}

TEST(ReceiveRing, FiveThousandUnreadBytesKeepTheNewest4096InOrder) {
  ReceiveRing ring;
  // 251 does not divide 4096, so bytes one lap apart differ and a misplaced read shows.
  for (int i = 0; i < 5000; ++i) ring.Store(static_cast<uint8_t>(i % 251));
  EXPECT_EQ(ring.Count(), kReceiveRingSize);
  // The first 904 bytes were dropped, so the first value is 904 % 251 = 151.
  for (int i = 5000 - 4096; i < 5000; ++i) ASSERT_EQ(ring.Take(), static_cast<uint8_t>(i % 251)) << i;
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_EQ(ring.Take(), 0);
}

TEST(ReceiveRing, WrapsAroundWhileReadAndWrittenInTurn) {
  ReceiveRing ring;
  // Two bytes a round for 12288 rounds take both indexes round the ring six times.
  for (int round = 0; round < 3 * static_cast<int>(kReceiveRingSize); ++round) {
    ring.Store(static_cast<uint8_t>(round));
    ring.Store(static_cast<uint8_t>(round + 1));
    ASSERT_EQ(ring.Take(), static_cast<uint8_t>(round));
    ASSERT_EQ(ring.Take(), static_cast<uint8_t>(round + 1));
  }
  EXPECT_EQ(ring.Count(), 0u);
}

}  // namespace
}  // namespace korval
