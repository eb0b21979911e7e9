#include "flash/display/Picture.h"

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

namespace flash::display {
namespace {

// Every decoder writes 0xAARRGGBB words, whatever order their bytes have in memory.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

bool fitsABitmap(uint64_t width, uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// A picture of the size, its pixels not written yet; only for a size that fits a bitmap.
Picture pictureOf(uint32_t width, uint32_t height) {
  return Picture{int32_t(width), int32_t(height), std::vector<uint32_t>(size_t(width) * height)};
}

// --- PNG ----------------------------------------------------------------------------------------------
// libpng's simplified reader: it reads the header first and keeps its own error jumps inside libpng.

std::optional<Picture> decodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  struct Release {
    png_image& image;
    ~Release() { png_image_free(&image); }
  } release{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!fitsABitmap(image.width, image.height)) return std::nullopt;
  // Grey and palette pictures are expanded and 16-bit ones narrowed; without a colour space chunk a
  // 16-bit picture is taken as sRGB, as an 8-bit one is.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  Picture picture = pictureOf(image.width, image.height);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

// --- JPEG ---------------------------------------------------------------------------------------------
// libjpeg leaves a failure by longjmp, so the function that calls it holds no object with a destructor:
// what must be released lives in its caller.

// More scans than any real file has; a file of thousands of tiny scans takes minutes to decode.
constexpr int kMaxJpegScans = 500;

struct JpegReader {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf failed{};

  JpegReader() {
    info.err = jpeg_std_error(&errors);
    errors.error_exit = &fail;
    errors.emit_message = &message;
    progress.progress_monitor = &checkScans;
    info.client_data = this;
  }
  ~JpegReader() { jpeg_destroy_decompress(&info); }  // also when the reader was never created
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  [[noreturn]] static void fail(j_common_ptr common) {
    std::longjmp(static_cast<JpegReader*>(common->client_data)->failed, 1);
  }
  // Damaged data is passed over as libjpeg does (it fills in what is missing), but a file that ends
  // early is refused like a cut-off PNG or GIF. Nothing is printed.
  static void message(j_common_ptr common, int level) {
    if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) fail(common);
  }
  static void checkScans(j_common_ptr common) {
    if (common->is_decompressor && reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxJpegScans)
      fail(common);
  }
};

bool readJpeg(JpegReader& reader, std::string_view bytes, Picture& picture) {
  jpeg_decompress_struct& info = reader.info;
  if (setjmp(reader.failed)) return false;
  jpeg_create_decompress(&info);
  info.progress = &reader.progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!fitsABitmap(info.image_width, info.image_height)) return false;
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
  info.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;  // grey and colour, alpha 0xff
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height || info.output_components != 4)
    return false;
  picture = pictureOf(info.output_width, info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(picture.pixels.data() + size_t(info.output_scanline) * picture.width);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  return true;
}

std::optional<Picture> decodeJpeg(std::string_view bytes) {
  JpegReader reader;
  Picture picture;
  if (!readJpeg(reader, bytes, picture)) return std::nullopt;
  return picture;
}

// --- GIF ----------------------------------------------------------------------------------------------
// The records are walked one by one: only the first frame's pixels are decoded, the later frames' data
// is skipped unread, and every frame's size is checked as its descriptor comes.

struct GifSource {
  std::string_view bytes;
  size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* into, int wanted) {
  auto& source = *static_cast<GifSource*>(gif->UserData);
  const size_t count = std::min(size_t(std::max(wanted, 0)), source.bytes.size() - source.at);
  std::memcpy(into, source.bytes.data() + source.at, count);
  source.at += count;
  return int(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The frame whose descriptor was just read, its colours looked up; `transparent` is the colour index
// its graphic control gives no alpha, or NO_TRANSPARENT_COLOR.
std::optional<Picture> readGifFrame(GifFileType& gif, int transparent) {
  const ColorMapObject* colours = gif.Image.ColorMap ? gif.Image.ColorMap : gif.SColorMap;
  if (!colours || !colours->Colors) return std::nullopt;
  std::array<uint32_t, 256> palette;
  palette.fill(0xff000000);  // an index past the colour table is black
  for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
    const GifColorType& c = colours->Colors[i];
    palette[size_t(i)] = 0xff000000 | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
  }
  if (transparent >= 0 && transparent < 256) palette[size_t(transparent)] &= 0x00ffffff;

  const uint32_t width = uint32_t(gif.Image.Width), height = uint32_t(gif.Image.Height);
  Picture picture = pictureOf(width, height);
  std::vector<GifPixelType> line(width);
  const auto readRow = [&](uint32_t y) {
    if (DGifGetLine(&gif, line.data(), int(width)) == GIF_ERROR) return false;
    std::transform(line.begin(), line.end(), picture.pixels.begin() + ptrdiff_t(size_t(y) * width),
                   [&](GifPixelType index) { return palette[index]; });
    return true;
  };
  if (gif.Image.Interlace) {
    constexpr uint32_t kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (uint32_t y = kFirst[pass]; y < height; y += kStep[pass])
        if (!readRow(y)) return std::nullopt;
  } else {
    for (uint32_t y = 0; y < height; ++y)
      if (!readRow(y)) return std::nullopt;
  }
  return picture;
}

std::optional<Picture> decodeGif(std::string_view bytes) {
  GifSource source{bytes};
  int error = 0;
  const GifFile gif(DGifOpen(&source, &readGif, &error));
  if (!gif) return std::nullopt;
  const auto screenWidth = uint64_t(std::max(gif->SWidth, 0)), screenHeight = uint64_t(std::max(gif->SHeight, 0));
  if (screenWidth > kMaxPictureSide || screenHeight > kMaxPictureSide || screenWidth * screenHeight > kMaxPicturePixels)
    return std::nullopt;

  std::optional<Picture> first;
  int transparent = NO_TRANSPARENT_COLOR;  // of the first frame
  uint32_t frames = 0;
  for (;;) {
    // A file that ends between records lacks only its trailer: no frame goes unchecked.
    if (source.at == bytes.size()) return first;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return std::nullopt;
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE: {
        if (++frames > kMaxGifFrames) return std::nullopt;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return std::nullopt;
        // giflib keeps every frame's description it reads, growing its list by one each time: where the
        // allocator moves the list on every growth (as the sanitizers' does), a file of many tiny frames
        // would cost time by the square of their number. Nothing here reads the list: drop it as it comes.
        GifFreeSavedImages(gif.get());
        gif->ImageCount = 0;
        if (!fitsABitmap(uint64_t(std::max(gif->Image.Width, 0)), uint64_t(std::max(gif->Image.Height, 0))))
          return std::nullopt;
        if (!first) {
          first = readGifFrame(*gif, transparent);
          if (!first) return std::nullopt;
          break;
        }
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR) return std::nullopt;
        while (block)
          if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR) return std::nullopt;
        break;
      }
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return std::nullopt;
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && !first && block &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
          transparent = control.TransparentColor;
        while (block)
          if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return std::nullopt;
        break;
      }
      case TERMINATE_RECORD_TYPE: return first;
      default: return std::nullopt;
    }
  }
}

}  // namespace

std::optional<Picture> decodePicture(std::string_view bytes) {
  try {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return decodePng(bytes);
    if (bytes.starts_with("\xff\xd8\xff")) return decodeJpeg(bytes);
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return decodeGif(bytes);
  } catch (const std::bad_alloc&) {
    // A picture that fits a bitmap but not in memory is refused like any other.
  }
  return std::nullopt;
}

}  // namespace flash::display
