#include "engine/cmd_files.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "engine/backup.h"
#include "engine/cmd_args.h"
#include "engine/errors.h"
#include "engine/expr.h"
#include "engine/gamefiles.h"
#include "engine/program.h"
#include "engine/vars.h"
#include "platform/dos.h"

namespace vxrun {

namespace dos = platform::dos;

namespace {

// Moves the current data file for a text transfer. There is no report of
// its own in the transfer; a missing file or a negative position would
// otherwise go unnoticed while the user believes the value was saved.
bool PositionMain(std::string_view where, Longint position) {
  std::uint32_t at = 0;
  if (!FileOpen) {
    DefError(where, "No Save File Is Open");
    return false;
  }
  if (position < 0 || dos::Seek(MainFile.handle, position, dos::SeekFrom::Begin, at) != dos::kOk) {
    DefError(where, "Cannot Move To Position " + vxconst::Stri(position) + " In " + FileName);
    return false;
  }
  return true;
}

// Reads up to n bytes at the file position; fewer at the end of the file.
std::vector<Byte> ReadUpTo(Longint n) {
  std::vector<Byte> buf(static_cast<std::size_t>(std::max<Longint>(n, 0)));
  std::uint32_t got = 0;
  if (!buf.empty())
    dos::Read(MainFile.handle, buf.data(), static_cast<std::uint32_t>(buf.size()), got);
  buf.resize(got);
  return buf;
}

// A number has bytes 0..3 and a text 0..255 (0 its length). Any other byte
// index is a fault of the definition, reported as a bit number outside
// 0..31 is; the command then delivers what it would for a byte that is not
// there.
bool ValidByteIndex(Longint index, Longint last, std::string_view where) {
  if (index >= 0 && index <= last) return true;
  DefError(where, "Byte Index Out Of Range: " + vxconst::Stri(index));
  return false;
}

String Text(const Byte* p, std::size_t n) {
  return String(std::string_view(reinterpret_cast<const char*>(p), std::min<std::size_t>(n, 255)));
}

}  // namespace

void DoOpen(int) {
  Args a;
  const String name = SysDir + a.Str();
  a.End();
  ReturnBol(OpenFile(name));
}

void DoCreateFile(int) {
  Args a;
  const String name = SysDir + a.Str();
  a.End();
  if (!BackupBeforeChange(name.view())) {
    ReturnBol(false);
    return;
  }
  int h = -1;
  if (dos::Create(name.view(), h) != dos::kOk) {
    DefError("CreateFile", "Cannot Create " + name);
    ReturnBol(false);
    return;
  }
  dos::Close(h);
  // A file of the name that is current already must be opened again: it
  // was just emptied under it.
  if (name == FileName) {
    CloseFile();
    FileName = "";
  }
  ReturnBol(OpenFile(name));
}

void DoReadNum(int) {
  Args a;
  const Longint position = a.Num();
  const Longint type = a.Num();
  a.End();
  ReturnNum(ReadNum(MainFile, position, type));
}

void DoWriteNum(int) {
  Args a;
  Longint position = a.Num();
  const Longint type = a.Num();
  const int width = VarDataSize(type);
  // After a failed write the list is still read to its end (GetP gives
  // nothing more once the run stops), so the reader is left as after any
  // list.
  while (a.Read()) {
    WriteNum(MainFile, position, type, PNum);
    if (position >= 0) position = wrap::Add(position, width);
  }
}

void DoReadStr(int) {
  Args a;
  const Longint position = a.Num();
  const Longint length = a.Num();
  a.End();
  String s;
  if ((length > 0 || length == -1 || length == -2) && PositionMain("ReadStr", position)) {
    // A text holds at most 255 characters, whatever the slot size says, and
    // a slot below 1 byte holds not even its length.
    const Longint slot = std::clamp<Longint>(StringSize, 1, 256);
    if (length == -2) {
      const auto b = ReadUpTo(slot - 1);
      const auto zero = std::find(b.begin(), b.end(), Byte{0});
      s = Text(b.data(), static_cast<std::size_t>(zero - b.begin()));
    } else if (length == -1) {
      const auto b = ReadUpTo(slot);
      // A stored length beyond the bytes there are takes the bytes there are.
      if (!b.empty()) s = Text(b.data() + 1, std::min<std::size_t>(b[0], b.size() - 1));
    } else {
      const auto b = ReadUpTo(slot - 1);
      s = Text(b.data(), std::min<std::size_t>(static_cast<std::size_t>(length), b.size()));
    }
  }
  ReturnStr(s);
}

void DoWriteStr(int) {
  Args a;
  const Longint position = a.Num();
  const Longint length = a.Num();
  const String text = a.Str();
  a.End();
  std::vector<Byte> out;
  const auto* chars = reinterpret_cast<const Byte*>(text.view().data());
  if (length == -2) {
    out.assign(chars, chars + text.length());
    out.push_back(0);
  } else if (length == -1) {
    out.push_back(static_cast<Byte>(text.length()));
    out.insert(out.end(), chars, chars + text.length());
  } else if (length > 0) {
    // A fixed length beyond the text is filled with zero bytes.
    out.assign(static_cast<std::size_t>(std::min<Longint>(length, 65535)), 0);
    std::copy(chars, chars + std::min<std::size_t>(text.length(), out.size()), out.begin());
  }
  if (out.empty() || !PositionMain("WriteStr", position)) return;
  // A write refused for want of a backup has said so already.
  if (!WriteBytes(MainFile, position, out.data(), out.size()) && !QuitDef)
    DefError("WriteStr", "Cannot Write To " + FileName);
}

void DoFileSearch(int) {
  Args a;
  const Longint start = a.Num();
  Longint end = a.Num();
  std::vector<Byte> pattern;
  while (a.Read()) {
    if (a.Kind() == 1) {
      for (char c : PStr.view()) pattern.push_back(static_cast<Byte>(c));
    } else {
      pattern.push_back(static_cast<Byte>(PNum));
    }
    if (pattern.size() > 255) pattern.resize(255);
  }
  Longint result = -2147483647;
  if (!FileOpen) {
    DefError("SearchFile", "No Save File Is Open");
    ReturnNum(result);
    return;
  }
  std::uint32_t size = 0;
  dos::FileSize(MainFile.handle, size);
  const Longint fileSize = static_cast<Longint>(std::min<std::uint32_t>(size, 2147483647u));
  if (end > fileSize || end < 0) end = fileSize;
  if (start >= 0 && start < fileSize) {
    std::uint32_t at = 0;
    dos::Seek(MainFile.handle, start, dos::SeekFrom::Begin, at);
    Longint pos = start;
    std::size_t k = 0;
    Byte block[1024];
    bool more = true;
    while (more && k < pattern.size() && pos < end) {
      std::uint32_t got = 0;
      dos::Read(MainFile.handle, block, sizeof block, got);
      more = got > 0;
      for (std::uint32_t i = 0; i < got && k < pattern.size() && pos < end; ++i) {
        const Byte b = block[i];
        ++pos;
        // A mismatch starts over after the byte: it is not tried again as
        // the first byte of a match.
        k = (b == pattern[k]) ? k + 1 : 0;
      }
    }
    if (k == pattern.size()) result = pos - static_cast<Longint>(pattern.size());
  }
  ReturnNum(result);
}

void DoGetNumByte(int) {
  Args a;
  const Longint n = a.Num();
  const Longint index = a.Num();
  a.End();
  if (!ValidByteIndex(index, 3, "GetNumByte")) {
    ReturnNum(0);
    return;
  }
  ReturnNum(static_cast<Longint>((static_cast<std::uint32_t>(n) >> (8 * index)) & 0xFF));
}

void DoPutNumByte(int) {
  Args a;
  const Longint n = a.Num();
  const Longint index = a.Num();
  const Longint byte = a.Num();
  a.End();
  // An index outside 0..3 leaves n unchanged; the byte is taken modulo 256.
  if (!ValidByteIndex(index, 3, "PutNumByte")) {
    ReturnNum(n);
    return;
  }
  const unsigned shift = static_cast<unsigned>(8 * index);
  auto u = static_cast<std::uint32_t>(n);
  u = (u & ~(0xFFu << shift)) | ((static_cast<std::uint32_t>(byte) & 0xFFu) << shift);
  ReturnNum(static_cast<Longint>(u));
}

void DoGetStrByte(int) {
  Args a;
  const String text = a.Str();
  const Longint index = a.Num();
  a.End();
  // Positions past the text's length read 0; 0 is the length itself.
  if (!ValidByteIndex(index, 255, "GetStrByte")) {
    ReturnNum(0);
    return;
  }
  ReturnNum(index == 0 ? text.length() : static_cast<Byte>(text.at(static_cast<int>(index))));
}

void DoPutStrByte(int) {
  Args a;
  String text = a.Str();
  const Longint index = a.Num();
  const Longint byte = a.Num();
  a.End();
  if (ValidByteIndex(index, 255, "PutStrByte")) {
    if (index == 0)
      text.setLength(static_cast<Byte>(byte));
    else
      text.set(static_cast<int>(index), static_cast<char>(static_cast<Byte>(byte)));
  }
  ReturnStr(text);
}

void DoMotorola(int) {
  Args a;
  const Longint n = a.Num();
  a.End();
  ReturnNum(Motorola(n));
}

}  // namespace vxrun
