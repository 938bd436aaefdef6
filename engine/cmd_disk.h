// Commands on the game's directory and the machine's drives.
#pragma once

namespace vxrun {

void DoExist(int selector);
void DoFileSize(int selector);
void DoErase(int selector);
void DoRename(int selector);
void DoMkdir(int selector);
void DoRmdir(int selector);
void DoDelTree(int selector);
void DoCopyFiles(int selector);
void DoGetDirList(int selector);  // selector 1: directories, 0: files
void DoGetVolumeLabel(int selector);
void DoDriveType(int selector);
void DoGetHDList(int selector);
void DoDiskSize(int selector);
void DoDiskFree(int selector);

}  // namespace vxrun
