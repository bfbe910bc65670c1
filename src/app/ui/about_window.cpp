/*
 * Builds the About dialog from the program's version data and three link labels, and runs it
 * modally. Each label carries its target as HTML, and a click hands that target back as text for
 * OpenLink. The developers' link is put together here in the form that ParseMailTo takes apart.
 * "System Info" opens a message box over the dialog, which stays open behind it.
 */
#include "app/ui/about_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "app/options.h"
#include "app/program_version.h"
#include "app/project_links.h"
#include "app/ui/stored_text.h"

namespace tw {
namespace {

// Target and text are escaped because both go into HTML; Qt undoes the escaping before it reports
// the clicked link. The two values are filled in by one arg() call, so a "%20" inside the target
// is not taken for a placeholder.
QLabel* LinkLabel(const std::string& target, const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(QString("<a href=\"%1\">%2</a>").arg(StoredText(target).toHtmlEscaped(), text.toHtmlEscaped()),
                           parent);
  label->setObjectName(name);
  // Keyboard access lets the user reach a link with Tab and open it with Enter.
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The link goes through OpenLink, never through Qt's own opener.
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, [](const QString& link) { OpenLink(RecordText(link)); });
  return label;
}

// What a bug report needs to know about this machine.
void ShowSystemInfo(QWidget* parent) {
  // All seven values go in with one arg() call, so a percent sign in a system name cannot be
  // mistaken for a later placeholder.
  QMessageBox::information(parent, "System Info",
                           QString("Tidewing %1 (%2)\n%3\n%4 %5 (%6)\nQt %7")
                               .arg(kProgramVersion, kProgramReleaseDate, QSysInfo::prettyProductName(),
                                    QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                                    QSysInfo::currentCpuArchitecture(), qVersion()));
}

}  // namespace

// Spaces are written as "%20": the subject starts "Corvane%20Tidewing%20", followed by the
// version. ParseMailTo decodes it again.
std::string DevelopersMailLink() {
  std::string subject = std::string("Corvane Tidewing ") + kProgramVersion;
  std::string encoded;
  for (char c : subject) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
  return std::string("mailto:") + kProjectMailAddress + "?subject=" + encoded;
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About Tidewing");
  // The layout and the widgets belong to the dialog and are deleted with it; the three link fields
  // only point at them.
  auto* layout = new QVBoxLayout(this);
  auto* product = new QLabel("<b>Corvane Tidewing</b>", this);
  product->setObjectName("lblProduct");
  auto* version = new QLabel(QString::asprintf("%s (%s)", kProgramVersion, kProgramReleaseDate), this);
  version->setObjectName("lblVersion");
  home_page_ = LinkLabel(ProjectHomePage(), StoredText(ProjectHomePage()), "lblHomePage", this);
  support_ = LinkLabel(ProjectSupportPage(), "Technical Support", "lblSupport", this);
  mail_ = LinkLabel(DevelopersMailLink(), kProjectMailAddress, "lblMail", this);
  for (QWidget* widget : {static_cast<QWidget*>(product), static_cast<QWidget*>(version),
                          static_cast<QWidget*>(home_page_), static_cast<QWidget*>(support_),
                          static_cast<QWidget*>(mail_)})
    layout->addWidget(widget);

  auto* buttons = new QDialogButtonBox(this);
  // A button with the action role does not make the box emit accepted(), so it needs its own
  // connection below. "&OK" has the accept role and closes the dialog through the box.
  QPushButton* system_info = buttons->addButton("&System Info", QDialogButtonBox::ActionRole);
  system_info->setObjectName("btnSystemInfo");
  QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  connect(system_info, &QPushButton::clicked, this, [this] { ShowSystemInfo(this); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void ShowAboutWindow(QWidget* parent) {
  // exec() returns only once the window has closed, so the window can live on the stack.
  AboutWindow window(parent);
  window.exec();
}

}  // namespace tw
