// SendMailWindows: the send windows of the running program. It wires the
// program's one send-task registry to the windows: every new send task gets
// a TfrmSendMail (one per account being sent from), the offline question
// reads and clears the program's offline flag, and a window closed for good
// is deleted here. The main window owns it (as a child object) and fills in
// its Host(); the registry and the program state outlive it.
//
// Going away, it deletes its windows (each detaches from its task first)
// and unwires the registry, so the tasks never report to a freed window.
// User-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "store/program_state.h"
#include "tasks/send_mail_support.h"
#include "tasks/ui/send_mail_window.h"
#include "tasks/ui/send_window_host.h"

namespace tw {

class SendMailWindows : public QObject {
  Q_OBJECT
 public:
  SendMailWindows(SendTaskRegistry& registry, ProgramState& state, QObject* parent = nullptr);
  ~SendMailWindows() override;

  SendTaskRegistry& Registry() const { return registry_; }
  SendWindowHost& Host() { return host_; }
  // The windows not yet closed for good, in creation order.
  std::vector<TfrmSendMail*> Windows() const;

 private:
  SendTaskObserver* CreateWindow(TSendMailTask& task);
  void Dispose(TfrmSendMail* window);

  SendTaskRegistry& registry_;
  SendWindowHost host_;
  std::vector<QPointer<TfrmSendMail>> windows_;
};

}  // namespace tw
