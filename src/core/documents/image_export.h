#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/system/result.h"

namespace morvelo {

// Quality of the JPEG preview that publishing uploads.
inline constexpr int kJpegPreviewQuality = 85;

enum class PictureFormat { Bmp, Png, Jpeg };

// The format a file name's extension names, compared without regard to case:
// ".png", ".jpg" or ".jpeg"; every other name gets the 32-bit BMP, the only
// format the original export wrote.
PictureFormat PictureFormatForPath(const std::string& path);

// Baseline colour JPEG of the picture's red, green and blue (alpha dropped),
// compressed straight from the bitmap's rows. Fails for an empty picture.
Result<std::vector<uint8_t>> EncodeJpeg(const Bitmap32& picture, int quality = kJpegPreviewQuality);

// PNG of the picture: 8-bit RGB when every pixel is opaque, RGBA otherwise.
Result<std::vector<uint8_t>> EncodePng(const Bitmap32& picture);

// The picture in `format`: the 32-bit BMP layout of WriteImage, PNG or JPEG
// (quality 85).
Result<std::vector<uint8_t>> EncodePicture(const Bitmap32& picture, PictureFormat format);

// Writes the picture to `path` in the format its extension names, replacing
// the file atomically. On failure the file is as it was.
Status WritePictureFile(const Bitmap32& picture, const std::string& path);

// Writes the JPEG preview of the picture (publishing's "dave.jpg").
Status SaveCanvasJpeg(const Bitmap32& picture, const std::string& path);

// The extension that names the image type a stream starts with (".bmp",
// ".jpeg", ".gif", ".pcx", ".png", ".psd", ".pas", ".sgi", ".tiff", ".emf",
// or ".dat" for anything else). Fails for fewer than two bytes.
Result<std::string> ImageExtensionForStream(std::span<const uint8_t> stream);

// A new temporary file name for the stream's image: `directory` (with its
// trailing separator) + a newly made braced identifier
// ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") + the extension above. Every
// call gives a new name.
Result<std::string> TempNameForImageStream(std::span<const uint8_t> stream,
                                           const std::string& directory);

}  // namespace morvelo
