// Dialog files written by vxdef read back in the viewer's encoding.
#include <gtest/gtest.h>

#include "engine/dialogs.h"
#include "tools/vxdef/dialogtext.h"

namespace {

TEST(VxdefDialogText, EncodesEveryLineTheWayTheViewerDecodesIt) {
  const std::string text = "^T\"Start\"\r\nFirst line\n\n^P'USER.PCC' a picture\n";
  const vxdef::DialogText d = vxdef::EncodeDialogText(text);
  EXPECT_TRUE(d.warnings.empty());
  // Four lines, each ended by CR LF, the first character moved by 128 and
  // the i-th by i.
  const std::string head = {static_cast<char>('^' + 128), static_cast<char>('T' + 2)};
  ASSERT_EQ(d.bytes.substr(0, 2), head);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = d.bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(vxrun::UnEncodeLine(d.bytes.substr(start, p - start)).str());
  EXPECT_EQ(lines,
            (std::vector<std::string>{"^T\"Start\"", "First line", "", "^P'USER.PCC' a picture"}));
  EXPECT_EQ(vxdef::DecodeDialogText(d.bytes),
            "^T\"Start\"\nFirst line\n\n^P'USER.PCC' a picture\n");
}

TEST(VxdefDialogText, WarnsAboutLinesTheViewerCuts) {
  const vxdef::DialogText d = vxdef::EncodeDialogText("short\n" + std::string(81, 'x') + "\n");
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_EQ(d.warnings[0].substr(0, 2), "2:");
}

TEST(VxdefDialogText, RefusesCharactersWhoseStoredByteEndsALineOrTheText) {
  struct Case {
    unsigned char c;
    std::size_t col;
    const char* what;
  };
  // Code page 437: 154 U umlaut, 248 degree, 225 sharp s, 138 e grave, 196
  // box line.
  const Case cases[] = {{154, 1, "ends the whole text"},  {248, 34, "ends the whole text"},
                        {225, 57, "ends the whole text"}, {138, 1, "ends the line"},
                        {196, 70, "ends the line"},       {221, 45, "ends the line"}};
  for (const Case& k : cases) {
    std::string line(k.col - 1, 'a');
    line += static_cast<char>(k.c);
    line += "b";
    const vxdef::DialogText d = vxdef::EncodeDialogText("fine\n" + line + "\n");
    ASSERT_EQ(d.errors.size(), 1u) << int(k.c);
    const std::string at = "2:" + std::to_string(k.col) + ":";
    EXPECT_EQ(d.errors[0].substr(0, at.size()), at) << d.errors[0];
    EXPECT_NE(d.errors[0].find(k.what), std::string::npos) << d.errors[0];
  }
  // One column on, each is stored as an ordinary byte.
  for (const Case& k : cases) {
    std::string line(k.col, 'a');
    line += static_cast<char>(k.c);
    line += "b";
    EXPECT_TRUE(vxdef::EncodeDialogText(line + "\n").errors.empty()) << int(k.c);
  }
  // A byte 13 is a line's end only as its last byte.
  EXPECT_EQ(vxdef::EncodeDialogText(std::string(1, static_cast<char>(141)) + "\n").errors.size(),
            1u);
  EXPECT_TRUE(
      vxdef::EncodeDialogText(std::string(1, static_cast<char>(141)) + "x\n").errors.empty());
}

TEST(VxdefDialogText, LongLinesAreCutAtEightyAndDecodingStopsAtByte26) {
  // Past column 80 nothing is stored, so nothing there can end the text.
  std::string line(100, 'a');
  line[90] = static_cast<char>(266 - 91);
  const vxdef::DialogText d = vxdef::EncodeDialogText(line + "\nnext\n");
  EXPECT_TRUE(d.errors.empty());
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_NE(d.warnings[0].find("cut at 80"), std::string::npos) << d.warnings[0];
  EXPECT_EQ(vxdef::DecodeDialogText(d.bytes), std::string(80, 'a') + "\nnext\n");
  // The viewer ends the text at a byte 26: so does decoding.
  const std::string two = vxdef::EncodeDialogText("one\ntwo\n").bytes;
  EXPECT_EQ(vxdef::DecodeDialogText(two.substr(0, 5) + "\x1a" + two.substr(5)), "one\n");
}

}  // namespace
