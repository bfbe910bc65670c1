// A POP3 mailbox played by a scripted server (transport/scripted_server.h)
// for the get-mail tests: the messages with their identifiers, hooks that
// replace the answer to one command, and what a real server does across
// sessions (deletions carried out only after QUIT).
#pragma once

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "transport/scripted_server.h"

namespace tw::testing {

// A POP3 mailbox played by a script: the messages, and hooks that replace
// the answer to one command. What the client deleted and whether it said
// QUIT are recorded.
struct ScriptedMailbox {
  std::vector<std::string> messages;
  bool refuse_uidl = false;
  // CAPA lists PIPELINING (otherwise CAPA is refused).
  bool pipelining = false;
  // Answers a command itself when it returns true (the conversation ends
  // when it closed the connection).
  std::function<bool(ScriptedConnection&, const std::string& command)> hostile;
  // Runs when QUIT arrives, before it is answered.
  std::function<void()> at_quit;

  std::set<int> deleted;
  bool quit = false;
  std::vector<std::string> retrieved;  // the RETR commands, in order
  // Commands that arrived while more of the client's bytes were waiting
  // behind them (sent without waiting for the reply).
  int sent_early = 0;

  // The identifiers by position; "uid-n" where none is set.
  std::vector<std::string> uidls;
  // Closes the connection instead of answering QUIT: the deletions of the
  // session are not carried out.
  bool close_at_quit = false;
  std::set<int> refuse_retr;

  std::string Uidl(size_t n) const { return n <= uidls.size() ? uidls[n - 1] : "uid-" + std::to_string(n); }

  // What the server does after a QUIT: the deleted messages go, the others
  // keep their identifiers and move up.
  void CarryOutDeletions() {
    std::vector<std::string> kept, kept_uidls;
    for (size_t n = 1; n <= messages.size(); ++n) {
      if (deleted.count(static_cast<int>(n))) continue;
      kept.push_back(messages[n - 1]);
      kept_uidls.push_back(Uidl(n));
    }
    messages = kept;
    uidls = kept_uidls;
    deleted.clear();
    quit = false;
    retrieved.clear();
  }

  void Serve(ScriptedConnection& c) {
    c.Send("+OK ready\r\n");
    while (!c.Closed()) {
      std::string line = c.ReadLine(10000);
      if (c.Closed()) return;
      if (c.InputWaiting(0)) ++sent_early;
      if (hostile && hostile(c, line)) {
        if (c.Closed()) return;
        continue;
      }
      std::string verb = line.substr(0, line.find(' '));
      int n = line.size() > verb.size() ? std::atoi(line.c_str() + verb.size() + 1) : 0;
      bool valid = n >= 1 && n <= static_cast<int>(messages.size());
      if (verb == "CAPA" && pipelining) {
        c.Send("+OK\r\nUSER\r\nPIPELINING\r\n.\r\n");
      } else if (verb == "USER" || verb == "PASS") {
        c.Send("+OK\r\n");
      } else if (verb == "STAT") {
        c.Send("+OK " + std::to_string(messages.size()) + " 0\r\n");
      } else if (verb == "LIST" && valid) {
        c.Send("+OK " + std::to_string(n) + " " + std::to_string(messages[n - 1].size()) + "\r\n");
      } else if (verb == "RETR" && refuse_retr.count(n)) {
        c.Send("-ERR message is locked\r\n");
      } else if (verb == "RETR" && valid) {
        retrieved.push_back(line);
        c.Send("+OK\r\n" + messages[n - 1] + ".\r\n");
      } else if (verb == "UIDL" && !refuse_uidl) {
        if (n > 0) {
          c.Send("+OK " + std::to_string(n) + " " + Uidl(n) + "\r\n");
        } else {
          std::string list = "+OK\r\n";
          for (size_t i = 1; i <= messages.size(); ++i) list += std::to_string(i) + " " + Uidl(i) + "\r\n";
          c.Send(list + ".\r\n");
        }
      } else if (verb == "DELE" && valid) {
        deleted.insert(n);
        c.Send("+OK\r\n");
      } else if (verb == "QUIT" && close_at_quit) {
        c.Close();
        return;
      } else if (verb == "QUIT") {
        if (at_quit) at_quit();
        quit = true;
        c.Send("+OK bye\r\n");
        c.WaitForClose(5000);
        return;
      } else {
        c.Send("-ERR no\r\n");
      }
    }
  }
};

}  // namespace tw::testing
