#pragma once

#include <string>

namespace morvelo {

enum class MessageIcon { Question, Warning };

// Questions and notices to the user. Texts are Chinese, as shown.
class PromptHost {
 public:
  virtual ~PromptHost() = default;
  // A modal question with yes and no; true for yes.
  virtual bool AskYesNo(const std::string& text, MessageIcon icon) = 0;
  // The sliding notification, which never blocks drawing.
  virtual void ShowNotification(const std::string& text) = 0;
  // Opens the driver-download page.
  virtual void OfferDriverDownload() = 0;
};

}  // namespace morvelo
