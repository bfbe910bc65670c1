// The main window's template commands: choosing a template and opening the
// composition window the core decided from it, and the templates window.
#include "compose/message_templates.h"
#include "compose/ui/template_selection.h"
#include "compose/ui/templates_window.h"
#include "mainwindow/ui/main_window.h"

namespace tw {

void TfrmMain::NewMessageFromTemplate() {
  if (std::optional<std::string> name = ChooseTemplate(this)) LaunchTemplateNamed(*name);
}

void TfrmMain::LaunchTemplateNamed(const std::string& name) {
  // A template that cannot be launched has been reported; no window opens.
  if (std::optional<CompositionStart> start = LaunchTemplate(data_, name)) OpenComposition(*start);
}

void TfrmMain::ShowMessageTemplates() { ShowTemplatesWindow(this); }

}  // namespace tw
