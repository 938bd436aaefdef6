// vxshowcase ASSETS OUT: puts the program's pictures where the program
// draws them (the main screen with its list, icons, slider and buttons; a
// script page with field arrows, a list and a help button over a background
// picture; the logo with its caption; the title; the credits) and writes
// each screen as a PNG into OUT, so the pictures can be judged in place.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "toolkit/vxbgp.h"
#include "toolkit/vxbutton.h"
#include "toolkit/vxclip.h"

namespace kit = platform::kit;

namespace {

std::string outDir;

bool Shot(const char* name) {
  std::string error;
  const std::string path = outDir + "/" + name;
  if (!kit::SaveScreenshot(path, error)) {
    std::fprintf(stderr, "vxshowcase: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

void Rect(Integer x1, Integer y1, Integer x2, Integer y2, Integer colour) {
  kit::rect r;
  kit::SetRect(r, x1, y1, x2, y2);
  kit::PenColor(colour);
  kit::PaintRect(r);
}

// The main screen as the menu composes it: picture, list window with ten
// rows (icons in their cells), slider, the eight buttons.
bool MainScreen() {
  vxbutton::LoadScrnFullPal("PIC\\MAIN_SW.PCX");
  Rect(42, 134, 530, 401, config::ColData.MainMenuCol);
  vxbutton::ShadowArea(42, 134, 529, 400);
  const struct {
    const char* title;
    int icon;  // 0 none, 1 disk, 2 CD, 3 both, 4 user
  } rows[] = {{"Alley Cat", 1},
              {"Commander Keen 4", 1},
              {"Dune II", 3},
              {"Lemmings", 1},
              {"Norton Commander", 4},
              {"Prince of Persia", 1},
              {"Secret of Monkey Island", 2},
              {"Star Control II", 3},
              {"Transport Tycoon", 1},
              {"X-COM: UFO Defense", 2}};
  void* icons[5] = {nullptr, vxbutton::GetImage("DISK.PCC"), vxbutton::GetImage("CD.PCC"),
                    vxbutton::GetImage("DISK-CD.PCC"), vxbutton::GetImage("USER.PCC")};
  kit::TextFace(0);
  for (int i = 1; i <= 10; ++i) {
    const auto& row = rows[i - 1];
    const Integer back =
        i == 3 ? config::ColData.MainMenuHighLightCol : config::ColData.MainMenuNotHighLightCol;
    kit::BackColor(back);
    kit::PenColor(config::ColData.MainMenuDefsCol);
    std::string t = std::string(row.title) + " ";
    t.resize(45, ' ');
    kit::MoveTo(77, static_cast<Integer>(26 * i + 130));
    kit::DrawString(t);
    Rect(47, static_cast<Integer>(26 * i + 112), 77, static_cast<Integer>(26 * i + 136), back);
    if (icons[row.icon] != nullptr) {
      vxbutton::DisplayImage(49, static_cast<Integer>(26 * i + 113), icons[row.icon]);
      for (auto [x, y] : {std::pair{70, 113}, {70, 114}, {49, 134}, {50, 134}})
        kit::SetPixel(static_cast<Integer>(x), static_cast<Integer>(26 * i + y), back);
    }
  }
  vxclip::ClipType track, thumb;
  vxclip::LoadClip("PIC\\SLIDEBAR.PCC", track);
  vxclip::LoadClip("PIC\\SLIDE.PCC", thumb);
  if (track.Image == nullptr || thumb.Image == nullptr) {
    std::fprintf(stderr, "vxshowcase: the slider clips do not load\n");
    return false;
  }
  vxclip::ShowClipXY(560, 190, track);
  vxclip::ShowClipXY(565, 195 + 44, thumb);
  const kit::rect& R = track.R;
  vxbutton::ShadowArea(static_cast<Integer>(R.Xmin + 560), static_cast<Integer>(R.Ymin + 180),
                       static_cast<Integer>(R.Xmax + 559), static_cast<Integer>(R.Ymax + 179));
  // The menu redraws the track and thumb on the visible screen at once.
  vxclip::ShowClipXY(560, 190, track);
  vxclip::ShowClipXY(565, 195 + 44, thumb);

  std::vector<vxbutton::ButtonType> b(8);
  const char* captions[6] = {"&&PLAY", "&&ENHANCE", "&&ABOUT", "&&TOOLS", "&&HELP", "E&&XIT"};
  for (int i = 0; i < 6; ++i) {
    b[i].Init();
    b[i].CenterText();
    b[i].Button(static_cast<Integer>(11 + i * 105), 425, 92, captions[i], 0, 0);
  }
  b[6].Init();
  b[6].Icon("ARROWUP.PCC");
  b[6].NoPause();
  b[6].Button(560, 134, 38, "", 224, 72);
  b[7].Init();
  b[7].Icon("ARROWDN.PCC");
  b[7].NoPause();
  b[7].Button(560, 361, 38, "", 224, 80);
  kit::ProtectRect(vxbutton::NilRect);
  bool ok = Shot("main.png");
  b[7].Down();
  ok = Shot("main-pressed.png") && ok;
  for (auto& btn : b) btn.Done();
  for (void* p : icons)
    if (p != nullptr) vxbutton::FreeImage(p);
  vxclip::CloseClip(track);
  vxclip::CloseClip(thumb);
  return ok;
}

// A script page: a number field with its two arrows, a list with its
// arrows, help buttons, over one of the background pictures.
bool FieldPage(const char* background, const char* shot) {
  vxbgp::LoadBGP(background);
  vxbutton::ClearScreen();
  std::vector<vxbutton::ButtonType> b(6);
  auto icon = [&](int k, const char* fn, Integer x, Integer y) {
    b[k].Init();
    b[k].Icon(fn);
    b[k].NoPause();
    b[k].Button(x, y, 38, "", 255, 255);
  };
  icon(0, "ArrowL.PCC", 40, 120);
  icon(1, "ArrowR.PCC", 260, 120);
  vxbutton::DrawButtonUp(83, 120, 255, 159);
  Rect(89, 126, 250, 154, config::ColData.FIELDCOL);
  icon(2, "Help.PCC", 560, 120);
  icon(3, "ArrowUp.PCC", 260, 220);
  icon(4, "ArrowDn.PCC", 260, 290);
  vxbutton::DrawButtonUp(40, 220, 255, 329);
  Rect(46, 226, 250, 324, config::ColData.FIELDCOL);
  icon(5, "Help.PCC", 560, 220);
  b[1].Down();
  kit::ProtectRect(vxbutton::NilRect);
  const bool ok = Shot(shot);
  for (auto& btn : b) btn.Done();
  return ok;
}

// A full picture with its own palette, as the logo, title and credits are
// shown.
void ShowWithPalette(const char* fn) {
  kit::PalType pal;
  vxbutton::LoadScrnNoPal(fn);
  vxbutton::GetPCXPal(pal, fn);
  kit::WritePalette(0, 0, 255, pal);
}

// The caption halfway through its flight: every pixel of a particle colour
// five of its ten steps away from its place, as the logo animation moves
// them.
bool Particles(const vxclip::ClipType& clip) {
  if (clip.Image == nullptr) return false;
  const kit::imageHeader h = kit::GetImageHeader(clip.Image);
  const Byte* px = static_cast<const Byte*>(clip.Image) + kit::kImageHeaderSize;
  kit::grafPort* work = kit::CreateBitmap(1, 640, 480);
  const kit::rect all{0, 0, 639, 479};
  kit::CopyBlit(kit::ScreenPort(), work, all, all);
  unsigned seed = 12345;
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 20) - 10;
  };
  kit::SetPort(work);
  for (int y = 0; y < h.imHeight; ++y) {
    for (int x = 0; x + 1 < h.imRowBytes && x < h.imWidth; ++x) {
      const int v = px[y * h.imRowBytes + x];
      if (v < 16 || v > 219 || v % 2 == 0 || v % 3 == 0) continue;
      int xs, ys;
      do {
        xs = next();
        ys = next();
      } while (xs == 0 && ys == 0);
      const int X = 155 + x - 5 * 2 * xs, Y = 414 + y - 5 * 2 * ys;
      if (X >= 130 && X <= 510 && Y >= 300 && Y <= 479)
        kit::SetPixel(static_cast<Integer>(X), static_cast<Integer>(Y), static_cast<Integer>(v));
    }
  }
  kit::SetPort(kit::ScreenPort());
  const kit::rect area{130, 300, 510, 479};
  kit::CopyBlit(work, kit::ScreenPort(), area, area);
  kit::DestroyBitmap(work);
  return Shot("logo-flight.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vxshowcase ASSETS OUT\n");
    return 2;
  }
  std::error_code ec;
  const std::string assets = std::filesystem::absolute(argv[1], ec).string();
  outDir = argv[2];
  std::filesystem::create_directories(outDir, ec);
  setenv("VX_VIDEO", "headless", 1);
  platform::dos::Drive c;
  c.letter = 'C';
  c.hostRoot = assets;
  std::string error;
  if (!platform::dos::SetDrives({c}, assets, error)) {
    std::fprintf(stderr, "vxshowcase: %s\n", error.c_str());
    return 1;
  }
  config::ResetColData();
  String err;
  if (!vxbutton::StartG(0, err)) {
    std::fprintf(stderr, "vxshowcase: %s\n", err.str().c_str());
    return 1;
  }
  vxbutton::InitGrayScale();
  vxbutton::InitDialog();
  bool ok = MainScreen();
  ok = FieldPage("DUSK.BGP", "page-dusk.png") && ok;
  ok = FieldPage("WEAVE.BGT", "page-weave.png") && ok;
  ok = FieldPage("TILESTON.PCC", "page-stone.png") && ok;
  ok = FieldPage("TILEDIAM.PCC", "page-diamond.png") && ok;

  ShowWithPalette("PIC\\LOGO.PCX");
  vxclip::ClipType caption;
  vxclip::LoadClip("PIC\\RUREDODI.PCC", caption);
  ok = Shot("logo-before.png") && ok;
  ok = Particles(caption) && ok;
  vxclip::ShowClipXY(155, 414, caption);
  ok = Shot("logo.png") && ok;
  vxclip::CloseClip(caption);
  ShowWithPalette("PIC\\Title.PCX");
  ok = Shot("title.png") && ok;
  ShowWithPalette("PIC\\CREDITS.PCX");
  ok = Shot("credits.png") && ok;
  vxbutton::StopG();
  return ok ? 0 : 1;
}
