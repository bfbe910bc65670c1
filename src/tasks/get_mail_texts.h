// The mail tasks' shared texts and tray images: the get-mail task's own, and
// those the send task shows alike (offline question, cancelled transfer, tray).
#pragma once

namespace tw {

inline constexpr const char* kTransferCancelledText = "Mail transfer cancelled.";
inline constexpr const char* kCouldNotConnectText = "Could not connect to server.";
inline constexpr const char* kAllTasksCompletedText = "All tasks completed.";
inline constexpr const char* kNoOperationText = "No operation in progress";
inline constexpr const char* kNoNewEmailsText = "No new emails";
// The main status bar after a task that ended with errors.
inline constexpr const char* kMailCheckErrorsText = "Errors during mail check";
inline constexpr const char* kStoppingText = "Stopping all running tasks";
inline constexpr const char* kUidlUnsupportedText =
    "Server does not support UIDL, \"leave mail on server\" disabled";
inline constexpr const char* kCheckingTrayText = "Checking for new mail";
inline constexpr const char* kNoNewMailTrayText = "No new emails - Tidewing";
inline constexpr const char* kErrorsTrayText = "Errors during mail check - Tidewing";
inline constexpr int kTrayIdleImage = 28;
inline constexpr int kTrayCheckingImage = 29;
inline constexpr int kTrayNewMailImage = 30;
inline constexpr int kTrayErrorsImage = 31;

// The POP3 password prompt for an account without a stored password.
inline constexpr const char* kPop3PromptCaption = "POP3 Prompt";
inline constexpr const char* kPop3PromptText =
    "You haven't specified a pop3 password for this account, you must enter one now.";
// When nobody can be asked (the command-line tool), the account fails with this row.
inline constexpr const char* kNoPasswordText = "has no password stored and nobody could be asked for one. Skipped.";

// The account's messages stay on the server: the mailboxes that received
// them could not be written, so the session ends without QUIT (the server
// then deletes nothing).
inline constexpr const char* kKeptOnServerText =
    "The mailboxes could not be written to disk: the messages were left on the server.";

// The "Working offline" question of StartGetMail.
inline constexpr const char* kWorkingOfflineCaption = "Working offline";
inline constexpr const char* kWorkingOfflineText =
    "You are now working offline. To send or receive mail, you will need to return to online mode. Would you "
    "like to do so now?";

}  // namespace tw
