#include "core/documents/zlib_stream.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace morvelo {
namespace {

// libdeflate's level 10 (its lightest near-optimal parsing) packs a painted
// canvas with paper noise a little smaller than zlib level 9 in about half
// the time on one core; its level 9 is as fast but over 10% larger there.
constexpr int kCompressionLevel = 10;

// Large inputs are packed in pieces of this many unpacked bytes (the last
// one shorter). The reader relies on it: piece k of our own files unpacks to
// bytes [k * kPieceBytes, (k + 1) * kPieceBytes), so pieces can be unpacked
// in parallel straight to their place.
constexpr size_t kPieceBytes = size_t(1) << 20;

// One piece in three is packed by zlib with a short match search instead of
// libdeflate's near-optimal parsing: about three times faster, about 7%
// larger. The mix stays within 1% of zlib level 9's size on a painted canvas
// with paper noise, at a quarter of its time on two cores.
constexpr int kFastPieceEvery = 3;
constexpr int kFastChain = 128;

// The 4-byte tail of an empty stored block: a piece that is not the last
// ends with one, byte-aligned, and no final-block bit before it.
constexpr uint8_t kSyncMarker[] = {0x00, 0x00, 0xFF, 0xFF};

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;
using DecompressorPtr = std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>;

Error CompressError() { return MakeError(ErrorKind::OutOfMemory, "数据无法压缩。"); }
Error DamagedError() {
  return MakeError(ErrorKind::Damaged, "数据已损坏（不是有效的 zlib 数据流）。");
}
Error TooLargeError(size_t limit) {
  return MakeError(ErrorKind::TooLarge,
                   "数据解压后超过 " + std::to_string(limit >> 20) + " MB，已拒绝。");
}

// One independently packed piece of the input, ready to be joined.
struct Piece {
  std::vector<uint8_t> deflate;  // raw deflate data
  uint32_t adler = 1;
  bool ok = false;
};

// Finds, in a complete raw deflate stream, the bit offset of the last block's
// header and the number of unused (zero) bits in the final byte. zlib's
// Z_BLOCK mode stops at every block boundary and reports the bit position.
bool FindLastBlock(std::span<const uint8_t> raw, size_t& last_block_bit, int& unused_bits) {
  z_stream s{};
  if (inflateInit2(&s, -15) != Z_OK) return false;
  s.next_in = const_cast<Bytef*>(raw.data());
  s.avail_in = uInt(raw.size());
  std::array<uint8_t, 1 << 16> sink;
  last_block_bit = 0;
  bool ok = false;
  for (;;) {
    s.next_out = sink.data();
    s.avail_out = uInt(sink.size());
    const int ret = inflate(&s, Z_BLOCK);
    if (ret == Z_STREAM_END) {
      ok = s.avail_in == 0;
      break;
    }
    if (ret != Z_OK && ret != Z_BUF_ERROR) break;
    if (ret == Z_BUF_ERROR && s.avail_in == 0) break;
    if ((s.data_type & 128) != 0) {
      // At the end of the final block zlib still reports its unused bits;
      // the call that then ends the stream has dropped them.
      if ((s.data_type & 64) == 0)
        last_block_bit = size_t(s.total_in) * 8 - size_t(s.data_type & 7);
      else
        unused_bits = s.data_type & 7;
    }
  }
  inflateEnd(&s);
  return ok;
}

// Packs one piece as raw deflate. A piece that is not the last has its final
// block turned into an ordinary one and ends with an empty stored block, so
// the next piece's data starts on a byte boundary (zlib's Z_SYNC_FLUSH).
void PackPiece(std::span<const uint8_t> input, bool last, Piece& piece) {
  CompressorPtr compressor(libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) return;
  piece.deflate.resize(libdeflate_deflate_compress_bound(compressor.get(), input.size()) + 5);
  const size_t n = libdeflate_deflate_compress(compressor.get(), input.data(), input.size(),
                                               piece.deflate.data(), piece.deflate.size());
  if (n == 0) return;
  piece.deflate.resize(n);
  piece.adler = libdeflate_adler32(1, input.data(), input.size());
  if (!last) {
    size_t last_block_bit = 0;
    int unused_bits = 0;
    if (!FindLastBlock(piece.deflate, last_block_bit, unused_bits)) return;
    piece.deflate[last_block_bit / 8] &= uint8_t(~(1u << (last_block_bit % 8)));
    // The stored block's three header bits are zero; they fit in the unused
    // bits of the last byte or need one more zero byte, then padding.
    if (unused_bits < 3) piece.deflate.push_back(0);
    const uint8_t stored[] = {0x00, 0x00, 0xFF, 0xFF};
    piece.deflate.insert(piece.deflate.end(), std::begin(stored), std::end(stored));
  }
  piece.ok = true;
}

// Packs a piece with zlib's level 9 and a short match search: raw deflate,
// ending with a sync marker unless it is the last piece.
void PackPieceFast(std::span<const uint8_t> input, bool last, Piece& piece) {
  z_stream s{};
  if (deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return;
  deflateTune(&s, 32, 258, 258, kFastChain);
  piece.deflate.resize(deflateBound(&s, uLong(input.size())) + 16);
  s.next_in = const_cast<Bytef*>(input.data());
  s.avail_in = uInt(input.size());
  s.next_out = piece.deflate.data();
  s.avail_out = uInt(piece.deflate.size());
  const int ret = deflate(&s, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool ok = last ? ret == Z_STREAM_END : (ret == Z_OK && s.avail_in == 0);
  piece.deflate.resize(s.total_out);
  deflateEnd(&s);
  if (!ok) return;
  piece.adler = libdeflate_adler32(1, input.data(), input.size());
  piece.ok = true;
}

Result<std::vector<uint8_t>> CompressParallel(std::span<const uint8_t> data, size_t pieces) {
  const size_t piece_size = kPieceBytes;
  std::vector<Piece> packed(pieces);
  {
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i = next++; i < pieces; i = next++) {
        const size_t begin = i * piece_size;
        const auto input = data.subspan(begin, std::min(piece_size, data.size() - begin));
        const bool last = i + 1 == pieces;
        // A piece that runs out of memory stays not ok; the save then fails.
        try {
          if (i % kFastPieceEvery == kFastPieceEvery - 1)
            PackPieceFast(input, last, packed[i]);
          else
            PackPiece(input, last, packed[i]);
        } catch (const std::bad_alloc&) {
          packed[i].ok = false;
        }
      }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> workers;
    for (size_t t = 1; t < std::min<size_t>({cores, pieces, 16}); ++t) workers.emplace_back(work);
    work();
  }
  size_t total = 2 + 4;
  for (const Piece& p : packed) {
    if (!p.ok) return CompressError();
    total += p.deflate.size();
  }
  std::vector<uint8_t> out;
  out.reserve(total);
  out.push_back(0x78);  // deflate, 32 KB window
  out.push_back(0xDA);  // best compression, header check bits
  uint32_t adler = packed[0].adler;
  for (size_t i = 0; i < pieces; ++i) {
    out.insert(out.end(), packed[i].deflate.begin(), packed[i].deflate.end());
    if (i > 0) {
      const size_t size = std::min(piece_size, data.size() - i * piece_size);
      adler = uint32_t(adler32_combine(adler, packed[i].adler, z_off_t(size)));
    }
  }
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(adler >> shift));
  return out;
}

// The streaming zlib decoder: handles any stream, stops without error at a cut
// end, and refuses to grow past `limit`.
Result<std::vector<uint8_t>> InflateWithZlib(std::span<const uint8_t> packed, size_t limit,
                                             bool stop_at_limit = false) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return MakeError(ErrorKind::OutOfMemory, "解压时内存不足。");
  std::vector<uint8_t> out;
  size_t produced = 0;
  size_t capacity = std::min(limit, std::max<size_t>(packed.size() * 4, size_t(1) << 16));
  // zlib counts in 32-bit units; feed it at most 1 GiB at a time.
  constexpr size_t kStep = size_t(1) << 30;
  const uint8_t* in = packed.data();
  size_t in_left = packed.size();
  Status status;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= limit) {
        // The result is full: one more byte tells a bomb from an exact fit;
        // for a prefix it still checks what follows (a wrong checksum).
        uint8_t probe = 0;
        s.next_out = &probe;
        s.avail_out = 1;
        s.next_in = const_cast<Bytef*>(in);
        s.avail_in = uInt(std::min(in_left, kStep));
        const int ret = inflate(&s, Z_NO_FLUSH);
        if (s.avail_out == 0) {
          if (!stop_at_limit) status = TooLargeError(limit);
        } else if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT || ret == Z_MEM_ERROR) {
          status = DamagedError();
        }
        break;
      }
      out.resize(std::min(limit, std::max(capacity, out.size() * 2)));
    }
    s.next_out = out.data() + produced;
    s.avail_out = uInt(std::min(out.size() - produced, kStep));
    const uInt in_step = uInt(std::min(in_left, kStep));
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = in_step;
    const uInt out_step = s.avail_out;
    const int ret = inflate(&s, Z_NO_FLUSH);
    produced += out_step - s.avail_out;
    in += in_step - s.avail_in;
    in_left -= in_step - s.avail_in;
    if (ret == Z_STREAM_END) break;
    if (ret == Z_BUF_ERROR && in_left == 0) break;  // cut short: keep what came out
    if (ret != Z_OK && ret != Z_BUF_ERROR) {
      status = DamagedError();
      break;
    }
  }
  inflateEnd(&s);
  if (!status.ok()) return status.error();
  out.resize(produced);
  return out;
}

