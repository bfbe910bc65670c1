#include "app/startup_password.h"

#include "app/error_report.h"
#include "app/options.h"
#include "platform/password_protection.h"

namespace tw {

bool StartupPasswordRequired() { return OptionsFile().ReadBool("Options", "PromptStartupPwd", false); }

bool CheckStartupPassword(const std::string& typed) {
  std::string stored = UnprotectPassword(OptionsFile().ReadString("Options", "StartupPwd", ""));
  if (!typed.empty() && typed == stored) return true;
  ReportError(kWrongStartupPasswordText);
  return false;
}

}  // namespace tw
