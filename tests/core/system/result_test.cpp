/*
 * Checks that Result<int> holds a value or an error, and that MORVELO_TRY makes a Status function
 * return the error of a failed Result.
 */
#include "core/system/result.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

Result<int> Half(int n) {
  if (n % 2 != 0) return MakeError(ErrorKind::InvalidNumber, "odd");
  return n / 2;
}

Status HalfTwice(int n, int& out) {
  auto once = Half(n);
  // On failure this returns from HalfTwice with once's error, so the second Half is never reached.
  MORVELO_TRY(once);
  auto twice = Half(*once);
  MORVELO_TRY(twice);
  out = *twice;
  return {};
}

TEST(Result, CarriesValueOrErrorThroughTry) {
  int out = 0;
  EXPECT_TRUE(HalfTwice(12, out).ok());
  EXPECT_EQ(out, 3);
  // 6 halves to 3, which is odd, so the second Half fails. out keeps the 3 from the earlier call
  // because the early return skips the assignment.
  auto failed = HalfTwice(6, out);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, ErrorKind::InvalidNumber);
  EXPECT_EQ(failed.error().message, "odd");
  EXPECT_EQ(out, 3);
}

}  // namespace
}  // namespace morvelo
