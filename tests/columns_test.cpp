// columns_test.cpp -- the window's sharp column plan against the rule it
// keeps: a picture column lying inside one page pixel shows that pixel alone;
// only a column that straddles the edge between two page pixels blends them,
// so at twice the page's width or more the blend is never wider than one
// picture column. Plus hand-worked taps and one blended colour.
#include <gtest/gtest.h>

#include <cmath>

#include "window/columns.h"

namespace {

// The widths of the window's picture at whole factors k = 1..9 (k x 800 / 3)
// and a few others.
const int Widths[] = {267, 533, 640, 800, 1067, 1280, 1333, 1600, 2133, 2400, 3000};

TEST(Columns, APictureColumnInsideOnePagePixelShowsItAlone) {
  for (int width : Widths) {
    std::vector<ColumnTap> plan = PlanColumns(width);
    ASSERT_EQ(plan.size(), static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      // The page columns under the picture column's two edges.
      double from = x * 640.0 / width, to = (x + 1) * 640.0 / width;
      int first = static_cast<int>(std::floor(from)), last = static_cast<int>(std::ceil(to)) - 1;
      const ColumnTap& tap = plan[static_cast<std::size_t>(x)];
      EXPECT_LE(tap.Right - tap.Left, 1) << "width " << width << ", column " << x;
      EXPECT_GE(tap.Left, first - 1) << "width " << width << ", column " << x;
      EXPECT_LE(tap.Right, last + 1) << "width " << width << ", column " << x;
      if (first == last && width >= 640) {
        bool alone = tap.Weight == 0 ? tap.Left == first : (tap.Weight == 256 && tap.Right == first);
        EXPECT_TRUE(alone) << "width " << width << ", column " << x << " lies in page pixel " << first
                           << " but samples " << tap.Left << "/" << tap.Right << " at " << tap.Weight;
      }
    }
  }
}

TEST(Columns, FromTwiceThePageWidthABlendIsOneColumnAtAnEdge) {
  for (int width : Widths) {
    if (width < 1280) continue;
    std::vector<ColumnTap> plan = PlanColumns(width);
    for (int x = 1; x < width; ++x) {
      bool blends = plan[static_cast<std::size_t>(x)].Weight != 0;
      bool before = plan[static_cast<std::size_t>(x - 1)].Weight != 0;
      EXPECT_FALSE(blends && before) << "width " << width << ": columns " << x - 1 << " and " << x << " both blend";
    }
  }
}

// Worked by hand: at 640 each column is its page column; at 1280 each page
// column twice, unblended; at 800 (widened to 1280 and sampled at 1.6 wide
// columns) column 1's centre falls at 1.9 of the widened page, 0.9 of the
// way from page column 0 into page column 1: 230 of 256.
TEST(Columns, HandWorkedTaps) {
  std::vector<ColumnTap> same = PlanColumns(640);
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(same[static_cast<std::size_t>(x)].Left, x);
    EXPECT_EQ(same[static_cast<std::size_t>(x)].Weight, 0);
  }
  std::vector<ColumnTap> doubled = PlanColumns(1280);
  for (int x = 0; x < 1280; ++x) {
    const ColumnTap& tap = doubled[static_cast<std::size_t>(x)];
    EXPECT_EQ(tap.Weight == 0 ? tap.Left : tap.Right, x / 2) << x;
  }
  ColumnTap one = PlanColumns(800)[1];
  EXPECT_EQ(one.Left, 0);
  EXPECT_EQ(one.Right, 1);
  EXPECT_EQ(one.Weight, 230);
}

TEST(Columns, ColourRowBlendsOnlyAcrossAnEdge) {
  uint32_t colours[16] = {};
  colours[0] = 0xFF000000u;
  colours[15] = 0xFFFFFFFFu;
  uint8_t row[640] = {};
  row[1] = 15;  // one white page pixel after a black one
  std::vector<ColumnTap> plan = {{0, 0, 0}, {0, 1, 128}, {1, 1, 0}, {0, 1, 0}, {2, 3, 200}};
  uint32_t out[5];
  ColourRow(row, plan, colours, out);
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(out[1], 0xFF7F7F7Fu);  // 255 x 128 / 256, rounded down
  EXPECT_EQ(out[2], 0xFFFFFFFFu);
  EXPECT_EQ(out[3], 0xFF000000u);  // no weight: the left pixel
  EXPECT_EQ(out[4], 0xFF000000u);  // two black pixels blend to black
}

}  // namespace
