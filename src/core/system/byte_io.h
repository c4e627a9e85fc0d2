#pragma once

// Little-endian byte writing and bounded reading for the binary formats the
// program defines itself (work-file extensions, recordings, courseware).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace morvelo {

// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

  void Put8(uint8_t v) { m_out.push_back(v); }
  void Put16(uint16_t v) {
    m_out.push_back(uint8_t(v));
    m_out.push_back(uint8_t(v >> 8));
  }
  void Put32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out.push_back(uint8_t(v >> (8 * i)));
  }
  void Put64(uint64_t v) {
    for (int i = 0; i < 8; ++i) m_out.push_back(uint8_t(v >> (8 * i)));
  }
  // Unsigned LEB128: seven bits a byte, low bits first, the high bit set on
  // every byte but the last. 1 byte below 128, at most 10 bytes.
  void PutVarUint(uint64_t v) {
    while (v >= 0x80) {
      m_out.push_back(uint8_t(v) | 0x80);
      v >>= 7;
    }
    m_out.push_back(uint8_t(v));
  }
  // Signed values as zigzag LEB128 (0, -1, 1, -2 ... become 0, 1, 2, 3 ...).
  void PutVarInt(int64_t v) { PutVarUint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
  void PutBytes(std::span<const uint8_t> bytes) { Append(bytes.data(), bytes.size()); }
  void PutBytes(std::string_view text) { Append(text.data(), text.size()); }
  size_t Size() const { return m_out.size(); }

 private:
  // Through memcpy: GCC 12 misjudges vector::insert of small constant
  // arrays as an overflow.
  void Append(const void* data, size_t size) {
    if (size == 0) return;
    const size_t at = m_out.size();
    m_out.resize(at + size);
    std::memcpy(m_out.data() + at, data, size);
  }

  std::vector<uint8_t>& m_out;
};

// Reads little-endian values from a span, never past its end. A read that
// does not fit marks the reader failed and returns 0 (or an empty span);
// every later read fails too, so a decoder may read a whole record and check
// Failed() once.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}

  bool Failed() const { return m_failed; }
  void Fail() { m_failed = true; }
  size_t Position() const { return m_position; }
  size_t Remaining() const { return m_failed ? 0 : m_data.size() - m_position; }
  bool AtEnd() const { return Remaining() == 0; }

  uint8_t Get8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  uint16_t Get16() {
    const uint8_t* p = Take(2);
    return p ? uint16_t(p[0] | p[1] << 8) : 0;
  }
  uint32_t Get32() {
    const uint8_t* p = Take(4);
    if (!p) return 0;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  uint64_t Get64() {
    const uint8_t* p = Take(8);
    if (!p) return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
  }
  // LEB128 as ByteWriter::PutVarUint writes it; more than 10 bytes, or a
  // tenth byte above 1, fails.
  uint64_t GetVarUint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t* p = Take(1);
      if (!p) return 0;
      if (shift == 63 && *p > 1) break;
      v |= uint64_t(*p & 0x7F) << shift;
      if ((*p & 0x80) == 0) return v;
    }
    m_failed = true;
    return 0;
  }
  int64_t GetVarInt() {
    const uint64_t v = GetVarUint();
    return int64_t(v >> 1) ^ -int64_t(v & 1);
  }
  // The next `count` bytes, or an empty span (and failure) when fewer are left.
  std::span<const uint8_t> GetBytes(size_t count) {
    const uint8_t* p = Take(count);
    return p ? std::span<const uint8_t>(p, count) : std::span<const uint8_t>();
  }

 private:
  const uint8_t* Take(size_t count) {
    if (m_failed || count > m_data.size() - m_position) {
      m_failed = true;
      return nullptr;
    }
    const uint8_t* p = m_data.data() + m_position;
    m_position += count;
    return p;
  }

  std::span<const uint8_t> m_data;
  size_t m_position = 0;
  bool m_failed = false;
};

// The bits of a double and back, for values stored exactly.
inline uint64_t DoubleBits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
inline double DoubleFromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline uint32_t FloatBits(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
inline float FloatFromBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace morvelo
