// The dialog viewer opened by SHOWDIALOG and SHOWTEXT: its geometry with and
// without the scroller, its keys, and the pictures of its lines.
#include "images/pcxcodec.h"
#include "pages_fixture.h"

namespace pages_test {
namespace {

// A dialog file DEF\T.HLP of encoded lines.
std::string DialogFile(const std::vector<std::string>& lines) {
  std::string f;
  for (const auto& l : lines) f += vxrun::EncodeLine(l).str() + "\r\n";
  return f;
}

std::vector<std::string> Numbered(const std::string& prefix, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

// A square picture of one colour, 8 x 8 unless told.
std::string SolidPcx(Byte colour, int size = 8) {
  pcxlab::pcxHead h;
  h.pcxWndo = {0, 0, static_cast<Integer>(size - 1), static_cast<Integer>(size - 1)};
  h.pcxRowBytes = static_cast<Integer>(size);
  std::vector<Byte> f(pcxlab::kHeadSize);
  pcxlab::PutHead(f.data(), h);
  const std::vector<Byte> row(static_cast<std::size_t>(size), colour);
  for (int y = 0; y < size; ++y) pcxlab::EncodePlaneRow(row.data(), size, f);
  f.push_back(12);
  f.resize(f.size() + pcxlab::kPalBytes, 0);
  return std::string(f.begin(), f.end());
}

TEST_F(PageRun, TenLinesShowWithoutScrollerElevenWithIt) {
  struct Case {
    int lines;
    bool scroller;
  };
  for (Case c : {Case{10, false}, Case{11, true}}) {
    SCOPED_TRACE(c.lines);
    std::vector<std::string> file = {"^T\"Intro\"", "not this"};
    file.push_back("^T\"Setup\"");
    for (const auto& l : Numbered("Setup line ", c.lines)) file.push_back(l);
    WriteFile("DEF\\T.HLP", DialogFile(file));
    Define("SHOWDIALOG \"hlp; setup\"\n");
    Enhance("wait 50\nshot d.png\nkey ALT+D\nwait 50\n");
    const Shot s = LoadShot("d.png");
    const int x1 = c.scroller ? -50 : 0;
    EXPECT_TRUE(DialogLineShows(s, 0, "Setup line 1", x1));
    EXPECT_TRUE(DialogLineShows(s, 9, "Setup line 10", x1));
    // The up arrow's left edge at x = 510 only with the scroller; without
    // it the box's face runs on there.
    EXPECT_EQ(Same(s, 505, 120, 510, 120), !c.scroller);
    // The DONE button's left edge: 235 with the scroller, 270 without.
    const int done = c.scroller ? 235 : 270;
    EXPECT_FALSE(Same(s, done - 5, 370, done, 370));
    EXPECT_TRUE(messages_.empty());
  }
}

TEST_F(PageRun, PageDownKeepsTheLastTenRecordsAndHomeGoesBack) {
  WriteFile("DEF\\T.HLP", DialogFile(Numbered("Line ", 25)));
  Define("SHOWDIALOG \"HLP\"\n");
  Enhance(
      "wait 50\nkey PGDN\nwait 50\nshot p1.png\nkey PGDN\nwait 50\nshot p2.png\nkey HOME\n"
      "wait 50\nshot home.png\nkey ALT+D\nwait 50\n");
  EXPECT_TRUE(DialogLineShows(LoadShot("p1.png"), 0, "Line 11", -50));
  const Shot end = LoadShot("p2.png");
  // 25 lines and the closing blank record: the last ten are 17..25, blank.
  EXPECT_TRUE(DialogLineShows(end, 0, "Line 17", -50));
  EXPECT_TRUE(DialogLineShows(end, 8, "Line 25", -50));
  EXPECT_TRUE(DialogLineShows(end, 9, " ", -50));
  EXPECT_TRUE(DialogLineShows(LoadShot("home.png"), 0, "Line 1", -50));
}

TEST_F(PageRun, CursorKeysAndArrowsScrollOneLine) {
  WriteFile("DEF\\T.HLP", DialogFile(Numbered("Line ", 25)));
  Define("SHOWDIALOG \"HLP\"\n");
  Enhance(
      "wait 50\nkey DOWN\nwait 50\nshot key.png\nclick 529 350\nwait 300\nshot arrow.png\n"
      "key UP\nwait 50\nshot up.png\nkey END\nwait 50\nshot end.png\nkey ALT+D\nwait 50\n");
  EXPECT_TRUE(DialogLineShows(LoadShot("key.png"), 0, "Line 2", -50));
  EXPECT_TRUE(DialogLineShows(LoadShot("arrow.png"), 0, "Line 3", -50));
  EXPECT_TRUE(DialogLineShows(LoadShot("up.png"), 0, "Line 2", -50));
  EXPECT_TRUE(DialogLineShows(LoadShot("end.png"), 0, "Line 17", -50));
}

TEST_F(PageRun, TheSliderPlacesTheTextWhereItIsPressed) {
  WriteFile("DEF\\T.HLP", DialogFile(Numbered("Line ", 25)));
  Define("SHOWDIALOG \"HLP\"\n");
  // Half way down the track: (232 - 167) * 15 div 131 = 7, the eighth line
  // on top. Outside the track the slider lets go.
  Enhance(
      "wait 50\npress 527 232\nwait 50\nshot mid.png\nmove 600 300\nmove 527 170\nwait 50\n"
      "release 527 170\nwait 50\nshot after.png\nkey ALT+D\nwait 50\n");
  EXPECT_TRUE(DialogLineShows(LoadShot("mid.png"), 0, "Line 8", -50));
  EXPECT_TRUE(DialogLineShows(LoadShot("after.png"), 0, "Line 8", -50));
}

TEST_F(PageRun, TwoPictureCodesOnOneLineArePlacedByTheirPositions) {
  WriteFile("RED.PCC", SolidPcx(4));
  WriteFile("GRN.PCC", SolidPcx(2));
  WriteFile("DEF\\T.HLP", DialogFile({"ab^P\"RED.PCC\"cd^p'GRN.PCC'", "second"}));
  Define("SHOWDIALOG \"HLP\"\n");
  Enhance("wait 50\nshot pic.png\nkey ALT+D\nwait 50\n");
  const Shot s = LoadShot("pic.png");
  // The first code at character 3 (x = 116), the second at character 5 once
  // the first is removed (x = 136); both from the line's row (y = 96), cut
  // at the text area's top (y = 98).
  EXPECT_TRUE(Is(s, 116, 98, 4));
  EXPECT_TRUE(Is(s, 123, 103, 4));
  EXPECT_FALSE(Is(s, 115, 98, 4));
  EXPECT_FALSE(Is(s, 116, 97, 4));
  EXPECT_TRUE(Is(s, 136, 98, 2));
  EXPECT_TRUE(Is(s, 143, 103, 2));
  EXPECT_TRUE(DialogLineShows(s, 1, "second"));
}

TEST_F(PageRun, ScrollingLeavesNoTraceOfAPictureTallerThanItsLine) {
  WriteFile("RED.PCC", SolidPcx(4, 30));
  std::vector<std::string> file = {"^P'RED.PCC'"};
  for (const auto& l : Numbered("Line ", 14)) file.push_back(l);
  WriteFile("DEF\\T.HLP", DialogFile(file));
  Define("SHOWDIALOG \"HLP\"\n");
  Enhance("wait 50\nshot top.png\nkey DOWN\nwait 50\nshot down.png\nkey ALT+D\nwait 50\n");
  // With the scroller the picture of character 1 stands at x = 46, from
  // y = 96 (cut at 98) down to 125; one line down it ends at 101.
  const Shot top = LoadShot("top.png");
  EXPECT_TRUE(Is(top, 50, 98, 4));
  EXPECT_TRUE(Is(top, 50, 125, 4));
  const Shot down = LoadShot("down.png");
  EXPECT_TRUE(Is(down, 50, 101, 4));
  for (int y = 102; y <= 125; ++y) EXPECT_FALSE(Is(down, 50, y, 4)) << "y = " << y;
}

TEST_F(PageRun, APictureOnALineJumpedOverIsDrawnWhenItsLineIsShown) {
  WriteFile("RED.PCC", SolidPcx(4));
  std::vector<std::string> file = Numbered("Line ", 30);
  file[14] = "^P'RED.PCC'";
  WriteFile("DEF\\T.HLP", DialogFile(file));
  Define("SHOWDIALOG \"HLP\"\n");
  // End jumps to the last page, PgUp ten lines back from there: the text
  // from "Line 12" on, the picture's line on row 3 (y = 168), never shown
  // before.
  Enhance("wait 50\nkey END\nwait 50\nkey PGUP\nwait 50\nshot back.png\nkey ALT+D\nwait 50\n");
  const Shot s = LoadShot("back.png");
  EXPECT_TRUE(Is(s, 50, 171, 4));
  EXPECT_TRUE(DialogLineShows(s, 0, "Line 12", -50));
}

TEST_F(PageRun, PicturesPastTheFiftiethAreIgnored) {
  WriteFile("R.PCC", SolidPcx(4));
  // Seven codes a line, each one character further right than the last
  // once the codes before it are removed: code k of a line stands at
  // character k + 1, x = 96 + 10k.
  std::string line;
  for (int k = 0; k < 7; ++k) line += "x^P'R.PCC'";
  WriteFile("DEF\\T.HLP", DialogFile(std::vector<std::string>(8, line)));
  Define("SHOWDIALOG \"HLP\"\n");
  Enhance("wait 50\nshot many.png\nkey ALT+D\nwait 50\n");
  const Shot s = LoadShot("many.png");
  auto drawn = [&s](int line, int k) { return Is(s, 96 + 10 * k + 3, 96 + 24 * line + 3, 4); };
  EXPECT_TRUE(drawn(0, 1));
  EXPECT_TRUE(drawn(6, 7));   // the 49th
  EXPECT_TRUE(drawn(7, 1));   // the 50th
  EXPECT_FALSE(drawn(7, 2));  // the 51st
  EXPECT_FALSE(drawn(7, 7));
}

TEST_F(PageRun, MissingDialogOrTopicShowsTheNotFoundBox) {
  WriteFile("DEF\\T.HLP", DialogFile({"^T\"One\"", "x"}));
  Define("SHOWDIALOG \"HLP;Two\"\nSHOWDIALOG \"XYZ\"\n");
  Enhance("wait 50\n");
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0][0], "Cannot Create RESource File!");
  EXPECT_EQ(messages_[0][2], "\"HLP;Two\" - \"DEF\\RESHLP.TMP\"");
  EXPECT_EQ(messages_[0][4], "Was Propery Installed.");
  EXPECT_EQ(messages_[1][2], "\"XYZ\" - \"\"");
  EXPECT_EQ(ReadFile("DEF\\RESHLP.TMP"), "<missing>");
}

TEST_F(PageRun, ShowTextShowsAPlainTextFileOfTheGame) {
  WriteFile("README.TXT", "Plain words\r\nsecond line\r\n");
  Define("SHOWTEXT \"README.TXT\"\n");
  Enhance("wait 50\nshot t.png\nkey ALT+D\nwait 50\n");
  const Shot s = LoadShot("t.png");
  EXPECT_TRUE(DialogLineShows(s, 0, "Plain words"));
  EXPECT_TRUE(DialogLineShows(s, 1, "second line"));
  EXPECT_EQ(ReadFile("RESTXT.TMP"), "<missing>");
}

}  // namespace
}  // namespace pages_test
