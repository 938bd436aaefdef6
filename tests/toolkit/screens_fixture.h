// PictureTest plus the toolkit's three screen ports and the image table,
// set up as graphics start-up makes them (without the font or the mouse).
#pragma once

#include "common/errorlog.h"
#include "images/picture_fixture.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"

namespace pictest {

class ScreensTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    vxbutton::ScreenP = kit::ScreenPort();
    kit::ScreenRect(vxbutton::ScreenR);
    kit::NullRect(vxbutton::NilRect);
    vxbutton::ScreenB = kit::CreateBitmap(1, 640, 480);
    vxbutton::ScreenS = kit::CreateBitmap(1, 640, 480);
    ASSERT_NE(vxbutton::ScreenB, nullptr);
    ASSERT_NE(vxbutton::ScreenS, nullptr);
    vxbutton::InitImageCache();
    kit::SetPort(vxbutton::ScreenP);
  }
  void TearDown() override {
    vxconst::CloseErrorLog();  // the next test has another directory
    vxbutton::DoneImageCache();
    kit::DestroyBitmap(vxbutton::ScreenB);
    kit::DestroyBitmap(vxbutton::ScreenS);
    vxbutton::ScreenB = vxbutton::ScreenS = vxbutton::ScreenP = nullptr;
    PictureTest::TearDown();
  }

  static void ReadPal(kit::PalType& p) { kit::ReadPalette(0, 0, 255, p); }
  static bool SameEntry(const kit::palData& a, const kit::palData& b) {
    return a.palRed == b.palRed && a.palGreen == b.palGreen && a.palBlue == b.palBlue;
  }
};

}  // namespace pictest
