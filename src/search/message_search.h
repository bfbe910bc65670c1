// The message search behind the find window and tidewing-cli find: looks for
// a text in one mailbox, or in a folder (or the mail root) and everything
// below it, and hands each message found on as one row, however many of its
// fields match.
//
// A directory is searched entry by entry in its listing order: a file whose
// extension, lowered, is ".twm" is searched as a mailbox when the folder tree
// knows it; a directory whose extension is exactly ".FLD" is a folder and is
// searched the same way (so "x.fld" is not entered). From the mail root this
// takes in the special mailboxes too.
//
// The search advances in small steps (Step) so that a window can run it on
// the user-interface thread between its events and stop it at any time;
// results found during a step are delivered together through the batch
// callback at the end of that step. Mailboxes are read through SearchMailbox.
// A mailbox that cannot be read, or a folder that cannot be listed, is
// reported through ReportError and the search goes on with the next one.
// User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "search/find_criteria.h"
#include "search/search_mailbox.h"
#include "store/data_main.h"
#include "store/folder_tree.h"

namespace tw {

struct FoundMessage {
  std::string mailbox_path;
  std::string mailbox_caption;  // the mailbox's name as the folder tree shows it
  FolderImage mailbox_image = FolderImage::kMailbox;
  std::string key;
  std::string subject;
  std::string from_name;
  double date = 0;  // OLE Automation date
};

using FoundBatchHandler = std::function<void(const std::vector<FoundMessage>& batch)>;

class MessageSearch {
 public:
  // Searches from `start`: a mailbox file, or a directory ending in '/'.
  // Neither `data` nor `tree` is owned; both outlive the search.
  MessageSearch(TDataMain& data, const FolderTree& tree, const FindCriteria& criteria, const std::string& start);
  ~MessageSearch();
  MessageSearch(const MessageSearch&) = delete;
  MessageSearch& operator=(const MessageSearch&) = delete;

  void SetBatchHandler(FoundBatchHandler handler) { on_batch_ = std::move(handler); }

  // Reads at most `message_budget` messages (opening a mailbox counts as one),
  // then delivers what it found. False once the search is over.
  bool Step(int message_budget);
  // Runs to the end.
  void RunToEnd();
  // Stops at once: the open mailbox is let go and Step does nothing more.
  void Stop();
  bool Done() const { return done_; }
  bool Stopped() const { return stopped_; }

  // For a progress line.
  const std::string& CurrentMailboxPath() const { return mailbox_path_; }
  int MailboxesSearched() const { return mailboxes_searched_; }
  int MessagesSearched() const { return messages_searched_; }
  int MessagesFound() const { return messages_found_; }

 private:
  struct DirectoryCursor {
    std::string path;
    std::vector<std::string> names;
    size_t next = 0;
  };

  // Moves on to the next mailbox to search; false when there is none.
  bool OpenNextMailbox();
  void PushDirectory(const std::string& path);
  bool StartMailbox(const std::string& path);
  void SearchNextMessage();
  void FinishMailbox();
  void ReportMailboxError(const std::string& error_text);

  TDataMain& data_;
  const FolderTree& tree_;
  MessageMatcher matcher_;
  FoundBatchHandler on_batch_;
  std::vector<DirectoryCursor> directories_;
  std::string single_mailbox_;  // a search of one mailbox, until it is started

  SearchMailbox mailbox_;
  std::string mailbox_path_;
  std::string mailbox_caption_;
  FolderImage mailbox_image_ = FolderImage::kMailbox;
  std::vector<std::string> keys_;
  size_t next_key_ = 0;
  std::vector<std::string> unreadable_keys_;
  std::string first_unreadable_error_;

  std::vector<FoundMessage> batch_;
  std::string stored_;
  cTW3Message message_;
  bool done_ = false;
  bool stopped_ = false;
  bool in_step_ = false;
  int mailboxes_searched_ = 0;
  int messages_searched_ = 0;
  int messages_found_ = 0;
};

}  // namespace tw