// Where the pieces of one of our own streams begin in `packed`: the offsets
// just after each sync marker, with the deflate data's start first. Empty
// when the stream cannot be one of ours with `pieces` pieces (a marker too
// many or too few: another packer, or a marker-like run inside the data).
std::vector<size_t> PieceStarts(std::span<const uint8_t> packed, size_t pieces) {
  std::vector<size_t> starts{2};
  const uint8_t* begin = packed.data();
  const uint8_t* end = begin + packed.size();
  for (const uint8_t* p = begin + 2; p + 4 <= end;) {
    const void* hit = std::memchr(p, 0x00, size_t(end - p) - 3);
    if (hit == nullptr) break;
    p = static_cast<const uint8_t*>(hit);
    if (std::memcmp(p, kSyncMarker, 4) == 0) {
      if (starts.size() == pieces) return {};
      starts.push_back(size_t(p + 4 - begin));
      p += 4;
    } else {
      ++p;
    }
  }
  if (starts.size() != pieces) return {};
  return starts;
}

// Unpacks a stream made by CompressParallel on all cores, each piece straight
// into its place in head + tail. False when the stream is not laid out so;
// the buffers then hold unspecified bytes.
bool DecompressPieces(std::span<const uint8_t> packed, std::span<uint8_t> head,
                      std::span<uint8_t> tail) {
  const size_t total = head.size() + tail.size();
  const size_t pieces = (total + kPieceBytes - 1) / kPieceBytes;
  if (pieces < 2 || packed.size() < 6) return false;
  const std::vector<size_t> starts = PieceStarts(packed, pieces);
  if (starts.empty()) return false;
  std::vector<uint32_t> adlers(pieces, 1);
  std::vector<size_t> ends(pieces, 0);
  std::atomic<bool> ok{true};
  std::atomic<size_t> next{0};
  auto work_or_throw = [&] {
    DecompressorPtr decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) {
      ok = false;
      return;
    }
    std::vector<uint8_t> input;
    std::unique_ptr<uint8_t[]> scratch;
    for (size_t i = next++; i < pieces && ok; i = next++) {
      const size_t out_begin = i * kPieceBytes;
      const size_t out_size = std::min(kPieceBytes, total - out_begin);
      const bool in_tail = out_begin >= head.size();
      uint8_t* out = nullptr;
      if (in_tail) {
        out = tail.data() + (out_begin - head.size());
      } else {
        if (!scratch) scratch.reset(new uint8_t[kPieceBytes]);
        out = scratch.get();
      }
      libdeflate_result r;
      if (i + 1 < pieces) {
        // A piece that is not the last has no final block: end it with an
        // empty final one (fixed codes, end of block) to unpack it alone.
        const size_t in_size = starts[i + 1] - starts[i];
        input.assign(packed.begin() + ptrdiff_t(starts[i]),
                     packed.begin() + ptrdiff_t(starts[i + 1]));
        input.push_back(0x03);
        input.push_back(0x00);
        r = libdeflate_deflate_decompress(decompressor.get(), input.data(), in_size + 2, out,
                                          out_size, nullptr);
        ends[i] = starts[i + 1];
      } else {
        size_t in_used = 0;
        r = libdeflate_deflate_decompress_ex(decompressor.get(), packed.data() + starts[i],
                                             packed.size() - starts[i], out, out_size, &in_used,
                                             nullptr);
        ends[i] = starts[i] + in_used;
      }
      if (r != LIBDEFLATE_SUCCESS) {
        ok = false;
        return;
      }
      adlers[i] = libdeflate_adler32(1, out, out_size);
      if (!in_tail) {
        const size_t in_head = std::min(out_size, head.size() - out_begin);
        std::memcpy(head.data() + out_begin, out, in_head);
        if (out_size > in_head) std::memcpy(tail.data(), out + in_head, out_size - in_head);
      }
    }
  };
  auto work = [&] {
    try {
      work_or_throw();
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  };
  {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> workers;
    for (size_t t = 1; t < std::min<size_t>({cores, pieces, 16}); ++t) workers.emplace_back(work);
    work();
  }
  if (!ok) return false;
  uint32_t adler = adlers[0];
  for (size_t i = 1; i < pieces; ++i) {
    const size_t size = std::min(kPieceBytes, total - i * kPieceBytes);
    adler = uint32_t(adler32_combine(adler, adlers[i], z_off_t(size)));
  }
  const size_t end = ends[pieces - 1];
  if (end + 4 > packed.size()) return false;
  const uint32_t stored = uint32_t(packed[end]) << 24 | uint32_t(packed[end + 1]) << 16 |
                          uint32_t(packed[end + 2]) << 8 | uint32_t(packed[end + 3]);
  return stored == adler;
}

}  // namespace

