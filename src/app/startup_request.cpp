/*
 * Turns the program's arguments into a StartupRequest. ParseCommandLine walks the arguments in
 * order and gives the value after "-newmail" to ParseMailTo, which splits the link at its
 * separators first and decodes each piece afterwards. Both write into the request they are given,
 * so fields that no argument touches keep their earlier values.
 */
#include "app/startup_request.h"

#include <exception>

#include "app/error_report.h"
#include "platform/percent_encoding.h"

namespace tw {
namespace {

// Only the bytes A to Z change ("M", 77, becomes "m", 109), so UTF-8 text passes through whole and
// the locale plays no part.
std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// A recipient or subject is one header line: control bytes (a decoded
// %0D%0A above all) become spaces.
std::string OneLine(std::string text) {
  // The cast matters where char is signed: without it the bytes of UTF-8 letters would compare as
  // negative and turn into spaces.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}

// The separator goes only between two non-empty entries, so "mailto:?to=a" gives "a" and not ",
// a".
void AppendRecipients(std::string& list, const std::string& more) {
  if (more.empty()) return;
  if (!list.empty()) list += ", ";
  list += more;
}

}  // namespace

void ParseMailTo(const std::string& value, StartupRequest& request) {
  std::string rest = value;
  if (LowerAscii(rest.substr(0, 7)) == "mailto:") rest.erase(0, 7);
  size_t fields_at = rest.find('?');
  // Without a "?" the position is npos and substr takes the whole rest. Decoding comes after the
  // split, so an encoded "%3F" or "%26" stays part of its value.
  std::string to = OneLine(PercentDecoded(rest.substr(0, fields_at)));
  std::string cc, bcc;
  std::string fields = fields_at == std::string::npos ? "" : rest.substr(fields_at + 1);
  size_t start = 0;
  while (start < fields.size()) {
    size_t end = fields.find('&', start);
    if (end == std::string::npos) end = fields.size();
    std::string field = fields.substr(start, end - start);
    // For the last field this is one past the size, which ends the loop.
    start = end + 1;
    // Only the first "=" divides, so "body=a=b" gives the body "a=b"; a field without one is
    // skipped.
    size_t equals = field.find('=');
    if (equals == std::string::npos) continue;
    std::string name = LowerAscii(PercentDecoded(field.substr(0, equals)));
    std::string field_value = PercentDecoded(field.substr(equals + 1));
    if (name == "to") AppendRecipients(to, OneLine(field_value));
    if (name == "cc") AppendRecipients(cc, OneLine(field_value));
    if (name == "bcc") AppendRecipients(bcc, OneLine(field_value));
    if (name == "subject") request.subject = OneLine(field_value);
    if (name == "body") request.body = field_value;
  }
  request.mail_to = to;
  request.cc = cc;
  request.bcc = bcc;
  request.new_message = true;
}

void ParseCommandLine(const std::vector<std::string>& arguments, StartupRequest& request) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string lowered = LowerAscii(arguments[i]);
    try {
      if (lowered == "-newmail") {
        ++i;
        // A launcher that passes "%u" without a link gives an empty value
        // (or none): that asks for no message.
        if (i < arguments.size() && !arguments[i].empty()) ParseMailTo(arguments[i], request);
      } else if (lowered == "-checkmail") {
        request.check_mail = true;
      } else {
        request.new_message = true;
        request.attached_file = arguments[i];
      }
    } catch (const std::exception& error) {
      // The lowered text was taken before the index moved on, so a failing link is reported as
      // "-newmail". What earlier arguments set stays in the request.
      ReportError(QuoteForReport(error.what()) + " has occured while processing the line " +
                  QuoteForReport(lowered));
      return;
    }
  }
}

}  // namespace tw
