#pragma once

// What the account service's answer to "/space1/login" means.

#include <string>
#include <string_view>

namespace morvelo {

enum class LoginOutcome {
  WrongPassword,  // the reply "1": name or password wrong
  NoAccount,      // the reply "-1": the account does not exist or is disabled
  LoggedIn,       // anything else, the empty reply included: the upload address
};

struct LoginReplyMeaning {
  LoginOutcome outcome = LoginOutcome::LoggedIn;
  // The trimmed reply when logged in (the upload address, possibly empty or
  // written with "vnls"); empty for the two failures.
  std::string login_reply;
};

// Interprets the response text of the login request. The text is trimmed of
// blanks and control characters first, then compared exactly with "1" and
// "-1", so "1\r\n" and " -1 " are failures while "01" is a login.
LoginReplyMeaning InterpretLoginReply(std::string_view response_text);

}  // namespace morvelo
