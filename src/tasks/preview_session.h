// PreviewSession: the server preview's work on one POP3 account, without a
// window. It lists the headers of the messages waiting on the server (TOP n
// 0), stops mid-list when asked, erases chosen messages (DELE, which the
// server carries out at QUIT) and turns the chosen messages into a get-mail
// start for exactly those numbers. Every row keeps its number on the server,
// so a view may show the rows in any order and still name the right
// messages.
//
// A window is a thin view: rows, status texts and which commands may be used
// come through PreviewObserver. The network waits let the event loop run, so
// the view's handlers may call back in while an operation works: Stop and
// Disconnect then only ask the running operation to end at its next step,
// and the other operations refuse (Busy()). The owner must not destroy the
// session while Busy(). User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tasks/get_mail_start.h"
#include "transport/pim_pop.h"

namespace tw {

inline constexpr const char* kPreviewNoAccountsText = "Cannot preview mail - no accounts present!";
inline constexpr const char* kPreviewMissingInfoText = " has missing vital info, cannot continue.";
inline constexpr const char* kPreviewNothingSelectedText = "No messages selected for download!";
inline constexpr const char* kPreviewEraseCaption = "Delete Confirmation";
inline constexpr const char* kPreviewEraseQuestion =
    "Are you certain you wish to delete the selected messages from the server?";

// One message on the server as the list shows it.
struct PreviewRow {
  uint32_t number = 0;  // 1-based, in server order
  std::string subject;
  std::string from;
  std::string to;
  std::string date;         // the locale's short date
  double date_value = 0;    // the same date as an OLE date, for sorting
  int64_t size = 0;         // bytes, as the server lists it
};

// Which commands may be used now.
struct PreviewCommands {
  bool account_chooser = true;
  bool fetch = true;
  bool stop = false;
  bool download = false;
  bool erase = false;
  bool disconnect = false;
  bool operator==(const PreviewCommands&) const = default;
};

class PreviewObserver {
 public:
  virtual ~PreviewObserver() = default;
  virtual void StatusText(const std::string& text) = 0;
  virtual void RowsCleared() = 0;
  virtual void RowAdded(const PreviewRow& row) = 0;
  virtual void RowRemoved(uint32_t number) = 0;
  virtual void CommandsChanged(const PreviewCommands& commands) = 0;
};

class PreviewSession {
 public:
  explicit PreviewSession(PreviewObserver& observer) : observer_(observer) {}
  ~PreviewSession();
  PreviewSession(const PreviewSession&) = delete;
  PreviewSession& operator=(const PreviewSession&) = delete;

  // Lists the headers of every message of `account`; the connection stays
  // open afterwards. False when it stopped early (missing account settings,
  // an error, "&Stop"); the rows listed so far stay.
  bool FetchHeaders(const std::string& account);
  // "&Stop": the running fetch ends at its next step, disconnecting.
  void Stop();
  // Asks for confirmation, then DELE for each number in the given order and
  // removes its row. False when not confirmed or refused.
  bool EraseSelected(const std::vector<uint32_t>& numbers);
  // The get-mail start for the chosen numbers, after disconnecting; none
  // (and the error reported) when nothing is chosen.
  std::optional<GetMailStart> DownloadSelected(const std::vector<uint32_t>& numbers);
  // QUIT when connected; while an operation works it is stopped instead.
  void Disconnect();

  bool Busy() const { return busy_; }
  bool Connected() const { return client_ && client_->Connected(); }
  const std::string& Account() const { return account_; }
  const PreviewCommands& Commands() const { return commands_; }

  int reply_timeout_ms = 90000;

 private:
  // Whether the fetch may go on; when not, the connection is closed.
  bool MayContinue();
  bool ListEveryHeader();
  void Quit();
  bool ListHeaders(uint32_t count);
  // The server's identifiers, when it gives them, so that a later session
  // finds the chosen messages whatever their numbers have become.
  void ReadIdentifiers();
  void ConnectClientEvents(TPimPOP& client);
  void SetCommands(const PreviewCommands& commands);
  void ConnectionGone();
  void Status(const std::string& text) { observer_.StatusText(text); }

  PreviewObserver& observer_;
  std::unique_ptr<TPimPOP> client_;
  std::string account_;
  PreviewCommands commands_;
  bool stop_requested_ = false;
  bool busy_ = false;
  std::vector<std::string> uidl_by_number_;
  // Numbers erased in this session: at QUIT the messages after them move up.
  std::vector<uint32_t> erased_;
};

}  // namespace tw
