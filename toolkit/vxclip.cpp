/*
 * Keeps small PCX pictures in memory as kit images and draws them, and writes the shadow of styled
 * text. LoadClip decodes the file on a temporary 640 by 480 bitmap and copies the pixels out, so
 * ShowClipXY needs no file access. A clip owns its image and region until CloseClip releases them.
 */
#include "toolkit/vxclip.h"

#include <cstdlib>

#include "images/pcxlab.h"
#include "toolkit/dialog.h"

namespace vxclip {

namespace kit = platform::kit;

String ImageDir;

void CloseClip(ClipType& Clip) {
  if (Clip.RegU) kit::DestroyRegion(Clip.Reg);
  std::free(Clip.Image);
  Clip = ClipType{};
}

void LoadClip(std::string_view ClipName, ClipType& Clip) {
  // Closing first means that each early return below leaves the clip empty; Clip must therefore be
  // initialised before the call.
  CloseClip(Clip);
  const String name = ImageDir + ClipName;
  pcxlab::pcxHead h;
  if (!pcxlab::ReadPCXInfo(name, h, nullptr)) return;
  const int w = pcxlab::PcxWidth(h), ht = pcxlab::PcxHeight(h);
  if (w <= 0 || ht <= 0 || w > 640 || ht > 480) return;
  const rect R{0, 0, static_cast<Integer>(w - 1), static_cast<Integer>(ht - 1)};
  const Longint size = kit::ImageSize(R);
  if (size > kMaxClipSize) return;

  kit::grafPort* saved = kit::GetPort();
  kit::grafPort* off = kit::CreateBitmap(1, 640, 480);
  if (off == nullptr) return;
  kit::SetPort(off);
  void* image = nullptr;
  if (pcxlab::ReadPCX(name, &R, &R)) {
    image = std::malloc(static_cast<std::size_t>(size));
    if (image != nullptr && !kit::ReadImage(R, image)) {
      std::free(image);
      image = nullptr;
    }
  }
  // The region is made from the bitmap's pixels, so this must come before the port is restored and
  // the bitmap destroyed.
  if (image != nullptr) {
    Clip.Reg = kit::BitmapToRegion(R, 255);
    Clip.RegU = Clip.Reg != nullptr;
    Clip.Image = image;
    Clip.Size = size;
    Clip.R = R;
  }
  kit::SetPort(saved);
  kit::DestroyBitmap(off);
}

void ShowClipXY(Integer x, Integer y, const ClipType& Clip) {
  if (Clip.Image == nullptr) return;
  // Both corners belong to the rectangle: a clip 16 wide at x = 10 ends at 25.
  const rect at{x, y, static_cast<Integer>(x + Xdim(Clip.R) - 1),
                static_cast<Integer>(y + Ydim(Clip.R) - 1)};
  kit::ProtectRect(at);
  kit::WriteImage(at, Clip.Image);
  rect nil;
  kit::NullRect(nil);
  kit::ProtectRect(nil);
}

}  // namespace vxclip

namespace vxclip {

void ShadowText(Integer x, Integer y, std::string_view s) {
  kit::pusharea saved;
  kit::PushGrafix(saved);
  kit::RasterOp(kit::zTRANSz);
  kit::PenColor(20);
  // The shadow's colour and place are its own: styled text drawn later
  // starts where and in the colour it did before.
  const Integer color = vxbutton::DialogColor;
  // DialogString works from this shared text position and colour, so both are saved and put back.
  const Integer dx = vxbutton::Dialog_X, dy = vxbutton::Dialog_Y;
  vxbutton::MoveDialogTo(x, static_cast<Integer>(y + 18));
  vxbutton::DialogColor = 20;
  vxbutton::DialogString(s, true);
  vxbutton::DialogColor = color;
  vxbutton::MoveDialogTo(dx, dy);
  kit::PopGrafix(saved);
}

}  // namespace vxclip
