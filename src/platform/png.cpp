// png.cpp -- writes palette-index pictures as 8-bit indexed PNG files with the
// 16 EGA colours (libpng). Touches only the file it is asked to write, which
// appears whole or not at all: the picture goes to a temporary file first
// (tempfile.h).
#include "platform/png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/framebuffer.h"
#include "platform/tempfile.h"

namespace {

// libpng's own handlers would print on standard error; the caller reports
// a failure in its own words.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng reports errors by
// longjmp, which would skip them.
bool WritePng(std::FILE* file, const uint8_t* pixels, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(EgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(EgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(EgaPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  // Frames are written often; fast compression keeps the headless runner quick.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteIndexedPngTemp(const std::string& path, std::string& tempPath, const uint8_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  for (int i = 0; i < width * height; ++i)
    if (pixels[i] > 15) return false;  // no colour outside the palette
  int fd = TempFileCreate(path, tempPath);
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    TempFileDiscard(tempPath);
    return false;
  }
  errno = 0;
  bool written = WritePng(file, pixels, width, height);
  int why = errno;
  written = std::fclose(file) == 0 && written;
  if (!written) {
    if (why) errno = why;  // the write's reason (a full disk), not fclose's
    TempFileDiscard(tempPath);
  }
  return written;
}

bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height) {
  std::string temp;
  return WriteIndexedPngTemp(path, temp, pixels, width, height) && TempFileRename(temp, path);
}