Status DecompressExactInto(std::span<const uint8_t> packed, std::span<uint8_t> head,
                           std::span<uint8_t> tail) {
  const size_t total = head.size() + tail.size();
  if (packed.size() < 2 || (packed[0] & 0x0F) != 8 || (packed[1] & 0x20) != 0 ||
      ((unsigned(packed[0]) << 8) | packed[1]) % 31 != 0)
    return DamagedError();
  if (DecompressPieces(packed, head, tail)) return {};
  // Any other stream: one pass into a buffer that is not cleared first.
  DecompressorPtr decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) return MakeError(ErrorKind::OutOfMemory, "解压时内存不足。");
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[std::max<size_t>(total, 1)]);
  if (!out) return MakeError(ErrorKind::OutOfMemory, "解压时内存不足。");
  size_t in_used = 0;
  const libdeflate_result r = libdeflate_zlib_decompress_ex(
      decompressor.get(), packed.data(), packed.size(), out.get(), total, &in_used, nullptr);
  if (r != LIBDEFLATE_SUCCESS) return DamagedError();
  if (!head.empty()) std::memcpy(head.data(), out.get(), head.size());
  if (!tail.empty()) std::memcpy(tail.data(), out.get() + head.size(), tail.size());
  return {};
}

size_t CopyStreamBytes(MemoryStream& destination, MemoryStream& source, size_t count) {
  const size_t n = std::min(count, source.Remaining());
  if (n == 0) return 0;
  destination.Write(source.Data() + source.Position(), n);
  source.SetPosition(source.Position() + n);
  return n;
}

