// The toolkit unit: graphics mode and drawing primitives, styled text,
// buttons, the modal windows and the image cache.
#pragma once

#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"
#include "toolkit/message.h"
