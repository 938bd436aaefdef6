// VXClip: small pictures loaded once from a PCX file and kept in the
// kit's image form, to be drawn often and fast anywhere (slider tracks and
// thumbs, the logo's pictures); and ShadowText, the shadow of field titles.
#pragma once

#include <string_view>

#include "common/types.h"
#include "platform/kit.h"

namespace vxclip {

using platform::kit::rect;

// The most bytes one clip image may take (one allocation).
constexpr Longint kMaxClipSize = 65528;

struct ClipType {
  void* Image = nullptr;  // image header and pixels, as ReadImage gives them; nullptr: empty
  Longint Size = 0;
  platform::kit::region* Reg = nullptr;  // pixels of colour 255; made at load, no drawing uses it
  Boolean RegU = false;
  rect R{0, 0, -1, -1};  // (0, 0, width - 1, height - 1)
};

// Clip names are used as passed (callers locate them with QualifyPicName).
extern String ImageDir;

// Loads a clip (whatever Clip held is closed first). A missing file, one
// that is not a PCX picture this program draws, or a picture larger than
// the screen or than kMaxClipSize leaves Clip empty: it draws nothing.
void LoadClip(std::string_view ClipName, ClipType& Clip);
void CloseClip(ClipType& Clip);
// Draws the clip with its top-left corner at (x, y); it covers what is
// below (no transparency).
void ShowClipXY(Integer x, Integer y, const ClipType& Clip);

inline Integer Xdim(const rect& R) {
  return static_cast<Integer>(R.Xmax - R.Xmin + 1);
}
inline Integer Ydim(const rect& R) {
  return static_cast<Integer>(R.Ymax - R.Ymin + 1);
}

// Writes the styled string s in the shadow colour (20), transparently,
// with its text position at (x, y + 18).
void ShadowText(Integer x, Integer y, std::string_view s);

}  // namespace vxclip
