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

}  // namespace
