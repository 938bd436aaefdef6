/*
 * Keeps the current settings and changes them from text lines. SetVXEnv cleans a line and splits
 * it into key and value, ProcessCommand finds the key's field through one table, and GetColor
 * turns the value into a number. GetVXEnv reads through the same table, so a row added there can
 * be both set and queried. Input that fits nowhere leaves the settings alone.
 */
#include "config/config.h"

#include "common/text.h"

namespace config {

ColDataType ColData;
ColDataType ColorHold;

const std::array<ShortString<10>, 16> Col = {
    "BLACK", "BLUE",   "GREEN",   "CYAN",   "RED",   "MAGENTA",   "BROWN",  "LTGRAY",
    "GRAY",  "LTBLUE", "LTGREEN", "LTCYAN", "LTRED", "LTMAGENTA", "YELLOW", "WHITE"};

namespace {

struct KeyRow {
  const char* key;
  Integer ColDataType::*field;
};

constexpr KeyRow kKeys[] = {
    {"DOUBLECLICK", &ColDataType::DoubleClick},
    {"MAINMENU", &ColDataType::MainMenuCol},
    {"MAINMENUHIGHLIGHT", &ColDataType::MainMenuHighLightCol},
    {"MAINMENUNOTHIGHLIGHT", &ColDataType::MainMenuNotHighLightCol},
    {"MAINMENUDEFS", &ColDataType::MainMenuDefsCol},
    {"FIELD", &ColDataType::FIELDCOL},
    {"FIELDHIGHLIGHT", &ColDataType::FIELDHIGHLIGHTCOL},
    {"FIELDTEXT", &ColDataType::FIELDTEXTCOL},
    {"BUTTONTEXT", &ColDataType::BUTTONTEXTCOL},
    {"MESSAGETEXT", &ColDataType::MESSAGETEXTCOL},
    {"TITLE", &ColDataType::TITLECOL},
};

// Compares exactly, so keys must come in capitals; null means no such key.
const KeyRow* FindKey(std::string_view key) {
  for (const KeyRow& row : kKeys) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

}  // namespace

void ResetColData() {
  ColData = ColDataType{};
}

void GetColor(Integer& field, std::string_view value) {
  if (value.empty()) return;
  if (value.front() < '0' || value.front() > '9') {
    for (std::size_t i = 0; i < Col.size(); ++i) {
      if (value == Col[i].view()) {
        field = static_cast<Integer>(i);
        return;
      }
    }
    return;
  }
  // Text that is no number counts as 0, as everywhere in the program.
  const Longint v = vxconst::Value(value);
  // Without this test the cast would wrap: 70000 would be stored as 4464.
  if (v < -32768 || v > 32767) return;  // does not fit the setting: keep what it was
  field = static_cast<Integer>(v);
}

void ProcessCommand(std::string_view key, std::string_view value) {
  if (const KeyRow* row = FindKey(key)) GetColor(ColData.*(row->field), value);
}

void SetVXEnv(std::string_view line) {
  // Settings lines are Pascal strings in the file format: at most 255.
  if (line.size() > 255) line = line.substr(0, 255);
  const String stripped = vxconst::Strip(line);
  // From here the view points into `stripped`, which must outlive its use.
  line = stripped.view();
  if (line.size() <= 4 || line.front() == ';') return;
  // Everything after a ';' is a comment, however long.
  if (const auto semi = line.find(';'); semi != std::string_view::npos) {
    line = line.substr(0, semi);
  }
  // '=' is looked for first, so that "FIELD = LTRED" splits there and not at the space before it;
  // the value stored is 12, the place of LTRED in Col.
  auto sep = line.find('=');
  if (sep == std::string_view::npos) sep = line.find(' ');
  if (sep == std::string_view::npos) return;
  const String key = vxconst::UpperCase(vxconst::Strip(line.substr(0, sep)));
  const String value = vxconst::UpperCase(vxconst::Strip(line.substr(sep + 1, 80)));
  ProcessCommand(key, value);
}

Longint GetVXEnv(std::string_view key) {
  const KeyRow* row = FindKey(vxconst::UpperCase(vxconst::Strip(key)));
  return row ? ColData.*(row->field) : kNoSuchKey;
}

}  // namespace config
