// Commands on the run's current data file and on numbers and texts taken
// apart byte by byte.
#pragma once

namespace vxrun {

void DoOpen(int selector);
void DoCreateFile(int selector);
void DoReadNum(int selector);
void DoWriteNum(int selector);
void DoReadStr(int selector);
void DoWriteStr(int selector);
void DoFileSearch(int selector);
void DoGetNumByte(int selector);
void DoPutNumByte(int selector);
void DoGetStrByte(int selector);
void DoPutStrByte(int selector);
void DoMotorola(int selector);

}  // namespace vxrun
