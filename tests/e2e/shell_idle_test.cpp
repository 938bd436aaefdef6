// An idle window costs next to nothing: the main menu and a page, left
// alone in a real window on Xvfb, take at most a few percent of a core
// (a loop that polls without waiting, or shows unchanged frames, takes most
// of one). The figure itself is bench/run.sh's idle-cpu; this only catches a
// busy loop. Depends on the machine's timing: label "timing".
#include <unistd.h>

#include "shell_fixture.h"
#include "tools/vxdef/compiler.h"

namespace shell_e2e {
namespace {

class WindowTiming : public ShellTest {
 protected:
  // Starts vorlix in a window; once the script's shot is written, reads the
  // process's CPU ticks over two seconds. Returns CPU seconds per second,
  // or -1 when the window never came up.
  double IdleShare(const std::string& keys) const {
    Write("events.txt", keys + "wait 1000\nshot ready.png\nwait 600000\n");
    const std::string ready = (vx / "ready.png").string();
    fs::remove(ready);
    const std::string steps =
        "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 VX_VIDEO=sdl SDL_AUDIODRIVER=dummy "
        "VX_DRIVES='C=" +
        root.string() + "' VX_EVENTS='" + (vx / "events.txt").string() +
        "' '" VX_BINARY_DIR
        "/vorlix' LDCKYZBUA >/dev/null 2>&1 &\n"
        "p=$!\nn=0\n"
        "while [ ! -f '" +
        ready +
        "' ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n"
        "[ -f '" +
        ready + "' ] || { kill -KILL $p; echo -1 > '" + (root / "share.txt").string() +
        "'; exit; }\n"
        "t() { awk '{print $14 + $15}' /proc/$p/stat; }\n"
        "a=$(t); sleep 2; b=$(t)\n"
        "kill -TERM $p; wait $p\n"
        "echo $a $b $(getconf CLK_TCK) | awk '{print ($2 - $1) / $3 / 2}' > '" +
        (root / "share.txt").string() + "'\n";
    Write("/idle.sh", steps);
    const std::string cmd = "cd '" + vx.string() + "' && xvfb-run -a -n " +
                            std::to_string(5200 + getpid() % 3000) + " sh '" +
                            (root / "idle.sh").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return -1;
    const std::string share = Read("/share.txt");
    return share.empty() ? -1 : std::stod(share);
  }
};

TEST_F(WindowTiming, AnIdleMenuAndAnIdlePageLeaveTheProcessorAlone) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
  GameDef("A", "A first", "A");
  const double menu = IdleShare("");
  ASSERT_GE(menu, 0) << "the window did not come up";
  EXPECT_LT(menu, 0.05);

  const std::string src =
      "TITLE \"Idle\"\nFLAGS UTILITY\nPAGE 1\n  FIELD \"Credits\"\n"
      "    NAME \"SAVE1.DAT\", 16, T_LONG\n  ENDFIELD\nENDPAGE\n";
  const vxdef::Compiled c =
      vxdef::Compile("idle.vxs", src, [](const std::string&, std::string&) { return false; });
  ASSERT_FALSE(c.diag.HasErrors()) << c.diag.Format();
  const std::vector<Byte> bytes = vxdef::DefFileBytes(c);
  Write("DEF/A.DEF", std::string(bytes.begin(), bytes.end()));
  fs::remove(vx / "VX2.TMP");  // the list is read afresh
  const double page = IdleShare("wait 300\nkey ENTER\nwait 500\n");
  ASSERT_GE(page, 0) << "the window did not come up";
  EXPECT_LT(page, 0.05);
}

}  // namespace
}  // namespace shell_e2e
