#include "core/documents/stream_zlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>

namespace morvelo {
namespace {

// libdeflate's level 10 (its lightest near-optimal parsing) packs a painted
// canvas with paper noise a little smaller than zlib level 9 in about half
// the time on one core; its level 9 is as fast but over 10% larger there.
constexpr int kCompressionLevel = 10;

// Below this size one call is faster than starting threads, and every piece
// boundary costs a little size, so pieces stay large.
constexpr size_t kMinPieceBytes = size_t(1) << 20;

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;
using DecompressorPtr = std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>;

Error CompressError() { return MakeError("数据无法压缩。"); }
Error DamagedError() { return MakeError("数据已损坏（不是有效的 zlib 数据流）。"); }
Error TooLargeError(size_t limit) {
  return MakeError("数据解压后超过 " + std::to_string(limit >> 20) + " MB，已拒绝。");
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

Result<std::vector<uint8_t>> CompressParallel(std::span<const uint8_t> data, size_t pieces) {
  const size_t piece_size = (data.size() + pieces - 1) / pieces;
  std::vector<Piece> packed(pieces);
  {
    std::vector<std::jthread> workers;
    for (size_t i = 1; i < pieces; ++i) {
      const size_t begin = i * piece_size;
      const size_t size = std::min(piece_size, data.size() - begin);
      workers.emplace_back([&, i, begin, size] {
        PackPiece(data.subspan(begin, size), i + 1 == pieces, packed[i]);
      });
    }
    PackPiece(data.subspan(0, piece_size), pieces == 1, packed[0]);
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
  if (inflateInit(&s) != Z_OK) return MakeError("解压时内存不足。");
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

}  // namespace

size_t CopyStreamBytes(MemoryStream& destination, MemoryStream& source, size_t count) {
  const size_t n = std::min(count, source.Remaining());
  if (n == 0) return 0;
  destination.Write(source.Data() + source.Position(), n);
  source.SetPosition(source.Position() + n);
  return n;
}

Result<std::vector<uint8_t>> CompressBytes(std::span<const uint8_t> data) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t pieces =
      std::clamp<size_t>(data.size() / kMinPieceBytes, 1, std::min<size_t>(cores, 16));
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
