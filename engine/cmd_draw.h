// Commands that write text and draw on the screen, set the page colours,
// load a picture and name the pages' titles.
#pragma once

namespace vxrun {

void DoWrite(int selector);
void DoWriteln(int selector);
void DoGotoXY(int selector);
void DoClrscr(int selector);
void DoSetColor(int selector);
void DoTextColor(int selector);
void DoLine(int selector);
void DoSetPixel(int selector);
void DoGetPixel(int selector);
void DoRectangle(int selector);
void DoBar(int selector);
void DoHalfBright(int selector);
void DoClearArea(int selector);
void DoDrawButton(int selector);
void DoDialogString(int selector);
void DoShadowString(int selector);
void DoDialogLength(int selector);
void DoLoadPCX(int selector);
void DoSetTitle(int selector);

}  // namespace vxrun
