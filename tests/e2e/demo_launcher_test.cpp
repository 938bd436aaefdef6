// The launcher vx on the demo drive, with a stand-in for DOSBox that keeps
// the configuration and the batch file it was given: PLAY hands
// RUNPROG.BAT to DOSBox and Vorlix starts again with the next event
// script; no DOSBox, a clear message; a definition newer than the cached
// list makes the cache go.
#include "demo_fixture.h"

namespace demo_e2e {
namespace {

class DemoLauncherTest : public DemoDriveTest {
 protected:
  fs::path fake;  // the DOSBox stand-in
  void SetUp() override {
    DemoDriveTest::SetUp();
    if (HasFatalFailure()) return;
    fake = tmp / "fake-dosbox";
    // Keeps each configuration file it gets and the batch file as it was
    // when DOSBox was started; counts its starts.
    WriteFile(fake,
              "#!/bin/sh\n"
              "d=" + Quote(tmp.string()) + "\n"
              "echo start >>\"$d/dosbox-starts\"\n"
              "while [ $# -gt 0 ]; do\n"
              "  if [ \"$1\" = -conf ]; then cat \"$2\" >>\"$d/dosbox.conf\"; shift; fi\n"
              "  shift\n"
              "done\n"
              "cp " + Quote((vx / "RUNPROG.BAT").string()) + " \"$d/runprog-seen\"\n");
    fs::permissions(fake, fs::perms::owner_all);
  }
  std::string Env() const { return "VX_VIDEO=headless HOME=" + Quote(tmp.string()) +
                                   " VX_DOSBOX=" + Quote(fake.string()); }
};

TEST_F(DemoLauncherTest, PlayRunsTheBatchFileInDosboxAndStartsVorlixAgain) {
  const fs::path back = tmp / "back.png";
  const RunResult r =
      Vx({"key S\nkey ALT+P\n", "shot " + back.string() + "\nkey ALT+X\n"}, Env());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(tmp / "dosbox-starts"), "start\n");
  // DOSBox got the drive mounted, Vorlix's directory as the start and the
  // batch file PLAY wrote for Star Courier.
  const std::string conf = ReadFile(tmp / "dosbox.conf");
  EXPECT_NE(conf.find("mount C \"" + drive.string() + "\""), std::string::npos) << conf;
  EXPECT_NE(conf.find("cd \\VORLIX\n"), std::string::npos) << conf;
  EXPECT_NE(conf.find("call RUNPROG.BAT\n"), std::string::npos) << conf;
  EXPECT_NE(ReadFile(tmp / "runprog-seen").find("CD C:\\GAMES\\COURIER\r\nCALL COURIER.COM"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(vx / "RUNPROG.BAT"));
  EXPECT_TRUE(fs::exists(back)) << "Vorlix was not started again";
}

TEST_F(DemoLauncherTest, EndingWithoutPlayStartsNoDosbox) {
  const RunResult r = Vx({"key ALT+X\n", "key ALT+X\n"}, Env());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(tmp / "dosbox-starts"));
}

TEST_F(DemoLauncherTest, WithoutDosboxItSaysSoAndStops) {
  const RunResult r = Vx({"key S\nkey ALT+P\n", "key ALT+X\n"},
                         "VX_VIDEO=headless VX_DOSBOX=" + Quote((tmp / "no-dosbox").string()));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("DOSBox is needed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(vx / "RUNPROG.BAT"));
}

TEST_F(DemoLauncherTest, ADefinitionNewerThanTheCachedListMakesTheCacheGo) {
  ASSERT_EQ(Vx({"key ALT+X\n"}, Env()).code, 0);
  const auto count = [&] {
    const std::string cache = ReadFile(vx / "VX2.TMP");
    return cache.size() < 2 ? -1 : static_cast<unsigned char>(cache[0]) |
                                       static_cast<unsigned char>(cache[1]) << 8;
  };
  ASSERT_EQ(count(), 5);  // four games and the EXTRA.DOC entry
  const auto cached = fs::last_write_time(vx / "VX2.TMP");

  // An older definition copied in (cp -p keeps its time) stays unseen, as
  // Vorlix keeps its list.
  std::string def = ReadFile(vx / "DEF/ORBIT.DEF");
  def.replace(0, 12, "Another Golf");
  WriteFile(vx / "DEF/ANOTHER.DEF", def);
  fs::last_write_time(vx / "DEF/ANOTHER.DEF", cached - std::chrono::hours(1));
  ASSERT_EQ(Vx({"key ALT+X\n"}, Env()).code, 0);
  EXPECT_EQ(count(), 5);

  // A newer one makes the launcher drop the cache before the start.
  fs::last_write_time(vx / "DEF/ANOTHER.DEF", cached + std::chrono::hours(1));
  ASSERT_EQ(Vx({"key ALT+X\n"}, Env()).code, 0);
  EXPECT_EQ(count(), 6);
}

}  // namespace
}  // namespace demo_e2e
