// The main window's writing commands: new message, reply, reply quoted,
// reply all, forward, edit as new and continue editing. The core decides
// what each window starts with; this file only picks the source message and
// opens the window.
#include "compose/edit_stored_message.h"
#include "compose/ui/new_message_window.h"
#include "mainwindow/ui/main_window.h"

namespace tw {

void TfrmMain::OpenComposition(const CompositionStart& start) { OpenCompositionWindow(data_, send_tasks_, start, this); }

void TfrmMain::NewMessage() { OpenComposition(ComposeMessage(data_, ComposeInputs{})); }

void TfrmMain::ComposeFromFocused(ComposeInputs inputs) {
  inputs.source_mailbox = data_.CurrentMailboxFile();
  inputs.source_key = FocusedKey();
  if (inputs.source_key.empty()) return;
  OpenComposition(ComposeMessage(data_, inputs));
}

void TfrmMain::ReplyToFocused(bool quoted) {
  ComposeInputs inputs;
  inputs.mode = ComposeMode::kReply;
  inputs.quoted = quoted;
  ComposeFromFocused(inputs);
}

void TfrmMain::ReplyAllToFocused() {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || !mailbox) return;
  cTW3Message source;
  if (!data_.FetchMessage(*mailbox, key, -1, false, source)) return;
  ComposeInputs inputs;
  inputs.mode = ComposeMode::kReply;
  inputs.to = ReplyAllList(source);
  ComposeFromFocused(inputs);
}

void TfrmMain::ForwardFocused() {
  ComposeInputs inputs;
  inputs.mode = ComposeMode::kForward;
  ComposeFromFocused(inputs);
}

void TfrmMain::EditFocused(bool in_place) {
  std::string key = FocusedKey();
  if (key.empty()) return;
  if (std::optional<CompositionStart> start = EditStoredMessage(data_, data_.CurrentMailboxFile(), key, in_place))
    OpenComposition(*start);
}

void TfrmMain::RowDoubleClicked() {
  FolderNode* node = SelectedNode();
  bool stored_draft = node && (node->image == FolderImage::kUnfinished || node->image == FolderImage::kUnsent);
  if (stored_draft)
    EditFocused(true);
  else
    ReplyToFocused(false);
}

void TfrmMain::NewMessageFromRequest(const StartupRequest& request) {
  OpenComposition(ComposeMessage(data_, InputsFromStartupRequest(request)));
}

}  // namespace tw
