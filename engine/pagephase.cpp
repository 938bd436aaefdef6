// The page phase of a run. The pages are built by their own unit; until it
// is here a run ends after its straight-line phase.
#include "engine/run.h"

namespace vxrun {

void HandlePage() {}

}  // namespace vxrun
