/*
 * Builds the title bar and counts panel texts by joining strings; MailboxCaption takes its mailbox
 * name from DisplayNameOfPath.
 */
#include "mainwindow/window_texts.h"

#include "platform/file_system.h"

namespace tw {

std::string DisplayNameOfPath(const std::string& path) {
  std::string name = FileNameOf(WithoutTrailingSlash(path));
  // A name whose only dot comes first, such as ".twm", gives an empty text.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string MailboxCaption(const std::string& mailbox_path) {
  return std::string(kProductTitle) + " - [" + DisplayNameOfPath(mailbox_path) + "]";
}

std::string CountsText(int messages, int unread) {
  return " A total of " + std::to_string(messages) + " messages, " + std::to_string(unread) + " unread.";
}

}  // namespace tw
