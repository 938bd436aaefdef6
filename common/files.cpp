/*
 * Carries out file operations as sequences of DOS layer calls, mostly driven by directory
 * searches. A wildcard routine splits its mask into directory and name, because a search returns
 * bare names, and then handles each match through the single-file routine. Failures don't end
 * these loops: the first error code is kept and the remaining entries are still tried. Target
 * names for copies come from FileNameMask, which applies Mix to the name and the extension
 * separately.
 */
#include "common/files.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "platform/dos.h"

namespace vxconst {

namespace dos = platform::dos;

namespace {

// DOS paths are texts of at most 255 characters; a tree walk that would go
// deeper (a link inside the drive that leads back up) stops there.
constexpr std::size_t kMaxPath = 255;

bool EndsInSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

// Two names of one file: the same DOS path, or the same host file reached
// through a link or through two drives mapped onto one folder.
bool SameFile(std::string_view a, std::string_view b) {
  std::string fa, fb;
  // Both paths must resolve before they are compared, or two failures could pass as equal empty
  // texts. Upper case is used because DOS names ignore case.
  if (dos::FullPath(a, fa) && dos::FullPath(b, fb) && UpperCase(fa) == UpperCase(fb).view())
    return true;
  return dos::SameFile(a, b);
}

}  // namespace

void SplitFileName(std::string_view path, std::string& dir, std::string& name) {
  // "C:\GAMES\A.DAT" splits into "C:\GAMES\" and "A.DAT", "C:A.DAT" into "C:" and "A.DAT"; without
  // a separator the directory is empty.
  const std::size_t p = path.find_last_of("\\/:");
  const std::size_t cut = p == std::string_view::npos ? 0 : p + 1;
  dir = std::string(path.substr(0, cut));
  name = std::string(path.substr(cut));
}

Boolean EXIST(std::string_view name) {
  dos::SearchRec rec;
  return dos::FindFirst(name, dos::kAnyFile, rec) == dos::kOk;
}

Longint GetFileSize(std::string_view name) {
  if (!EXIST(name)) return 0;
  int h = -1;
  if (dos::Open(name, dos::OpenMode::Read, h) != dos::kOk) return 0;
  std::uint32_t size = 0;
  if (dos::FileSize(h, size) != dos::kOk) size = 0;
  dos::Close(h);
  // Longint is signed, so a size above 2147483647 is capped there instead of turning negative.
  return static_cast<Longint>(std::min<std::uint32_t>(size, 2147483647u));
}

int RenameFile(std::string_view oldName, std::string_view newName) {
  if (!EXIST(oldName)) return dos::kOk;
  return dos::Rename(oldName, newName);
}

int ERASE(std::string_view name) {
  if (!EXIST(name)) return dos::kOk;
  return dos::Delete(name);
}

int EraseFiles(std::string_view mask) {
  std::string dir, name;
  SplitFileName(mask, dir, name);
  int first = dos::kOk;
  dos::SearchRec rec;
  for (int r = dos::FindFirst(mask, dos::kAnyFile, rec); r == dos::kOk; r = dos::FindNext(rec)) {
    // The search asks for all attributes in order to reach hidden and system files, which also
    // brings in directories and the label.
    if (rec.Attr & (dos::kDirectory | dos::kVolumeId)) continue;
    const int e = ERASE(dir + rec.Name.str());
    if (first == dos::kOk) first = e;
  }
  return first;
}

int Deltree(std::string_view path) {
  std::string p(path);
  // The separator is added again with each pattern below, so one left here would be doubled.
  if (!p.empty() && p.back() == '\\') p.pop_back();
  if (!EXIST(p)) return dos::kOk;
  int first = EraseFiles(p + "\\*.*");
  // Each pass starts the search afresh, as removing entries may change what
  // the directory lists. A subdirectory that could not be removed is passed
  // over on later passes, or the walk would never end.
  std::vector<std::string> stuck;
  for (;;) {
    std::string next;
    dos::SearchRec rec;
    for (int r = dos::FindFirst(p + "\\*.*", dos::kDirectory, rec); r == dos::kOk;
         r = dos::FindNext(rec)) {
      const std::string n = rec.Name.str();
      // A directory search also returns ordinary files, so the attribute is tested again. The dot
      // test keeps "." and ".." out, which would lead the walk back to this directory or its
      // parent.
      if (!(rec.Attr & dos::kDirectory) || n.empty() || n[0] == '.') continue;
      if (std::find(stuck.begin(), stuck.end(), n) != stuck.end()) continue;
      next = n;
      break;
    }
    if (next.empty()) break;
    const std::string sub = p + "\\" + next;
    // A path that is too long is not entered; it still exists afterwards, so it joins the stuck
    // names.
    int e = sub.size() > kMaxPath ? static_cast<int>(dos::kPathNotFound) : Deltree(sub);
    // Whether the directory is still there decides, not the code returned. One that remains
    // although no error came back is reported as access denied.
    if (EXIST(sub)) {
      stuck.push_back(next);
      if (e == dos::kOk) e = dos::kAccessDenied;
    }
    if (first == dos::kOk) first = e;
  }
  // Tried even after earlier failures, but its error is returned only when nothing failed before.
  const int e = dos::RmDir(p);
  return first != dos::kOk ? first : e;
}

String VolumeLabel(int drive) {
  if (drive < 1 || drive > 26) return String();
  std::string pattern(1, static_cast<char>('A' + drive - 1));
  pattern += ":\\*.*";
  dos::SearchRec rec;
  if (dos::FindFirst(pattern, dos::kVolumeId, rec) != dos::kOk) return String();
  std::string label = rec.Name.str();
  // A label comes back split like a file name: "LONGLABE.L12" becomes "LONGLABEL12".
  const std::size_t dot = label.find('.');
  if (dot != std::string::npos) label.erase(dot, 1);
  return String(label);
}

int CopyFile(std::string_view from, std::string_view to) {
  int in = -1, out = -1;
  int e = dos::Open(from, dos::OpenMode::Read, in);
  if (e != dos::kOk) return e;
  e = dos::Create(to, out);
  if (e != dos::kOk) {
    dos::Close(in);
    return e;
  }
  std::vector<Byte> buffer(8192);
  for (;;) {
    std::uint32_t got = 0, put = 0;
    e = dos::Read(in, buffer.data(), static_cast<std::uint32_t>(buffer.size()), got);
    if (e != dos::kOk || got == 0) break;
    e = dos::Write(out, buffer.data(), got, put);
    // DOS signals a full disk by writing fewer bytes than asked without an error, so a short write
    // is turned into one here.
    if (e == dos::kOk && put < got) e = dos::kDiskFull;
    if (e != dos::kOk) break;
  }
  dos::Close(in);
  dos::Close(out);
  return e;
}

int CopyFiles(std::string_view source, std::string_view target) {
  std::string sdir, smask, tdir, tmask;
  SplitFileName(source, sdir, smask);
  SplitFileName(target, tdir, tmask);
  if (smask.empty()) smask = "*.*";
  if (tmask.empty()) tmask = "*.*";
  if (!EndsInSeparator(sdir)) sdir += '\\';
  if (!EndsInSeparator(tdir)) tdir += '\\';
  int first = dos::kOk;
  dos::SearchRec rec;
  for (int r = dos::FindFirst(sdir + smask, dos::kArchive, rec); r == dos::kOk;
       r = dos::FindNext(rec)) {
    if (rec.Attr & (dos::kDirectory | dos::kVolumeId | dos::kHidden | dos::kSystem)) continue;
    const std::string from = sdir + rec.Name.str();
    std::string to = tdir + FileNameMask(tmask, rec.Name.view()).str();
    // "NAME." is DOS's way of writing NAME without an extension.
    if (!to.empty() && to.back() == '.') to.pop_back();
    // Creating the target first would empty a file copied onto itself.
    if (SameFile(from, to)) continue;
    const int e = CopyFile(from, to);
    if (first == dos::kOk) first = e;
  }
  return first;
}

String Mix(std::string_view mask, std::string_view name, int n) {
  std::string m(mask), s(name);
  const std::size_t star = m.find('*');
  if (star != std::string::npos) {
    m.resize(star);
    if (m.size() < static_cast<std::size_t>(n)) m.resize(n, '?');
  }
  // A mask without '*' is padded with spaces, and these overwrite the rest of the name: "AB"
  // applied to "GAME" gives "AB".
  if (m.size() < static_cast<std::size_t>(n)) m.resize(n, ' ');
  if (s.size() < static_cast<std::size_t>(n)) s.resize(n, ' ');
  for (int i = 0; i < n; ++i)
    if (m[i] != '?') s[i] = m[i];
  return Strip(s);
}

String FileNameMask(std::string_view mask, std::string_view name) {
  std::string m(mask), s(name);
  // A mask without a dot keeps the source's extension: "BACKUP" with "GAME.SAV" gives
  // "BACKUP.SAV".
  if (m.find('.') == std::string::npos) m += ".???";
  if (s.find('.') == std::string::npos) s += ".   ";
  const std::size_t md = m.find('.'), sd = s.find('.');
  const std::string mname = m.substr(0, md), mext = m.substr(md + 1, 3);
  const std::string sname = s.substr(0, sd), sext = s.substr(sd + 1, 3);
  String r = Mix(mname, sname, 8);
  r += '.';
  r += Mix(mext, sext, 3).view();
  return r;
}

}  // namespace vxconst
