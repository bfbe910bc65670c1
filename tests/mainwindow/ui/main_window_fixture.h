// A home folder with a mail root for the main window's tests: mailboxes are
// written through the store (the fixture's own TDataMain) before the window
// opens, and the window runs on the offscreen platform against a TDataMain and
// a program state of its own.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/ui/system_tray.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "store/store_fixture.h"
#include "support/qt_app.h"

namespace tw::testing {

struct SeedMessage {
  std::string key;
  std::string subject;
  bool read = false;
  int day = 1;  // of January 2024; decides the default order (newest first)
  bool html = false;
  std::vector<std::string> body = {"Hello,", "", "bye"};
};

class MainWindowFixture : public StoreFixture {
 protected:
  void SetUp() override {
    EnsureQtApplication();
    StoreFixture::SetUp();
    IniFile options = OptionsFile();
    // A clicked link must not start a browser during the tests.
    options.WriteBool("Options", "Advanced_UseCostumBrowser", true);
    options.WriteString("Options", "Advanced_Browser", "/bin/true");
    // The offscreen platform has no tray; the window is tested as on a
    // desktop that has one unless a test says otherwise.
    SetSystemTrayProbe([] { return true; });
  }
  void TearDown() override {
    SetSystemTrayProbe(nullptr);
    if (window_) window_->close();
    window_.reset();
    window_state_.reset();
    window_data_.reset();
    StoreFixture::TearDown();
  }

  std::string Mailbox(const std::string& name) const { return mail_root_ + name + ".twm"; }

  static cTW3Message Make(const SeedMessage& seed) {
    cTW3Message message;
    tw3m_Init(message);
    message.Subject = seed.subject;
    message.From = "Ann Smith <ann@example.org>";
    DeriveFromParts(message);
    message.SendTo = "bob@example.org";
    message.Account = "Home";
    message.DateTime = OleDateFromLocal({2024, 1, seed.day, 10, 0, 0, 0});
    message.IsRead = seed.read;
    message.IsHTML = seed.html;
    message.Body = seed.body;
    return message;
  }

  // Writes messages into a mailbox file through the store, before the window opens.
  void SeedMessages(const std::string& path, const std::vector<cTW3Message>& messages,
                    const std::vector<std::string>& keys) {
    TQDB* mailbox = nullptr;
    ASSERT_TRUE(data_.OpenMailbox(path, "test", mailbox));
    for (size_t i = 0; i < messages.size(); ++i) {
      std::string used;
      ASSERT_TRUE(data_.AddMessage(*mailbox, messages[i], keys[i], used));
    }
    data_.ReleaseAllMailboxes();
  }
  void SeedMessages(const std::string& path, const std::vector<SeedMessage>& seeds) {
    std::vector<cTW3Message> messages;
    std::vector<std::string> keys;
    for (const SeedMessage& seed : seeds) {
      messages.push_back(Make(seed));
      keys.push_back(seed.key);
    }
    SeedMessages(path, messages, keys);
  }

  void OpenWindow() {
    window_.reset();
    window_state_.reset();
    window_data_ = std::make_unique<TDataMain>();
    window_state_ = std::make_unique<ProgramState>(*window_data_);
    window_ = std::make_unique<TfrmMain>(*window_state_);
    window_->show();
    QApplication::processEvents();
  }

  FolderNode* Node(const std::string& path) { return window_->Tree().FindMailboxNode(path); }
  int Unread(const std::string& path) {
    FolderNode* node = Node(path);
    return node ? node->info.unread : -1;
  }
  void Select(const std::string& path) { window_->SelectNode(Node(path)); }

  std::vector<std::string> RowKeys() const {
    std::vector<std::string> keys;
    MessageListModel* model = window_->ListModel();
    for (int row = 0; row < model->RowCount(); ++row) keys.push_back(model->Row(row).key);
    return keys;
  }
  // Selects rows (by position) as a click and ctrl-clicks would; the first one is focused.
  void SelectRows(const std::vector<int>& rows) {
    QTreeView* list = window_->MessageList();
    auto* selection = list->selectionModel();
    selection->clearSelection();
    for (size_t i = 0; i < rows.size(); ++i) {
      QModelIndex index = window_->ListModel()->index(rows[i], 0);
      auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
      if (i == 0) {
        selection->setCurrentIndex(index, flags);
      } else {
        selection->select(index, flags);
      }
    }
  }

  std::unique_ptr<TDataMain> window_data_;
  std::unique_ptr<ProgramState> window_state_;
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace tw::testing
