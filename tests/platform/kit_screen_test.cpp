// Screenshots and the cursor, which is drawn over frames only.
#include <gtest/gtest.h>

#include "kit_test_util.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace kit = platform::kit;

namespace {

class KitScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetForTests();
    ASSERT_EQ(kit::InitGraphics(19), 0);
  }
};

TEST_F(KitScreen, ScreenshotAppliesThePaletteAndLeavesTheCursorOut) {
  kit::PenColor(4);
  kit::PaintRect({0, 0, 9, 9});
  kit::palData c = {0x1234, 0xABCD, 0xFF00};
  kit::WritePalette(0, 77, 77, &c);
  kit::PenColor(77);
  kit::SetPixel(639, 479);
  kit::InitMouse(1);  // the cursor shows at the pointer, over (320, 240)
  const kittest::TempDir tmp;
  const std::string path = tmp.path + "/s.png";
  std::string err;
  ASSERT_TRUE(kit::SaveScreenshot(path, err)) << err;
  int w, h;
  std::vector<Byte> rgb;
  ASSERT_TRUE(kittest::ReadPng(path, w, h, rgb));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  auto at = [&](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 640 + x) * 3]; };
  EXPECT_EQ(at(5, 5)[0], 170);  // colour 4: red 170, 0, 0
  EXPECT_EQ(at(5, 5)[1], 0);
  EXPECT_EQ(at(639, 479)[0], 0x12);
  EXPECT_EQ(at(639, 479)[1], 0xAB);
  EXPECT_EQ(at(639, 479)[2], 0xFF);
  for (int y = 240; y < 257; ++y) {
    for (int x = 320; x < 332; ++x) ASSERT_EQ(at(x, y)[0], 0) << x << "," << y;
  }
  EXPECT_FALSE(kit::SaveScreenshot("/nonexistent/dir/s.png", err));
  EXPECT_FALSE(err.empty());
}

TEST_F(KitScreen, CursorHidesNestedAndOverProtectedAreas) {
  namespace d = platform::kit::detail;
  EXPECT_FALSE(d::CursorVisibleAt(320, 240));  // no mouse yet
  kit::InitMouse(1);
  EXPECT_TRUE(d::CursorVisibleAt(320, 240));
  kit::HideCursor();
  kit::HideCursor();
  kit::ShowCursor();
  EXPECT_FALSE(d::CursorVisibleAt(320, 240));
  kit::ShowCursor();
  kit::ShowCursor();  // never above shown: one hide hides again
  EXPECT_TRUE(d::CursorVisibleAt(320, 240));
  kit::HideCursor();
  EXPECT_FALSE(d::CursorVisibleAt(320, 240));
  kit::ShowCursor();
  kit::ProtectRect({325, 245, 400, 300});
  EXPECT_FALSE(d::CursorVisibleAt(320, 240));  // the arrow overlaps it
  EXPECT_TRUE(d::CursorVisibleAt(100, 100));
  kit::rect nil;
  kit::NullRect(nil);
  kit::ProtectRect(nil);
  EXPECT_TRUE(d::CursorVisibleAt(320, 240));
  // Drawn into a frame in its colours, the screen port untouched.
  const auto before = kittest::Pixels(kit::GetPort());
  kit::CursorColor(14, 4);
  std::vector<Byte> rgb = kit::ScreenRgb();
  d::OverlayCursor(rgb, 100, 100);
  EXPECT_EQ(rgb[(100 * 640 + 100) * 3], 170);      // the tip: outline, colour 4
  EXPECT_EQ(rgb[(105 * 640 + 102) * 3 + 1], 255);  // inside: colour 14
  EXPECT_EQ(kittest::Pixels(kit::GetPort()), before);
}

}  // namespace
