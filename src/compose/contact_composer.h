// The address book's "Send Mail" opening a real composition window: a
// MailComposer that turns the request into ComposeMessage's inputs (To, and
// the contact's account and signature) and hands the start to the function
// that opens a window. The program installs one with InstallMailComposer.
#pragma once

#include <functional>

#include "addressbook/mail_composer.h"
#include "compose/compose_message.h"

namespace tw {

using OpenCompositionWindow = std::function<void(const CompositionStart&)>;

class ContactComposer : public MailComposer {
 public:
  ContactComposer(TDataMain& data, OpenCompositionWindow open_window)
      : data_(data), open_window_(std::move(open_window)) {}
  void ComposeNew(const ComposeRequest& request) override;

 private:
  TDataMain& data_;
  OpenCompositionWindow open_window_;
};

// The inputs of an address book request: a new message to the addresses.
ComposeInputs InputsFromComposeRequest(const ComposeRequest& request);

}  // namespace tw
