// find-first/find-next: DOS wildcards, attribute masks, the volume label,
// and one repeatable order (".", "..", directories, files, each by name).
#include <sys/stat.h>

#include <algorithm>

#include "platform/dos_internal.h"

namespace platform::dos {

namespace {

// Pending entries are kept as text: a kind letter, the attribute byte, the
// DOS name, '/', the host name ('/' occurs in neither name).
constexpr char kFixedEntry = 'V';  // no host file behind it: the label, the device
constexpr char kDotEntry = 'D';
constexpr char kPlainEntry = 'E';
constexpr char kNameEntry = 'N';  // an entry whose time and size are not read

std::string Pending(char kind, Byte attr, const std::string& dos, const std::string& host) {
  return std::string(1, kind) + static_cast<char>(attr) + dos + "/" + host;
}

// The label as a directory search shows it: capitals, a dot after the
// eighth character.
std::string LabelEntryName(const std::string& label) {
  const std::string l = detail::Upper(label);
  if (l.size() <= 8) return l;
  return l.substr(0, 8) + "." + l.substr(8);
}

int Fill(SearchRec& rec) {
  while (rec.next < rec.pending.size()) {
    const std::string& p = rec.pending[rec.next++];
    const std::size_t slash = p.find('/', 2);
    const std::string dos = p.substr(2, slash - 2);
    const std::string host = p.substr(slash + 1);
    rec.Attr = static_cast<Byte>(p[1]);
    rec.Name = dos;
    rec.Time = 0;
    rec.Size = 0;
    if (p[0] == kFixedEntry || p[0] == kNameEntry) return kOk;
    struct stat st;
    const std::string full = p[0] == kDotEntry ? rec.dirHost : detail::JoinHost(rec.dirHost, host);
    if (stat(full.c_str(), &st) != 0) continue;  // gone since the search began
    rec.Time = detail::PackTime(st.st_mtime);
    if (!S_ISDIR(st.st_mode))
      rec.Size = static_cast<Longint>(std::min<long long>(st.st_size, 0x7FFFFFFF));
    return kOk;
  }
  rec.Name = "";
  return kNoMoreFiles;
}

}  // namespace

namespace detail {

int SearchIn(const DriveState& drive, bool atRoot, const std::string& hostDir, std::string mask,
             Byte attr, SearchRec& rec, DirView* view, bool namesOnly) {
  rec.drive = drive.drive.letter;
  rec.dirHost = hostDir;
  if (mask.empty()) return kNoMoreFiles;
  if (!detail::HasWildcards(mask) && detail::IsNullDevice(mask)) {
    // The device is in every directory ("IF EXIST DIR\NUL" tests for DIR).
    rec.pending.push_back(Pending(kFixedEntry, kDevice, "NUL", ""));
    return Fill(rec);
  }
  // A second dot makes a name DOS refuses; a trailing dot is no extension.
  if (std::count(mask.begin(), mask.end(), '.') > 1) return kFileNotFound;
  while (!mask.empty() && mask.back() == '.') mask.pop_back();
  if (mask.empty() || mask[0] == '.') return kNoMoreFiles;
  for (char c : mask)
    if (static_cast<unsigned char>(c) < 0x20) return kNoMoreFiles;

  detail::DirView own;
  if (!view) {
    if (!own.Open(drive, hostDir)) return kPathNotFound;
    view = &own;
  }

  if ((attr & kVolumeId) && atRoot && !drive.drive.label.empty()) {
    const std::string label = LabelEntryName(drive.drive.label);
    if (detail::WildMatch(label, mask))
      rec.pending.push_back(Pending(kFixedEntry, kVolumeId, label, ""));
  }
  const Byte excluded = static_cast<Byte>(~attr & (kDirectory | kHidden | kSystem));
  if (!atRoot && !(excluded & kDirectory)) {
    for (const char* dot : {".", ".."})
      if (detail::WildMatch(dot, mask))
        rec.pending.push_back(Pending(namesOnly ? kNameEntry : kDotEntry, kDirectory, dot, ""));
  }
  std::vector<std::pair<const detail::HostEntry*, Byte>> dirs, files;
  for (std::size_t i = 0; i < view->size(); ++i) {
    // The name first: it needs no host lookup.
    if (!detail::WildMatch(view->Dos(i), mask)) continue;
    const detail::HostEntry* e = view->Entry(i);
    if (!e) continue;
    const Byte a = detail::AttrOf(drive, *e);
    if (a & excluded) continue;
    (e->isDir ? dirs : files).push_back({e, a});
  }
  auto byName = [](const auto& x, const auto& y) { return x.first->dos < y.first->dos; };
  std::stable_sort(dirs.begin(), dirs.end(), byName);
  std::stable_sort(files.begin(), files.end(), byName);
  for (const auto* list : {&dirs, &files})
    for (const auto& [e, a] : *list)
      rec.pending.push_back(Pending(namesOnly ? kNameEntry : kPlainEntry, a, e->dos, e->host));
  return Fill(rec);
}

}  // namespace detail

int FindFirst(std::string_view pattern, Byte attr, SearchRec& rec) {
  rec.pending.clear();
  rec.next = 0;
  rec.dirHost.clear();
  rec.Name = "";
  rec.Attr = 0;
  rec.Size = 0;
  rec.Time = 0;

  // The label alone: whatever the pattern, only the drive's label.
  if (attr == kVolumeId) {
    const char letter =
        pattern.size() >= 2 && pattern[1] == ':' ? pattern[0] : detail::CurrentLetter();
    const detail::DriveState* drive = detail::State(letter);
    if (!drive) return kPathNotFound;
    rec.drive = drive->drive.letter;
    if (drive->drive.label.empty()) return kNoMoreFiles;
    rec.pending.push_back(Pending(kFixedEntry, kVolumeId, LabelEntryName(drive->drive.label), ""));
    return Fill(rec);
  }

  detail::Resolved r;
  if (const int err = detail::ResolveDir(pattern, r)) return err;
  rec.drive = r.drive->drive.letter;
  rec.dirHost = r.hostDir;
  if (r.dotLast) {
    // "DIR\." names DIR itself: search for it in its parent, as DOS does.
    if (r.dosDirs.empty()) return kNoMoreFiles;
    std::string parent = std::string(1, rec.drive) + ":";
    for (std::size_t i = 0; i + 1 < r.dosDirs.size(); ++i) parent += "\\" + r.dosDirs[i];
    return FindFirst(parent + "\\" + r.dosDirs.back(), attr, rec);
  }
  return detail::SearchIn(*r.drive, r.dosDirs.empty(), r.hostDir, r.name, attr, rec, nullptr,
                          false);
}

int FindNext(SearchRec& rec) {
  return Fill(rec);
}

}  // namespace platform::dos
