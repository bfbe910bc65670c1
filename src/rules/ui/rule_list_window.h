// The rules window bound to one rule kind: the list operations that keep its
// rules file, the line each rule shows, and the editor of one rule. Opening
// the window reloads the list from its file.
#pragma once

#include <string>
#include <vector>

#include "rules/ui/rules_window_template.h"

namespace tw {

// The operations of one process-wide rule list (incoming or outgoing).
template <typename Rule>
struct RuleListOperations {
  const std::vector<Rule>& (*rules)();
  void (*load)();
  std::string (*describe)(const Rule&);
  bool (*add)(const Rule&);
  bool (*replace)(size_t, const Rule&);
  bool (*remove)(size_t);
  bool (*swap)(size_t, size_t);
};

template <typename Rule, typename Editor>
class RuleListWindow : public TfrmRulesWndTemplate {
 public:
  RuleListWindow(const char* title, const RuleListOperations<Rule>& list, MailboxChooser chooser,
                 QWidget* parent)
      : TfrmRulesWndTemplate(title, std::move(chooser), parent), list_(list) {
    list_.load();
    Fill();
  }

 protected:
  std::vector<std::string> Descriptions() const override {
    std::vector<std::string> lines;
    for (const Rule& rule : list_.rules()) lines.push_back(list_.describe(rule));
    return lines;
  }
  void SwapRulePositions(size_t a, size_t b) override { list_.swap(a, b); }
  bool NewRule() override {
    Editor editor(Chooser(), this);
    return RunEditor(editor) && list_.add(editor.Rule());
  }
  bool EditRule(size_t index) override {
    if (index >= list_.rules().size()) return false;
    Editor editor(Chooser(), this);
    editor.FillFromRule(list_.rules()[index]);
    return RunEditor(editor) && list_.replace(index, editor.Rule());
  }
  void DeleteRule(size_t index) override { list_.remove(index); }

 private:
  const RuleListOperations<Rule>& list_;
};

}  // namespace tw
