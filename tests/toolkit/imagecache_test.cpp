#include "toolkit/imagecache.h"

#include "common/errorlog.h"
#include "images/pcxcodec.h"
#include "toolkit/screens_fixture.h"

using namespace vxbutton;
using pictest::ScreensTest;
namespace kit = platform::kit;

namespace {

// A small picture file; `seed` makes its pixels (and bytes) its own.
std::vector<Byte> Icon(int w, int h, int seed, bool palette = true) {
  std::vector<Byte> px(static_cast<std::size_t>(w * h));
  for (int i = 0; i < w * h; ++i)
    px[static_cast<std::size_t>(i)] = static_cast<Byte>(seed + i % 29);
  std::array<Byte, pcxlab::kPalBytes> rgb{};
  for (int i = 0; i < pcxlab::kPalBytes; ++i)
    rgb[static_cast<std::size_t>(i)] = static_cast<Byte>(i + seed);
  return pcxlab::EncodePicture8(px.data(), w, h, palette ? rgb.data() : nullptr);
}

}  // namespace

class ImageCache : public ScreensTest {
 protected:
  std::string ErrorLogText() {
    vxconst::CloseErrorLog();
    const std::vector<Byte> b = GetFile("ERROR.LOG");
    return std::string(b.begin(), b.end());
  }
};

TEST_F(ImageCache, QualifyPicNameSearchesHerePicThenDef) {
  PutFile("HERE.PCC", {1});
  PutFile("PIC/HERE.PCC", {2});
  PutFile("PIC/PIC.PCC", {3});
  PutFile("DEF/PIC.PCC", {4});
  PutFile("DEF/DEF.PCC", {5});
  std::filesystem::create_directories(dir_ / "PIC" / "DIR.PCC");
  PutFile("DEF/DIR.PCC", {6});
  struct Case {
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"HERE.PCC", "HERE.PCC"},         {"here.pcc", "here.pcc"},
      {"PIC.PCC", "PIC\\PIC.PCC"},      {"DEF.PCC", "DEF\\DEF.PCC"},
      {"NONE.PCC", "NONE.PCC"},         {"DIR.PCC", "DEF\\DIR.PCC"},
      {"PIC\\PIC.PCC", "PIC\\PIC.PCC"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QualifyPicName(c.name), c.want) << c.name;
}

