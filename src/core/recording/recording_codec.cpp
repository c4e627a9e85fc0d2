#include "core/recording/recording_codec.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "core/system/byte_io.h"

// Step bodies (fields in this order; "point" is varint x, varint y):
//   Stroke         settings: u8 tool, u32 colour, u8 pen size, u8 flags (1 shadow,
//                  2 mouse writing), u8 smoothing, u32 gamma and u32 minimum (float
//                  bits), u32 airbrush seed; varuint point count; per point:
//                  u8 (1 pressure, 2 tilt, source << 2, buttons << 4), time
//                  scaled by 1024 from the previous point (the first from the
//                  step's time), x and y scaled by 256 from the previous point,
//                  then the pressure and the tilts as zigzag deltas of their
//                  float bits from the previous stored ones.
//   Line           u8 kind, point from, point to, u32 colour, u8 pen size
//   Shape          u8 kind, point from, point to, u8 fill style, u32 colour, u8 pen size
//   LibraryShape   u8 shape, point from, point to, u8 fill style, u32 colour, u8 pen
//                  size, u8 gradient, u32 gradient colour
//   ColorFill      point, u8 fill style, u32 colour
//   Text           point, font (varuint name length, name, varint point size, u32
//                  colour, u8 1 bold | 2 italic | 4 underline), varuint line count,
//                  per line varuint length and the UTF-8 bytes
//   Clear          nothing
//   AreaClear      point from, point to
//   AreaMove       point from, point to, the placement's left, top, right, bottom
//                  scaled by 256
//   CoursewarePage varuint length, the commands

namespace morvelo {
namespace {

static_assert(std::variant_size_v<StepContent> == 10 &&
                  std::is_same_v<std::variant_alternative_t<0, StepContent>, StrokeStep> &&
                  std::is_same_v<std::variant_alternative_t<9, StepContent>, CoursewarePageStep>,
              "StepKind numbers follow the order of StepContent");

constexpr int64_t kPositionScale = 256;  // a power of two: scaling is exact
constexpr int64_t kTimeScale = 1024;
constexpr double kMaxGridUnits = 4503599627370496.0;  // 2^52
// Smallest stored sizes, used to bound counts by the bytes that hold them.
constexpr size_t kMinStepBytes = 3;   // kind, time, body length
constexpr size_t kMinPointBytes = 4;  // header, time, x, y

Error Damaged(const std::string& why) {
  return MakeError(ErrorKind::Damaged, "书写记录已损坏：" + why);
}

uint64_t ZigZag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t UnZigZag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

// Writes and reads scaled values (see recording_codec.h), keeping the
// previous grid value as both sides must. The low two bits of the stored
// varuint say how the value is held: 00 a delta in whole units (pixels,
// milliseconds), 10 a delta in grid steps, 01 the raw double follows.
class ScaledChannel {
 public:
  explicit ScaledChannel(int64_t scale) : m_scale(scale) {}

  // Makes `v` the previous value, when it lies on the grid (the first point
  // of a stroke is stored from its step's time).
  void StartFrom(double v) {
    int64_t units;
    if (OnGrid(v, units)) m_previous = units;
  }

  void Put(ByteWriter& out, double v) {
    int64_t units;
    if (OnGrid(v, units)) {
      const int64_t delta = units - m_previous;
      if (delta % m_scale == 0)
        out.PutVarUint(ZigZag(delta / m_scale) << 2);
      else
        out.PutVarUint(ZigZag(delta) << 2 | 2);
      m_previous = units;
    } else {
      out.PutVarUint(1);
      out.Put64(DoubleBits(v));
    }
  }

  double Get(ByteReader& in) {
    const uint64_t v = in.GetVarUint();
    if (v & 1) {
      if (v != 1) in.Fail();
      return DoubleFromBits(in.Get64());
    }
    const int64_t steps = UnZigZag(v >> 2);
    // Both the delta and the sum stay far inside int64 once the delta is
    // bounded: stored values are below 2^52 in size.
    const int64_t limit = int64_t(kMaxGridUnits) * 2;
    const bool whole = (v & 2) == 0;
    if (steps > limit || steps < -limit ||
        (whole && (steps > limit / m_scale || steps < -limit / m_scale))) {
      in.Fail();
      return 0;
    }
    const int64_t units = m_previous + (whole ? steps * m_scale : steps);
    if (units >= int64_t(kMaxGridUnits) || units <= -int64_t(kMaxGridUnits)) {
      in.Fail();
      return 0;
    }
    m_previous = units;
    return double(units) / double(m_scale);
  }

