// The message box of script errors and notices.
#include "engine/errorbox.h"

#include "toolkit/message.h"

namespace vxrun {

void MessageBoxLines(const std::vector<String>& lines) {
  vxbutton::MessageType box;
  for (const String& line : lines) box.ADD(line.view());
  box.MSGTYPE(vxbutton::B_OK);
  box.SHOW();
  box.DONE();
}

}  // namespace vxrun
