// StartGetMail: the one way every caller (the get-mail command, the periodic
// check, the tray, "Check mail using...", the default account, the start-up
// check, the server preview, the command-line tool) starts a get-mail task.
// At most one task runs in the process; a start while it works only brings
// its window forward, and a start after it ended (its errors still shown)
// closes it and starts a new run. While the program works offline a start asks whether to go
// online, when the caller allows the question. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/data_main.h"
#include "tasks/get_mail_observer.h"
#include "tasks/get_mail_task.h"

namespace tw {

// What starting a task needs of the running program.
class GetMailHost {
 public:
  virtual ~GetMailHost() = default;
  virtual TDataMain& Data() = 0;
  // The offline flag ([Offline] WorkOfflineValue as the program holds it).
  virtual bool IsOffline() = 0;
  // Clears the offline flag and writes it.
  virtual void GoOnline() = 0;
  // The view of a new task: its window, shown or invisible. It must stay
  // until the task's observer hears Closed().
  virtual GetMailObserver& CreateView(bool hidden) = 0;
  // The create-account window, for a start that finds no account.
  virtual void CreateAccount() = 0;
  // What may follow a task that ends without errors.
  virtual GetMailFollowUp FollowUp() { return {}; }
};

struct GetMailStart {
  std::string account;                    // "" for every account that checks mail
  std::vector<uint32_t> message_numbers;  // the server preview's selection
  bool ask_for_account = false;           // offer to create an account when there is none
  bool hidden = false;                    // run without a visible window
  bool ask_to_go_online = false;          // ask the "Working offline" question
  // The selection's identifiers, by position ("" where the server gave none):
  // numbers change once a session's deletions are carried out, identifiers
  // do not.
  std::vector<std::string> message_uidls;
};

enum class GetMailStartOutcome {
  kStarted,
  kAlreadyRunning,  // the running task's window was brought forward
  kOffline,         // offline, and not asked or the user stayed offline
  kNoAccounts,      // no account (the create-account window was offered when asked for)
};

GetMailStartOutcome StartGetMail(GetMailHost& host, const GetMailStart& start);

// The running task, or nullptr. A closed task is let go from the event loop.
GetMailTask* RunningGetMailTask();

}  // namespace tw
