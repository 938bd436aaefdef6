// Backups of the game's files. Before a run first changes or removes a file
// that exists, a copy goes into BACKUP\ in Vorlix's own directory, once per
// file and run; the newest five copies of each file are kept. An index,
// BACKUP\INDEX.TXT, says which copy came from where and when. A file whose
// copy cannot be made is not changed. The setting VX_BACKUP=0 turns backups
// off.
#pragma once

#include <string>
#include <string_view>

namespace vxrun {

constexpr int kBackupsKept = 5;

// Copies the file `dosPath` when it exists, is a plain file, and has not
// been copied yet in this run. The copy and its index line are complete on
// the disk before this returns true, and older copies are rotated out only
// then. False when a copy was due and could not be made completely (no
// room, a directory that cannot be written): the error is reported (the run
// stops, naming the file) and the caller must not change the file.
bool BackupBeforeChange(std::string_view dosPath);

// Every file matching a DOS mask (plain files only); false as above at the
// first file that could not be copied.
bool BackupMatching(std::string_view mask);
// Every plain file below a directory; false likewise.
bool BackupTree(std::string_view dir);

// A run starts with no file copied yet.
void ResetBackups();

// BACKUP\ + the folder that holds the copies of one source file: one folder
// per full DOS path, so two files of one name from different directories
// never share their copies.
std::string BackupFolderFor(std::string_view fullDosPath);

}  // namespace vxrun
