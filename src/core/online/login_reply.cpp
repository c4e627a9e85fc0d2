/*
 * Trims the login reply and maps exactly "1" and "-1" to the two failures, clearing the text. Any
 * other text, empty included, stays as the upload address.
 */
#include "core/online/login_reply.h"

#include "core/online/form_encoding.h"

namespace morvelo {

LoginReplyMeaning InterpretLoginReply(std::string_view response_text) {
  LoginReplyMeaning meaning;
  meaning.login_reply = TrimBlanks(response_text);
  if (meaning.login_reply == "1") {
    meaning.outcome = LoginOutcome::WrongPassword;
    meaning.login_reply.clear();
  } else if (meaning.login_reply == "-1") {
    meaning.outcome = LoginOutcome::NoAccount;
    meaning.login_reply.clear();
  }
  return meaning;
}

}  // namespace morvelo
