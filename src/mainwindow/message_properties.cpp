/*
 * Fills the values of a properties window from one stored message. ReadMessageProperties fetches
 * the record, then leaves the copying and the date formatting to PropertiesOf.
 */
#include "mainwindow/message_properties.h"

#include "app/error_report.h"
#include "platform/clock.h"

namespace tw {

MessageProperties PropertiesOf(const cTW3Message& message) {
  MessageProperties properties;
  properties.from = message.From;
  properties.to = message.SendTo;
  properties.subject = message.Subject;
  properties.date_time = FormatShortDate(message.DateTime) + " " + FormatLongTime(message.DateTime);
  properties.account = message.Account;
  properties.headers = message.Headers;
  return properties;
}

bool ReadMessageProperties(TDataMain& data, TQDB& mailbox, const std::string& key, MessageProperties& properties) {
  cTW3Message message;
  if (!data.FetchMessage(mailbox, key, -1, true, message)) {
    ReportError(ErrorWhile("Message " + key + " could not be read", "showing message properties."));
    return false;
  }
  // Assigned only after a successful fetch, so on false the caller's properties keep their earlier
  // values.
  properties = PropertiesOf(message);
  return true;
}

}  // namespace tw
