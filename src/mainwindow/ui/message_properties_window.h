// "Message properties window": the addressing data, date, account and raw
// header lines of one message, shown read-only. Opened modally by the main
// window's "&Properties"; "&Close" and Esc close it. Its size is kept in
// [MsgPropsWindow] and never made smaller than its designed size.
#pragma once

#include <QDialog>

#include "mainwindow/message_properties.h"

class QFormLayout;
class QLabel;
class QPlainTextEdit;

namespace tw {

inline constexpr const char* kMessagePropertiesSection = "MsgPropsWindow";

class TfrmMsgProps : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMsgProps(const MessageProperties& properties, QWidget* parent = nullptr);

  QLabel* FromValue() const { return from_; }
  QLabel* ToValue() const { return to_; }
  QLabel* SubjectValue() const { return subject_; }
  QLabel* DateTimeValue() const { return date_time_; }
  QLabel* AccountValue() const { return account_; }
  QPlainTextEdit* HeadersBox() const { return headers_; }

  void done(int result) override;

 private:
  QLabel* AddValue(QFormLayout* form, const char* caption, const std::string& value, const QFont& font);
  void RestoreSize();
  void SaveSize() const;

  QLabel* from_ = nullptr;
  QLabel* to_ = nullptr;
  QLabel* subject_ = nullptr;
  QLabel* date_time_ = nullptr;
  QLabel* account_ = nullptr;
  QPlainTextEdit* headers_ = nullptr;
};

}  // namespace tw
