/*
 * Tests how three kinds of server reply are read: login answers, upload addresses with their own
 * scheme, and update offers. Update offers are split into version, argument, download address and
 * type.
 */
#include <gtest/gtest.h>

#include "core/online/login_reply.h"
#include "core/online/update_reply.h"
#include "core/online/upload_address.h"

namespace morvelo {
namespace {

TEST(LoginReply, FailuresAreExactAfterTrimming) {
  struct Row {
    const char* reply;
    LoginOutcome outcome;
    const char* login_reply;
  } rows[] = {
      {"1", LoginOutcome::WrongPassword, ""},
      {"1\r\n", LoginOutcome::WrongPassword, ""},
      {" -1 ", LoginOutcome::NoAccount, ""},
      {"01", LoginOutcome::LoggedIn, "01"},
      {"", LoginOutcome::LoggedIn, ""},
      {" vnls://h/up 1\r\n", LoginOutcome::LoggedIn, "vnls://h/up 1"},
  };
  // After trimming, only exactly "1" means a wrong password and only exactly "-1" means a missing
  // account. Anything else, even "01" or an empty reply, counts as logged in and keeps the trimmed
  // text as login_reply, which the failures leave empty.
  for (const Row& row : rows) {
    const LoginReplyMeaning meaning = InterpretLoginReply(row.reply);
    EXPECT_EQ(meaning.outcome, row.outcome) << row.reply;
    EXPECT_EQ(meaning.login_reply, row.login_reply) << row.reply;
  }
}

TEST(UploadAddress, SchemeLengthAndTransferForm) {
  EXPECT_EQ(ApplyVnlsScheme("vnls://h/u"), "http://h/u");
  EXPECT_EQ(ApplyVnlsScheme("vnlss://h/u"), "https://h/u");
  EXPECT_EQ(ApplyVnlsScheme("VNLS://h/u"), "VNLS://h/u");
  EXPECT_EQ(ApplyVnlsScheme("vnl"), "vnl");
  // Of these two, only the one ending in a colon is usable.
  EXPECT_FALSE(IsUsablePublishAddress("vnls"));
  EXPECT_TRUE(IsUsablePublishAddress("vnls:"));
  // Surrounding blanks are trimmed and inner spaces become %20, not '+', while '?', '=' and '/'
  // stay as they are.
  EXPECT_EQ(UploadTransferAddress(" \thttp://h/my works/up?a=b c\r\n"),
            "http://h/my%20works/up?a=b%20c");
}

TEST(UpdateReply, ParsesTheAnswerShapes) {
  struct Row {
    const char* reply;
    const char* version;
    const char* argument;
    const char* url;
    const char* type;
    bool offers;
  } rows[] = {
      {"2.1.0.0=x_http://h/u.exe=R", "2.1.0.0", "x", "http://h/u.exe", "R", true},
      {"2.1.0.0=http://h/u.exe=N\r\n", "2.1.0.0", "", "http://h/u.exe", "N", true},
      {"2.1=a_http://h/my_setup.exe=", "2.1", "a", "http://h/my_setup.exe", "", true},
      {"", "", "", "", "", false},
      {"0", "", "", "", "0", false},
      {"=x_http://h/u=R", "", "x", "http://h/u", "R", false},
      {"2.1=R", "2.1", "", "", "R", false},
  };
  // Fields split on '=' into version, then argument and address joined at the first '_', then
  // type; without a '_' the argument is empty. A lone field is the type, and two fields give
  // version and type. An update is offered only with both a version and an address.
  for (const Row& row : rows) {
    const UpdateReply parsed = ParseUpdateReply(row.reply);
    EXPECT_EQ(parsed.NewVersion, row.version) << row.reply;
    EXPECT_EQ(parsed.UpdaterArgument, row.argument) << row.reply;
    EXPECT_EQ(parsed.DownloadUrl, row.url) << row.reply;
    EXPECT_EQ(parsed.UpdateType, row.type) << row.reply;
    EXPECT_EQ(parsed.OffersUpdate(), row.offers) << row.reply;
  }
  // Only an uppercase "R" type forces the update.
  EXPECT_TRUE(ParseUpdateReply("2=u=R").IsForced());
  EXPECT_FALSE(ParseUpdateReply("2=u=r").IsForced());
}

TEST(UpdateReply, QueryCarriesValuesUnencoded) {
  EXPECT_EQ(BuildUpdateUrl("http://up.example", "2.0.0.6", "", ""),
            "http://up.example/?Morvelov=2.0.0.6&r=&mac=");
  // A trailing '/' on the base is not doubled before "?", and the values are appended as given.
  EXPECT_EQ(BuildUpdateUrl("http://up.example/", "2.0.0.6", "AA120", "00-1A-2B-3C-4D-5E"),
            "http://up.example/?Morvelov=2.0.0.6&r=AA120&mac=00-1A-2B-3C-4D-5E");
}

}  // namespace
}  // namespace morvelo
