// The page being shown: opening it (its body creates the widgets), tearing
// it down, passing events to its widgets, and the title banner.
#include "engine/pages.h"

#include <algorithm>

#include "config/config.h"
#include "engine/cmd_draw.h"
#include "engine/dialogs.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/run.h"
#include "engine/statements.h"
#include "engine/vars.h"
#include "toolkit/dialog.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"

namespace vxrun {

namespace kit = platform::kit;

Integer CurrentPage = 1, NextPage = 2, PrevPage = 0;
Boolean QuitPage = false;
std::array<Field, MaxFields + 1> Fld{};
std::array<HelpButType, FreeFieldRow + 1> HB{};
Integer HB7X = 500, HB7Y = 0;
std::array<FreeButType, MaxFreeBut + 1> FB{};
Integer FBC = 0;
std::array<FreeAreaType, MaxFreeArea + 1> FA{};
Integer FAC = 0;

bool PageExists(Longint n) {
  return n >= 1 && n <= MaxPages && PagePos[static_cast<std::size_t>(n)] != 0;
}

bool NextIsKeyword(Byte k) {
  if (PeekByte() != tok::Keyword || PC >= MaxFileSize) return false;
  return (*PROG)[static_cast<std::size_t>(PC) + 1] == k;
}

void DrawPageText(Integer x, Integer y, std::string_view text) {
  if (!kit::GraphicsOpen()) return;
  const Integer hold = vxbutton::DialogColor;
  String bold = "^*";
  bold += text;
  vxbutton::DialogColor = 20;
  vxbutton::MoveDialogTo(static_cast<Integer>(x + 4), static_cast<Integer>(y + 4));
  vxbutton::DialogString(bold.view(), true);
  vxbutton::DialogColor = DEFTEXTCOLOR;
  vxbutton::MoveDialogTo(x, y);
  vxbutton::DialogString(bold.view(), true);
  vxbutton::DialogColor = hold;
}

void ShowHelpText(std::string_view name) {
  const Integer hold = vxbutton::DialogColor;
  vxbutton::DialogColor = config::ColData.MESSAGETEXTCOL;
  ShowDialog(name);
  vxbutton::DialogColor = hold;
}

void LoadPage() {
  PC = PagePos[static_cast<std::size_t>(CurrentPage)];
  if (kit::GraphicsOpen()) {
    kit::HideCursor();
    vxbutton::ClearArea(1, 1, 638, 424);
    kit::ShowCursor();
  }
  Pen.state.pnLoc.X = 3;
  Pen.state.pnLoc.Y = 24;
  PageExit = 0;
  NextPage = static_cast<Integer>(CurrentPage + 1);
  PrevPage = static_cast<Integer>(CurrentPage - 1);
  Pfirst = true;
  while (!NextIsKeyword(tok::kw::ENDPAGE) && !QuitDef && !StopRequested()) DoIt(GetByte());
  ShowTitle();
  for (int i = 1; i <= MaxFields; ++i)
    if (Fld[i] && !QuitDef) Fld[i]->Show();
}

void ClearPage() {
  WriteBackFields(std::vector<FieldType*>(Fld.begin(), Fld.end()));
  for (auto& f : Fld) {
    delete f;
    f = nullptr;
  }
  for (auto& h : HB) {
    delete h.B;
    h = HelpButType{};
  }
  FieldSpace = 60;
  FieldXOffSet = 25;
  FieldYOffSet = 60;
  FieldCount = 0;
  for (auto& b : FB) {
    delete b.B;
    b = FreeButType{};
  }
  FBC = 0;
  FAC = 0;
  FA.fill(FreeAreaType{});
}

void ResetPageState() {
  ClearPage();
  CurrentPage = 1;
  NextPage = 2;
  PrevPage = 0;
  QuitPage = false;
  PageExit = 0;
  HB7X = 500;
  HB7Y = 0;
}

void ResetPageButtons() {
  for (int i = 1; i <= MaxFields; ++i)
    if (Fld[i]) Fld[i]->ResetF();
}

void DoPageButtons(kit::mwEvent& E) {
  for (int i = 1; i <= MaxFields; ++i) {
    if (Fld[i]) Fld[i]->Handle(E);
    if (HB[i].B && HB[i].B->Handle(E)) {
      NotActive();
      ShowHelpText(HB[i].D.view());
      Active();
    }
  }
}

void HandleFreeButtons(kit::mwEvent& E) {
  for (int c = 1; c <= FBC; ++c) {
    if (FB[c].B && FB[c].B->Handle(E)) {
      SetLNum(0, c);
      HandleCall(FB[c].F);
    }
  }
}

void HandleFreeAreas(kit::mwEvent& E) {
  if (E.eventType != kit::evntRELEASE) return;
  for (int c = 1; c <= FAC; ++c) {
    if (FA[c].F != 0 && kit::XYInRect(E.eventX, E.eventY, FA[c].R)) {
      SetLNum(0, c);
      HandleCall(FA[c].F);
    }
  }
}

void ShowTitle() {
  if (ProgramTitle1.empty() || !kit::GraphicsOpen()) return;
  kit::pusharea saved;
  kit::PushGrafix(saved);
  kit::TextAlign(1, 2);
  kit::TextExtra(4);
  kit::TextFace(kit::cfBOLD);
  kit::RasterOp(kit::zTRANSz);
  const Integer w = static_cast<Integer>(std::max(kit::StringWidth(ProgramTitle1.view()) / 2,
                                                  kit::StringWidth(ProgramTitle2.view()) / 2) +
                                         5);
  vxbutton::HalfBrightArea(static_cast<Integer>(320 - w - 7), 13, static_cast<Integer>(320 + w),
                           47);
  if (!ProgramTitle2.empty())
    vxbutton::HalfBrightArea(static_cast<Integer>(320 - w - 7), 47, static_cast<Integer>(320 + w),
                             81);
  auto at = [](Integer x, Integer y, const Str80& s) {
    kit::MoveTo(x, y);
    kit::DrawString(s.view());
  };
  kit::PenColor(19);
  for (Integer d = -2; d <= 2; ++d) {
    at(static_cast<Integer>(320 + d), static_cast<Integer>(30 + d), ProgramTitle1);
    at(static_cast<Integer>(320 + d), static_cast<Integer>(64 + d), ProgramTitle2);
  }
  kit::PenColor(config::ColData.TITLECOL);
  at(318, 28, ProgramTitle1);
  at(318, 62, ProgramTitle2);
  kit::PopGrafix(saved);
}

}  // namespace vxrun
