// A mail root for one store test: a home folder whose [Locations] Mail is a
// fresh Mail/ folder, a folder tree built on it, a TDataMain that knows the
// tree, and a listener that records what the main window would be told.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "qdb/compression.h"
#include "qdb/qdb.h"
#include "store/data_main.h"
#include "store/folder_tree.h"
#include "support/app_fixture.h"

namespace tw::testing {

class RecordingViewListener : public MailboxViewListener {
 public:
  void MessageAdded(const std::string& key, const cTW3Message&) override { events.push_back("added " + key); }
  void RelistRequested() override { events.push_back("relist"); }
  void ListCleared() override { events.push_back("cleared"); }
  void CountsChanged() override { events.push_back("counts"); }
  std::vector<std::string> events;
};

class StoreFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    mail_root_ = WithTrailingSlash(home_.Path()) + "Mail/";
    CreateDirectory(mail_root_);
    IniFile(AppLocations().options_file).WriteString("Locations", "Mail", mail_root_);
    ReloadLocations();
    data_.SetFolderTree(&tree_);
    data_.SetViewListener(&view_);
  }
  void TearDown() override {
    data_.ReleaseAllMailboxes();
    AppFixture::TearDown();
  }

  void BuildTree() { tree_.BuildFolderTree(); }

  static cTW3Message Message(const std::string& subject, bool read) {
    cTW3Message message;
    tw3m_Init(message);
    message.Subject = subject;
    message.IsRead = read;
    message.Body = {"Hello,", "", "bye"};
    return message;
  }

  // The keys of a mailbox file as another program would find them.
  static std::vector<std::string> KeysInFile(const std::string& path) {
    std::vector<std::string> keys;
    if (!FileExists(path)) return keys;
    TQDB reader;
    reader.SetFileName(path);
    reader.GetKeyList(keys);
    reader.SetReadOnly(true);
    reader.SetFileName("");
    return keys;
  }

  // Stores messages straight into a mailbox file under the given keys.
  void Seed(const std::string& path, const std::vector<std::string>& keys, bool read = false) {
    TQDB* database = nullptr;
    ASSERT_TRUE(data_.OpenMailbox(path, "test", database));
    for (const std::string& key : keys) {
      std::string used;
      ASSERT_TRUE(data_.AddMessage(*database, Message("seed " + key, read), key, used));
    }
    ASSERT_TRUE(data_.ReleaseMailbox(database));
  }

  // Seeds `count` compressed messages TW35Msg_1... and damages one byte of
  // the stored body of `damaged_key`: the first block's length then runs
  // past the body, so that message, and only it, no longer reads.
  void SeedWithOneDamagedBody(const std::string& path, int count, const std::string& damaged_key) {
    std::vector<std::string> keys;
    for (int i = 1; i <= count; ++i) keys.push_back("TW35Msg_" + std::to_string(i));
    Seed(path, keys);
    std::string stored;
    {
      TQDB db;
      db.SetFileName(path);
      db.CompressAll();
      ASSERT_TRUE(db.FindKey(damaged_key));
      std::string plain;
      db.Get(plain);
      stored = CompressBody(plain);
    }
    std::string bytes = ReadTestFile(path);
    size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(stored, at + 1), std::string::npos);
    bytes[at + 1] = '\x7F';
    WriteTestFile(path, bytes);
  }

  int Unread(const std::string& path) const {
    FolderNode* node = tree_.FindMailboxNode(path);
    return node ? node->info.unread : -1;
  }

  std::string mail_root_;
  FolderTree tree_;
  TDataMain data_;
  RecordingViewListener view_;
};

}  // namespace tw::testing
