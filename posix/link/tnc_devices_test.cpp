/*
 * Checks how the two keep-alive texts become milliseconds, and that an unusable text leaves its
 * default.
 */
#include "posix/link/tnc_devices.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(NetworkTncTrialSettings, TheKeepAliveTimesComeFromTheEnvironmentOrStayAsShipped) {
  const NetworkTncOptions shipped;
  EXPECT_EQ(shipped.keepAliveSilenceMs, 600'000);
  EXPECT_EQ(shipped.keepAliveAnswerMs, 60'000);
  struct Case {
    const char* quiet;
    const char* answer;
    int quietMs, answerMs;
  };
  // The cases cover both ends of the range, 1 and 86400, and the first values beyond them, 0 and
  // 86401. The twenty nines would overflow a 64-bit long if the limit were tested only after the
  // last digit.
  for (const Case& c : {Case{nullptr, nullptr, 600'000, 60'000}, Case{"3", "2", 3'000, 2'000},
                        Case{"86400", "1", 86'400'000, 1'000}, Case{"", "0", 600'000, 60'000},
                        Case{"86401", "-5", 600'000, 60'000}, Case{"10s", " 7", 600'000, 60'000},
                        Case{"99999999999999999999", "2.5", 600'000, 60'000}}) {
    SCOPED_TRACE(std::string(c.quiet ? c.quiet : "(unset)") + " / " + (c.answer ? c.answer : "(unset)"));
    const NetworkTncOptions options = NetworkTncOptionsFrom(c.quiet, c.answer);
    EXPECT_EQ(options.keepAliveSilenceMs, c.quietMs);
    EXPECT_EQ(options.keepAliveAnswerMs, c.answerMs);
  }
}

}  // namespace
}  // namespace korval
