// The start-up request: what the command line (and a mail-to value) asks the
// program to do once its main window is up. Filled before the main window
// exists and read at the end of start-up.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct StartupRequest {
  bool new_message = false;
  bool check_mail = false;
  std::string mail_to;
  std::string subject;
  std::string attached_file;
};

// Takes a mail-to value apart: a leading "mailto:" (any case) is removed; the
// text before an exact "?subject=" is the recipient, the text after it the
// subject. Nothing else is decoded. Sets the new-message flag.
void ParseMailTo(const std::string& value, StartupRequest& request);

// Fills the request from the program's arguments (without argument 0):
// "-newmail VALUE", "-checkmail", and any other argument as the file to attach
// (the last one wins). A failing argument is reported and ends the parsing.
void ParseCommandLine(const std::vector<std::string>& arguments, StartupRequest& request);

}  // namespace tw
