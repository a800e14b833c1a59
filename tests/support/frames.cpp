// frames.cpp -- reading pages and frame files in tests.
#include "support/frames.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/framebuffer.h"

// Turns PNG files and pages of the graphics device into Frames, flat row-by-row arrays of palette
// indices that tests can count over and compare. LoadFrame and LoadPalette both go through Open,
// which reads as far as the image header, and a PngReader on their stack releases the libpng
// structures and the file on each way out. A file that cannot be read is recorded as a gtest
// failure and gives back an empty result, so the caller carries on. CapturePage needs no file: it
// copies the live page.
int Frame::Count(int colour, int x1, int y1, int x2, int y2) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) == colour) ++n;
  return n;
}

// Works from the complement: with both corners included, (0, 0) to (7, 7) is 8 * 8 = 64 pixels,
// and 60 of colour 0 leave 4 lit.
int Frame::Lit(int x1, int y1, int x2, int y2) const {
  int area = (x2 - x1 + 1) * (y2 - y1 + 1);
  return area - Count(0, x1, y1, x2, y2);
}

namespace {

struct PngReader {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  FILE* File = nullptr;
  ~PngReader() {
    if (Png) png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    if (File) std::fclose(File);
  }
};

bool Open(PngReader& reader, const std::string& path) {
  reader.File = std::fopen(path.c_str(), "rb");
  if (!reader.File) return false;
  reader.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  reader.Info = png_create_info_struct(reader.Png);
  // libpng reports errors by jumping back here; the caller's PngReader still owns what was opened
  // and releases it.
  if (setjmp(png_jmpbuf(reader.Png))) return false;
  png_init_io(reader.Png, reader.File);
  png_read_info(reader.Png, reader.Info);
  return true;
}

}  // namespace

Frame LoadFrame(const std::string& path) {
  Frame frame;
  PngReader reader;
  if (!Open(reader, path)) {
    ADD_FAILURE() << "cannot read " << path;
    return frame;
  }
  // Open has returned, so its jump target is no longer valid; errors from here on need one set in
  // this function.
  if (setjmp(png_jmpbuf(reader.Png))) {
    ADD_FAILURE() << "bad PNG " << path;
    return Frame{};
  }
  EXPECT_EQ(png_get_color_type(reader.Png, reader.Info), PNG_COLOR_TYPE_PALETTE) << path;
  EXPECT_EQ(png_get_bit_depth(reader.Png, reader.Info), 8) << path;
  frame.Width = static_cast<int>(png_get_image_width(reader.Png, reader.Info));
  frame.Height = static_cast<int>(png_get_image_height(reader.Png, reader.Info));
  frame.Pixels.resize(static_cast<std::size_t>(frame.Width * frame.Height));
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.Height));
  // Row pointers into the one pixel block make libpng write the rows end to end, the layout At
  // indexes.
  for (int y = 0; y < frame.Height; ++y)
    rows[static_cast<std::size_t>(y)] = frame.Pixels.data() + y * frame.Width;
  png_read_image(reader.Png, rows.data());
  return frame;
}

std::vector<uint32_t> LoadPalette(const std::string& path) {
  std::vector<uint32_t> result;
  PngReader reader;
  if (!Open(reader, path)) {
    ADD_FAILURE() << "cannot read " << path;
    return result;
  }
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(reader.Png, reader.Info, &palette, &count) & PNG_INFO_PLTE)
    for (int i = 0; i < count; ++i)
      result.push_back(static_cast<uint32_t>(palette[i].red << 16 | palette[i].green << 8 | palette[i].blue));
  return result;
}

Frame CapturePage(int page) {
  Frame frame;
  frame.Width = ScreenWidth;
  frame.Height = ScreenHeight;
  const uint8_t* pixels = PagePixels(page);
  frame.Pixels.assign(pixels, pixels + PageBytes);
  return frame;
}
