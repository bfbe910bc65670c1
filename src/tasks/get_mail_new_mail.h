// The new-mail indicator of the whole process: how many messages the get-mail
// tasks fetched since the user last looked (NewMailTotal), and whether that
// news is still pending (NewMailPending). Each task adds its count when it
// ends; the main window resets both when the user focuses an unread message.
#pragma once

namespace tw {

struct NewMailIndicator {
  int total = 0;         // NewMailTotal
  bool pending = false;  // NewMailPending
};

NewMailIndicator& NewMail();
void ResetNewMailIndicator();

}  // namespace tw
