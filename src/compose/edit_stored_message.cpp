/*
 * Reads a stored message and turns it into the start of a composition window, holding the mailbox
 * open only for the read.
 */
#include "compose/edit_stored_message.h"

namespace tw {

CompositionStart EditStartFromRecord(const cTW3Message& message, const std::string& mailbox_path,
                                     const std::string& key, bool in_place) {
  CompositionStart start;
  start.subject = message.Subject;
  start.to = message.SendTo;
  start.cc = message.CC;
  start.bcc = message.BCC;
  start.account = SelectAccountByName(message.Account);
  start.body = message.Body;
  if (message.HasAttachments) start.attachments = message.Attachments;
  start.focus = in_place ? FocusField::kBody : FocusField::kSubject;
  // For a copy, `save_info` keeps its default of not stored, which makes SaveComposition choose a
  // mailbox and add a new message instead of replacing this one.
  if (in_place) start.save_info = cSaveInfo{true, mailbox_path, key};
  return start;
}

std::optional<CompositionStart> EditStoredMessage(TDataMain& data, const std::string& mailbox_path,
                                                  const std::string& key, bool in_place) {
  TQDB* mailbox = nullptr;
  if (!data.OpenMailbox(mailbox_path, kComposeOwnerTag, mailbox)) return std::nullopt;
  cTW3Message message;
  bool read = data.FetchMessage(*mailbox, key, -1, true, message);
  // Released before the result is checked, so a failed read gives the mailbox back too.
  data.ReleaseMailbox(mailbox);
  if (!read) return std::nullopt;
  return EditStartFromRecord(message, mailbox_path, key, in_place);
}

}  // namespace tw
