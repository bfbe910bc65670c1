// The desktop keyring for a program without windows (the command-line tool):
// QtKeychain waits for the keyring in a Qt event loop, which needs the Qt
// application object. While this object lives, that object exists and the
// keyring store is installed. The tool's own output keeps the "C" locale it
// always had (the application object would take the user's). No Qt header
// here: the tool's code stays free of Qt.
#pragma once

#include <memory>

namespace tw {

class ToolKeyring {
 public:
  ToolKeyring();
  ~ToolKeyring();
  ToolKeyring(const ToolKeyring&) = delete;
  ToolKeyring& operator=(const ToolKeyring&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tw
