#pragma once

// The stored form of a recording: the payload of the work file's recording
// section. Little-endian; "varuint" is unsigned LEB128, "varint" zigzag
// LEB128.
//
//   u8      format version (kRecordingFormatVersion)
//   u8      0
//   starting canvas:
//     varuint width, varuint height
//     u32     colour
//     u8 background mode, u8 stele layout, u16 stele spacing, u32 stele colour,
//     u16 grid rows, u16 grid columns, u16 grid cell size, u32 grid colour
//     u8      picture: 0 none, 1 zlib stream of Width x Height pixels
//             (blue, green, red, alpha), then varuint length + the stream
//   varuint step count
//   per step:
//     u8      StepKind
//     time    the step's time (scaled by 1024, delta from the previous step)
//     varuint length of the body, then the body (see recording_codec.cpp)
//
// A "scaled" value v with scale s is stored exactly: when v * s is a whole
// number (below 2^52 in size), as a delta from the previous such value, in
// whole units when it is a multiple of s (varuint(zigzag(delta / s) << 2)),
// else in grid steps (varuint(zigzag(delta) << 2 | 2)); any other value as
// varuint 1 and the 8 bytes of the double. Positions are scaled by 256,
// times by 1024, so mouse input on whole pixels and milliseconds takes a
// byte a coordinate, and any value still reads back bit for bit: a replay
// sees exactly the points the tools saw.

#include <cstdint>
#include <span>
#include <vector>

#include "core/recording/recording.h"
#include "core/system/result.h"

namespace morvelo {

inline constexpr uint8_t kRecordingFormatVersion = 1;

// The stored form of `recording`'s steps (the undone ones are not stored).
Result<std::vector<uint8_t>> EncodeRecording(const Recording& recording);

// Reads a stored recording. Every step is checked as Recording::Append
// checks it, counts are checked against the bytes that hold them before
// anything is allocated, and the caps of recording.h hold; a recording of a
// newer format version, an unknown step kind, a cut or inconsistent payload
// is refused with a message.
Result<Recording> DecodeRecording(std::span<const uint8_t> payload);

}  // namespace morvelo
