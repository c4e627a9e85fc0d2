#include "core/system/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace morvelo {
namespace {

// One iconv descriptor for one conversion call; iconv keeps shift state, so a
// descriptor is never shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [*in, *in + *in_left) as it can, appending to `out`.
  // Returns 0 when everything was converted, otherwise the errno of the
  // sequence at *in (EILSEQ: not convertible or malformed; EINVAL: cut short).
  int Convert(const char** in, std::size_t* in_left, std::string& out) {
    char chunk[256];
    while (*in_left > 0) {
      char* in_ptr = const_cast<char*>(*in);
      char* out_ptr = chunk;
      std::size_t out_left = sizeof(chunk);
      std::size_t rc = iconv(m_cd, &in_ptr, in_left, &out_ptr, &out_left);
      int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(chunk, static_cast<std::size_t>(out_ptr - chunk));
      *in = in_ptr;
      if (error == E2BIG) continue;
      if (error != 0) return error;
    }
    return 0;
  }

  void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t m_cd;
};

// The length of the UTF-8 sequence that starts with `lead`, as far as the lead
// byte tells; 1 for a byte that cannot start one, so that we skip it alone.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Converter converter("GBK", "UTF-8");
  if (!converter.ok()) {
    // Without the converter we can still keep ASCII exact.
    for (unsigned char c : utf8) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  const char* in = utf8.data();
  std::size_t in_left = utf8.size();
  while (in_left > 0) {
    if (converter.Convert(&in, &in_left, out) == 0) break;
    // iconv stopped at a character GBK cannot hold, or at malformed or
    // truncated UTF-8: write one "?" and step over that one sequence.
    std::size_t skip = Utf8SequenceLength(static_cast<unsigned char>(*in));
    std::size_t taken = 1;
    while (taken < skip && taken < in_left &&
           IsUtf8Continuation(static_cast<unsigned char>(in[taken])))
      ++taken;
    out.push_back('?');
    in += taken;
    in_left -= taken;
    converter.Reset();
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  Converter converter("UTF-8", "GBK");
  Converter gb18030("UTF-8", "GB18030");
  if (!converter.ok()) {
    for (unsigned char c : gbk) {
      if (c < 0x80)
        out.push_back(static_cast<char>(c));
      else
        out.append(kReplacementUtf8);
    }
    return out;
  }
  const char* in = gbk.data();
  std::size_t in_left = gbk.size();
  while (in_left > 0) {
    if (converter.Convert(&in, &in_left, out) == 0) break;
    // GBK has no four-byte characters; GB18030 adds them on top of the same
    // two-byte table, so a text from a GB18030 writer still reads.
    std::size_t length = GbkCharLength(std::string_view(in, in_left));
    if (length == 4 && in_left >= 4 && gb18030.ok()) {
      const char* four = in;
      std::size_t four_left = 4;
      std::string decoded;
      gb18030.Reset();
      if (gb18030.Convert(&four, &four_left, decoded) == 0) {
        out += decoded;
        in += 4;
        in_left -= 4;
        converter.Reset();
        continue;
      }
    }
    out.append(kReplacementUtf8);
    ++in;
    --in_left;
    converter.Reset();
  }
  return out;
}

std::size_t GbkCharLength(std::string_view text) {
  if (text.empty()) return 0;
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x81 || lead > 0xFE) return 1;
  if (text.size() >= 2) {
    auto second = static_cast<unsigned char>(text[1]);
    if (second >= 0x30 && second <= 0x39) return 4;  // GB18030 four-byte form
  }
  return 2;
}

std::size_t CopyTextToFixedBuffer(std::string_view gbk, void* buffer, std::size_t size) {
  if (size == 0) return 0;
  std::memset(buffer, 0, size);
  std::size_t length = 0;
  while (length < gbk.size()) {
    std::size_t next = GbkCharLength(gbk.substr(length));
    if (length + next > size) break;
    // A lead byte at the very end of the text has no trail: it is half a
    // character already, and is not copied either.
    if (length + next > gbk.size()) break;
    length += next;
  }
  std::memcpy(buffer, gbk.data(), length);
  return length;
}

std::size_t CopyUtf8ToFixedGbkField(std::string_view utf8, void* buffer, std::size_t size) {
  return CopyTextToFixedBuffer(Utf8ToGbk(utf8), buffer, size);
}

std::string FixedGbkFieldToUtf8(const void* buffer, std::size_t size) {
  const char* bytes = static_cast<const char*>(buffer);
  const void* zero = std::memchr(bytes, 0, size);
  std::size_t end = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : size;
  std::string_view text(bytes, end);
  std::size_t whole = 0;
  while (whole < text.size()) {
    std::size_t next = GbkCharLength(text.substr(whole));
    if (whole + next > text.size()) break;
    whole += next;
  }
  return GbkToUtf8(text.substr(0, whole));
}

}  // namespace morvelo
