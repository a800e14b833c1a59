// graph_png_test.cpp -- pages written as 8-bit indexed PNG files and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/framebuffer.h"
#include "graphics/graph.h"
#include "platform/png.h"
#include "support/frames.h"
#include "support/scripted_display.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(GraphPng, APageRoundTripsWithTheEgaPalette) {
  scripted::Reset();
  InitGraphState();
  RegisterBGIdriver(EgaVgaDriverData);
  int16_t driver = EgaDriver, mode = EgaLoMode;
  InitGraph(driver, mode, "");
  for (int colour = 0; colour < 16; ++colour) {
    SetColor(colour);
    // Each colour gets a block of 40 by 12 pixels, one step right and down from the last. Colour
    // 15 ends at column 639 and row 191, which leaves rows 192 to 199 for the text below.
    for (int y = 0; y < 12; ++y) Line(colour * 40, y + colour * 12, colour * 40 + 39, y + colour * 12);
  }
  SetColor(14);
  OutTextXY(0, 192, "0001");
  Line(639, 0, 0, 199);
  TempFolder temp("graph_png_test");
  const fs::path& folder = temp.Path;
  std::string path = (folder / "0001.png").string();
  ASSERT_TRUE(WriteIndexedPng(path, PagePixels(0), ScreenWidth, ScreenHeight));

  Frame frame = LoadFrame(path);
  ASSERT_EQ(frame.Width, ScreenWidth);
  ASSERT_EQ(frame.Height, ScreenHeight);
  EXPECT_TRUE(frame.Pixels == CapturePage(0).Pixels);
  std::vector<uint32_t> palette = LoadPalette(path);
  ASSERT_EQ(palette.size(), 16u);
  // The file's palette is compared entry by entry with the screen's, since equal pixel indices
  // alone would also pass with wrong colours.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[static_cast<std::size_t>(i)], EgaPalette[i]) << i;
  EXPECT_EQ(EgaPalette[14], 0xFFFF55u);
  // Only the finished file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(GraphPng, OtherSizesAndFailures) {
  TempFolder temp("graph_png_test");
  const fs::path& folder = temp.Path;
  std::vector<uint8_t> pixels(800 * 600);
  // The indices run through 0 to 15, so each palette entry occurs. As 800 is a multiple of 16, the
  // rows are alike and form vertical stripes.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 16);
  std::string path = (folder / "shot.png").string();
  ASSERT_TRUE(WriteIndexedPng(path, pixels.data(), 800, 600));
  Frame frame = LoadFrame(path);
  EXPECT_EQ(frame.Width, 800);
  EXPECT_EQ(frame.Height, 600);
  EXPECT_TRUE(frame.Pixels == pixels);

  // An earlier file is replaced whole.
  std::vector<uint8_t> black(800 * 600, 0);
  ASSERT_TRUE(WriteIndexedPng(path, black.data(), 800, 600));
  // The corners are inclusive, so this covers the whole 800 by 600 picture. One pixel left over
  // from the striped file would make the count nonzero.
  EXPECT_EQ(LoadFrame(path).Lit(0, 0, 799, 599), 0);

  EXPECT_FALSE(WriteIndexedPng((folder / "no" / "such" / "x.png").string(), black.data(), 800, 600));
  // With 16 palette entries the highest index is 15, so 16 is the smallest one that has to be
  // refused.
  pixels[5] = 16;
  EXPECT_FALSE(WriteIndexedPng((folder / "bad.png").string(), pixels.data(), 800, 600))
      << "an index outside the palette";
  EXPECT_FALSE(fs::exists(folder / "bad.png"));
  // The one entry is shot.png. Both refused writes must leave nothing behind, not even a partly
  // written file under another name.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
