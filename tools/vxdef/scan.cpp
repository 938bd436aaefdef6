#include "tools/vxdef/scan.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <queue>
#include <string_view>

#include "tools/vxdef/safeprint.h"

namespace vxdef {
namespace {

const char* const kTypeNames[] = {"T_SINT", "T_INT", "T_LONG", "T_BYTE", "T_WORD"};

struct Variant {
  int type;
  int width;
  bool isSigned;
  bool bigEndian;
};
// Narrow before wide, little-endian (the PC's order) before big.
constexpr Variant kVariants[] = {{3, 1, false, false}, {0, 1, true, false}, {4, 2, false, false},
                                 {1, 2, true, false},  {2, 4, true, false}, {4, 2, false, true},
                                 {1, 2, true, true},   {2, 4, true, true}};

std::int64_t ReadAt(const std::string& b, std::size_t at, const Variant& v) {
  std::uint32_t u = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  for (int i = 0; i < v.width; ++i) {
    const unsigned char byte = v.bigEndian ? p[i] : p[v.width - 1 - i];
    u = (u << 8) | byte;
  }
  if (!v.isSigned) return u;
  const int bits = 8 * v.width;
  if (bits == 32) return static_cast<std::int32_t>(u);
  const std::int64_t half = std::int64_t{1} << (bits - 1);
  return u >= static_cast<std::uint32_t>(half) ? static_cast<std::int64_t>(u) - 2 * half : u;
}

bool NumberFits(std::int64_t value, std::int64_t wanted, const Variant& v) {
  // A 32-bit pattern matches the number written either signed or unsigned.
  if (v.width == 4) return value == wanted || value + 4294967296LL == wanted;
  return value == wanted;
}

bool Agrees(const ScanHint& h, std::int64_t value, std::int64_t before, bool first,
            const Variant& v) {
  switch (h.kind) {
    case ScanHint::Number:
      return NumberFits(value, h.number, v);
    case ScanHint::Up:
      return !first && value > before;
    case ScanHint::Down:
      return !first && value < before;
    case ScanHint::Same:
      return !first && value == before;
    case ScanHint::Changed:
      return !first && value != before;
    default:
      return true;
  }
}

// Which of two candidates is listed first.
bool Better(const ScanCandidate& a, const ScanCandidate& b) {
  if (a.changes != b.changes) return a.changes > b.changes;
  if (a.type < 0 || b.type < 0) {
    if (a.offset != b.offset) return a.offset < b.offset;
    return a.textLength < b.textLength;
  }
  auto rank = [](const ScanCandidate& c) {
    for (int i = 0; i < static_cast<int>(std::size(kVariants)); ++i)
      if (kVariants[i].type == c.type && kVariants[i].bigEndian == c.bigEndian) return i;
    return 99;
  };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  return a.offset < b.offset;
}

struct Keeper {
  explicit Keeper(std::size_t n) : keep(n) {}
  void Add(ScanCandidate c) {
    ++total;
    if (keep == 0) return;
    if (heap.size() < keep) {
      heap.push_back(std::move(c));
      std::push_heap(heap.begin(), heap.end(), Better);
    } else if (Better(c, heap.front())) {
      std::pop_heap(heap.begin(), heap.end(), Better);
      heap.back() = std::move(c);
      std::push_heap(heap.begin(), heap.end(), Better);
    }
  }
  std::size_t keep, total = 0;
  std::vector<ScanCandidate> heap;  // the worst kept at the front
};

int Changes(const std::vector<std::int64_t>& v) {
  int n = 0;
  for (std::size_t i = 1; i < v.size(); ++i) n += v[i] != v[i - 1];
  return n;
}

void ScanNumbers(const std::vector<ScanSnapshot>& snaps, std::size_t size, Keeper& k) {
  for (const Variant& v : kVariants) {
    if (size < static_cast<std::size_t>(v.width)) continue;
    std::vector<std::int64_t> values(snaps.size());
    for (std::size_t at = 0; at + v.width <= size; ++at) {
      bool ok = true;
      for (std::size_t i = 0; i < snaps.size() && ok; ++i) {
        values[i] = ReadAt(snaps[i].bytes, at, v);
        ok = Agrees(snaps[i].hint, values[i], i ? values[i - 1] : 0, i == 0, v);
      }
      if (!ok) continue;
      // A signed reading that equals the unsigned one adds nothing.
      if (v.isSigned && v.width < 4) {
        const Variant u{v.type == 0 ? 3 : 4, v.width, false, v.bigEndian};
        bool same = true;
        for (std::size_t i = 0; i < snaps.size() && same; ++i)
          same = ReadAt(snaps[i].bytes, at, u) == values[i];
        if (same) continue;
      }
      ScanCandidate c;
      c.offset = at;
      c.type = v.type;
      c.bigEndian = v.bigEndian;
      c.values = values;
      c.changes = Changes(values);
      k.Add(std::move(c));
    }
  }
}

std::string ReadText(const std::string& b, std::size_t at, int length) {
  if (at >= b.size()) return "";
  if (length == -1) {
    const std::size_t n = static_cast<unsigned char>(b[at]);
    return b.substr(at + 1, std::min(n, b.size() - at - 1));
  }
  if (length == -2) {
    const std::size_t end = b.find('\0', at);
    return b.substr(
        at, std::min<std::size_t>(end == std::string::npos ? b.size() : end, at + 255) - at);
  }
  std::string t = b.substr(at, static_cast<std::size_t>(length));
  // READSTR keeps a fixed length's padding; the zero bytes are shown cut.
  const auto zero = t.find('\0');
  if (zero != std::string::npos) t.resize(zero);
  return t;
}

void ScanTexts(const std::vector<ScanSnapshot>& snaps, Keeper& k) {
  std::size_t first = 0, longest = 0;
  while (snaps[first].hint.kind != ScanHint::Text) ++first;
  for (const auto& s : snaps)
    if (s.hint.kind == ScanHint::Text) longest = std::max(longest, s.hint.text.size());
  const std::string& needle = snaps[first].hint.text;
  const std::string& hay = snaps[first].bytes;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
    bool everywhere = true;
    bool lengthByte = at >= 1, zeroEnd = true;
    for (const auto& s : snaps) {
      if (s.hint.kind != ScanHint::Text) continue;
      const std::string& t = s.hint.text;
      if (s.bytes.compare(at, t.size(), t) != 0) {
        everywhere = false;
        break;
      }
      if (lengthByte && static_cast<unsigned char>(s.bytes[at - 1]) != t.size()) lengthByte = false;
      if (at + t.size() >= s.bytes.size() || s.bytes[at + t.size()] != '\0') zeroEnd = false;
    }
    if (!everywhere) continue;
    ScanCandidate c;
    if (lengthByte) {
      c.offset = at - 1;
      c.textLength = -1;
    } else if (zeroEnd) {
      c.offset = at;
      c.textLength = -2;
    } else {
      c.offset = at;
      c.textLength = static_cast<int>(longest);
    }
    for (const auto& s : snaps) c.texts.push_back(ReadText(s.bytes, c.offset, c.textLength));
    for (std::size_t i = 1; i < c.texts.size(); ++i) c.changes += c.texts[i] != c.texts[i - 1];
    k.Add(std::move(c));
  }
}

std::string Quote(const std::string& t) {
  std::string out = "\"";
  for (char ch : t) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return EscapeControls(out + "\"");
}

}  // namespace

