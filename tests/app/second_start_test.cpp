// The real program started twice on one home folder: the later start hands
// its request over and ends, and the running copy acts on it; a copy that
// was killed leaves a socket behind that the next start replaces. What the
// running copy did is read from its debug log (its standard error) and from
// the POP3 server it talks to.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/single_instance.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "qdb/qdb.h"
#include "store/message_stored_form.h"
#include "tasks/sent_journal.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "transport/scripted_server.h"

extern char** environ;

namespace tw {
namespace {

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectories(home_ + "/Mail"));
    ASSERT_TRUE(CreateDirectory(runtime_));
    ASSERT_EQ(::chmod(runtime_.c_str(), 0700), 0);
    IniFile options(home_ + "/TW35_Options.ini");
    options.WriteValues({{"Locations", "Mail", home_ + "/Mail/"}, {"Options", "StartInTray", "1"},
                         {"Options", "VerifyDefClient", "0"}});
    std::string error;
    socket_ = InstanceSocketPath(home_, error);
    ASSERT_FALSE(socket_.empty()) << error;
  }
  void TearDown() override {
    if (running_ > 0) Kill(running_);
  }

  // Starts `program`; its standard input comes from `input_file` and its
  // standard error goes to `error_file` when they are given.
  static pid_t Spawn(const char* program, const std::vector<std::string>& arguments,
                     const std::string& input_file = "", const std::string& error_file = "") {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input_file.empty()) posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
    if (!error_file.empty())
      posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  static pid_t Start(const std::vector<std::string>& arguments, const std::string& error_file = "") {
    return Spawn(TIDEWING_PROGRAM, arguments, "", error_file);
  }

  // Gives the home a POP3 account on 127.0.0.1:`port` with a stored
  // password, through the command-line tool, as a user would.
  void AddAccount(int port) {
    std::string password_file = folder_.File("password");
    std::ofstream(password_file) << "secret\n";
    pid_t pid = Spawn(TIDEWING_CLI,
                      {"--home", home_, "accounts", "add", "Home", "--email", "ann@example.org", "--pop3",
                       "127.0.0.1:" + std::to_string(port), "--user", "ann", "--smtp", "127.0.0.1:25",
                       "--password-stdin"},
                      password_file);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "tidewing-cli accounts add failed";
  }

  // The lines of the running copy's debug log that contain `text`.
  std::vector<std::string> LogLines(const std::string& text) const {
    std::ifstream log(log_);
    std::vector<std::string> found;
    for (std::string line; std::getline(log, line);)
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }
  std::string Log() const {
    std::ostringstream text;
    text << std::ifstream(log_).rdbuf();
    return text.str();
  }

  bool SocketExists() const {
    struct stat info {};
    return ::stat(socket_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
  }

  // True when a copy accepts connections on the socket. A killed copy's
  // socket file is still there but refuses them.
  bool SocketAnswers() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  // Starts the copy that keeps running; returns once it listens (and so holds
  // the home), so that a later start can never be the one that takes it.
  void StartRunningCopy() {
    running_ = Start({}, log_);
    bool listening = WaitFor([&] { return SocketAnswers(); });
    ASSERT_TRUE(listening) << "the first copy never listened on " << socket_;
  }

  // The exit status of a later start, or -1 when it does not end in time.
  int ExitOfLaterStart(const std::vector<std::string>& arguments) {
    pid_t pid = Start(arguments);
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Kill(pid);
    return -1;
  }

  template <typename Condition>
  static bool WaitFor(Condition condition) {
    for (int i = 0; i < 600; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  static void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

  testing::TempFolder folder_;
  std::string home_ = folder_.File("home");
  std::string runtime_ = folder_.File("run");
  std::string log_ = folder_.File("first-copy.log");
  testing::ScopedEnvironment home_variable_{"TIDEWING_HOME", home_};
  testing::ScopedEnvironment runtime_variable_{"XDG_RUNTIME_DIR", runtime_};
  // The key that protects stored passwords, and whatever else the desktop
  // keeps, stay in the scratch folder.
  testing::ScopedEnvironment data_variable_{"XDG_DATA_HOME", folder_.File("data")};
  testing::ScopedEnvironment config_variable_{"XDG_CONFIG_HOME", folder_.File("config")};
  // No mail client the system names counts: the default-client question is
  // asked whenever it is on.
  testing::ScopedEnvironment config_dirs_{"XDG_CONFIG_DIRS", folder_.File("config-dirs")};
  testing::ScopedEnvironment data_dirs_{"XDG_DATA_DIRS", folder_.File("data-dirs")};
  testing::ScopedEnvironment platform_{"QT_QPA_PLATFORM", "offscreen"};
  testing::ScopedEnvironment debug_log_{"QT_LOGGING_RULES", "tidewing.*.info=true"};
  std::string socket_;
  pid_t running_ = -1;
};

// Watches the home folder for the exchange file being written (the settings
// file class writes a temporary file and renames it into place).
class ExchangeFileWatch {
 public:
  explicit ExchangeFileWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~ExchangeFileWatch() { ::close(fd_); }
  bool Valid() const { return fd_ >= 0; }
  bool Seen() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) return seen_;
      for (char* at = buffer; at < buffer + length;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->len > 0 && std::string(event->name) == "TW35_TempInfo.ini") seen_ = true;
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

 private:
  int fd_;
  bool seen_ = false;
};

TEST_F(SecondStartTest, LaterStartsHandOverAndEnd) {
  StartRunningCopy();
  // Nothing asked for (the desktop's launcher, or its "-NewMail" with an
  // empty link): the running copy shows its main window, and no message.
  EXPECT_EQ(ExitOfLaterStart({}), 0);
  EXPECT_EQ(ExitOfLaterStart({"-NewMail", ""}), 0);
  EXPECT_EQ(ExitOfLaterStart({"-newmail", "mailto:a@b.c?subject=Hi%20there&cc=c@d.e"}), 0);
  ASSERT_TRUE(WaitFor([&] { return !LogLines("composition window opened").empty(); })) << Log();
  // Exactly one window, with the link decoded.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(LogLines("composition window opened"),
            std::vector<std::string>{
                "tidewing.windows: composition window opened: To \"a@b.c\", CC \"c@d.e\", BCC \"\", Subject \"Hi there\""});
  EXPECT_EQ(LogLines("from a later start"),
            (std::vector<std::string>{"tidewing.instance: request 3031 from a later start",
                                      "tidewing.instance: request 3031 from a later start",
                                      "tidewing.instance: request 3017 from a later start"}));
  EXPECT_EQ(LogLines("main window shown").size(), 2u) << Log();
  // The running copy took the message and removed the exchange file.
  EXPECT_TRUE(WaitFor([&] { return !FileExists(home_ + "/TW35_TempInfo.ini"); }));
  EXPECT_EQ(::waitpid(running_, nullptr, WNOHANG), 0) << "the first copy still runs";
}

