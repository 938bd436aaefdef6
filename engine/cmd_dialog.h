// The commands of the dialog viewer and of text files held in string
// variables.
#pragma once

namespace vxrun {

void DoShowDialog(int selector);
void DoShowText(int selector);
void DoLoadText(int selector);  // 1 LOADTEXT (a file of the game), 0 LOADDIALOG
void DoSaveText(int selector);

}  // namespace vxrun
