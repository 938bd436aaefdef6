// Everything of the shared utility routines in one include: text, random
// numbers, files, drives, the clock and sound, the error-line writer. The
// number-base and bit routines are in common/numbase.h.
#pragma once

#include "common/drives.h"
#include "common/errorlog.h"
#include "common/files.h"
#include "common/random.h"
#include "common/text.h"
#include "common/timer.h"
