/*
 * Tests the zlib helpers. Bytes packed by CompressBytes must unpack with zlib's own uncompress,
 * with and without a known size. DecompressExactInto must fill a separate head and tail, and
 * refuse a wrong size, checksum or damage. The stream forms pack from the stream position and
 * unpack in place. A cut stream gives its prefix, damage gives an error, the unpack limit refuses
 * a bomb but lets an exact fit pass, and CopyStreamBytes never reads past the source.
 */
#include "core/documents/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace morvelo {
namespace {

std::vector<uint8_t> PlainZlibUnpack(const std::vector<uint8_t>& packed, size_t size) {
  // The spare byte makes a longer unpacked result show, either in the comparison or as a status
  // other than Z_OK.
  std::vector<uint8_t> out(size + 1);
  uLongf out_size = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &out_size, packed.data(), uLong(packed.size())), Z_OK);
  out.resize(out_size);
  return out;
}

// Something like a canvas: long runs with noise, so pieces compress unevenly.
std::vector<uint8_t> CanvasLikeBytes(size_t size) {
  // A fixed seed makes every run pack the same bytes.
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = uint8_t((i / 4096) % 7 == 0 ? random() : 200 + random() % 5);
  return bytes;
}

TEST(StreamZlib, PackedStreamsArePlainZlibAndRoundTrip) {
  // Sizes cover the empty input, two neighbouring sizes near 16 KB, and
  // parallel pieces of a size that does not divide evenly.
  for (size_t size : {size_t(0), size_t(16534), size_t(16535), (size_t(3) << 20) + 3}) {
    SCOPED_TRACE(size);
    const auto bytes = CanvasLikeBytes(size);
    auto packed = CompressBytes(bytes);
    ASSERT_TRUE(packed.ok());
    // zlib's own uncompress reads the whole output, so even the pieces form one standard stream.
    EXPECT_EQ(PlainZlibUnpack(*packed, size), bytes);
    auto unpacked = DecompressBytes(*packed);
    ASSERT_TRUE(unpacked.ok());
    EXPECT_EQ(*unpacked, bytes);
    // Passing the expected size as the third argument must give the same bytes.
    auto fast = DecompressBytes(*packed, kMaxUnpackedBytes, size);
    ASSERT_TRUE(fast.ok());
    EXPECT_EQ(*fast, bytes);
  }
}

// Unpacks into a head of `head_size` bytes and a separate tail.
Status UnpackSplit(std::span<const uint8_t> packed, size_t size, size_t head_size,
                   std::vector<uint8_t>& joined) {
  // The head and tail sizes add up to the expected size. DecompressExactInto must fill both
  // buffers from one stream.
  std::vector<uint8_t> head(head_size), tail(size - head_size);
  const Status status = DecompressExactInto(packed, head, tail);
  joined = head;
  joined.insert(joined.end(), tail.begin(), tail.end());
  return status;
}

TEST(StreamZlib, ExactUnpackSplitsOurPiecesAndOtherStreams) {
  // Ours in pieces (the head ends inside the first piece, or past it), and a
  // one-piece stream of zlib's own: all unpack to the same bytes.
  const size_t size = (size_t(4) << 20) + 777;
  const auto bytes = CanvasLikeBytes(size);
  auto ours = CompressBytes(bytes);
  ASSERT_TRUE(ours.ok());
  std::vector<uint8_t> theirs(compressBound(uLong(size)));
  uLongf theirs_size = uLongf(theirs.size());
  ASSERT_EQ(compress2(theirs.data(), &theirs_size, bytes.data(), uLong(size), 6), Z_OK);
  theirs.resize(theirs_size);
  for (const auto* packed : {&*ours, &theirs}) {
    // A head of 0 leaves everything to the tail, 194 ends inside the first piece, and 1 MiB + 5
    // ends past it.
    for (size_t head : {size_t(0), size_t(194), (size_t(1) << 20) + 5}) {
      std::vector<uint8_t> joined;
      EXPECT_TRUE(UnpackSplit(*packed, size, head, joined).ok()) << head;
      EXPECT_EQ(joined, bytes) << head;
    }
  }
  std::vector<uint8_t> joined;
  // Another size, a wrong checksum, a damaged piece and a cut stream fail.
  EXPECT_FALSE(UnpackSplit(*ours, size - 1, 194, joined).ok());
  EXPECT_FALSE(UnpackSplit(*ours, size + 1, 194, joined).ok());
  auto bad_adler = *ours;
  // The last byte of a zlib stream belongs to its Adler-32 checksum.
  bad_adler.back() ^= 1;
  EXPECT_FALSE(UnpackSplit(bad_adler, size, 194, joined).ok());
  auto damaged = *ours;
  damaged[damaged.size() / 2] ^= 0x55;
  damaged[damaged.size() / 2 + 1] ^= 0xAA;
  EXPECT_FALSE(UnpackSplit(damaged, size, 194, joined).ok());
  const std::vector<uint8_t> cut(ours->begin(), ours->begin() + ptrdiff_t(ours->size() / 2));
  EXPECT_FALSE(UnpackSplit(cut, size, 194, joined).ok());
}