// The first copy sits at the default-client question (no one answers it
// here) while a second start hands over a message: the second is answered
// at once and ends, and the message is taken in and waits for the main
// window, which the question still holds up.
TEST_F(SecondStartTest, ALaterStartIsAnsweredWhileTheFirstSitsAtAStartUpQuestion) {
  IniFile(home_ + "/TW35_Options.ini").WriteString("Options", "VerifyDefClient", "1");
  StartRunningCopy();
  EXPECT_EQ(ExitOfLaterStart({"-newmail", "mailto:a@b.c"}), 0) << Log();
  EXPECT_TRUE(WaitFor([&] { return !LogLines("request 3017 from a later start").empty(); })) << Log();
  EXPECT_TRUE(WaitFor([&] { return !FileExists(home_ + "/TW35_TempInfo.ini"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(LogLines("composition window opened").empty()) << Log();
  EXPECT_EQ(::waitpid(running_, nullptr, WNOHANG), 0) << "the first copy still waits";
}

TEST_F(SecondStartTest, CheckMailGetsMailInTheRunningCopyWithoutAnExchangeFile) {
  testing::ScriptedServer pop3([](testing::ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    for (;;) {
      std::string line = connection.ReadLine();
      if (connection.Closed()) return;
      if (line == "QUIT") {
        connection.Send("+OK bye\r\n");
        return;
      }
      if (line == "CAPA")
        connection.Send("-ERR no capabilities here\r\n");
      else if (line == "STAT")
        connection.Send("+OK 0 0\r\n");
      else if (line == "LIST" || line == "UIDL")
        connection.Send("+OK\r\n.\r\n");
      else
        connection.Send("+OK\r\n");
    }
  });
  AddAccount(pop3.Port());
  StartRunningCopy();
  ExchangeFileWatch watch(home_);
  ASSERT_TRUE(watch.Valid());

  EXPECT_EQ(ExitOfLaterStart({"-checkmail"}), 0);
  // The running copy logged in with the stored password: nothing asked for it.
  std::vector<std::string> received = pop3.ReceivedLines();
  EXPECT_NE(std::find(received.begin(), received.end(), "USER ann"), received.end()) << Log();
  EXPECT_NE(std::find(received.begin(), received.end(), "PASS secret"), received.end());
  EXPECT_EQ(LogLines("from a later start"),
            std::vector<std::string>{"tidewing.instance: request 3022 from a later start"});
  EXPECT_FALSE(watch.Seen()) << "a mail check alone wrote the exchange file";
}

// A copy killed while sending left a message the server took in Unsent,
// with its journal: the next start files it before anyone sees it waiting.
TEST_F(SecondStartTest, AStartFilesWhatAKilledCopySent) {
  const std::string mail = home_ + "/Mail/";
  cTW3Message message;
  tw3m_Init(message);
  message.Subject = "went out";
  message.SendTo = "bob@example.org";
  std::string stored = tw3m_SaveToStream(message);
  {
    TQDB unsent;
    unsent.SetFileName(mail + "Unsent.twm");
    unsent.Add("TW35Msg_1", stored);
    unsent.SetFileName("");
  }
  {
    SentJournal journal(mail);
    ASSERT_TRUE(journal.Add(mail + "Unsent.twm", "TW35Msg_1", StoredMessageFingerprint(stored)));
  }
  auto journals = [&] {
    std::vector<std::string> names = ListDirectory(mail);
    return std::count_if(names.begin(), names.end(), IsSentJournalName);
  };
  ASSERT_EQ(journals(), 1);

  StartRunningCopy();
  EXPECT_TRUE(WaitFor([&] { return journals() == 0; }));
  Kill(running_);
  running_ = -1;
  auto keys = [](const std::string& path) {
    std::vector<std::string> list;
    TQDB reader;
    reader.SetFileName(path);
    reader.GetKeyList(list);
    reader.SetReadOnly(true);
    reader.SetFileName("");
    return list;
  };
  EXPECT_EQ(keys(mail + "Unsent.twm"), std::vector<std::string>{});
  EXPECT_EQ(keys(mail + "Sent Items.twm"), std::vector<std::string>{"TW35Msg_1"});
}

TEST_F(SecondStartTest, TheSocketOfAKilledCopyIsReplaced) {
  StartRunningCopy();
  Kill(running_);
  running_ = -1;
  ASSERT_TRUE(SocketExists()) << "a killed copy leaves its socket";
  StartRunningCopy();
  EXPECT_EQ(ExitOfLaterStart({"-checkmail"}), 0);
}

}  // namespace
}  // namespace tw
