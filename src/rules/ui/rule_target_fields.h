// The fields beside a rule editor's actions: the destination mailbox (its
// name shown read-only, its path kept relative to the mail root, chosen with
// "Browse for folder") and the sound file (chosen among existing files).
// Unsent is never taken as a destination: every sending sends what is in it
// again, so a rule filing there would send the same message over and over.
#pragma once

#include <QWidget>
#include <string>

#include "rules/ui/mailbox_chooser.h"

class QLineEdit;
class QPushButton;

namespace tw {

class MailboxField : public QWidget {
  Q_OBJECT
 public:
  MailboxField(MailboxChooser chooser, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return name_; }
  QPushButton* BrowseButton() const { return browse_; }

  // The relative path as the rule stores it.
  const std::string& Mailbox() const { return mailbox_; }
  void SetMailbox(const std::string& relative_path);
  // A mailbox the chooser returned (full path): refused with a warning when
  // it is Unsent, which leaves the former destination; true when taken.
  bool TakeChosenMailbox(const std::string& full_path);
  // "...": the chooser, then TakeChosenMailbox.
  void Browse();

 private:
  MailboxChooser chooser_;
  std::string mailbox_;
  QLineEdit* name_;
  QPushButton* browse_;
};

class SoundFileField : public QWidget {
  Q_OBJECT
 public:
  explicit SoundFileField(QWidget* parent = nullptr);

  QLineEdit* PathEdit() const { return path_; }
  QPushButton* BrowseButton() const { return browse_; }

  std::string Path() const;
  void SetPath(const std::string& path);
  // A file was chosen with "...": shown, and Chosen emitted.
  void TakeChosenFile(const std::string& path);
  // "...": a file choice that only takes existing files.
  void Browse();

 signals:
  void Chosen();

 private:
  QLineEdit* path_;
  QPushButton* browse_;
};

}  // namespace tw
