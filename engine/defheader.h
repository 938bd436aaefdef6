// The header record of a definition file and the file's fixed layout.
#pragma once

#include "common/types.h"

namespace vxrun {

// File layout: the menu title, one unread byte, the header, the scrambled
// token program up to the end of the file.
constexpr int kTitleOffset = 0;
constexpr int kTitleSize = 45;
constexpr int kHeaderOffset = 46;
constexpr int kHeaderSize = 564;
constexpr int kProgramOffset = 610;  // = kHeaderOffset + kHeaderSize

// Flags value that marks a definition belonging to no installed game.
constexpr Longint kFlagNoGame = 2;

struct DEFHeaderT {
  Str12 ProgramName;        // 0: the file PLAY starts
  Str12 ProgramNameC;       // 13: the game's own start-up file name
  Str80 DefaultDir;         // 26: the game's normal directory
  Str80 LastDir;            // 107: where the game was found last, with '\'
  ShortString<255> Unique;  // 188: further names, ';' separated
  Str80 Parameters;         // 444: command-line parameters of the game
  Str8 SourceVer;           // 525
  Str8 TokenizerVer;        // 534
  Str12 BGP;                // 543: background picture of the pages
  Longint Developer = 0;    // 556: carried unchanged
  Longint Flags = 0;        // 560
};

// Field by field, little-endian, exactly kHeaderSize bytes.
void DecodeDefHeader(const Byte* p, DEFHeaderT& h);
void EncodeDefHeader(const DEFHeaderT& h, Byte* p);

}  // namespace vxrun
