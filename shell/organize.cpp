// Loose data files in the program's directory are moved into the
// directories where the program looks for them.
#include <string>
#include <vector>

#include "common/errorlog.h"
#include "common/files.h"
#include "common/text.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "shell/shell.h"

namespace shell {

namespace dos = platform::dos;

namespace {

// Plain files of the program's directory that match the pattern.
std::vector<std::string> FilesMatching(const std::string& pattern) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int r = dos::FindFirst(VXDIR + "\\" + pattern, dos::kArchive | dos::kReadOnly, rec);
       r == dos::kOk; r = dos::FindNext(rec)) {
    names.emplace_back(rec.Name.view());
  }
  return names;
}

void EnsureDir(const std::string& target) {
  const std::string path = VXDIR + "\\" + target;
  if (vxconst::EXIST(path)) return;
  const int r = dos::MkDir(path);
  if (r != dos::kOk) FatalFile(r, path);
}

// Copies each file into the target and deletes the original only once its
// copy is complete, so that a failed copy loses nothing.
void MoveFiles(const std::vector<std::string>& names, const std::string& target) {
  for (const std::string& n : names) {
    const std::string from = VXDIR + "\\" + n;
    const std::string to = VXDIR + "\\" + target + "\\" + n;
    const int r = vxconst::CopyFile(from, to);
    if (r == dos::kOk) {
      dos::Delete(from);
    } else {
      vxconst::ErrorLog("Cannot move " + from + " to " + target + "\\ (DOS error " +
                        std::to_string(r) + ")");
    }
  }
}

void MoveStep(const char* pattern, const char* message, const char* target) {
  const std::vector<std::string> names = FilesMatching(pattern);
  if (names.empty()) return;
  MSG(message);
  EnsureDir(target);
  MoveFiles(names, target);
}

}  // namespace

namespace {

// What the status line covered before its first message (a logo, a
// composed menu), put back when the line is cleared: a blank message on
// the black back colour would leave a band across the picture.
kit::grafPort* g_under = nullptr;
constexpr kit::rect kStatusLine{0, 450, 639, 479};

}  // namespace

void MSG(std::string_view s) {
  if (!kit::GraphicsOpen()) return;
  kit::grafPort* port = kit::GetPort();
  if (s.empty()) {
    if (g_under != nullptr) {
      kit::CopyBlit(g_under, port, kStatusLine, kStatusLine);
      kit::DestroyBitmap(g_under);
      g_under = nullptr;
    }
    return;
  }
  if (g_under == nullptr) {
    g_under = kit::CreateBitmap(1, 640, 480);
    if (g_under != nullptr) kit::CopyBlit(port, g_under, kStatusLine, kStatusLine);
  }
  kit::BackColor(0);
  kit::PenColor(6);
  kit::MoveTo(25, 469);
  kit::DrawString(vxconst::PadC(s, 60).view());
}

void CheckForBGP() {
  MoveStep("*.BGP", "Organizing Vorlix Files:  Moving BGP Data...", "BGP");
  MoveStep("*.BGT", "Organizing Vorlix Files:  Moving BGT Data...", "BGP");
  MoveStep("TILE*.PCC", "Organizing Vorlix Files:  Moving PCC Data...", "BGP");
  // A definition takes every file of its name along: its about text and
  // the pictures named after it.
  const std::vector<std::string> defs = FilesMatching("*.DEF");
  if (!defs.empty()) {
    MSG("Organizing Vorlix Files:  Moving DEFinition Files...");
    EnsureDir("DEF");
    for (const std::string& d : defs) {
      const std::string base = d.substr(0, d.find('.'));
      MoveFiles(FilesMatching(base + ".*"), "DEF");
    }
  }
  MoveStep("*.PCX", "Organizing Vorlix Files:  Moving Image Files...", "PIC");
  MoveStep("*.PCC", "Organizing Vorlix Files:  Moving Image Files...", "PIC");
  MSG("");
}

}  // namespace shell
