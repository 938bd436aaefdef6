#include "config/config.h"

#include <cstdint>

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

const KeyRow* FindKey(std::string_view key) {
  for (const KeyRow& row : kKeys) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

// Spaces only, as the settings file is plain text; tabs stay.
std::string_view StripSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

// A value that starts with a digit is read as the program reads numbers
// everywhere: the whole text must be decimal digits, anything else (or a
// value beyond 32 bits) counts as 0.
std::int64_t DecimalValue(std::string_view s) {
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
    if (v > 2147483647) return 0;
  }
  return v;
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
  const std::int64_t v = DecimalValue(value);
  if (v > 32767) return;  // does not fit the setting: keep what it was
  field = static_cast<Integer>(v);
}

void ProcessCommand(std::string_view key, std::string_view value) {
  if (const KeyRow* row = FindKey(key)) GetColor(ColData.*(row->field), value);
}

void SetVXEnv(std::string_view line) {
  // Settings lines are Pascal strings in the file format: at most 255.
  if (line.size() > 255) line = line.substr(0, 255);
  line = StripSpaces(line);
  if (line.size() <= 4 || line.front() == ';') return;
  // Everything after a ';' is a comment, however long.
  if (const auto semi = line.find(';'); semi != std::string_view::npos) {
    line = line.substr(0, semi);
  }
  auto sep = line.find('=');
  if (sep == std::string_view::npos) sep = line.find(' ');
  if (sep == std::string_view::npos) return;
  const std::string key = Upper(StripSpaces(line.substr(0, sep)));
  const std::string value = Upper(StripSpaces(line.substr(sep + 1, 80)));
  ProcessCommand(key, value);
}

Longint GetVXEnv(std::string_view key) {
  const KeyRow* row = FindKey(Upper(StripSpaces(key)));
  return row ? ColData.*(row->field) : kNoSuchKey;
}

}  // namespace config
