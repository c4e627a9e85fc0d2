#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace morvelo {

// A growable in-memory byte stream with a current position: the container
// every reader and writer of works and courseware passes around.
class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<uint8_t>& Bytes() { return m_bytes; }
  const uint8_t* Data() const { return m_bytes.data(); }
  size_t Size() const { return m_bytes.size(); }
  size_t Position() const { return m_position; }
  // A position past the end is allowed; reads there give nothing and a
  // write there fills the gap with zeros.
  void SetPosition(size_t position) { m_position = position; }
  bool AtEnd() const { return m_position >= m_bytes.size(); }
  size_t Remaining() const { return AtEnd() ? 0 : m_bytes.size() - m_position; }

  // Reads up to `count` bytes at the position and moves past them; returns
  // how many were read (fewer at the end, never past it).
  size_t Read(void* destination, size_t count) {
    const size_t n = count < Remaining() ? count : Remaining();
    if (n > 0) std::memcpy(destination, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
  }

  // Writes `count` bytes at the position, growing the stream as needed.
  void Write(const void* source, size_t count) {
    if (count == 0) return;
    if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, source, count);
    m_position += count;
  }
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }

  // Empties the stream and rewinds it.
  void Clear() {
    m_bytes.clear();
    m_position = 0;
  }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

}  // namespace morvelo
