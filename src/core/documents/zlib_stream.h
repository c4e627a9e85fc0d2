#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/documents/memory_stream.h"
#include "core/system/result.h"

namespace morvelo {

// The most bytes any zlib stream of a work or courseware is allowed to unpack
// to: a larger result is refused as a zip bomb before it is allocated. 1 GiB
// holds the largest canvas the work reader accepts with room to spare.
inline constexpr size_t kMaxUnpackedBytes = size_t(1) << 30;

// Copies `count` bytes from `source` at its position into `destination` at its
// position (growing it) and moves both positions past them. Never reads past
// the end of `source`: a shorter source copies what it has. Returns the number
// of bytes copied.
size_t CopyStreamBytes(MemoryStream& destination, MemoryStream& source, size_t count);

// Packs `data` into one plain zlib stream (RFC 1950) that any zlib reads, at a
// size within about 1% of zlib level 9. Inputs over 1 MiB are packed in
// parallel: the input is cut into independent 1 MiB pieces whose deflate
// data is joined into one stream with one Adler-32 of the whole.
Result<std::vector<uint8_t>> CompressBytes(std::span<const uint8_t> data);

// Packs the whole `source` (from its start, whatever its position) and writes
// the zlib stream into `destination` at its position. Returns the destination's
// size afterwards minus its position before; `source` is left at its end and
// `destination` after the packed data. On failure neither stream changes.
Result<int64_t> CompressStream(MemoryStream& source, MemoryStream& destination);

// Unpacks the zlib stream at the start of `packed` (bytes after its end are
// ignored). A stream cut short is not an error: the bytes unpacked so far are
// returned. Data that is not zlib, or that unpacks to more than `limit` bytes,
// is an error. `expected_size`, when not 0, is the size the caller expects;
// it selects the fast single-pass decoder.
Result<std::vector<uint8_t>> DecompressBytes(std::span<const uint8_t> packed,
                                             size_t limit = kMaxUnpackedBytes,
                                             size_t expected_size = 0);

// Unpacks the zlib stream at the start of `packed` into `head` followed by
// `tail`, which together must be exactly its unpacked size (bytes after the
// stream are ignored). Streams packed by CompressBytes unpack on all cores,
// each piece straight into its place; others in one pass. Fails on damaged
// data, a wrong Adler-32 or any other size, leaving unspecified bytes in the
// buffers; a cut stream is an error here (DecompressBytes keeps its part).
Status DecompressExactInto(std::span<const uint8_t> packed, std::span<uint8_t> head,
                           std::span<uint8_t> tail);

// The first `count` unpacked bytes of the zlib stream in `packed` (fewer when
// it is shorter or cut), for a reader that checks a header before it unpacks
// the rest. Fails only on damaged data within those bytes.
Result<std::vector<uint8_t>> DecompressPrefix(std::span<const uint8_t> packed, size_t count);

// Replaces the zlib stream that fills `stream` by its unpacked bytes and
// rewinds it. Returns the unpacked size. On failure `stream` is unchanged.
Result<int64_t> DecompressStream(MemoryStream& stream, size_t limit = kMaxUnpackedBytes);

}  // namespace morvelo
