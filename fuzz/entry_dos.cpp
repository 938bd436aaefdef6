// Fuzz entry for DOS path resolution: a short list of file operations with
// fuzzed names on the scratch drives. Whatever the names, nothing outside
// the mapped drives may change.
#include <string>
#include <vector>

#include "fuzz/entries.h"
#include "fuzz/harness.h"
#include "platform/dos.h"

namespace vxfuzz {

namespace dos = platform::dos;

namespace {

// Caps the lines taken from one input; empty lines count toward it, and whatever follows is
// ignored.
constexpr int kMaxOperations = 48;
constexpr int kMaxListed = 100;

// One line: an operation letter, then its name (and a second one after
// '|' for RENAME and a copy).
void Operate(char op, std::string_view a, std::string_view b) {
  int h = -1;
  std::uint32_t done = 0, pos = 0;
  Byte buf[64];
  Byte attr = 0;
  Word t = 0, d = 0;
  std::string s;
  std::vector<Byte> data;
  switch (op) {
    case 'o':
      if (dos::Open(a, dos::OpenMode::Read, h) == dos::kOk) {
        dos::Read(h, buf, sizeof buf, done);
        // On a file shorter than three bytes this asks for a position before the start.
        dos::Seek(h, -3, dos::SeekFrom::End, pos);
        dos::Close(h);
      }
      break;
    case 'u':  // update in place
      if (dos::Open(a, dos::OpenMode::ReadWrite, h) == dos::kOk) {
        // The write starts at offset 2, so for an empty or one-byte file it begins past the end.
        dos::Seek(h, 2, dos::SeekFrom::Begin, pos);
        dos::Write(h, "XY", 2, done);
        dos::Truncate(h);
        dos::Close(h);
      }
      break;
    case 'w':
      if (dos::Create(a, h) == dos::kOk) {
        dos::Write(h, b.data(), static_cast<std::uint32_t>(b.size()), done);
        dos::Close(h);
      }
      break;
    case 'x':
      dos::ReadFile(a, data);
      break;
    case 'y':
      dos::WriteFile(a, b.data(), b.size());
      break;
    case 'd':
      dos::Delete(a);
      break;
    case 'n':
      dos::Rename(a, b);
      break;
    case 'm':
      dos::MkDir(a);
      break;
    case 'r':
      dos::RmDir(a);
      break;
    case 'c':
      dos::ChDir(a);
      break;
    case 'v':
      // Only the first byte is used, and an empty name has none to read.
      if (!a.empty()) dos::SetCurrentDrive(a[0]);
      break;
    case 'g':
      dos::GetAttributes(a, attr);
      dos::GetFileTime(a, t, d);
      break;
    case 'p':
      dos::FullPath(a, s);
      break;
    case 'f': {
      dos::SearchRec rec;
      // The first byte after '|' is the raw attribute mask, so "f*.*|A" searches with 65; without
      // one the mask is kAnyFile.
      const Byte mask = b.empty() ? Byte{dos::kAnyFile} : static_cast<Byte>(b[0]);
      int n = 0;
      // Stops after kMaxListed matches, so a search that kept finding names could not hang the
      // run.
      for (int r = dos::FindFirst(a, mask, rec); r == dos::kOk && n < kMaxListed;
           r = dos::FindNext(rec))
        ++n;
      break;
    }
    case 'k': {
      Longint total = 0, free = 0;
      // The byte goes in as it is: 'C' passes 67, and an empty name passes 0.
      dos::DiskSpace(a.empty() ? 0 : static_cast<Byte>(a[0]), total, free);
      if (!a.empty()) dos::VolumeLabel(a[0]);
      break;
    }
    default:
      break;
  }
}

}  // namespace

int FuzzDosPath(const std::uint8_t* data, std::size_t size) {
  PrepareDrives();
  const std::string_view text = AsText(data, size);
  std::size_t start = 0;
  for (int n = 0; n < kMaxOperations && start < text.size(); ++n) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline still runs; start then moves past the end and stops the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const std::string_view rest = line.substr(1);
    const std::size_t bar = rest.find('|');
    // For "nOLD|NEW" this passes 'n', "OLD" and "NEW". Without a bar, substr takes the whole rest
    // and the second name is empty; further bars stay in the second name.
    Operate(line[0], rest.substr(0, bar),
            bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1));
  }
  CheckOutsideUntouched();
  return 0;
}

}  // namespace vxfuzz
