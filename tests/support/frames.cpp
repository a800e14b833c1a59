// frames.cpp -- reading pages and frame files in tests.
#include "support/frames.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/framebuffer.h"

int Frame::Count(int colour, int x1, int y1, int x2, int y2) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) == colour) ++n;
  return n;
}

int Frame::Lit(int x1, int y1, int x2, int y2) const {
  int area = (x2 - x1 + 1) * (y2 - y1 + 1);
  return area - Count(0, x1, y1, x2, y2);
}

namespace {

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  FILE* file = nullptr;
  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

bool Open(PngReader& reader, const std::string& path) {
  reader.file = std::fopen(path.c_str(), "rb");
  if (!reader.file) return false;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  reader.info = png_create_info_struct(reader.png);
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_init_io(reader.png, reader.file);
  png_read_info(reader.png, reader.info);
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
  if (setjmp(png_jmpbuf(reader.png))) {
    ADD_FAILURE() << "bad PNG " << path;
    return Frame{};
  }
  EXPECT_EQ(png_get_color_type(reader.png, reader.info), PNG_COLOR_TYPE_PALETTE) << path;
  EXPECT_EQ(png_get_bit_depth(reader.png, reader.info), 8) << path;
  frame.width = static_cast<int>(png_get_image_width(reader.png, reader.info));
  frame.height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  frame.pixels.resize(static_cast<std::size_t>(frame.width * frame.height));
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y)
    rows[static_cast<std::size_t>(y)] = frame.pixels.data() + y * frame.width;
  png_read_image(reader.png, rows.data());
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
  if (png_get_PLTE(reader.png, reader.info, &palette, &count) & PNG_INFO_PLTE)
    for (int i = 0; i < count; ++i)
      result.push_back(static_cast<uint32_t>(palette[i].red << 16 | palette[i].green << 8 | palette[i].blue));
  return result;
}

Frame CapturePage(int page) {
  Frame frame;
  frame.width = ScreenWidth;
  frame.height = ScreenHeight;
  const uint8_t* pixels = PagePixels(page);
  frame.pixels.assign(pixels, pixels + PageBytes);
  return frame;
}
