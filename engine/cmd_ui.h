// The commands through which a script builds its pages and talks to the
// user: message boxes, input, button menus, fields and lists, buttons,
// help buttons, free buttons and areas, page navigation and layout, and
// the modal single-field dialog.
#pragma once

namespace vxrun {

void DoMessage(int selector);  // 1 MESSAGE, 0 MESSAGEYN
void DoField(int selector);    // the widget kind: T_FIELD or T_LIST
void DoButton(int selector);
void DoHelp(int selector);
void DoNext(int selector);
void DoPrev(int selector);
void DoFreeButton(int selector);
void DoFieldSpace(int selector);
void DoFieldStart(int selector);
void DoPageExit(int selector);
void DoFreeField(int selector);  // the widget kind: T_FIELD or T_LIST
void DoGotoPage(int selector);
void DoFreeArea(int selector);
void DoInputString(int selector);
void DoInputAllowed(int selector);
void DoSetInputUpCase(int selector);
void DoButtonMenu(int selector);

}  // namespace vxrun
