/*
 * Holds one process-wide editor function, which one public function replaces and the other calls.
 */
#include "mainwindow/ui/incoming_rule_editor.h"

#include "app/error_report.h"

namespace tw {
namespace {

IncomingRuleEditorOpener& Installed() {
  // Built on first use, so installing works even during static initialisation.
  static IncomingRuleEditorOpener opener;
  return opener;
}

}  // namespace

void InstallIncomingRuleEditor(IncomingRuleEditorOpener opener) { Installed() = std::move(opener); }

bool OpenIncomingRuleEditor(QWidget* owner, const CriteriaExamples& examples) {
  if (!Installed()) {
    ReportError(kRuleEditorUnavailableText);
    return false;
  }
  Installed()(owner, examples);
  return true;
}

}  // namespace tw