bool ParseScanHint(const std::string& word, ScanHint& hint, std::string& error) {
  hint = ScanHint{};
  if (word == "?") return true;
  if (word == "+") return hint.kind = ScanHint::Up, true;
  if (word == "-") return hint.kind = ScanHint::Down, true;
  if (word == "=") return hint.kind = ScanHint::Same, true;
  if (word == "!") return hint.kind = ScanHint::Changed, true;
  if (word.size() >= 2 && (word[0] == '"' || word[0] == '\'') && word.back() == word[0]) {
    hint.kind = ScanHint::Text;
    hint.text = word.substr(1, word.size() - 2);
    if (hint.text.empty()) {
      error = "an empty text cannot be searched for";
      return false;
    }
    return true;
  }
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || errno == ERANGE || n < -2147483648LL || n > 4294967295LL) {
    error = "'" + word +
            "' is no number (up to 32 bits), quoted text, or one of ? + - = ! for how the value "
            "moved";
    return false;
  }
  hint.kind = ScanHint::Number;
  hint.number = n;
  return true;
}

bool Scan(const std::vector<ScanSnapshot>& snaps, std::size_t keep, ScanResult& out,
          std::string& error) {
  if (snaps.size() < 1) {
    error = "scan needs at least one save file and what is known of the value in it";
    return false;
  }
  bool texts = false, others = false;
  for (std::size_t i = 0; i < snaps.size(); ++i) {
    const auto k = snaps[i].hint.kind;
    texts |= k == ScanHint::Text;
    others |= k != ScanHint::Text && k != ScanHint::Any;
    if (i == 0 && k != ScanHint::Any && k != ScanHint::Number && k != ScanHint::Text) {
      error = "the first save file has no snapshot before it: give its value or ?";
      return false;
    }
  }
  if (texts && others) {
    error = "texts cannot be scanned together with numbers or relations";
    return false;
  }
  std::size_t size = snaps[0].bytes.size();
  for (const auto& s : snaps) size = std::min(size, s.bytes.size());
  Keeper k(keep);
  if (texts)
    ScanTexts(snaps, k);
  else
    ScanNumbers(snaps, size, k);
  out.total = k.total;
  out.best = std::move(k.heap);
  std::sort(out.best.begin(), out.best.end(), Better);
  return true;
}

