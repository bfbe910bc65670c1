// The About window: the product, its version and release date, and the links
// to the project's home page, its support page and the developers' address
// (a new message to them). Links open through OpenLink, so a custom browser
// and the mail-to hand-over apply here as everywhere else.
#pragma once

#include <QDialog>
#include <string>

class QLabel;

namespace tw {

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  // The three links, in the order they are shown.
  QLabel* HomePageLink() const { return home_page_; }
  QLabel* SupportLink() const { return support_; }
  QLabel* MailLink() const { return mail_; }

 private:
  QLabel* home_page_;
  QLabel* support_;
  QLabel* mail_;
};

// The mail-to link of the developers' address, with the version as subject.
std::string DevelopersMailLink();

// Opens the About window modally.
void ShowAboutWindow(QWidget* parent);

}  // namespace tw
