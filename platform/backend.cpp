// Which backend this process runs on: decided once, at the first use of the
// kit, the clock or the speaker, and kept here.
#include "platform/backend.h"

#include "platform/settings.h"

namespace platform::backend {

namespace {
Backend* g_backend = nullptr;
kit::Backend g_kind = kit::Backend::Sdl;

void Select(kit::Backend which) {
  g_kind = which;
  g_backend = which == kit::Backend::Headless ? &Headless() : &Sdl();
}
}  // namespace

Backend& Current() {
  if (!g_backend)
    Select(Setting("VX_VIDEO") == "headless" ? kit::Backend::Headless : kit::Backend::Sdl);
  return *g_backend;
}

kit::Backend CurrentKind() {
  Current();
  return g_kind;
}

void Choose(kit::Backend which) {
  Sdl().Reset();
  Headless().Reset();
  Select(which);
}

}  // namespace platform::backend

namespace platform::kit {

Backend CurrentBackend() {
  return backend::CurrentKind();
}

}  // namespace platform::kit
