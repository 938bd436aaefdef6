// The first start's show: the logo with a picture flying together from
// scattered pixels, then the title picture, each faded in and out through
// the palette alone. The main menu is composed meanwhile (WhileLogo).
#include <array>
#include <cstdlib>
#include <vector>

#include "common/random.h"
#include "common/timer.h"
#include "platform/kit.h"
#include "shell/logo.h"
#include "shell/shell.h"
#include "toolkit/events.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"
#include "toolkit/vxclip.h"

namespace shell {

namespace {

constexpr int Steps = 50;
// The only part of the screen the flight redraws; particles outside it are plotted in the work
// bitmap but not shown.
constexpr kit::rect DisplayArea{130, 300, 510, 480};

// One picture's fade: current intensities and per-step increments.
struct Fade {
  // Kept as doubles because the increments are fractions that would be lost in whole numbers.
  // FadeOut goes on from the values FadeIn leaves, so both must get the same object.
  std::array<double, 256> Pr{}, Pg{}, Pb{};
  std::array<double, 256> Ir{}, Ig{}, Ib{};
  kit::PalType P{};
};

// Once set, it stays set until the next LoadLogo: fades stop drawing and the long waits are
// dropped or shortened.
bool g_skip = false;

// Summing the increments can end slightly outside 0..65535, which must not be cast to Word as it
// is.
Word Intensity(double v) {
  if (v <= 0) return 0;
  if (v >= 65535) return 65535;
  return static_cast<Word>(v);
}

// Shows the picture in one flat colour: its colour 0 everywhere.
void PictureFlat(std::string_view name) {
  // The palette goes black before the picture is loaded, so the new pixels are not seen in the old
  // colours. PalHold keeps the picture's real palette, which FadeIn takes as its goal.
  kit::SetPort(vxbutton::ScreenP);
  kit::PalType black{};
  kit::WritePalette(0, 0, 255, black);
  const String file = vxbutton::QualifyPicName(name);
  vxbutton::LoadScrnNoPal(file);
  vxbutton::GetPCXPal(vxbutton::PalHold, file);
  kit::PalType flat;
  for (auto& e : flat) e = vxbutton::PalHold[0];
  kit::WritePalette(0, 0, 255, flat);
}

// Entry 0 is left out, as it is the flat colour where each fade starts and ends.
void Step(Fade& f, double sign) {
  for (int I = 1; I < 256; ++I) {
    f.Pr[I] += sign * f.Ir[I];
    f.Pg[I] += sign * f.Ig[I];
    f.Pb[I] += sign * f.Ib[I];
    f.P[I] = kit::palData{Intensity(f.Pr[I]), Intensity(f.Pg[I]), Intensity(f.Pb[I])};
  }
}

void FadeIn(Fade& f) {
  const kit::palData S = vxbutton::PalHold[0];
  for (int I = 1; I < 256; ++I) {
    const kit::palData& c = vxbutton::PalHold[I];
    // A component going from 0 to 65535 gets 65535 / 50 = 1310.7 per step.
    f.Ir[I] = (static_cast<double>(c.palRed) - S.palRed) / Steps;
    f.Ig[I] = (static_cast<double>(c.palGreen) - S.palGreen) / Steps;
    f.Ib[I] = (static_cast<double>(c.palBlue) - S.palBlue) / Steps;
    f.Pr[I] = S.palRed;
    f.Pg[I] = S.palGreen;
    f.Pb[I] = S.palBlue;
  }
  for (int n = 0; n < Steps; ++n) {
    Step(f, 1);
    // Step still runs when skipping, so that the intensities end at full value, where FadeOut has
    // to start.
    if (g_skip) continue;
    kit::WaitRetrace();
    kit::WritePalette(0, 1, 255, &f.P[1]);
    // A release taken by the wait counts as well.
    g_skip = vxbutton::Wait(2) || vxbutton::CheckForPress();
  }
  // Writes the exact colours, which makes up for cut fractions and for steps that were skipped.
  kit::WritePalette(0, 0, 255, vxbutton::PalHold);
}

// Must follow FadeIn on the same object. When skipped it leaves the palette as it is, and the
// caller clears the screen.
void FadeOut(Fade& f) {
  for (int n = 0; n < Steps; ++n) {
    Step(f, -1);
    if (g_skip) continue;
    kit::WaitRetrace();
    kit::WritePalette(0, 1, 255, &f.P[1]);
    g_skip = vxbutton::Wait(1) || vxbutton::CheckForPress();
  }
}

void PaintScreen0() {
  kit::SetPort(vxbutton::ScreenP);
  kit::PenColor(0);
  kit::PaintRect(kit::rect{0, 0, 639, 479});
}

}  // namespace

void ScanClip(const vxclip::ClipType& clip, Integer xp, Integer yp, Particles& p) {
  if (clip.Image == nullptr) return;
  const kit::imageHeader h = kit::GetImageHeader(clip.Image);
  const Byte* data = static_cast<const Byte*>(clip.Image) + kit::kImageHeaderSize;
  const Longint available = clip.Size - kit::kImageHeaderSize;
  for (int y = 1; y <= h.imHeight; ++y) {
    for (int x = 1; x < h.imRowBytes; ++x) {
      const Longint at = static_cast<Longint>(y - 1) * h.imRowBytes + x - 1;
      // Ends the scan when the clip's data runs out before the header's dimensions do, or when the
      // particle limit is reached.
      if (at >= available || p.DataC >= kMaxParticles) return;
      const Byte v = data[at];
      // Keeps odd colours in 16..219 that are not multiples of 3, which thins the picture to about
      // a third: 17 and 19 stay, 18 and 21 go.
      if (v < 16 || v > 219 || v % 2 == 0 || v % 3 == 0) continue;
      Integer xs = 0, ys = 0;
      // A particle with both steps zero would not fly at all, so the draw is repeated.
      do {
        xs = static_cast<Integer>(vxconst::Random(20) - 10);
        ys = static_cast<Integer>(vxconst::Random(20) - 10);
      } while (xs == 0 && ys == 0);
      xs = static_cast<Integer>(xs * 2);
      ys = static_cast<Integer>(ys * 2);
      p.Col.push_back(v);
      p.Xs.push_back(xs);
      p.Ys.push_back(ys);
      // Starts ten steps back from the goal, to match PlayClip's ten frames. With x = 5, xp = 154
      // and xs = 6 it starts at 99 and lands on 159.
      p.X.push_back(static_cast<Integer>(x - 10 * xs + xp));
      p.Y.push_back(static_cast<Integer>(y - 10 * ys + yp));
      ++p.DataC;
    }
  }
}

namespace {

bool PlayClip(kit::grafPort* back, kit::grafPort* work, Particles& p, bool Quit) {
  for (int frame = 0; frame < 10 && !Quit; ++frame) {
    kit::SetPort(work);
    // Restoring the background erases the particles of the previous frame; the new frame is built
    // off screen and copied over in one go.
    kit::CopyBlit(back, work, DisplayArea, DisplayArea);
    for (int k = 0; k < p.DataC; ++k) {
      p.X[k] = static_cast<Integer>(p.X[k] + p.Xs[k]);
      p.Y[k] = static_cast<Integer>(p.Y[k] + p.Ys[k]);
      kit::SetPixel(p.X[k], p.Y[k], p.Col[k]);
    }
    kit::CopyBlit(work, vxbutton::ScreenP, DisplayArea, DisplayArea);
    // One frame shown per step, so that the flight can be seen.
    kit::WaitRetrace();
    Quit = vxbutton::CheckForPress();
  }
  // Removes the particles, so that Implode can draw the real clip on a clean background.
  kit::CopyBlit(back, work, DisplayArea, DisplayArea);
  kit::CopyBlit(work, vxbutton::ScreenP, DisplayArea, DisplayArea);
  return Quit;
}

}  // namespace

bool Implode(Integer xp, Integer yp, std::string_view Name, bool Quit) {
  kit::grafPort* saved = kit::GetPort();
  vxclip::ClipType clip;
  vxclip::LoadClip(vxbutton::QualifyPicName(Name), clip);
  kit::grafPort* back = kit::CreateBitmap(1, 640, 480);
  kit::grafPort* work = kit::CreateBitmap(1, 640, 480);
  // ScanClip counts pixels from 1, so the origin moves back by one; the +1 at ShowClipXY undoes
  // this.
  xp = static_cast<Integer>(xp - 1);
  yp = static_cast<Integer>(yp - 1);
  // Without both bitmaps the flight is left out, but the clip is still shown.
  if (back != nullptr && work != nullptr) {
    const kit::rect whole{0, 0, 639, 479};
    kit::CopyBlit(vxbutton::ScreenP, back, whole, whole);
    kit::CopyBlit(vxbutton::ScreenP, work, whole, whole);
    Particles p;
    ScanClip(clip, xp, yp, p);
    Quit = PlayClip(back, work, p, Quit);
  }
  // PlayClip leaves the work bitmap as the port; the old port must be back before the clip is
  // drawn and that bitmap destroyed.
  kit::SetPort(saved);
  vxclip::ShowClipXY(static_cast<Integer>(xp + 1), static_cast<Integer>(yp + 1), clip);
  if (back != nullptr) kit::DestroyBitmap(back);
  if (work != nullptr) kit::DestroyBitmap(work);
  vxclip::CloseClip(clip);
  return Quit;
}

void LoadLogo() {
  g_skip = false;
  Fade logo;
  PictureFlat("LOGO.PCX");
  g_skip = vxbutton::Wait(600);
  FadeIn(logo);
  g_skip = Implode(155, 414, "RUREDODI.PCC", g_skip);

  const Longint Time1 = vxconst::ReadTimer();
  // The menu's picture is loaded with its palette while the logo is on the
  // screen, and that load sets 128..255 to the halves of the menu's colours:
  // the logo keeps its own there until it has faded out.
  kit::PalType shown;
  kit::ReadPalette(0, 128, 255, &shown[128]);
  WhileLogo();
  kit::WritePalette(0, 128, 255, &shown[128]);
  const Longint Time2 = vxconst::ReadTimer();
  const Longint ET = std::abs(Time2 - Time1);
  // The time WhileLogo took counts towards the display time: after 1500, only 2500 more are
  // waited.
  if (ET < 4000 && !g_skip) g_skip = vxbutton::Wait(4000 - ET);
  FadeOut(logo);

  if (g_skip) vxbutton::Wait(200);
  PaintScreen0();
  if (!g_skip) {
    g_skip = vxbutton::Wait(500);
  } else {
    vxbutton::Wait(200);
  }

  Fade title;
  PictureFlat("Title.PCX");
  if (!g_skip) g_skip = vxbutton::Wait(600);
  FadeIn(title);
  if (!g_skip) g_skip = vxbutton::Wait(4000);
  FadeOut(title);

  PaintScreen0();
  vxbutton::GetPCXPal(vxbutton::PalHold, "PIC\\MAIN_SW.PCX");
  if (!g_skip) {
    g_skip = vxbutton::Wait(500);
  } else {
    vxbutton::Wait(200);
  }
  // The screen holds only colour 0 here, so switching to the menu's palette shows no leftover
  // picture.
  kit::WritePalette(0, 0, 255, vxbutton::PalHold);
}

}  // namespace shell
