// Argument reading shared by the command handlers of this library.
//
// A handler reads its arguments in order and finishes the list with one
// more GetP. Once GetP has met the end of the list (it returns 0 and has
// consumed the closing parenthesis or terminator), nothing further is read:
// a missing argument counts as the empty text and 0, instead of reading on
// into the statement that follows. Well-formed programs never notice.
#pragma once

#include "common/types.h"
#include "engine/expr.h"

namespace vxrun {

class Args {
 public:
  // Reads the next argument; false once the list has ended.
  bool Read() {
    if (ended_) {
      kind_ = 0;
      return false;
    }
    kind_ = GetP();
    if (kind_ == 0) ended_ = true;
    return kind_ != 0;
  }
  String Str() { return Read() ? String(PStr) : String(); }
  Longint Num() { return Read() ? PNum : 0; }
  // A variable reference; 0 (no variable) once the list has ended.
  int Var(Longint& index) {
    index = 0;
    if (ended_) return 0;
    const int k = GetPV();
    index = PNum;
    return k;
  }
  // The kind GetP reported for the last argument read (0, 1 text, 2 number).
  int Kind() const { return kind_; }
  bool Ended() const { return ended_; }
  // Consumes the end of the list, unless it was met already.
  void End() {
    if (!ended_) GetP();
    ended_ = true;
  }

 private:
  bool ended_ = false;
  int kind_ = 0;
};

}  // namespace vxrun
