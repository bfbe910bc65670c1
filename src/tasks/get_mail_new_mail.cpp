/*
 * Keeps one indicator, built on first use and reset in place, so held references stay valid.
 */
#include "tasks/get_mail_new_mail.h"

namespace tw {

NewMailIndicator& NewMail() {
  static NewMailIndicator indicator;
  return indicator;
}

void ResetNewMailIndicator() { NewMail() = {}; }

}  // namespace tw
