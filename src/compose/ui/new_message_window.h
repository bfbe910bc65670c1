// TfrmNewMessage, the composition window: the To, CC, BCC and Subject
// fields, the account to send with, the plain-text body and the files to
// attach, with the commands that save the message for later or for sending.
// It shows the CompositionStart the core decided and hands what the user
// wrote to the core's saving, sending, completion, quoting and draft
// recovery; it decides nothing about mail itself. The window frees itself
// when it closes. User-interface thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "compose/compose_message.h"
#include "compose/composed_message.h"
#include "compose/composition_record.h"
#include "store/data_main.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class QToolButton;

namespace tw {

class AddressListLoader;
class DraftRecovery;
class SendTaskRegistry;

class TfrmNewMessage : public QMainWindow {
  Q_OBJECT
 public:
  // `send_tasks` may be null: "Send Now" then leaves the message in Unsent.
  TfrmNewMessage(TDataMain& data, SendTaskRegistry* send_tasks, QWidget* parent = nullptr);
  ~TfrmNewMessage() override;

  // Fills the window from the core's decision and clears the modified mark.
  void Fill(const CompositionStart& start);
  void FocusOn(FocusField field);

  // What the window holds, as the core stores it.
  ComposedFields Fields() const;
  bool Modified() const { return modified_; }
  const cSaveInfo& SaveInfo() const { return save_info_; }
  // The section name of the selected account row, or "".
  std::string GetSelectedAccountName() const;
  // The row of that section (case ignored), else the default account's, else
  // the first.
  void SelectAccountByName(const std::string& name);

  // The commands.
  bool Save();            // "Save": stays open
  void FinishLater();     // "&Finish later"
  void SendNowCommand();  // "Send Now"
  void SendLaterCommand();
  void PasteQuoted();
  void InsertTextFile(const std::string& path);
  void AddAttachments(const std::vector<std::string>& paths);
  void RemoveSelectedAttachments();
  void OpenSelectedAttachment();
  void InsertDateTime(bool date, bool time);
  void InsertSystemInformation();
  void AddSignature(const std::string& name);
  void AddDefaultSignature();
  void ApplyRot13();
  void SetAutoComplete(bool on);
  // Appends chosen addresses to a field, after a "," when it holds text.
  void AppendAddresses(QLineEdit* field, const std::string& addresses);
  // "Select recipients...": "Browse contacts" for the focused CC or BCC
  // field, else for To.
  void SelectRecipients();
  // Selects the next occurrence of `text` in the body after the caret,
  // wrapping to the top; false (caret kept) when there is none.
  bool FindInBody(const QString& text);
  void FindCommand();      // "&Find..."
  void FindNextCommand();  // "Find &next"
  // The completion timer's shot; public so tests need not wait 250 ms.
  void CompleteFocusedField();
  // The draft-recovery timer's tick.
  void RecoveryTick();
  // Closes without asking (after sending); the draft copy goes too.
  void CloseWithoutAsking();

  // The parts, for tests and the screenshots.
  QLineEdit* ToField() const { return to_; }
  QLineEdit* CCField() const { return cc_; }
  QLineEdit* BCCField() const { return bcc_; }
  QLineEdit* SubjectField() const { return subject_; }
  QPlainTextEdit* Body() const { return body_; }
  QComboBox* AccountList() const { return accounts_; }
  QListWidget* AttachmentList() const { return attachments_; }
  QWidget* AttachmentPane() const { return attachment_pane_; }
  QLabel* StatusPanel(int number) const;
  QToolButton* SignaturesButton() const { return signatures_button_; }
  QTimer* CompletionTimer() const { return completion_timer_; }
  QTimer* RecoveryTimer() const { return recovery_timer_; }
  AddressListLoader* Loader() const { return loader_.get(); }
  DraftRecovery* Recovery() const { return recovery_.get(); }
  QAction* Action(const QString& name) const;
  // Rebuilds the "Signatures" drop-down as it opens.
  void FillSignaturesMenu();

  // Open composition windows, oldest first.
  static std::vector<TfrmNewMessage*> OpenWindows();

 signals:
  // A "Browse contacts" choice is about to be asked for (tests answer it).
  void BrowsingContacts(QLineEdit* field);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildFields();
  void BuildAttachmentPane();
  void BuildCommands();
  void BuildStatusBar();
  void FillAccountList();
  void ApplyFontAndSize();
  void ApplyVisibility();
  QAction* PartAction(const std::string& key) const;
  void ShowPart(const std::string& key, bool visible);
  void SetPartVisible(const char* key, bool visible);
  void UpdateCaption();
  void MarkModified();
  void AfterSave();
  void BrowseContactsFor(QLineEdit* field);
  void InsertAtCaretKeepingIt(const std::string& text);
  void SetBodyText(const QString& text);
  void ToggleOverwrite();
  void StartCompletionTimer(int key);
  void RefreshAddressList();

  TDataMain& data_;
  SendTaskRegistry* send_tasks_;
  cSaveInfo save_info_;
  bool modified_ = false;
  bool filling_ = false;
  bool closing_without_asking_ = false;
  bool auto_complete_ = true;
  QString find_text_;
  std::vector<std::string> attachment_paths_;
  std::vector<std::string> account_sections_;  // row i is section i
  std::unique_ptr<AddressListLoader> loader_;
  std::unique_ptr<DraftRecovery> recovery_;

  QLineEdit* to_ = nullptr;
  QLineEdit* cc_ = nullptr;
  QLineEdit* bcc_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QLabel* to_label_ = nullptr;
  QLabel* cc_label_ = nullptr;
  QLabel* bcc_label_ = nullptr;
  QWidget* account_pane_ = nullptr;
  QComboBox* accounts_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
  QWidget* attachment_pane_ = nullptr;
  QListWidget* attachments_ = nullptr;
  QToolButton* signatures_button_ = nullptr;
  std::vector<QLabel*> status_panels_;
  QTimer* completion_timer_ = nullptr;
  QTimer* recovery_timer_ = nullptr;
};

// Opens a composition window showing `start`, centred on the window it was
// opened from (when given); it lives until it is closed, whatever becomes of
// that window.
TfrmNewMessage* OpenCompositionWindow(TDataMain& data, SendTaskRegistry* send_tasks, const CompositionStart& start,
                                      const QWidget* opened_from = nullptr);

// Asks every open composition window to close, as the main window does
// before the program ends; false as soon as one refuses.
bool CloseAllCompositionWindows();

}  // namespace tw