TEST(StreamZlib, CompressStreamAppendsAtPositionAndCountsFromThere) {
  // Packing starts at source position 400, so 600 'a' bytes are packed. The three bytes before the
  // destination position are kept.
  MemoryStream source(std::vector<uint8_t>(1000, 'a'));
  source.SetPosition(400);
  MemoryStream destination(std::vector<uint8_t>{1, 2, 3});
  destination.SetPosition(3);
  auto count = CompressStream(source, destination);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, int64_t(destination.Size()) - 3);
  EXPECT_EQ(source.Position(), 1000u);
  EXPECT_EQ(destination.Position(), destination.Size());

  MemoryStream packed(
      std::vector<uint8_t>(destination.Bytes().begin() + 3, destination.Bytes().end()));
  packed.Bytes().push_back(0xEE);  // bytes after the stream are ignored
  // DecompressStream replaces the stream's contents with the unpacked bytes, returns their count
  // and rewinds to 0.
  auto size = DecompressStream(packed);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, 1000);
  EXPECT_EQ(packed.Bytes(), std::vector<uint8_t>(1000, 'a'));
  EXPECT_EQ(packed.Position(), 0u);
}

TEST(StreamZlib, CutStreamGivesThePrefixAndDamageGivesAnError) {
  const auto bytes = CanvasLikeBytes(200000);
  auto packed = CompressBytes(bytes);
  ASSERT_TRUE(packed.ok());
  std::vector<uint8_t> cut(packed->begin(), packed->begin() + packed->size() / 2);
  // With no size given (0) or the full size given, a stream cut in half still gives a shorter
  // prefix and no error.
  for (size_t expected : {size_t(0), bytes.size()}) {
    auto partial = DecompressBytes(cut, kMaxUnpackedBytes, expected);
    ASSERT_TRUE(partial.ok());
    ASSERT_LT(partial->size(), bytes.size());
    EXPECT_TRUE(std::equal(partial->begin(), partial->end(), bytes.begin()));
  }

  MemoryStream damaged(std::vector<uint8_t>{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'});
  auto result = DecompressStream(damaged);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(damaged.Size(), 8u);  // left as it was

  auto flipped = *packed;
  flipped[flipped.size() - 1] ^= 1;  // Adler-32 no longer matches
  EXPECT_FALSE(DecompressBytes(flipped, kMaxUnpackedBytes, bytes.size()).ok());
}

TEST(StreamZlib, BombIsRefusedAtTheLimitButAnExactFitPasses) {
  const std::vector<uint8_t> zeros(1 << 20, 0);
  auto packed = CompressBytes(zeros);
  ASSERT_TRUE(packed.ok());
  // A limit one byte below the 1 MiB output is refused, even when the expected size is given. A
  // limit equal to the output passes.
  EXPECT_FALSE(DecompressBytes(*packed, (1 << 20) - 1).ok());
  EXPECT_FALSE(DecompressBytes(*packed, (1 << 20) - 1, 1 << 20).ok());
  auto exact = DecompressBytes(*packed, 1 << 20);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->size(), size_t(1) << 20);
}

TEST(StreamZlib, CopyStreamBytesNeverReadsPastTheSource) {
  MemoryStream source(std::vector<uint8_t>{1, 2, 3, 4});
  source.SetPosition(1);
  MemoryStream destination;
  // Asking for 0 bytes moves neither position.
  EXPECT_EQ(CopyStreamBytes(destination, source, 0), 0u);
  EXPECT_EQ(source.Position(), 1u);
  EXPECT_EQ(destination.Position(), 0u);
  // Only the 3 bytes left after position 1 are copied, although 100 were asked for.
  EXPECT_EQ(CopyStreamBytes(destination, source, 100), 3u);
  EXPECT_EQ(destination.Bytes(), (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(source.Position(), 4u);
}

}  // namespace
}  // namespace morvelo
