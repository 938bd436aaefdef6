// The SDL window shows exactly the pixels of the headless screenshot: the
// test picture of kitdemo in a real window on Xvfb, captured from the X
// display, against kitdemo's headless PNG. Skipped where Xvfb is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kit_test_util.h"

namespace {

bool OnPath(const char* prog) {
  const std::string cmd = std::string("command -v ") + prog + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Starts argv with extra environment; returns the process id.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int* stdoutFd = nullptr) {
  int pipeFd[2] = {-1, -1};
  if (stdoutFd && pipe(pipeFd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (stdoutFd) {
      dup2(pipeFd[1], STDOUT_FILENO);
      close(pipeFd[0]);
      close(pipeFd[1]);
    }
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (stdoutFd) {
    close(pipeFd[1]);
    *stdoutFd = pipeFd[0];
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

TEST(KitXvfb, WindowPixelsEqualTheHeadlessScreenshot) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
  const std::string demo = std::string(VX_BINARY_DIR) + "/kitdemo";
  ASSERT_EQ(access(demo.c_str(), X_OK), 0) << "build kitdemo first: " << demo;
  const kittest::TempDir tmp;
  const std::string& dir = tmp.path;
  const std::string font = kittest::FontPath();

  // The reference, headless.
  const pid_t shot = Spawn({demo, "shot", font, dir + "/headless.png"}, {"VX_VIDEO=headless"});
  int status = 0;
  waitpid(shot, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A display of the window's size, so the centred window fills it. Xvfb
  // picks a free display number and reports it once it accepts clients.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                            "640x480x24", "-nolisten", "tcp"},
                           {});
  close(ready[1]);
  FILE* fdisp = fdopen(ready[0], "r");
  int display = -1;
  if (!fdisp || std::fscanf(fdisp, "%d", &display) != 1) display = -1;
  if (fdisp) std::fclose(fdisp);
  if (display < 0) {
    Stop(xvfb);
    GTEST_SKIP() << "Xvfb did not start";
  }
  const std::string disp = ":" + std::to_string(display);
  int out = -1;
  const pid_t win =
      Spawn({demo, "show", font, "30"},
            {"VX_VIDEO=sdl", "VX_SCALE=1", "DISPLAY=" + disp, "SDL_AUDIODRIVER=dummy"}, &out);
  FILE* f = fdopen(out, "r");
  char line[64] = {0};
  const bool shown = f && std::fgets(line, sizeof line, f) && std::string(line) == "ready\n";

  int w1 = 0, h1 = 0;
  std::vector<Byte> a;
  const bool haveRef = kittest::ReadPng(dir + "/headless.png", w1, h1, a);
  // The X server may lag the window's first frames: capture until the
  // picture is there (or attempts run out), then compare the last capture.
  const std::string cap = dir + "/window.png";
  const std::string cmd = "import -display " + disp + " -window root " + cap + " >/dev/null 2>&1";
  bool captured = false;
  int w2 = 0, h2 = 0;
  std::vector<Byte> b;
  for (int attempt = 0; shown && haveRef && attempt < 25; ++attempt) {
    captured = std::system(cmd.c_str()) == 0 && kittest::ReadPng(cap, w2, h2, b);
    if (captured && b == a) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  Stop(win);
  if (f) std::fclose(f);
  Stop(xvfb);
  ASSERT_TRUE(haveRef);
  ASSERT_TRUE(shown) << "kitdemo did not show its window";
  ASSERT_TRUE(captured);
  ASSERT_EQ(w1, 640);
  ASSERT_EQ(h1, 480);
  ASSERT_EQ(w2, 640);
  ASSERT_EQ(h2, 480);
  int differ = 0, first = -1;
  for (std::size_t i = 0; i < a.size(); i += 3) {
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
      if (first < 0) first = static_cast<int>(i / 3);
      ++differ;
    }
  }
  EXPECT_EQ(differ, 0) << "first at x=" << first % 640 << " y=" << first / 640;
}

}  // namespace
