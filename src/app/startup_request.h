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
  std::string cc;
  std::string bcc;
  std::string subject;
  std::string body;  // line ends as the link gave them
  std::string attached_file;
};

// Takes a mail-to link apart as browsers hand it over (RFC 6068): a leading
// "mailto:" (any case) is removed; the text before the first "?" holds the
// recipients, the rest "name=value" fields joined by "&", names in any case.
// Everything is percent-decoded (UTF-8 stays UTF-8). Recipients of the
// address part and of "to" fields are joined with ", ", as are several "cc"
// and "bcc" fields; "subject" and "body" are taken as they come (a later one
// replaces an earlier one); other fields are ignored. A line break in a
// recipient or subject becomes a space, so a link can never add a header
// line of its own. A link without a subject leaves the request's subject as
// it was. Sets the new-message flag.
void ParseMailTo(const std::string& value, StartupRequest& request);

// Fills the request from the program's arguments (without argument 0):
// "-newmail VALUE", "-checkmail", and any other argument as the file to attach
// (the last one wins). An empty or missing VALUE asks for nothing. A failing
// argument is reported and ends the parsing.
void ParseCommandLine(const std::vector<std::string>& arguments, StartupRequest& request);

}  // namespace tw
