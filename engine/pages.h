// The script pages: the widgets of the page being shown (fields and lists,
// help buttons, free buttons, free areas), the page navigation state, and
// the steps of the page phase (HandlePage, declared in engine/run.h).
#pragma once

#include <array>
#include <string_view>

#include "common/types.h"
#include "engine/fields.h"
#include "platform/kit.h"
#include "toolkit/button.h"

namespace vxrun {

constexpr int MaxFields = 30;
constexpr int MaxFreeBut = 30;
constexpr int MaxFreeArea = 500;
// The help slot of the modal single-field dialog (FREEFIELD, FREELIST).
constexpr int FreeFieldRow = 31;

struct HelpButType {
  vxbutton::ButtonType* B = nullptr;
  ShortString<40> D;  // the help text's name for the dialog viewer
};
struct FreeButType {
  vxbutton::ButtonType* B = nullptr;
  Word F = 0;  // procedure label
};
struct FreeAreaType {
  platform::kit::rect R{0, 0, 0, 0};
  Word F = 0;  // procedure label
};

extern Integer CurrentPage, NextPage, PrevPage;
extern Boolean QuitPage;
extern std::array<Field, MaxFields + 1> Fld;          // rows 1..30
extern std::array<HelpButType, FreeFieldRow + 1> HB;  // rows 1..31
extern Integer HB7X, HB7Y;
extern std::array<FreeButType, MaxFreeBut + 1> FB;  // 1..30
extern Integer FBC;
extern std::array<FreeAreaType, MaxFreeArea + 1> FA;  // 1..500
extern Integer FAC;

// Whether page n has a body.
bool PageExists(Longint n);
// Whether the next two bytes of the program are keyword k.
bool NextIsKeyword(Byte k);

void LoadPage();
// Releases every widget of the page (fields write their values back) and
// restores the default row layout.
void ClearPage();
void ResetPageButtons();
void DoPageButtons(platform::kit::mwEvent& E);
void HandleFreeButtons(platform::kit::mwEvent& E);
void HandleFreeAreas(platform::kit::mwEvent& E);
void ShowTitle();
// The run's first page state: no widgets, page 1 ahead, the default layout.
// BeforeRun calls it.
void ResetPageState();

// The five page buttons while a page phase runs: NotActive greys them
// (remembering which were active) while a dialog is open over the page,
// Active gives them back. Nothing outside a page phase.
void NotActive();
void Active();

// Shows a dialog file's text in the viewer in the message text colour, as
// help and about texts are shown.
void ShowHelpText(std::string_view name);

// A page text: bold, with its shadow four pixels right and down, drawn
// transparently in the page text colour with its base line at y.
void DrawPageText(Integer x, Integer y, std::string_view text);

}  // namespace vxrun
