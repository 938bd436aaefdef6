// The number and conversion commands of the script language: ABS, ODD,
// EVEN, RANDOM, RANDOMSEED, VALUE, STR, the base conversions and the bit
// commands.
#pragma once

namespace vxrun {

void DoAbs(int selector);
void DoOdd(int selector);
void DoEven(int selector);
void DoRandom(int selector);
void DoRandomSeed(int selector);
void DoValue(int selector);
void DoStr(int selector);
void DoHex2Dec(int selector);
void DoDec2Hex(int selector);
void DoStr2Dec(int selector);
void DoDec2Str(int selector);
void DoBitSet(int selector);
void DoBitClr(int selector);
void DoBitFlip(int selector);
void DoBitGet(int selector);
void DoBin2Str(int selector);
void DoStr2Bin(int selector);

}  // namespace vxrun
