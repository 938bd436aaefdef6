#include "common/errorlog.h"

#include <gtest/gtest.h>

#include "dos_fixture.h"

using namespace vxconst;

namespace {

class ErrorLogFile : public DosDrives {
 protected:
  void TearDown() override {
    CloseErrorLog();
    DosDrives::TearDown();
  }
};

TEST_F(ErrorLogFile, CreatesThenAppendsLines) {
  EXPECT_FALSE(ErrorLogOpen);
  ErrorLog("Error: first @10");
  EXPECT_TRUE(ErrorLogOpen);
  ErrorLog("second");
  CloseErrorLog();
  EXPECT_FALSE(ErrorLogOpen);
  EXPECT_EQ(Get("C:\\ERROR.LOG"), "Error: first @10\r\nsecond\r\n");
  ErrorLog("third");  // opens again and appends
  CloseErrorLog();
  EXPECT_EQ(Get("C:\\ERROR.LOG"), "Error: first @10\r\nsecond\r\nthird\r\n");
}

TEST_F(ErrorLogFile, AppendsToAnOldLogAndAfterARewrite) {
  Put("C:\\ERROR.LOG", "old\r\n");
  ErrorLog("new");
  CloseErrorLog();
  // What a report does: closes the writer, writes the file anew; lines
  // logged later follow the report.
  Put("C:\\ERROR.LOG", "report\r\n");
  ErrorLog("later");
  CloseErrorLog();
  EXPECT_EQ(Get("C:\\ERROR.LOG"), "report\r\nlater\r\n");
  CloseErrorLog();  // closing twice is harmless
}

TEST_F(ErrorLogFile, GoesToTheCurrentDirectory) {
  Dir("C:\\VORLIX");
  ASSERT_EQ(platform::dos::ChDir("C:\\VORLIX"), 0);
  ErrorLog("here");
  CloseErrorLog();
  EXPECT_EQ(Get("C:\\VORLIX\\ERROR.LOG"), "here\r\n");
  EXPECT_EQ(Get("C:\\ERROR.LOG"), "<missing>");
}

TEST_F(ErrorLogFile, AFailureIsIgnored) {
  // A read-only drive: the log cannot be created, the lines are lost.
  Install({{'D', root_.string() + "/c", platform::dos::DriveKind::CD, ""}});
  ErrorLog("lost");
  ErrorLog("lost too");
  EXPECT_FALSE(ErrorLogOpen);
  CloseErrorLog();
  EXPECT_EQ(Get("D:\\ERROR.LOG"), "<missing>");
}

}  // namespace
