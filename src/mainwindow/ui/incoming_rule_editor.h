// How the main window opens the incoming rule editor with example texts (from
// a contact, from a message). The rule windows live above the main window's
// panes and install their editor at start-up; until one is installed the
// request is refused with a report rather than pretending to open anything.
// User-interface thread only.
#pragma once

#include <functional>

#include "rules/rules_from_main_window.h"

class QWidget;

namespace tw {

inline constexpr const char* kRuleEditorUnavailableText = "Editing rules is not available yet.";

// Opens the editor for a new incoming rule from a contact, its criteria
// examples given and the Author field chosen, and on OK adds the rule
// (LoadAndAddIncomingRule).
using IncomingRuleEditorOpener = std::function<void(QWidget* owner, const CriteriaExamples& examples)>;

// Installs the editor; an empty function uninstalls.
void InstallIncomingRuleEditor(IncomingRuleEditorOpener opener);
// Hands the examples to the installed editor; false (reported) without one.
bool OpenIncomingRuleEditor(QWidget* owner, const CriteriaExamples& examples);

}  // namespace tw
