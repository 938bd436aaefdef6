// DOS names: 8.3 forms, short aliases for long host names, wildcards.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/dos_internal.h"

namespace platform::dos::detail {

namespace {

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct Alias {
  std::string shortName;
  int number;
};

// How DOSBox decides that a new alias shares its prefix with an existing
// one: the prefix before '~' of the alias against as many characters of the
// new name as its name part leaves room for beside the number. The length
// arithmetic is unsigned on purpose: a name part shorter than the number
// wraps into a full comparison, exactly as the reference does.
int CompareAlias(const std::string& name, const std::string& shortName) {
  const std::size_t tilde = shortName.find('~');
  if (tilde == std::string::npos) return std::strcmp(name.c_str(), shortName.c_str());
  std::size_t count1 = tilde;
  const std::size_t dot = shortName.find('.', tilde);
  const std::size_t numberSize = (dot == std::string::npos ? shortName.size() : dot) - tilde;
  const std::size_t nameDot = name.find('.');
  std::size_t count2 = nameDot == std::string::npos ? name.size() : nameDot;
  if (count2 > 8) count2 = 8;
  count2 -= numberSize;
  if (count2 > count1) count1 = count2;
  return std::strncmp(name.c_str(), shortName.c_str(), count1);
}

// The next free number for `name` among the aliases made so far (kept
// sorted by alias): a binary search that, on a hit, takes the number of the
// last alias of the run of equal prefixes.
int NextAliasNumber(const std::vector<Alias>& aliases, const std::string& name) {
  long low = 0, high = static_cast<long>(aliases.size()) - 1;
  int found = 0;
  while (low <= high) {
    long mid = (low + high) / 2;
    const int res = CompareAlias(name, aliases[static_cast<std::size_t>(mid)].shortName);
    if (res > 0) {
      low = mid + 1;
    } else if (res < 0) {
      high = mid - 1;
    } else {
      do {
        found = aliases[static_cast<std::size_t>(mid)].number;
        ++mid;
      } while (static_cast<std::size_t>(mid) < aliases.size() &&
               CompareAlias(name, aliases[static_cast<std::size_t>(mid)].shortName) == 0);
      break;
    }
  }
  return found + 1;
}

void RemoveTrailingDot(std::string& s) {
  if (s.empty() || s.back() != '.') return;
  if (s == "." || s == "..") return;
  s.pop_back();
}

// Splits a name at its last dot into a space-padded 8-character name and
// 3-character extension, in capitals.
void SplitFcb(std::string_view s, char name[8], char ext[3]) {
  std::memset(name, ' ', 8);
  std::memset(ext, ' ', 3);
  const std::size_t dot = s.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? s : s.substr(0, dot);
  for (std::size_t i = 0; i < base.size() && i < 8; ++i) name[i] = UpperChar(base[i]);
  if (dot != std::string_view::npos) {
    const std::string_view e = s.substr(dot + 1);
    for (std::size_t i = 0; i < e.size() && i < 3; ++i) ext[i] = UpperChar(e[i]);
  }
}

bool ValidNameChar(unsigned char c, bool allowWild) {
  if (c < 0x20 || c == ' ') return false;
  if (c == '*' || c == '?') return allowWild;
  return std::strchr("\"+,/:;<=>[\\]|", c) == nullptr;
}

}  // namespace

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::vector<std::string> ShortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> out;
  out.reserve(hostNames.size());
  std::vector<Alias> aliases;  // sorted by shortName
  std::set<std::string> given;
  for (const std::string& host : hostNames) {
    std::string tmp;
    bool makeAlias = false;
    for (char c : host) {
      if (c == ' ')
        makeAlias = true;
      else
        tmp += UpperChar(c);
    }
    std::size_t dot = tmp.find('.');
    if (dot != std::string::npos && tmp.size() - dot > 4) {
      // An extension longer than three characters: leading dots go too.
      const std::size_t lead = tmp.find_first_not_of('.');
      tmp.erase(0, lead == std::string::npos ? tmp.size() : lead);
      makeAlias = true;
      dot = tmp.find('.');
    }
    const std::size_t len = dot == std::string::npos ? tmp.size() : dot;
    makeAlias = makeAlias || len > 8 || given.count(tmp) > 0;

    std::string name;
    if (makeAlias) {
      const int number = NextAliasNumber(aliases, tmp);
      const std::string digits = std::to_string(number);
      const std::size_t keep = len + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : len;
      name = tmp.substr(0, keep) + "~" + digits;
      if (dot != std::string::npos) name += tmp.substr(tmp.rfind('.'), 4);
      if (name.size() > 12) name.resize(12);
      const auto at = std::upper_bound(aliases.begin(), aliases.end(), name,
                                       [](const std::string& n, const Alias& a) {
                                         return std::strcmp(n.c_str(), a.shortName.c_str()) < 0;
                                       });
      aliases.insert(at, Alias{name, number});
    } else {
      name = tmp;
    }
    RemoveTrailingDot(name);
    given.insert(name);
    out.push_back(std::move(name));
  }
  return out;
}

bool WildMatch(std::string_view name, std::string_view pattern) {
  char fn[8], fe[3], wn[8], we[3];
  SplitFcb(name, fn, fe);
  SplitFcb(pattern, wn, we);
  for (int i = 0; i < 8; ++i) {
    if (wn[i] == '*') break;
    if (wn[i] != '?' && wn[i] != fn[i]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (we[i] == '*') return true;
    if (we[i] != '?' && we[i] != fe[i]) return false;
  }
  return true;
}

bool HasWildcards(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

bool IsNullDevice(std::string_view name) {
  return EqualNoCase(name.substr(0, name.find('.')), "NUL");
}

bool IsDeviceName(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  for (const char* d : {"CON", "AUX", "PRN", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2",
                        "LPT3", "CLOCK$"})
    if (EqualNoCase(base, d)) return true;
  return false;
}

bool DosForm(std::string_view component, bool allowWild, std::string& out) {
  while (!component.empty() && component.back() == '.') component.remove_suffix(1);
  if (component.empty()) return false;
  for (char c : component)
    if (!ValidNameChar(static_cast<unsigned char>(c), allowWild)) return false;
  const std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext;
  if (dot != std::string_view::npos) {
    ext = component.substr(dot + 1);
    if (ext.find('.') != std::string_view::npos) return false;
  }
  if (base.empty()) return false;
  out = Upper(base.substr(0, 8));
  if (!ext.empty()) out += "." + Upper(ext.substr(0, 3));
  return true;
}

}  // namespace platform::dos::detail
