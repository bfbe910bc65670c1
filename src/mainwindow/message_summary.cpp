/*
 * Builds a message's text as a list of lines for other code to write out. SummaryLines puts the
 * header block first, and its labelled form takes the date from SummaryDateText, which asks
 * IsMidnight whether a time belongs there.
 */
#include "mainwindow/message_summary.h"

#include "platform/clock.h"

namespace tw {
namespace {

// Compared down to the millisecond, so half a second past midnight still shows its time.
bool IsMidnight(double ole_date) {
  LocalDateTime when = LocalFromOleDate(ole_date);
  return when.hour == 0 && when.minute == 0 && when.second == 0 && when.millisecond == 0;
}

std::string JoinedHeaders(const std::vector<std::string>& headers) {
  std::string all;
  for (const std::string& line : headers) all += line + "\r\n";
  return all;
}

}  // namespace

std::string SummaryDateText(double ole_date) {
  std::string text = FormatShortDate(ole_date);
  if (!IsMidnight(ole_date)) text += " " + FormatLongTime(ole_date);
  return text;
}

std::vector<std::string> SummaryLines(const cTW3Message& message, bool raw_headers) {
  std::vector<std::string> lines;
  if (raw_headers) {
    // All headers share one entry: with three body lines this form returns 5 entries, the labelled
    // one 8.
    lines.push_back(JoinedHeaders(message.Headers));
  } else {
    lines.push_back("Subject:\t" + message.Subject);
    lines.push_back("From:   \t" + message.From);
    lines.push_back("To:     \t" + message.SendTo);
    lines.push_back("Date:   \t" + SummaryDateText(message.DateTime));
  }
  lines.emplace_back();
  lines.insert(lines.end(), message.Body.begin(), message.Body.end());
  return lines;
}

}  // namespace tw
