// Colour settings: the built-in defaults, the VX.CFG file that overrides
// them at start-up, and the line parser that scripts reach through
// SETVXENV and GETVXENV.
#pragma once

#include <array>

#include "common/types.h"

namespace config {

// All settings are signed 16-bit palette indices, except DoubleClick (0 runs
// ENHANCE on a double click in the main menu, anything else runs PLAY).
struct ColDataType {
  Integer DoubleClick = 0;
  Integer MainMenuCol = 1;
  Integer MainMenuHighLightCol = 5;
  Integer MainMenuNotHighLightCol = 7;
  Integer MainMenuDefsCol = 15;
  Integer FIELDCOL = 1;
  Integer FIELDHIGHLIGHTCOL = 5;
  Integer FIELDTEXTCOL = 15;
  Integer BUTTONTEXTCOL = 1;
  Integer MESSAGETEXTCOL = 1;
  Integer TITLECOL = 29;

  friend bool operator==(const ColDataType&, const ColDataType&) = default;
};

// The current settings.
extern ColDataType ColData;
// The settings as they were when the current script run began; the engine
// copies ColData here at the start of a run and back at its end, so that a
// script's SETVXENV lasts only for that run.
extern ColDataType ColorHold;

// The names of palette entries 0..15.
extern const std::array<ShortString<10>, 16> Col;

// What GetVXEnv answers for a key that names no setting.
inline constexpr Longint kNoSuchKey = -2147483647;

// Reads VX.CFG from the current directory, when it exists, and applies
// every line with SetVXEnv. A missing or unreadable file leaves the
// settings as they are.
void ReadConfig();

// Parses one setting line ("FIELD=LTRED", "field ltred", "; comment") and
// applies it. Lines that do not parse are ignored silently.
void SetVXEnv(std::string_view line);

// Applies one key (already in capitals) with its value; an unknown key is
// ignored.
void ProcessCommand(std::string_view key, std::string_view value);

// Sets `field` from a colour name or a decimal number. A name not in Col,
// an empty value and a number outside -32768..32767 leave it unchanged.
void GetColor(Integer& field, std::string_view value);

// The current value of the setting named by `key` (spaces around it and
// its case do not matter), or kNoSuchKey.
Longint GetVXEnv(std::string_view key);

// Back to the built-in defaults (program start, tests).
void ResetColData();

}  // namespace config
