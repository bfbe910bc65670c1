// The test Dovecot's mail drop (tests/peers): a Maildir whose messages the
// POP3 tests put there and count, emptied before each test together with the
// server's index files (which would otherwise remember removed messages).
#pragma once

#include <fstream>
#include <string>

#include "platform/file_system.h"

namespace tw::testing {

inline void EmptyMaildrop(const std::string& maildir) {
  for (const char* folder : {"new", "cur", "tmp"}) {
    std::string path = maildir + "/" + folder + "/";
    for (const std::string& name : ListDirectory(path)) RemoveFile(path + name);
  }
  for (const std::string& name : ListDirectory(maildir))
    if (name.rfind("dovecot", 0) == 0) RemoveFile(maildir + "/" + name);
}

inline void DeliverToMaildrop(const std::string& maildir, const std::string& name, const std::string& text) {
  std::ofstream(maildir + "/new/" + name, std::ios::binary) << text;
}

// Messages still on the server.
inline size_t MessagesInMaildrop(const std::string& maildir) {
  return ListDirectory(maildir + "/new/").size() + ListDirectory(maildir + "/cur/").size();
}

}  // namespace tw::testing
