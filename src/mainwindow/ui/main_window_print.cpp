// The main window's commands on the focused message that leave it as it is:
// "&Properties", "&Save message as...", "Print", "Print preview..." and
// "Print to PDF...". The three print commands share PrintFocusedOn, so a
// preview or a PDF shows exactly what the printer gets.
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/error_report.h"
#include "app/options.h"
#include "app/ui/option_colours.h"
#include "app/ui/stored_text.h"
#include "mainwindow/message_display.h"
#include "mainwindow/message_properties.h"
#include "mainwindow/message_saving.h"
#include "mainwindow/print_settings.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_printer.h"
#include "mainwindow/ui/message_properties_window.h"
#include "mainwindow/ui/message_view.h"

namespace tw {
namespace {

constexpr const char* kPrintingActivity = "printing a message.";

// Asks where to write the focused message, proposing its subject as the
// name; "" when the user cancels.
QString AskTargetFile(QWidget* parent, const QString& caption, const QString& file_type, const QString& suffix,
                      const std::string& subject) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({file_type, QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(suffix);
  dialog.setDirectory(QDir::home());
  dialog.selectFile(StoredText(ProposedFileName(subject)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

bool TfrmMain::FetchFocusedSummary(cTW3Message& message) {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  return !key.empty() && mailbox != nullptr && data_.FetchMessage(*mailbox, key, -1, false, message);
}

void TfrmMain::ShowFocusedProperties() {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  MessageProperties properties;
  if (key.empty() || mailbox == nullptr || !ReadMessageProperties(data_, *mailbox, key, properties)) return;
  TfrmMsgProps window(properties, this);
  window.exec();
}

void TfrmMain::SaveFocusedAs() {
  cTW3Message message;
  if (!FetchFocusedSummary(message)) return;
  QString path = AskTargetFile(this, QStringLiteral("Save message as..."), QStringLiteral("Text files (*.txt)"),
                               QStringLiteral("txt"), message.Subject);
  if (!path.isEmpty()) SaveFocusedTo(QFile::encodeName(path).toStdString());
}

bool TfrmMain::SaveFocusedTo(const std::string& path) {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return false;
  return SaveMessageAsText(data_, *mailbox, key, path);
}

bool TfrmMain::PrintFocusedOn(QPrinter& printer) {
  cTW3Message message;
  if (!FocusedMessage(message)) return false;
  IniFile options = OptionsFile();
  if (ShowsHtml(message, options.ReadBool("Options", kPreferPlainTextKey, false))) {
    // The view shows the focused message in the form it is read in; it lays
    // its own pages out.
    view_->print(&printer);
    return true;
  }
  std::vector<std::string> lines;
  if (!MessageSummary(false, lines)) return false;
  PrintSettings settings = ReadPrintSettings(options);
  ApplyTextPageMargins(printer, settings);
  if (!PrintTextLines(printer, lines, FontFromRecord(settings.font))) {
    std::string target = printer.outputFileName().isEmpty() ? printer.printerName().toStdString()
                                                            : QFile::encodeName(printer.outputFileName()).toStdString();
    ReportError(ErrorWhile("The print job could not be started on " + target, kPrintingActivity));
    return false;
  }
  return true;
}

void TfrmMain::PrintFocused() {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // Without a printer Qt would quietly aim the job at a PDF with no file name.
    cTW3Message message;
    if (FetchFocusedSummary(message)) ReportError(ErrorWhile("No printer is installed", kPrintingActivity));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  PrintFocusedOn(printer);
}

void TfrmMain::PrintPreviewFocused() {
  cTW3Message message;
  if (!FetchFocusedSummary(message)) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("printPreview"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintFocusedOn(*target); });
  preview.exec();
}

void TfrmMain::PrintFocusedToPdf() {
  cTW3Message message;
  if (!FetchFocusedSummary(message)) return;
  QString path = AskTargetFile(this, QStringLiteral("Print to PDF"), QStringLiteral("PDF files (*.pdf)"),
                               QStringLiteral("pdf"), message.Subject);
  if (!path.isEmpty()) PrintFocusedToPdfFile(path);
}

bool TfrmMain::PrintFocusedToPdfFile(const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return PrintFocusedOn(printer);
}

}  // namespace tw
