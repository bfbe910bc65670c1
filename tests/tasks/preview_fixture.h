// The server preview's tests: a home folder with the account "Dovecot" on
// the real Dovecot of tests/peers, whose mailbox holds five messages whose
// subjects are not in server order, so that sorting moves the rows.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "integration/peer_environment.h"
#include "support/test_maildrop.h"
#include "tasks/get_mail_fixture.h"

namespace tw::testing {

class PreviewDovecotFixture : public GetMailFixture {
 protected:
  void SetUp() override {
    GetMailFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
    EmptyServerMailbox();
    for (int i = 1; i <= 5; ++i) Deliver("m" + std::to_string(i), Message(i));
    AddAccount({.name = "Dovecot", .port = peer_.port, .user = peer_.user, .password = peer_.password});
  }

  // Message i goes to "bob<i>@example.org"; its subject is a code word.
  static std::string Message(int i) {
    static const char* subjects[] = {"", "delta", "bravo", "echo", "alpha", "charlie"};
    return "From: Alice <alice@example.org>\r\nTo: bob" + std::to_string(i) + "@example.org\r\nSubject: " +
           subjects[i] + "\r\nDate: Tue, 15 Dec 2026 1" + std::to_string(i) + ":00:00 +0000\r\n\r\nBody " +
           std::to_string(i) + "\r\n";
  }

  void EmptyServerMailbox() {
    EmptyMaildrop(peer_.maildir);
  }
  void Deliver(const std::string& name, const std::string& text) {
    DeliverToMaildrop(peer_.maildir, name, text);
  }

  // Messages still on the server.
  size_t OnServer() const {
    return MessagesInMaildrop(peer_.maildir);
  }

  Pop3Peer peer_;
};

}  // namespace tw::testing