Result<std::vector<uint8_t>> CompressBytes(std::span<const uint8_t> data) {
  const size_t pieces = (data.size() + kPieceBytes - 1) / kPieceBytes;
  if (pieces > 1) return CompressParallel(data, pieces);
  CompressorPtr compressor(libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) return CompressError();
  std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
  const size_t n =
      libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
  if (n == 0) return CompressError();
  out.resize(n);
  return out;
}

Result<int64_t> CompressStream(MemoryStream& source, MemoryStream& destination) {
  auto packed = CompressBytes(source.Bytes());
  MORVELO_TRY(packed);
  const size_t start = destination.Position();
  destination.Write(packed->data(), packed->size());
  source.SetPosition(source.Size());
  return int64_t(destination.Size()) - int64_t(start);
}

Result<std::vector<uint8_t>> DecompressBytes(std::span<const uint8_t> packed, size_t limit,
                                             size_t expected_size) {
  // Deflate cannot expand beyond about 1032:1; a larger expectation comes
  // from a damaged or hostile header and is not allocated up front.
  const bool possible = expected_size / 1032 <= packed.size() + 64;
  if (expected_size > 0 && expected_size <= limit && possible) {
    DecompressorPtr decompressor(libdeflate_alloc_decompressor());
    if (decompressor) {
      std::vector<uint8_t> out(expected_size);
      size_t in_used = 0;
      size_t out_used = 0;
      const libdeflate_result r =
          libdeflate_zlib_decompress_ex(decompressor.get(), packed.data(), packed.size(),
                                        out.data(), out.size(), &in_used, &out_used);
      if (r == LIBDEFLATE_SUCCESS) {
        out.resize(out_used);
        return out;
      }
      // Larger than expected, cut, or damaged: the streaming decoder gives the
      // exact answer for each.
    }
  }
  return InflateWithZlib(packed, limit);
}

Result<std::vector<uint8_t>> DecompressPrefix(std::span<const uint8_t> packed, size_t count) {
  return InflateWithZlib(packed, count, true);
}

Result<int64_t> DecompressStream(MemoryStream& stream, size_t limit) {
  auto unpacked = DecompressBytes(stream.Bytes(), limit);
  MORVELO_TRY(unpacked);
  stream.Bytes() = std::move(*unpacked);
  stream.SetPosition(0);
  return int64_t(stream.Size());
}

}  // namespace morvelo
