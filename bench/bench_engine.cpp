// In-process figures: the interpreter's loops, and a path lookup in a large
// directory (the DOS layer's listing cache).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/vxrun.h"
#include "loops.h"
#include "platform/dos.h"

namespace {

// The program stores its counter in global number 1 and tests #1<n before each round, so a
// complete run leaves exactly n there; any other value marks the timing as invalid.
void BM_CountLoop(benchmark::State& state) {
  const std::vector<Byte> program = vxbench::CountLoop(state.range(0));
  for (auto _ : state) {
    vxbench::RunTokens(program);
    if (vxrun::GetNum(1) != state.range(0)) state.SkipWithError("the loop counted wrongly");
  }
  // Counts loop rounds instead of whole runs, so the reported rate stays comparable when the
  // argument changes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CountLoop)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextLoop(benchmark::State& state) {
  const std::vector<Byte> program = vxbench::TextLoop(state.range(0));
  for (auto _ : state) {
    vxbench::RunTokens(program);
    if (vxrun::GetString(1) != "VORLIXbench") state.SkipWithError("the loop built a wrong text");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextLoop)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening one file of a folder that holds 1000 others.
void BM_LookupInLargeFolder(benchmark::State& state) {
  namespace fs = std::filesystem;
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/vxbench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path root = tmpl;
  // The files are created in lower case and opened below as FILE500.DAT, so the lookup has to
  // match without regard to case. The argument must be above 500 for that file to exist; 1000
  // gives file0 to file999.
  for (int i = 0; i < state.range(0); ++i)
    std::ofstream(root / ("file" + std::to_string(i) + ".dat")) << "x";
  if (!vxbench::MapDrive(root.string(), root.string())) state.SkipWithError("no drive");
  for (auto _ : state) {
    int h = -1;
    if (platform::dos::Open("C:\\FILE500.DAT", platform::dos::OpenMode::Read, h) != 0)
      state.SkipWithError("open failed");
    platform::dos::Close(h);
  }
  fs::remove_all(root);
}
BENCHMARK(BM_LookupInLargeFolder)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