 private:
  bool OnGrid(double v, int64_t& units) const {
    const double q = v * double(m_scale);
    if (!(std::isfinite(q) && q == std::trunc(q) && std::fabs(q) < kMaxGridUnits)) return false;
    units = int64_t(q);
    return true;
  }

  int64_t m_scale;
  int64_t m_previous = 0;
};

// Float values that change little from point to point (pressure, tilt):
// zigzag deltas of their bits.
class FloatChannel {
 public:
  void Put(ByteWriter& out, float v) {
    const uint32_t bits = FloatBits(v);
    out.PutVarUint(ZigZag(int64_t(bits) - int64_t(m_previous)));
    m_previous = bits;
  }
  float Get(ByteReader& in) {
    const int64_t bits = int64_t(m_previous) + UnZigZag(in.GetVarUint());
    if (bits < 0 || bits > int64_t(UINT32_MAX)) {
      in.Fail();
      return 0;
    }
    m_previous = uint32_t(bits);
    return FloatFromBits(m_previous);
  }

 private:
  uint32_t m_previous = 0;
};

void PutPoint(ByteWriter& out, Point p) {
  out.PutVarInt(p.X);
  out.PutVarInt(p.Y);
}

Point GetPoint(ByteReader& in) {
  const int64_t x = in.GetVarInt();
  const int64_t y = in.GetVarInt();
  // CheckRecordedStep refuses what is beyond the coordinate cap; this only
  // keeps the conversion defined.
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
    in.Fail();
    return {};
  }
  return Point{int(x), int(y)};
}

void PutText(ByteWriter& out, const std::string& text) {
  out.PutVarUint(text.size());
  out.PutBytes(text);
}

std::string GetText(ByteReader& in) {
  const uint64_t size = in.GetVarUint();
  if (size > kMaxTextStepBytes) {
    in.Fail();
    return {};
  }
  const auto bytes = in.GetBytes(size_t(size));
  return std::string(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------
// Step bodies

void PutBody(ByteWriter& out, const StrokeStep& s, double step_time) {
  const StrokeSettings& st = s.Settings;
  out.Put8(uint8_t(st.Tool));
  out.Put32(uint32_t(st.Color));
  out.Put8(st.PenSize);
  out.Put8(uint8_t((st.Shadow ? 1 : 0) | (st.MouseWriting ? 2 : 0)));
  out.Put8(st.Smoothing);
  out.Put32(FloatBits(st.Curve.Gamma));
  out.Put32(FloatBits(st.Curve.Minimum));
  out.Put32(st.AirbrushSeed);
  out.PutVarUint(s.Points.size());
  ScaledChannel time(kTimeScale), x(kPositionScale), y(kPositionScale);
  time.StartFrom(step_time);
  FloatChannel pressure, tilt_x, tilt_y;
  for (const InputPoint& p : s.Points) {
    const bool tilt = p.TiltX != 0 || p.TiltY != 0;
    out.Put8(uint8_t((p.Pressure ? 1 : 0) | (tilt ? 2 : 0) | uint8_t(p.Source) << 2 |
                     (p.Buttons & 7) << 4));
    time.Put(out, p.TimeMs);
    x.Put(out, p.X);
    y.Put(out, p.Y);
    if (p.Pressure) pressure.Put(out, *p.Pressure);
    if (tilt) {
      tilt_x.Put(out, p.TiltX);
      tilt_y.Put(out, p.TiltY);
    }
  }
}

void GetBody(ByteReader& in, StrokeStep& s, double step_time) {
  StrokeSettings& st = s.Settings;
  st.Tool = RecordedTool(in.Get8());
  st.Color = ColorRef(in.Get32());
  st.PenSize = in.Get8();
  const uint8_t flags = in.Get8();
  if (flags > 3) in.Fail();
  st.Shadow = (flags & 1) != 0;
  st.MouseWriting = (flags & 2) != 0;
  st.Smoothing = in.Get8();
  st.Curve.Gamma = FloatFromBits(in.Get32());
  st.Curve.Minimum = FloatFromBits(in.Get32());
  st.AirbrushSeed = in.Get32();
  const uint64_t count = in.GetVarUint();
  if (count > in.Remaining() / kMinPointBytes || count > kMaxRecordingPoints) {
    in.Fail();
    return;
  }
  s.Points.resize(size_t(count));
  ScaledChannel time(kTimeScale), x(kPositionScale), y(kPositionScale);
  time.StartFrom(step_time);
  FloatChannel pressure, tilt_x, tilt_y;
  for (InputPoint& p : s.Points) {
    const uint8_t header = in.Get8();
    const uint8_t source = (header >> 2) & 3;
    if (source > uint8_t(PointerSource::Touch) || (header & 0x80) != 0) in.Fail();
    p.Source = PointerSource(source);
    p.Buttons = (header >> 4) & 7;
    p.TimeMs = time.Get(in);
    p.X = x.Get(in);
    p.Y = y.Get(in);
    if (header & 1) p.Pressure = pressure.Get(in);
    if (header & 2) {
      p.TiltX = tilt_x.Get(in);
      p.TiltY = tilt_y.Get(in);
    }
    if (in.Failed()) return;
  }
}

void PutBody(ByteWriter& out, const LineStep& s, double) {
  out.Put8(uint8_t(s.Kind));
  PutPoint(out, s.From);
  PutPoint(out, s.To);
  out.Put32(uint32_t(s.Color));
  out.Put8(s.PenSize);
}
void GetBody(ByteReader& in, LineStep& s, double) {
  s.Kind = RecordedLineKind(in.Get8());
  s.From = GetPoint(in);
  s.To = GetPoint(in);
  s.Color = ColorRef(in.Get32());
  s.PenSize = in.Get8();
}

void PutBody(ByteWriter& out, const ShapeStep& s, double) {
  out.Put8(uint8_t(s.Kind));
  PutPoint(out, s.From);
  PutPoint(out, s.To);
  out.Put8(s.FillStyle);
  out.Put32(uint32_t(s.Color));
  out.Put8(s.PenSize);
}
void GetBody(ByteReader& in, ShapeStep& s, double) {
  s.Kind = RecordedShapeKind(in.Get8());
  s.From = GetPoint(in);
  s.To = GetPoint(in);
  s.FillStyle = in.Get8();
  s.Color = ColorRef(in.Get32());
  s.PenSize = in.Get8();
}

void PutBody(ByteWriter& out, const LibraryShapeStep& s, double) {
  out.Put8(s.ShapeKind);
  PutPoint(out, s.From);
  PutPoint(out, s.To);
  out.Put8(s.FillStyle);
  out.Put32(uint32_t(s.Color));
  out.Put8(s.PenSize);
  out.Put8(s.Gradient ? 1 : 0);
  out.Put32(uint32_t(s.GradientColor));
}
void GetBody(ByteReader& in, LibraryShapeStep& s, double) {
  s.ShapeKind = in.Get8();
  s.From = GetPoint(in);
  s.To = GetPoint(in);
  s.FillStyle = in.Get8();
  s.Color = ColorRef(in.Get32());
  s.PenSize = in.Get8();
  const uint8_t gradient = in.Get8();
  if (gradient > 1) in.Fail();
  s.Gradient = gradient == 1;
  s.GradientColor = ColorRef(in.Get32());
}

void PutBody(ByteWriter& out, const ColorFillStep& s, double) {
  PutPoint(out, s.At);
  out.Put8(s.FillStyle);
  out.Put32(uint32_t(s.Color));
}
void GetBody(ByteReader& in, ColorFillStep& s, double) {
  s.At = GetPoint(in);
  s.FillStyle = in.Get8();
  s.Color = ColorRef(in.Get32());
}

void PutBody(ByteWriter& out, const TextStep& s, double) {
  PutPoint(out, s.At);
  PutText(out, s.Font.Name);
  out.PutVarInt(s.Font.PointSize);
  out.Put32(uint32_t(s.Font.Color));
  out.Put8(uint8_t((s.Font.Bold ? 1 : 0) | (s.Font.Italic ? 2 : 0) | (s.Font.Underline ? 4 : 0)));
  out.PutVarUint(s.Lines.size());
  for (const std::string& line : s.Lines) PutText(out, line);
}
void GetBody(ByteReader& in, TextStep& s, double) {
  s.At = GetPoint(in);
  s.Font.Name = GetText(in);
  const int64_t size = in.GetVarInt();
  if (size < INT32_MIN || size > INT32_MAX) in.Fail();
  s.Font.PointSize = int(in.Failed() ? 0 : size);
  s.Font.Color = ColorRef(in.Get32());
  const uint8_t style = in.Get8();
  if (style > 7) in.Fail();
  s.Font.Bold = (style & 1) != 0;
  s.Font.Italic = (style & 2) != 0;
  s.Font.Underline = (style & 4) != 0;
  const uint64_t lines = in.GetVarUint();
  // Each line takes at least its length byte.
  if (lines > in.Remaining() || lines > kMaxTextStepBytes) {
    in.Fail();
    return;
  }
  s.Lines.reserve(size_t(lines));
  for (uint64_t i = 0; i < lines && !in.Failed(); ++i) s.Lines.push_back(GetText(in));
}

void PutBody(ByteWriter&, const ClearStep&, double) {}
void GetBody(ByteReader&, ClearStep&, double) {}

void PutBody(ByteWriter& out, const AreaClearStep& s, double) {
  PutPoint(out, s.From);
  PutPoint(out, s.To);
}
void GetBody(ByteReader& in, AreaClearStep& s, double) {
  s.From = GetPoint(in);
  s.To = GetPoint(in);
}

void PutBody(ByteWriter& out, const AreaMoveStep& s, double) {
  PutPoint(out, s.From);
  PutPoint(out, s.To);
  ScaledChannel edges(kPositionScale);
  for (double v : {s.PlacedLeft, s.PlacedTop, s.PlacedRight, s.PlacedBottom}) edges.Put(out, v);
}
void GetBody(ByteReader& in, AreaMoveStep& s, double) {
  s.From = GetPoint(in);
  s.To = GetPoint(in);
  ScaledChannel edges(kPositionScale);
  s.PlacedLeft = edges.Get(in);
  s.PlacedTop = edges.Get(in);
  s.PlacedRight = edges.Get(in);
  s.PlacedBottom = edges.Get(in);
}

void PutBody(ByteWriter& out, const CoursewarePageStep& s, double) {
  out.PutVarUint(s.Commands.size());
  out.PutBytes(s.Commands);
}
void GetBody(ByteReader& in, CoursewarePageStep& s, double) {
  const uint64_t size = in.GetVarUint();
  if (size > kMaxCoursewareStepBytes) {
    in.Fail();
    return;
  }
  const auto bytes = in.GetBytes(size_t(size));
  s.Commands.assign(bytes.begin(), bytes.end());
}

// A default-constructed content of each kind, to read a body into.
StepContent ContentOfKind(StepKind kind) {
  switch (kind) {
    case StepKind::Stroke:
      return StrokeStep{};
    case StepKind::Line:
      return LineStep{};
    case StepKind::Shape:
      return ShapeStep{};
    case StepKind::LibraryShape:
      return LibraryShapeStep{};
    case StepKind::ColorFill:
      return ColorFillStep{};
    case StepKind::Text:
      return TextStep{};
    case StepKind::Clear:
      return ClearStep{};
    case StepKind::AreaClear:
      return AreaClearStep{};
    case StepKind::AreaMove:
      return AreaMoveStep{};
    case StepKind::CoursewarePage:
      return CoursewarePageStep{};
  }
  return ClearStep{};
}

// ---------------------------------------------------------------------------
// Starting canvas

Status PutStart(ByteWriter& out, const StartingCanvas& s) {
  out.PutVarUint(uint64_t(s.Width));
  out.PutVarUint(uint64_t(s.Height));
  out.Put32(uint32_t(s.Color));
  out.Put8(s.BackgroundMode);
  out.Put8(s.SteleLayout);
  out.Put16(s.SteleSpacing);
  out.Put32(uint32_t(s.SteleColor));
  out.Put16(s.GridRows);
  out.Put16(s.GridColumns);
  out.Put16(s.GridCellSize);
  out.Put32(uint32_t(s.GridColor));
  if (s.Picture.empty()) {
    out.Put8(0);
    return {};
  }
  out.Put8(1);
  const uLong raw = uLong(s.Picture.size() * sizeof(Color32));
  std::vector<uint8_t> packed(compressBound(raw));
  uLongf packed_size = uLongf(packed.size());
  // Level 6: a starting picture can be a whole canvas, and the best level
  // costs several times the time for a few per cent.
  if (compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(s.Picture.data()), raw,
                6) != Z_OK)
    return MakeError(ErrorKind::OutOfMemory, "无法压缩书写记录的起始画面。");
  out.PutVarUint(packed_size);
  out.PutBytes(std::span<const uint8_t>(packed.data(), packed_size));
  return {};
}

Status GetStart(ByteReader& in, StartingCanvas& s) {
  const uint64_t width = in.GetVarUint();
  const uint64_t height = in.GetVarUint();
  if (width > uint64_t(INT32_MAX) || height > uint64_t(INT32_MAX)) in.Fail();
  s.Width = int(width);
  s.Height = int(height);
  s.Color = ColorRef(in.Get32());
  s.BackgroundMode = in.Get8();
  s.SteleLayout = in.Get8();
  s.SteleSpacing = in.Get16();
  s.SteleColor = ColorRef(in.Get32());
  s.GridRows = in.Get16();
  s.GridColumns = in.Get16();
  s.GridCellSize = in.Get16();
  s.GridColor = ColorRef(in.Get32());
  const uint8_t picture = in.Get8();
  if (in.Failed() || picture > 1) return Damaged("起始画布不完整。");
  MORVELO_TRY(CheckStartingCanvas(s));
  if (picture == 0) return {};
  const uint64_t packed_size = in.GetVarUint();
  const auto packed = in.GetBytes(size_t(std::min<uint64_t>(packed_size, SIZE_MAX)));
  if (in.Failed()) return Damaged("起始画面不完整。");
  const size_t raw = size_t(s.Width) * size_t(s.Height) * sizeof(Color32);
  // Deflate packs at most about 1032:1; a stream far smaller than that
  // cannot hold the picture, so nothing is allocated for it.
  if (raw / 1032 > packed.size() + 64) return Damaged("起始画面不完整。");
  try {
    s.Picture.resize(size_t(s.Width) * size_t(s.Height));
  } catch (const std::bad_alloc&) {
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法读取书写记录的起始画面。");
  }
  uLongf unpacked = uLongf(raw);
  uLong source_size = uLong(packed.size());
  const int result = uncompress2(reinterpret_cast<Bytef*>(s.Picture.data()), &unpacked,
                                 packed.data(), &source_size);
  if (result != Z_OK || unpacked != raw || source_size != packed.size()) {
    s.Picture = {};
    return Damaged("起始画面无法解压。");
  }
  return {};
}

}  // namespace

Result<std::vector<uint8_t>> EncodeRecording(const Recording& recording) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.Put8(kRecordingFormatVersion);
  out.Put8(0);
  MORVELO_TRY(PutStart(out, recording.Start()));
  out.PutVarUint(recording.Steps().size());
  ScaledChannel time(kTimeScale);
  std::vector<uint8_t> body;
  for (const RecordedStep& step : recording.Steps()) {
    out.Put8(uint8_t(KindOf(step.Content)));
    time.Put(out, step.TimeMs);
    body.clear();
    ByteWriter body_out(body);
    std::visit([&](const auto& content) { PutBody(body_out, content, step.TimeMs); }, step.Content);
    out.PutVarUint(body.size());
    out.PutBytes(body);
  }
  return bytes;
}

