// Dialog files and their viewer. A dialog file belongs to the loaded
// definition (RES + "." + an extension, in the current directory or in
// DEF\); its lines are lightly encoded and may be divided into topics by
// lines holding ^T"name". The viewer extracts one topic into a resource
// file of 81-byte records and shows it ten lines at a time over the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"
#include "toolkit/vxclip.h"

namespace vxrun {

// Lines read while the last resource file was made: the copied lines, plus
// the line that ended the topic when a topic line ended it.
extern Integer RESlines;

// The stored form of a line and back: the first character plus 128, the
// i-th (i >= 2) plus i, all modulo 256.
String UnEncodeLine(std::string_view s);
String EncodeLine(std::string_view s);

// The lines of a text file as a text reader sees them: ended by CR LF or
// LF, each cut to `width` characters, the file ended by its end or a
// Ctrl+Z. An empty file has one empty line. False when the file cannot be
// read.
bool ReadTextLines(std::string_view path, int width, std::vector<std::string>& lines);

// FN: an extension, optionally followed by ';' and a topic name. Extracts
// the topic into the resource file and returns that file's name; empty
// when the dialog file exists in neither place. When the topic is not
// found the resource file is deleted again.
String CreateRESFile(std::string_view FN);

// Shows a dialog file's topic in the viewer, or a message box when it
// cannot be found.
void ShowDialog(std::string_view FN);

// Shows a plain text file (not encoded, no topics) in the viewer, or the
// not-found message box. SHOWTEXT uses it for files of the game.
void ShowTextFile(std::string_view path);

// Whether the about text "DEF\" + RES + ".ABT" of the loaded definition
// exists.
bool AboutExists();

// The main menu's ABOUT: shows the about text of the definition whose file
// name (without directory and extension) is `defName`, in the message text
// colour. RES is that name for the duration and is put back afterwards.
void ShowAbout(std::string_view defName);

// The main menu may lend the viewer its slider clips; while none are lent
// (or they are empty) the viewer loads SLIDEBAR.PCC and SLIDE.PCC itself.
void SetDialogSliderClips(const vxclip::ClipType* track, const vxclip::ClipType* thumb);

}  // namespace vxrun
