/*
 * Runs the dialog that picks the data folder on the first start. The folder box holds the one
 * value that matters: it opens with the proposed folder, "..." may replace it, and "&Next" has the
 * folder set up from it. The wizard closes as accepted only after that setup has succeeded.
 */
#include "app/ui/first_run_wizard.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/ui/stored_text.h"
#include "platform/home_folder.h"
#include "store/home_setup.h"

namespace tw {

FirstRunWizard::FirstRunWizard(QWidget* parent) : QDialog(parent) {
  setWindowTitle(" First run wizard");
  setObjectName("FirstRunWizard");
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel("Welcome!", this);
  QFont title_font = title->font();
  title_font.setBold(true);
  title_font.setPointSize(title_font.pointSize() + 4);
  title->setFont(title_font);
  layout->addWidget(title);
  auto* intro = new QLabel(
      "Since this is the first time this program is being ran on your computer, you'll need to fill some "
      "information in order to get started.",
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addWidget(new QLabel("Data storage folder", this));
  auto* explain = new QLabel(
      "This is the name of the folder where Tidewing v3.5 will store things such as e-mail, contacts, ... .", this);
  explain->setWordWrap(true);
  layout->addWidget(explain);
  auto* row = new QHBoxLayout;
  folder_ = new QLineEdit(ProposedFolder(), this);
  browse_ = new QPushButton("...", this);
  row->addWidget(folder_);
  row->addWidget(browse_);
  layout->addLayout(row);
  auto* note = new QLabel(
      "Please note that TW will be self-contained in your data folder. You will next be asked for your mail "
      "settings. ",
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  next_ = new QPushButton("&Next", this);
  next_->setDefault(true);
  cancel_ = new QPushButton("&Cancel", this);
  buttons->addWidget(next_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  // This also runs when OnBrowse fills the box, since textChanged reports changes made by code as
  // well as typing.
  connect(folder_, &QLineEdit::textChanged, this, [this](const QString& text) { next_->setEnabled(!text.isEmpty()); });
  connect(next_, &QPushButton::clicked, this, &FirstRunWizard::OnNext);
  connect(browse_, &QPushButton::clicked, this, &FirstRunWizard::OnBrowse);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The box got its first text before the connection above existed, so the button's starting state
  // has to be set here.
  next_->setEnabled(!folder_->text().isEmpty());
  resize(480, 300);
}

// decodeName turns the file name's bytes into Qt text, and OnNext uses encodeName for the way
// back, so both directions follow the same file name encoding.
QString FirstRunWizard::ProposedFolder() { return QFile::decodeName(ProposedDataFolder().c_str()); }

// When the setup fails, the error is reported and the wizard stays open with the focus in the
// folder box, so the user can correct the path and try again.
void FirstRunWizard::OnNext() {
  std::string error_text;
  if (!SetUpFirstRunFolder(QFile::encodeName(folder_->text()).toStdString(), error_text)) {
    ReportError(error_text);
    folder_->setFocus();
    return;
  }
  QString shown = folder_->text();
  // The box ends with a slash once the setup is done: "/data/mail" becomes "/data/mail/". This
  // comes before accept(), so whoever reads FolderBox() afterwards finds the final form.
  if (!shown.endsWith('/')) folder_->setText(shown + "/");
  accept();
}

void FirstRunWizard::OnBrowse() {
  QString folder = QFileDialog::getExistingDirectory(this, "Please select the folder:", folder_->text());
  // A cancelled folder dialog returns an empty string; the check keeps the folder that was already
  // there.
  if (!folder.isEmpty()) folder_->setText(folder);
}

// False covers "&Cancel", Escape and closing the window alike.
bool RunFirstRunWizard() {
  FirstRunWizard wizard;
  return wizard.exec() == QDialog::Accepted;
}

}  // namespace tw
