// Choice of the graphics adapter and the mouse device: options on the
// command line or in the environment variables DEVOZOVA and VORLIX, else a
// probe of the kit's drivers in table order.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/types.h"

namespace vxquery {

struct DeviceEntry {
  const char* Option;  // up to 6 characters, "" for the end entry
  Word Code;           // the kit's device code
  const char* Name;
  Integer Status;  // input devices only: below 1 means usable
};

// Adapters 1..25 and the end entry 26 (code 0), indexed from 1 (entry 0 is
// unused so that table numbers read as they are written).
inline constexpr int kAdapterCount = 26;
extern const std::array<DeviceEntry, kAdapterCount + 1> Adapters;
// Input devices 1..5 and the end entry 6 (code 0), indexed from 1.
inline constexpr int kInputCount = 6;
extern const std::array<DeviceEntry, kInputCount + 1> InputDevices;

inline constexpr Word kVesaCode = 6674;

extern Word GrafixCard;  // kit code of the chosen adapter, 0 while none
extern Word OD;          // table number of the chosen adapter, 0 while none
extern Word ID;          // table number of the chosen input device, 0 while none

// Reads the adapter options from the program's parameters (ParamStr(1)
// onwards) and the environment. Runs once at start-up.
void GrQParse(const std::vector<std::string>& params);

// The adapter to start: the chosen one, else the first that the kit's
// query accepts, else VESA (noted in the error log).
Word GetCard();
// Forgets the choice and probes again.
Word SeekCard();
// The input device to start; the first call chooses it.
Word GetMouse();

// The kit's graphics query (0 when the adapter answers). Tests replace it;
// an empty function restores the kit's own.
using CardQuery = std::function<int(Word code)>;
void SetCardQuery(CardQuery query);

// Back to the state at program start (tests).
void ResetQuery();

}  // namespace vxquery
