// Backups of the game's files. Before a run first changes or removes a file
// that exists, a copy goes into BACKUP\ in Vorlix's own directory, once per
// file and run; the newest five copies of each file are kept. An index,
// BACKUP\INDEX.TXT, says which copy came from where and when. The setting
// VX_BACKUP=0 turns backups off.
#pragma once

#include <string>
#include <string_view>

namespace vxrun {

constexpr int kBackupsKept = 5;

// Copies the file `dosPath` when it exists, is a plain file, and has not
// been copied yet in this run. Returns false when a copy was due and could
// not be made (the caller may still go on: a backup never stops a run).
bool BackupBeforeChange(std::string_view dosPath);

// Every file matching a DOS mask (plain files only).
void BackupMatching(std::string_view mask);
// Every plain file below a directory.
void BackupTree(std::string_view dir);

// A run starts with no file copied yet.
void ResetBackups();

// BACKUP\ + the folder that holds the copies of one source file: one folder
// per full DOS path, so two files of one name from different directories
// never share their copies.
std::string BackupFolderFor(std::string_view fullDosPath);

}  // namespace vxrun
