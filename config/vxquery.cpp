/*
 * Settles on one adapter and one input device and remembers them in three globals. GrQParse may
 * record a choice from options at start-up; GetCard then keeps that choice or probes the table in
 * order, and SeekCard drops it to probe afresh. GetMouse searches its own table by status, without
 * a query. Both searches end at an entry whose code is 0, so the tables must keep that entry last.
 */
#include "config/vxquery.h"

#include "common/errorlog.h"
#include "platform/dos.h"

namespace vxquery {

// clang-format off
const std::array<DeviceEntry, kAdapterCount + 1> Adapters = {{
    {"", 0, "", -1},
    {"/DIAMO", 8468, "Diamond Stealth", -1},
    {"/S3", 8468, "HP Ultra", -1},
    {"/ATIA", 8723, "ATI, Graphics Ultra Pro", -1},
    {"/ATI", 275, "ATI, VGA Wonder", -1},
    {"/CPQ", 1058, "Compaq Advanced VGA", -1},
    {"/DIAMO", 6466, "Diamond Speedstar", -1},
    {"/GENOA", 2130, "Genoa, SuperVGA 5000", -1},
    {"/OAK", 8017, "OAK VGA", -1},
    {"/ORCHI", 5457, "Orchid, Designer VGA", -1},
    {"/ORCHI", 6466, "Orchid, ProDesigner II", -1},
    {"/FAHRE", 8468, "Diamond Fahrenheit 1280", -1},
    {"/PARAD", 4674, "Paradise, VGA 1024", -1},
    {"/QUADR", 5457, "Quadram, VGA Spectra", -1},
    {"/RADIU", 6932, "Radius Multiview", -1},
    {"/SIGMA", 5137, "Sigma Design, L*View", -1},
    {"/STB+", 6466, "STB VGA EM-16 Plus", -1},
    {"/STB", 5457, "STB, VGA Extra/EM", -1},
    {"/TECMA", 5713, "Tecmar, VGA/AD", -1},
    {"/VESA", 6674, "VESA Super VGA", -1},
    {"/TRIDE", 8257, "Trident Impact", -1},
    {"/T4000", 6466, "Tseng 4000", -1},
    {"/V7FAS", 6930, "V7, FastWrite VGA", -1},
    {"/V7VRA", 6930, "V7, VRAM VGA", -1},
    {"/V7102", 6930, "V7, VGA 1024i", -1},
    {"/V7VRA", 6932, "V7, VRAM II", -1},
    {"", 0, "NO VIDEO", -1},
}};

const std::array<DeviceEntry, kInputCount + 1> InputDevices = {{
    {"", 0, "", -1},
    {"/m:d", 1, "DOS driver for mouse", -1},
    {"/m:1", 49, "Microsoft mouse COM1", -1},
    {"/m:2", 65, "Microsoft mouse COM2", -1},
    {"/l:1", 17, "Logitech/Mouse Systems mouse", -1},
    {"/l:2", 33, "Logitech/Mouse Systems mouse", -1},
    {"", 0, "No input devices located", -1},
}};
// clang-format on

Word GrafixCard = 0;
Word OD = 0;
Word ID = 0;

namespace {

CardQuery g_query;

// The kit has a single display driver that accepts every adapter code, so
// its query answers success for each of them.
int QueryCard(Word code) {
  // With no function set, each code succeeds, so a probe takes entry 1, code 8468.
  return g_query ? g_query(code) : 0;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

void SetCardQuery(CardQuery query) {
  g_query = std::move(query);
}

// The query set by SetCardQuery stays in place.
void ResetQuery() {
  GrafixCard = 0;
  OD = 0;
  ID = 0;
}

void GrQParse(const std::vector<std::string>& params) {
  std::string text;
  for (const std::string& p : params) {
    if (p.empty()) break;
    text += p;
    // The space keeps one parameter's end from joining the next one's start into a false option.
    text += ' ';
  }
  text += platform::dos::GetEnv("DEVOZOVA");
  text += platform::dos::GetEnv("VORLIX");
  text = Upper(std::move(text));
  if (text.find('/') == std::string::npos) return;
  // Every entry is tried, so the last one whose option occurs wins.
  for (Word n = 1; n < kAdapterCount; ++n) {
    if (text.find(Adapters[n].Option) != std::string::npos) {
      OD = n;
      GrafixCard = Adapters[n].Code;
    }
  }
}

Word GetCard() {
  if (OD != 0) GrafixCard = Adapters[OD].Code;
  if (GrafixCard == 0) {
    for (Word n = 1; Adapters[n].Code != 0; ++n) {
      if (QueryCard(Adapters[n].Code) == 0) {
        GrafixCard = Adapters[n].Code;
        OD = n;
        break;
      }
    }
  }
  if (GrafixCard == 0) {
    // OD stays 0 here, but the nonzero code keeps later GetCard calls from probing or logging
    // again.
    GrafixCard = kVesaCode;
    vxconst::ErrorLog("No Graphics Card Found - Defaulting To VESA 640x480x256");
  }
  return GrafixCard;
}

Word SeekCard() {
  // Both must go: a table number left in OD would bring the old code straight back.
  GrafixCard = 0;
  OD = 0;
  return GetCard();
}

Word GetMouse() {
  if (ID == 0) {
    // Each status in the table is -1, so the first call picks entry 1, code 1.
    for (Word n = 1; InputDevices[n].Code != 0; ++n) {
      if (InputDevices[n].Status < 1) {
        ID = n;
        break;
      }
    }
  }
  return InputDevices[ID].Code;
}

}  // namespace vxquery
