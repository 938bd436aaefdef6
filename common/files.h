// File routines over the DOS layer: existence, size, rename, delete,
// wildcard delete and copy, tree removal, volume labels and the DOS rule
// that turns a wildcard target mask and a source name into a target name.
//
// Names are DOS paths (drive, backslashes, 8.3 names, either case). The
// routines that change files return the DOS error code of the first
// failure (0 when everything went well or there was nothing to do), so a
// caller can report it; none of them stops the program.
#pragma once

#include <string>
#include <string_view>

#include "common/types.h"

namespace vxconst {

// True when a search for `name` with every attribute (63) finds anything:
// files of every kind and directories; a wildcard name when anything matches.
Boolean EXIST(std::string_view name);

// Size in bytes; 0 when the name does not exist or cannot be opened.
Longint GetFileSize(std::string_view name);

// Renames when `oldName` exists; nothing to do otherwise.
int RenameFile(std::string_view oldName, std::string_view newName);

// Deletes that one file when it exists.
int ERASE(std::string_view name);

// Deletes every entry matching `mask` that is neither a directory nor the
// volume label (hidden, system and read-only files are tried too).
int EraseFiles(std::string_view mask);

// Removes the directory `path` (one trailing backslash allowed) with
// everything below it. A path that does not exist is left alone.
int Deltree(std::string_view path);

// The label of drive 1 (A:) .. 26 (Z:), in name form without its dot
// ("GAMES", "LONGLABEL12"); empty when the drive has none or is not 1..26.
String VolumeLabel(int drive);

// Copies every plain file (read-only and archive included; not hidden,
// system or directories) matching `source` to the target directory, named
// by the target's mask (FileNameMask). A missing name part means "*.*"; a
// missing directory part means the current drive's root. A file is never
// copied onto itself.
int CopyFiles(std::string_view source, std::string_view target);

// Copies one file in blocks of 8192 bytes, replacing `to`. When `from`
// cannot be opened, `to` is not touched.
int CopyFile(std::string_view from, std::string_view to);

// The DOS target name for copying `name` with the wildcard `mask`:
// ('*.BAK', 'GAME.SAV') is 'GAME.BAK', ('NEW.*', 'GAME.SAV') is 'NEW.SAV',
// ('*.*', 'NAME') is 'NAME.'.
String FileNameMask(std::string_view mask, std::string_view name);

// One field (name or extension, `n` positions) of FileNameMask: the mask's
// characters replace the name's, '?' keeps the name's, '*' fills the rest
// of the field with '?'; the result is stripped of spaces.
String Mix(std::string_view mask, std::string_view name, int n);

// Splits a DOS path after its last '\', '/' or ':' into directory part
// (with that separator) and name part.
void SplitFileName(std::string_view path, std::string& dir, std::string& name);

}  // namespace vxconst