TEST_F(ImageCache, OneNameSharesOneSlotUntilItsLastUserLetsGo) {
  const std::vector<Byte> file = Icon(16, 16, 40);
  PutFile("PIC/ICON.PCC", file);
  void* a = GetImage("ICON.PCC");
  void* b = GetImage("ICON.PCC");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetImageNumber("ICON.PCC"), 1);
  EXPECT_EQ(GetImagePtrNumber(a), 1);
  const ImageType& slot = (*Images)[1];
  EXPECT_EQ(slot.Count, 2);
  EXPECT_EQ(slot.Name, "ICON.PCC");
  // Held without the 769 bytes of the trailing palette.
  EXPECT_EQ(slot.Size, file.size() - pcxlab::kPalBytes);
  EXPECT_EQ(std::memcmp(a, file.data(), slot.Size), 0);

  FreeImage(a);
  EXPECT_EQ(slot.Count, 1);
  EXPECT_EQ(slot.Image, a);
  FreeImage(b);
  EXPECT_EQ(slot.Image, nullptr);
  EXPECT_EQ(slot.Size, 0);
  EXPECT_TRUE(slot.Name.empty());
  EXPECT_EQ(GetImageNumber("ICON.PCC"), -1);
  // Pointers the table does not hold are ignored.
  int other = 0;
  FreeImage(&other);
  FreeImage(nullptr);
  FreeImage(a);
  EXPECT_EQ(GetImagePtrNumber(&other), -1);
  // Outside graphics mode there is no table to load into.
  DoneImageCache();
  EXPECT_EQ(GetImage("ICON.PCC"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ERROR.LOG"));
}

TEST_F(ImageCache, KeyIsTheNamePassedInCutTo30) {
  PutFile("PIC/USER.PCC", Icon(8, 8, 1));
  void* plain = GetImage("USER.PCC");
  void* spelled = GetImage("PIC\\USER.PCC");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(spelled, nullptr);
  EXPECT_NE(plain, spelled);
  EXPECT_EQ(GetImageNumber("USER.PCC"), 1);
  EXPECT_EQ(GetImageNumber("PIC\\USER.PCC"), 2);
  // Two long names that agree in their first 30 characters (a path to the
  // same file) share a slot.
  const std::string thirty = "PIC\\..\\PIC\\..\\PIC\\..\\PIC\\U.PCC";
  ASSERT_EQ(thirty.size(), 30u);
  PutFile("PIC/U.PCC", Icon(8, 8, 2));
  void* long1 = GetImage(thirty + "X");
  void* long2 = GetImage(thirty + "YZ");
  ASSERT_NE(long1, nullptr);
  EXPECT_EQ(long1, long2);
  EXPECT_EQ((*Images)[3].Count, 2);
  EXPECT_EQ((*Images)[3].Name, thirty);
  EXPECT_EQ(GetImage("NOSUCH.PCC"), nullptr);
  EXPECT_EQ(GetImage(""), nullptr);
}

TEST_F(ImageCache, CurrentDirectoryWinsOverPic) {
  const std::vector<Byte> here = Icon(4, 4, 10), pic = Icon(4, 4, 20);
  PutFile("BOTH.PCC", here);
  PutFile("PIC/BOTH.PCC", pic);
  const void* img = GetImage("BOTH.PCC");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(std::memcmp(img, here.data(), here.size() - pcxlab::kPalBytes), 0);
}

TEST_F(ImageCache, FullTableIsLoggedAndRefused) {
  for (int i = 1; i <= 101; ++i) PutFile("PIC/I" + std::to_string(i) + ".PCC", Icon(2, 2, i));
  for (int i = 1; i <= 100; ++i)
    ASSERT_NE(GetImage("I" + std::to_string(i) + ".PCC"), nullptr) << i;
  EXPECT_EQ(GetImageNumber("I101.PCC"), kImageTableFull);
  EXPECT_EQ(GetImage("I101.PCC"), nullptr);
  EXPECT_NE(GetImage("I7.PCC"), nullptr);  // held names still share
  EXPECT_EQ(ErrorLogText(), "Image Buffer Overflow - Tried To Load \"PIC\\I101.PCC\"\r\n");
  // A freed slot is the next one taken.
  FreeImage((*Images)[42].Image);
  EXPECT_EQ(GetImageNumber("I101.PCC"), -42);
  EXPECT_NE(GetImage("I101.PCC"), nullptr);
  EXPECT_EQ((*Images)[42].Name, "I101.PCC");
}

TEST_F(ImageCache, FilesOutsideOneAllocationAreRefused) {
  const std::vector<Byte> bare = Icon(8, 8, 3, false);
  PutFile("BARE.PCC", bare);
  const void* img = GetImage("BARE.PCC");
  ASSERT_NE(img, nullptr);  // no trailing palette: kept whole
  EXPECT_EQ((*Images)[1].Size, bare.size());
  PutFile("TINY.PCC", {10, 5, 1});
  // 300 x 300 of noise: well over 65528 bytes even compressed.
  std::vector<Byte> px(300 * 300);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<Byte>(i * 7919 >> 3);
  PutFile("HUGE.PCC", pcxlab::EncodePicture8(px.data(), 300, 300, nullptr));
  EXPECT_EQ(GetImage("TINY.PCC"), nullptr);
  EXPECT_EQ(GetImage("HUGE.PCC"), nullptr);
  EXPECT_EQ(GetImageNumber("HUGE.PCC"), -2);
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("\"TINY.PCC\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"HUGE.PCC\""), std::string::npos) << log;
}

TEST_F(ImageCache, DisplayImageDrawsAtItsCornerCutAtTheScreenEdge) {
  pictest::FillPort(ScreenP, 3);
  PutFile("PIC/DOT.PCC", Icon(20, 20, 100));
  void* img = GetImage("DOT.PCC");
  DisplayImage(10, 30, img);
  EXPECT_EQ(pictest::Pixel(ScreenP, 10, 30), 100);
  EXPECT_EQ(pictest::Pixel(ScreenP, 29, 49), 100 + 399 % 29);
  EXPECT_EQ(pictest::Pixel(ScreenP, 30, 30), 3);
  EXPECT_EQ(pictest::Pixel(ScreenP, 10, 50), 3);
  DisplayImage(630, 470, img);
  EXPECT_EQ(pictest::Pixel(ScreenP, 639, 479), 100 + (9 * 20 + 9) % 29);
  EXPECT_EQ(pictest::Pixel(ScreenP, 629, 470), 3);
  // Nothing for nil or for memory the table does not hold.
  pictest::FillPort(ScreenP, 3);
  const std::vector<Byte> loose = Icon(20, 20, 100);
  DisplayImage(0, 0, nullptr);
  DisplayImage(0, 0, loose.data());
  EXPECT_EQ(pictest::Pixel(ScreenP, 0, 0), 3);
}

class ScreenFiles : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        ScreenP->pixels[y * ScreenP->rowBytes + x] = static_cast<Byte>(x / 5 + y * 3 + (x * y) % 7);
    kit::PalType pal;
    ReadPal(pal);
    for (int e = 0; e < 256; ++e) pal[e] = {Word(e << 8), Word((e * 3 & 255) << 8), Word(0x4400)};
    kit::WritePalette(0, 0, 255, pal);
  }
  void Scribble() {
    pictest::FillPort(ScreenP, 1);
    kit::PalType pal;
    for (auto& e : pal) e = {0x1100, 0x2200, 0x3300};
    kit::WritePalette(0, 0, 255, pal);
  }
};

