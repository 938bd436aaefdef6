// vxdef scan: where a game keeps a value in its save file. The author saves
// the game at several moments and says what is known of the value at each:
// the number or text itself, or how it moved since the snapshot before. The
// scan tries every offset as every value type the definition language reads
// (8, 16 and 32 bits, either byte order, signed or not) and as texts, and
// keeps the ones that agree with everything said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxdef {

struct ScanHint {
  enum Kind { Any, Number, Text, Up, Down, Same, Changed };
  Kind kind = Any;
  std::int64_t number = 0;
  std::string text;
};

// "120", "-5", "0x1F", "\"ALICE\"" (or 'ALICE'), "?", "+", "-", "=", "!".
bool ParseScanHint(const std::string& word, ScanHint& hint, std::string& error);

struct ScanSnapshot {
  std::string bytes;
  ScanHint hint;
};

struct ScanCandidate {
  std::size_t offset = 0;
  // Numbers: the type (0..4 as T_SINT..T_WORD) and the byte order.
  int type = -1;
  bool bigEndian = false;
  std::vector<std::int64_t> values;
  // Texts (type -1): READSTR's length argument (-1 a length byte at offset,
  // -2 ended by a zero byte, N a fixed length) and the texts read.
  int textLength = 0;
  std::vector<std::string> texts;
  int changes = 0;  // snapshots whose value differs from the one before
};

struct ScanResult {
  std::vector<ScanCandidate> best;  // best first, at most the number asked for
  std::size_t total = 0;            // every candidate found
};

// Needs one snapshot or more; false with a message when the hints cannot
// be used together (texts mixed with numbers or relations).
bool Scan(const std::vector<ScanSnapshot>& snaps, std::size_t keep, ScanResult& out,
          std::string& error);

// One line: offset, type, MOTOROLA for big-endian, the values seen.
std::string FormatCandidate(const ScanCandidate& c);
// A definition fragment that reads (and for numbers shows) the value in
// `file`, the game's file name.
std::string CandidateSnippet(const ScanCandidate& c, const std::string& file);

}  // namespace vxdef
