// The queue of one send task: the stored messages it is to send, in the order
// they were queued, each with the state of its row. A message is named by its
// mailbox file and key; the same message queued a second time is ignored, so
// it can never go out twice from one task. The queue only grows while the
// task lives. Single-threaded.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/tw3_message.h"
#include "tasks/send_task_observer.h"

namespace tw {

struct cQueuedItem {
  std::string MailboxPath;  // the full path of the mailbox file that holds the message
  std::string Key;          // its key there
  // Its summary (account, subject, addresses) when queued; the body and
  // attachments are read from the mailbox just before it is sent and let go
  // after, so a long queue holds no message bodies.
  cTW3Message Message;
  // Of the stored message as it was read for sending (sent_journal.h).
  std::string Fingerprint;
};

class cOutgoingQueue {
 public:
  // False (and nothing added) when the same mailbox and key are queued already.
  bool Add(const std::string& mailbox_path, const std::string& key, const cTW3Message& message);
  int Count() const { return static_cast<int>(items_.size()); }
  cQueuedItem& Item(int index) { return items_.at(static_cast<size_t>(index)); }
  const cQueuedItem& Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  SendRowState RowState(int index) const { return states_.at(static_cast<size_t>(index)); }
  void SetRowState(int index, SendRowState state) { states_.at(static_cast<size_t>(index)) = state; }
  int CountInState(SendRowState state) const;

 private:
  // A deque, so that an item stays where it is while more are queued (a
  // window queues messages while the task waits on the network).
  std::deque<cQueuedItem> items_;
  std::vector<SendRowState> states_;
  // Mailbox path and key of every item, for the duplicate check.
  std::set<std::pair<std::string, std::string>> queued_;
};

}  // namespace tw