// The half-bright entry of colour c.
kit::palData Half(const kit::palData& c) {
  return kit::palData{static_cast<Word>(c.palRed >> 1), static_cast<Word>(c.palGreen >> 1),
                      static_cast<Word>(c.palBlue >> 1)};
}

TEST_F(ScreenFiles, SaveThenLoadRestoresEveryPixelAndPictureColours) {
  const std::vector<Byte> before = pictest::PortPixels(ScreenP);
  kit::PalType saved;
  ReadPal(saved);
  SaveScrn("SCRN.TMP");
  Scribble();
  kit::SetPort(ScreenB);  // wherever the program was drawing
  LoadScrn("SCRN.TMP");
  EXPECT_EQ(kit::GetPort(), ScreenP);
  EXPECT_EQ(pictest::PortPixels(ScreenP), before);
  kit::PalType now;
  ReadPal(now);
  for (int e = 0; e < 256; ++e) {
    // 32..127 come back, 0..31 keep what they are now and 128..255 are the
    // halves of 0..127, as every shadow expects.
    const kit::palData want = e >= 128  ? Half(now[e - 128])
                              : e >= 32 ? saved[e]
                                        : kit::palData{0x1100, 0x2200, 0x3300};
    EXPECT_TRUE(SameEntry(now[e], want)) << e;
    EXPECT_TRUE(SameEntry(PalHold[e], saved[e])) << e;
  }
  DisplayScreenSFP();
  ReadPal(now);
  EXPECT_TRUE(SameEntry(now[5], saved[5]));
  EXPECT_TRUE(SameEntry(now[130], Half(saved[2])));
}

TEST_F(ScreenFiles, UnreadableScreenFileLeavesTheScreen) {
  Scribble();
  LoadScrn("NONE.TMP");
  PutFile("BAD.TMP", {10, 5, 1, 8});
  LoadScrn("BAD.TMP");
  EXPECT_EQ(pictest::Pixel(ScreenP, 100, 100), 1);
  EXPECT_EQ(kit::GetPort(), ScreenP);
}

TEST_F(ScreenFiles, LoadVariantsWriteTheirPaletteRanges) {
  SaveScrn("SCRN.TMP");
  kit::PalType saved;
  ReadPal(saved);
  const kit::palData scribbled{0x1100, 0x2200, 0x3300};

  Scribble();
  LoadScrnFullPal("SCRN.TMP");
  kit::PalType now;
  ReadPal(now);
  EXPECT_TRUE(SameEntry(now[0], saved[0]));
  EXPECT_TRUE(SameEntry(now[127], saved[127]));
  EXPECT_TRUE(SameEntry(now[128], Half(now[0])));
  EXPECT_EQ(pictest::Pixel(ScreenP, 100, 100), (100 / 5 + 300 + 10000 % 7) & 255);

  Scribble();
  LoadScrnNoPal("SCRN.TMP");
  ReadPal(now);
  EXPECT_TRUE(SameEntry(now[40], scribbled));
  EXPECT_EQ(pictest::Pixel(ScreenP, 100, 100), (100 / 5 + 300 + 10000 % 7) & 255);

  // LOADPCX: entries 32..127, the picture at (x, y) cut at the screen edge.
  Scribble();
  PutFile("PIC/SMALL.PCX", Icon(30, 10, 60));
  LoadPCX(620, 475, "PIC\\SMALL.PCX");
  ReadPal(now);
  EXPECT_EQ(now[40].palRed, ((3 * 40 + 60) & 255) << 8);
  EXPECT_TRUE(SameEntry(now[31], scribbled));
  EXPECT_TRUE(SameEntry(now[128], Half(now[0])));
  EXPECT_EQ(pictest::Pixel(ScreenP, 620, 475), 60);
  EXPECT_EQ(pictest::Pixel(ScreenP, 639, 479), 60 + (4 * 30 + 19) % 29);
  EXPECT_EQ(pictest::Pixel(ScreenP, 619, 475), 1);
  Scribble();
  LoadPCX(0, 0, "PIC\\NONE.PCX");
  ReadPal(now);
  EXPECT_TRUE(SameEntry(now[40], scribbled));
  EXPECT_EQ(pictest::Pixel(ScreenP, 0, 0), 1);

  kit::PalType p;
  for (auto& e : p) e = {7, 7, 7};
  GetPCXPal(p, "NONE.PCX");
  EXPECT_EQ(p[200].palRed, 7);
  GetPCXPal(p, "PIC\\SMALL.PCX");
  EXPECT_EQ(p[200].palRed, ((3 * 200 + 60) & 255) << 8);
}