Result<Recording> DecodeRecording(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  const uint8_t version = in.Get8();
  in.Get8();
  if (in.Failed()) return Damaged("数据不完整。");
  if (version == 0) return Damaged("格式版本为 0。");
  if (version > kRecordingFormatVersion)
    return MakeError(ErrorKind::Unsupported,
                     "书写记录来自更新的版本（格式 " + std::to_string(version) + "），无法读取。");
  StartingCanvas start;
  MORVELO_TRY(GetStart(in, start));
  Recording recording(std::move(start));

  const uint64_t count = in.GetVarUint();
  if (in.Failed() || count > in.Remaining() / kMinStepBytes || count > kMaxRecordingSteps)
    return Damaged("步骤数无效。");
  ScaledChannel time(kTimeScale);
  for (uint64_t i = 0; i < count; ++i) {
    const std::string where = "第 " + std::to_string(i + 1) + " 步";
    const uint8_t kind = in.Get8();
    RecordedStep step;
    step.TimeMs = time.Get(in);
    const uint64_t length = in.GetVarUint();
    if (in.Failed() || length > in.Remaining()) return Damaged(where + "不完整。");
    if (kind < uint8_t(StepKind::Stroke) || kind > uint8_t(StepKind::CoursewarePage))
      return MakeError(ErrorKind::Unsupported, "书写记录含有未知的步骤（" + where + "，类型 " +
                                                   std::to_string(kind) +
                                                   "），可能来自更新的版本。");
    ByteReader body(in.GetBytes(size_t(length)));
    step.Content = ContentOfKind(StepKind(kind));
    std::visit([&](auto& content) { GetBody(body, content, step.TimeMs); }, step.Content);
    if (body.Failed() || !body.AtEnd()) return Damaged(where + "的数据不一致。");
    Status appended = recording.Append(std::move(step));
    if (!appended.ok())
      return MakeError(appended.error().kind, where + "：" + appended.error().message);
  }
  if (!in.AtEnd()) return Damaged("记录之后有多余的数据。");
  return recording;
}

}  // namespace morvelo
