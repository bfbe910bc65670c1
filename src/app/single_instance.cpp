/*
 * Lets a second start of the program hand its request to the instance already running on the same
 * home. The socket name is derived from the home folder, and requests travel over it as numbers,
 * one to a line. A new message does not fit in a number, so its fields go through an exchange file
 * that the sender writes and the receiver reads and removes. InstanceRequestReader turns the
 * received bytes back into request numbers.
 */
#include "app/single_instance.h"

#include <cstdint>
#include <cstdio>

#include "platform/percent_encoding.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/runtime_folder.h"

namespace tw {
namespace {

constexpr const char* kExchangeSection = "Info";

// FNV-1a: a stable name, not a secret; the home lock is what guards the home.
uint64_t NameHash(const std::string& text) {
  // The multiplication is meant to wrap at 64 bits. Reading bytes as unsigned keeps the name the
  // same whether or not plain char is signed.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

bool WriteExchangeFile(const StartupRequest& request, const std::string& exchange_file) {
  IniFile file(exchange_file);
  // CC, BCC and Body come from mail-to links; an older reader ignores them.
  // The body may span lines, so it is kept escaped on one.
  return file.WriteValues({{kExchangeSection, "MailTo", request.mail_to},
                           {kExchangeSection, "Subject", request.subject},
                           {kExchangeSection, "AttachedFile", request.attached_file},
                           {kExchangeSection, "CC", request.cc},
                           {kExchangeSection, "BCC", request.bcc},
                           {kExchangeSection, "Body", PercentEncodedForIni(request.body)}});
}

StartupRequest ReadExchangeFile(const std::string& exchange_file) {
  IniFile file(exchange_file);
  StartupRequest request;
  request.new_message = true;
  request.attached_file = file.ReadString(kExchangeSection, "AttachedFile", "");
  request.subject = file.ReadString(kExchangeSection, "Subject", "");
  request.mail_to = file.ReadString(kExchangeSection, "MailTo", "");
  request.cc = file.ReadString(kExchangeSection, "CC", "");
  request.bcc = file.ReadString(kExchangeSection, "BCC", "");
  request.body = PercentDecoded(file.ReadString(kExchangeSection, "Body", ""));
  return request;
}

}  // namespace

std::string InstanceSocketPath(const std::string& home_folder, std::string& error) {
  std::string folder = UserRuntimeFolder(error);
  if (folder.empty()) return "";
  char name[40];
  // The path is made canonical and loses its trailing '/' first, so that different spellings of
  // one home give one socket. The name takes 10 + 16 + 5 characters and a terminator, 32 of the 40
  // bytes.
  std::snprintf(name, sizeof name, "/tidewing-%016llx.sock",
                static_cast<unsigned long long>(NameHash(WithoutTrailingSlash(CanonicalPath(home_folder)))));
  return folder + name;
}

// True means that the running instance was sent everything asked for. False covers both no
// connection and a failed step, so a mail check may already have been sent when it is returned.
bool FindRunningInstance(const StartupRequest& request, const std::string& exchange_file, InstanceChannel& channel) {
  if (!channel.Connect()) return false;
  if (request.check_mail && !channel.Send(kShowAndCheckMailRequest)) return false;
  // With no message fields, a mail check already sent is enough, since that request shows the
  // window too; otherwise the window is asked for by itself.
  if (request.mail_to.empty() && request.subject.empty() && request.attached_file.empty() && request.cc.empty() &&
      request.bcc.empty() && request.body.empty())
    return request.check_mail || channel.Send(kShowMainWindowRequest);
  // The file has to be complete before the request is sent, because the receiver reads it on
  // getting the number. If sending fails, no one will collect the file, so it is removed here.
  if (!WriteExchangeFile(request, exchange_file)) return false;
  if (!channel.Send(kNewMessageRequest)) {
    RemoveFile(exchange_file);
    return false;
  }
  return true;
}

// Unset handlers are skipped and unknown numbers ignored.
void HandleInstanceRequest(int request, const std::string& exchange_file, const InstanceRequestHandlers& handlers) {
  if (request == kShowAndCheckMailRequest) {
    if (handlers.show_and_check_mail) handlers.show_and_check_mail();
  } else if (request == kSendUnsentRequest) {
    if (handlers.send_unsent) handlers.send_unsent();
  } else if (request == kShowMainWindowRequest) {
    if (handlers.show_main_window) handlers.show_main_window();
  } else if (request == kNewMessageRequest) {
    // The fields are read into memory before the handler runs, and the file is removed afterwards
    // even if no handler is set.
    StartupRequest message = ReadExchangeFile(exchange_file);
    if (handlers.new_message) handlers.new_message(message);
    RemoveFile(exchange_file);
  }
}

std::string InstanceRequestLine(int request) { return std::to_string(request) + "\n"; }

// An unfinished line waits in pending_ for the next call: "30" followed by "17\n" gives one
// request.
std::vector<int> InstanceRequestReader::Feed(const std::string& bytes) {
  pending_ += bytes;
  std::vector<int> requests;
  size_t end;
  while ((end = pending_.find('\n')) != std::string::npos) {
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    // Lines are compared as text, so "03017" matches nothing and is dropped. These texts must stay
    // equal to the numbers InstanceRequestLine sends.
    if (line == "3017") requests.push_back(kNewMessageRequest);
    if (line == "3022") requests.push_back(kShowAndCheckMailRequest);
    if (line == "3030") requests.push_back(kSendUnsentRequest);
    if (line == "3031") requests.push_back(kShowMainWindowRequest);
  }
  // A line never gets this long; a peer that sends one is not ours.
  if (pending_.size() > 64) pending_.clear();
  return requests;
}

}  // namespace tw
