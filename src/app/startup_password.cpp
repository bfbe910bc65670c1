#include "app/startup_password.h"

#include "app/error_report.h"
#include "app/options.h"
#include "platform/password_protection.h"
#include "platform/text_encoding.h"

namespace tw {

bool StartupPasswordRequired() { return OptionsFile().ReadBool("Options", "PromptStartupPwd", false); }

namespace {

// Typed here the password is UTF-8; a settings file from the older program
// holds its Windows-1252 bytes.
bool SamePassword(const std::string& typed, const std::string& stored) {
  if (typed == stored) return true;
  std::optional<std::string> older = Utf8ToWindows1252(typed);
  return older && *older == stored;
}

}  // namespace

bool CheckStartupPassword(const std::string& typed) {
  StoredPassword stored = ReadStoredPassword(OptionsFile().ReadString("Options", "StartupPwd", ""));
  if (!stored.problem.empty()) {
    // Not "incorrect": no typed password could have been right.
    ReportError("The start-up password cannot be read: " + stored.problem + ". Tidewing will now quit.");
    return false;
  }
  if (!typed.empty() && SamePassword(typed, stored.password)) return true;
  ReportError(kWrongStartupPasswordText);
  return false;
}

}  // namespace tw