std::string FormatCandidate(const ScanCandidate& c) {
  std::string s = std::to_string(c.offset);
  if (c.type < 0) {
    s += " TEXT " + std::to_string(c.textLength);
    for (const auto& t : c.texts) s += " " + Quote(t);
    return s;
  }
  s += std::string(" ") + kTypeNames[c.type];
  if (c.bigEndian) s += " MOTOROLA";
  for (auto v : c.values) s += " " + std::to_string(v);
  return s;
}

std::string CandidateSnippet(const ScanCandidate& c, const std::string& file) {
  const std::string at = std::to_string(c.offset);
  const std::string f = "\"" + file + "\"";
  if (c.type < 0)
    return "STRING Text" + at + " AT 1  ; a free global text\n  ; on the page:\n  IF OPEN(" + f +
           ") THEN Text" + at + " = READSTR(" + at + ", " + std::to_string(c.textLength) + ")\n";
  const std::string title = "  FIELD \"Value at " + at + "\"\n";
  if (!c.bigEndian)
    return title + "    NAME " + f + ", " + at + ", " + kTypeNames[c.type] + "\n  ENDFIELD\n";
  // A field reads and writes the PC's byte order only: a big-endian value
  // goes through a number variable that the page shows and a page-exit
  // procedure writes back.
  const std::string var = "Value" + at;
  std::string read, write;
  if (c.type == 2) {
    read = "MOTOROLA(READNUM(" + at + ", T_LONG))";
    write = "WRITENUM(" + at + ", T_LONG, MOTOROLA(" + var + "))";
  } else {
    const std::string next = std::to_string(c.offset + 1);
    read = "READNUM(" + at + ", T_BYTE) * 256 + READNUM(" + next + ", T_BYTE)";
    write = "WRITENUM(" + at + ", T_BYTE, (" + var + " SHR 8) & 255, " + var + " & 255)";
  }
  std::string s = "; " + file + " keeps this value big-endian (the first byte the highest)\n";
  s += "NUMBER " + var + " AT 100  ; a free global number\n";
  s += "PROC Write" + var + "\n  IF OPEN(" + f + ") THEN " + write + "\nENDPROC\n";
  s += "  ; on the page:\n";
  s += "  IF OPEN(" + f + ") THEN " + var + " = " + read + "\n";
  if (c.type == 1) s += "  IF " + var + " > 32767 THEN " + var + " = " + var + " - 65536\n";
  s += title + "    VAR " + var + "\n";
  if (c.type == 1) s += "    RANGE -32768, 32767\n";
  if (c.type == 4) s += "    RANGE 0, 65535\n";
  s += "  ENDFIELD\n  PAGEEXIT Write" + var + "\n";
  return s;
}

}  // namespace vxdef
