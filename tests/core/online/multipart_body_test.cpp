/*
 * Tests how the publish upload body is laid out and how its boundary is chosen from the clock, so
 * that no part's bytes can end the body early.
 */
#include "core/online/multipart_body.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

TEST(MultipartBody, PublishLayoutByteForByte) {
  const std::string boundary = "B0";
  // The image bytes are built with an explicit length of 5, so the NUL and CRLF inside stay in the
  // content, and the body must carry them untouched.
  const auto parts = PublishFormParts("dave.jpg", std::string("\xFF\xD8\0\r\n", 5), "dave.vnlf",
                                      "VN", "\xD6\xD0", "0");
  // File parts carry a filename and an octet-stream Content-Type, while plain fields carry
  // neither. CRLF follows each content before the next boundary line. The summary gets no argument
  // in this call and is written with an empty body.
  const std::string expected =
      "--B0\r\n"
      "Content-Disposition: form-data; name=\"image\"; filename=\"dave.jpg\"\r\n"
      "Content-Type: application/octet-stream\r\n"
      "\r\n" +
      std::string("\xFF\xD8\0\r\n", 5) +
      "\r\n--B0\r\n"
      "Content-Disposition: form-data; name=\"data\"; filename=\"dave.vnlf\"\r\n"
      "Content-Type: application/octet-stream\r\n"
      "\r\n"
      "VN"
      "\r\n--B0\r\n"
      "Content-Disposition: form-data; name=\"title\"\r\n"
      "\r\n"
      "\xD6\xD0"
      "\r\n--B0\r\n"
      "Content-Disposition: form-data; name=\"summary\"\r\n"
      "\r\n"
      "\r\n--B0\r\n"
      "Content-Disposition: form-data; name=\"cat\"\r\n"
      "\r\n"
      "0"
      "\r\n--B0--\r\n";
  EXPECT_EQ(BuildMultipartBody(boundary, parts), expected);
  EXPECT_EQ(MultipartContentType(boundary), "multipart/form-data; boundary=B0");
  // With no parts, only the closing boundary line is written.
  EXPECT_EQ(BuildMultipartBody("B", {}), "--B--\r\n");
}

TEST(MultipartBody, BoundaryFromTimeAvoidsThePartsBytes) {
  const system_clock::time_point now{milliseconds(0x0123456789ABull)};
  const std::string plain = ChooseMultipartBoundary(now, {});
  // The boundary is 27 dashes followed by the clock's millisecond count as twelve uppercase hex
  // digits.
  EXPECT_EQ(plain, std::string(27, '-') + "0123456789AB");

  // A file that happens to hold the boundary must not cut the body short.
  std::vector<MultipartPart> parts = {{"image", "dave.jpg", "x" + plain + "y"}};
  const std::string chosen = ChooseMultipartBoundary(now, parts);
  // When a part contains the boundary, the count is raised by one, giving a boundary the part does
  // not hold.
  EXPECT_EQ(chosen, std::string(27, '-') + "0123456789AC");
  EXPECT_EQ(parts[0].content.find(chosen), std::string::npos);
}

}  // namespace
}  // namespace morvelo
