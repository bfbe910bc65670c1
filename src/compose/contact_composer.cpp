/*
 * Turns an address book request into a composition start and passes it to the window-opening
 * function.
 */
#include "compose/contact_composer.h"

namespace tw {

ComposeInputs InputsFromComposeRequest(const ComposeRequest& request) {
  ComposeInputs inputs;
  inputs.to = request.to;
  inputs.account = request.account;
  inputs.signature = request.signature;
  return inputs;
}

void ContactComposer::ComposeNew(const ComposeRequest& request) {
  CompositionStart start = ComposeMessage(data_, InputsFromComposeRequest(request));
  // Calling an empty std::function would throw.
  if (open_window_) open_window_(start);
}

}  // namespace tw
