/*
 * Reads and writes work files, each one zlib stream holding the 140-byte header followed by a BMP
 * picture. LoadWorkFile first unpacks only the header and the BMP header, then checks the canvas
 * with PlanCanvas and the picture size. For a BMP in the bitmap's own layout it unpacks the pixels
 * straight into the bitmap; otherwise it unpacks everything and decodes with ReadOwnLayout or
 * ReadImage. PackWorkFile builds a fresh header from the current one and the picture, then packs
 * both. SaveWorkFile refuses a work whose header has NoResave set, and ShowWorkOnCanvas rebuilds
 * the canvas from PlanCanvas and moves the picture onto the drawing layer.
 */
#include "core/documents/work_file.h"

#include <cstring>
#include <new>

#include "core/canvas/canvas_size.h"
#include "core/documents/backgrounds.h"
#include "core/documents/file_output.h"
#include "core/documents/zlib_stream.h"
#include "core/raster/bmp_io.h"

namespace morvelo {
namespace {

Error DamagedWork(const std::string& why) {
  return MakeError(ErrorKind::Damaged, "作品文件已损坏：" + why);
}

std::string SizeText(long long first, long long second) {
  return "画布：" + std::to_string(first) + "x" + std::to_string(second);
}

// The caller must have four readable bytes at `at`; they are read lowest byte first.
uint32_t Le32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The layout every work file of ours holds (32 bits, top row first, pixels
// at 54) is the bitmap's own memory layout: copy it in one pass instead of
// decoding. Returns false for any other BMP, which ReadImage then decodes.
// The picture size of a BMP header in the bitmap's own layout (see
// ReadOwnLayout) whose pixels fill `image_size` bytes; 0 x 0 for any other.
Point OwnLayoutSize(std::span<const uint8_t> image, size_t image_size) {
  // The info header starts at 14. Within it the width is at 4, the height at 8, the planes at 12,
  // the bit count at 14 and the compression at 16; a negative height means the top row comes
  // first.
  if (image.size() < kBmpHeaderSize || image[0] != 'B' || image[1] != 'M') return {};
  const uint8_t* info = image.data() + 14;
  const int32_t width = int32_t(Le32(info + 4));
  const int32_t height = int32_t(Le32(info + 8));
  const bool own = Le32(image.data() + 10) == kBmpHeaderSize && Le32(info) == 40 &&
                   (info[12] | info[13] << 8) == 1 && (info[14] | info[15] << 8) == 32 &&
                   Le32(info + 16) == 0 && width > 0 && height < 0 && height > INT32_MIN;
  if (!own) return {};
  const int64_t pixels = int64_t(width) * -int64_t(height);
  // Because pixels is bounded, the multiplication by 4 cannot overflow. Example: 100 x 50 is 5000
  // pixels, so image_size must be exactly kBmpHeaderSize + 20000.
  if (pixels > kMaxWorkPixels || size_t(pixels) * 4 != image_size - kBmpHeaderSize) return {};
  return Point{width, -height};
}

// This applies the same checks as OwnLayoutSize to a whole unpacked image, then copies the pixels
// with one memcpy.
bool ReadOwnLayout(std::span<const uint8_t> image, Bitmap32& picture) {
  if (image.size() < kBmpHeaderSize || image[0] != 'B' || image[1] != 'M') return false;
  const uint8_t* info = image.data() + 14;
  const int32_t width = int32_t(Le32(info + 4));
  const int32_t height = int32_t(Le32(info + 8));
  const bool own = Le32(image.data() + 10) == kBmpHeaderSize && Le32(info) == 40 &&
                   (info[12] | info[13] << 8) == 1 && (info[14] | info[15] << 8) == 32 &&
                   Le32(info + 16) == 0 && width > 0 && height < 0 && height > INT32_MIN;
  if (!own) return false;
  const int64_t pixels = int64_t(width) * -int64_t(height);
  if (pixels > kMaxWorkPixels || size_t(pixels) * 4 != image.size() - kBmpHeaderSize) return false;
  picture.SetDimensions(width, -height);
  std::memcpy(picture.Bits(), image.data() + kBmpHeaderSize, size_t(pixels) * 4);
  return true;
}

}  // namespace

Result<CanvasPlan> PlanCanvas(const WorkFileHeader& header) {
  CanvasPlan plan;
  plan.Color = header.CanvasColor;
  long long width = header.CanvasWidth;
  long long height = header.CanvasHeight;
  if (header.BackgroundMode == kBackgroundGrid) {
    plan.BackgroundMode = kBackgroundGrid;
    // The long long arithmetic keeps two uint16 factors from overflowing. Example: 12 columns, 10
    // rows and cell 40 give 500 x 420, and the text reads "画布：420x500".
    width = (long long)header.GridColumns * header.GridCellSize + 20;
    height = (long long)header.GridRows * header.GridCellSize + 20;
    plan.SizeText = SizeText(height, width);
  } else {
    // Mode 0, and any mode above 3, becomes plain.
    plan.BackgroundMode =
        header.BackgroundMode == kBackgroundStele ? kBackgroundStele : kBackgroundPlain;
    plan.SizeText = SizeText(width, height);
  }
  // Only a stored plain or stele size can be negative, because the grid sizes are built from
  // unsigned fields.
  if (width < 0 || height < 0) {
    return MakeError(ErrorKind::Damaged,
                     "画布大小无效：" + std::to_string(width) + "x" + std::to_string(height));
  }
  // Clamping to kMaxCanvasSide + 1 keeps the int conversion in range while a side that is too
  // large is still refused.
  auto size = CheckCanvasSize(int(std::min<long long>(width, kMaxCanvasSide + 1)),
                              int(std::min<long long>(height, kMaxCanvasSide + 1)));
  MORVELO_TRY(size);
  plan.Width = size->Width;
  plan.Height = size->Height;
  return plan;
}

Result<std::vector<uint8_t>> PackWorkFile(const WorkFileHeader& current, std::string_view name_utf8,
                                          ColorRef canvas_color, const Bitmap32& picture) {
  WorkFileHeader header;
  header.CanvasWidth = picture.Width();
  header.CanvasHeight = picture.Height();
  header.CanvasColor = canvas_color;
  header.NoResave = 0;
  header.BackgroundMode = current.BackgroundMode;
  header.SteleLayout = current.SteleLayout;
  header.SteleSpacing = current.SteleSpacing;
  header.SteleColor = current.SteleColor;
  header.GridRows = current.GridRows;
  header.GridColumns = current.GridColumns;
  header.GridCellSize = current.GridCellSize;
  header.GridColor = current.GridColor;
  header.SetWorkNameUtf8(name_utf8);
  header.FormatMark = 1;

  // The header record and the BMP are laid end to end and packed as one zlib stream.
  std::vector<uint8_t> unpacked;
  const auto record = header.Serialize();
  const std::vector<uint8_t> image = picture.WriteImage();
  unpacked.reserve(record.size() + image.size());
  unpacked.insert(unpacked.end(), record.begin(), record.end());
  unpacked.insert(unpacked.end(), image.begin(), image.end());
  return CompressBytes(unpacked);
}

Status SaveWorkFile(const std::string& path, const WorkFileHeader& current,
                    std::string_view name_utf8, ColorRef canvas_color, const Bitmap32& picture) {
  // The refusal comes before packing, so no file is touched.
  if (current.NoResave != 0) return MakeError(ErrorKind::NotAllowed, "这个作品不允许再次保存。");
  auto bytes = PackWorkFile(current, name_utf8, canvas_color, picture);
  MORVELO_TRY(bytes);
  return ReplaceFileContents(path, *bytes);
}

Result<WorkFileContents> LoadWorkFile(std::span<const uint8_t> packed) {
  // The prefix decoder stops at the count without error, and a cut stream yields fewer bytes,
  // which are checked next.
  auto prefix = DecompressPrefix(packed, kWorkFileHeaderSize + kBmpHeaderSize);
  if (!prefix.ok()) return DamagedWork("数据无法解压。");
  if (prefix->size() < kWorkFileHeaderSize) return DamagedWork("文件头不完整。");

  WorkFileContents work;
  work.Header = WorkFileHeader::Parse(*prefix);
  work.StoredBackgroundMode = work.Header.BackgroundMode;
  if (work.Header.BackgroundMode == 0) work.Header.BackgroundMode = kBackgroundPlain;
  // The plan itself is discarded; an absurd canvas only has to fail before any pixel memory is
  // allocated.
  MORVELO_TRY(PlanCanvas(work.Header));

  const std::span<const uint8_t> image_header(prefix->data() + kWorkFileHeaderSize,
                                              prefix->size() - kWorkFileHeaderSize);
  auto image_size = BmpImageSize(image_header);
  if (!image_size.ok()) return DamagedWork(image_size.error().message);
  const size_t expected = kWorkFileHeaderSize + *image_size;
  // The bound is the largest pixel data plus 1 MiB.
  if (*image_size > size_t(kMaxWorkPixels) * 4 + (size_t(1) << 20))
    return DamagedWork("图片太大。");
  // Deflate cannot expand beyond about 1032:1: a picture larger than that
  // cannot be in the file, whatever its header claims.
  if (expected / 1032 > packed.size() + 64) return DamagedWork("图片不完整。");

  // The usual case, a picture in the bitmap's own layout: unpack the pixels
  // straight into the picture.
  const Point own = OwnLayoutSize(image_header, *image_size);
  // Fast path: the work header and the BMP header go into `head`, and the pixels go straight into
  // the bitmap's memory. Their sizes add up to `expected`, so the stream must unpack to exactly
  // that.
  if (own.X > 0 && own.Y > 0) {
    try {
      work.Picture.SetDimensions(own.X, own.Y);
      std::vector<uint8_t> head(kWorkFileHeaderSize + kBmpHeaderSize);
      const std::span<uint8_t> pixels(reinterpret_cast<uint8_t*>(work.Picture.Bits()),
                                      size_t(own.X) * size_t(own.Y) * 4);
      if (DecompressExactInto(packed, head, pixels).ok()) {
        work.Name = work.Header.WorkNameUtf8();
        return work;
      }
    } catch (const std::bad_alloc&) {
      return DamagedWork("图片太大。");
    }
    // After a failed exact unpack, the bitmap's contents are unspecified, so it is reset and the
    // general path runs.
    work.Picture = Bitmap32();
  }

  // Bytes after the picture are ignored, as they always were.
  auto unpacked = DecompressBytes(packed, expected, expected);
  // DecompressBytes fails when the stream is longer than expected; the prefix read then takes just
  // the first `expected` bytes.
  if (!unpacked.ok()) unpacked = DecompressPrefix(packed, expected);
  if (!unpacked.ok()) return DamagedWork("数据无法解压。");
  // A cut stream unpacks short.
  if (unpacked->size() < expected) return DamagedWork("图片不完整。");

  const std::span<const uint8_t> image(unpacked->data() + kWorkFileHeaderSize, *image_size);
  // Any other BMP layout is decoded by the bitmap's own reader.
  if (!ReadOwnLayout(image, work.Picture)) {
    Status read = work.Picture.ReadImage(image);
    if (!read.ok()) return DamagedWork(read.error().message);
  }
  // The decoded size is checked against the limit, whichever reader filled the bitmap.
  if (int64_t(work.Picture.Width()) * work.Picture.Height() > kMaxWorkPixels)
    return DamagedWork("图片太大。");
  work.Name = work.Header.WorkNameUtf8();
  return work;
}

Result<WorkFileContents> OpenWorkFile(const std::string& path) {
  // Packed data is never much larger than what it unpacks to.
  auto bytes = ReadFileBytes(path, kMaxUnpackedBytes + (size_t(1) << 24));
  MORVELO_TRY(bytes);
  return LoadWorkFile(*bytes);
}

Result<CanvasPlan> ShowWorkOnCanvas(WorkFileContents work, CanvasModel& canvas) {
  auto plan = PlanCanvas(work.Header);
  MORVELO_TRY(plan);
  MORVELO_TRY(canvas.SetupCanvas(plan->Width, plan->Height, plan->Color));
  // The background is redrawn from the header rather than taken from the picture.
  DrawHeaderBackground(canvas.BackgroundLayer().Bitmap(), work.Header);
  // The drawing layer keeps its own drawing properties; only the size and
  // the pixels come from the picture.
  Bitmap32& drawing = canvas.DrawingLayer().Bitmap();
  drawing = std::move(work.Picture);
  drawing.SetDrawMode(DrawMode::Blend);
  drawing.SetMasterAlpha(255);
  // An empty picture gets outer colour 0.
  drawing.SetOuterColor(drawing.Empty() ? 0 : drawing.PixelAt(0, 0));
  drawing.NotifyChanged();
  return plan;
}

}  // namespace morvelo
