// "Find Message": looks for a text in the subject, author or body of the
// stored messages, in one mailbox or in a folder and everything below it, and
// lists the messages found. At most one exists; the main window opens it or
// brings it forward.
//
// The search runs on the user-interface thread in short slices between the
// window's events (MessageSearch does the work; the mailboxes it reads are the
// ones the rest of the program shares), so the window stays responsive: rows
// arrive as they are found, a progress line counts the work, and "&Stop" ends
// the search at once. The start folder is picked in a second view of the main
// window's own folder tree model, which stays current when the tree changes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "search/message_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace tw {

class FolderTreeModel;

inline constexpr const char* kFindWindowSection = "FindWnd";

class TfrmFindMessage : public QWidget {
  Q_OBJECT
 public:
  // The one find window, created when needed and brought forward.
  static TfrmFindMessage* Open(TDataMain& data, FolderTreeModel& folders, QWidget* parent);
  // The open window, or nullptr.
  static TfrmFindMessage* Instance();

  TfrmFindMessage(TDataMain& data, FolderTreeModel& folders, QWidget* parent = nullptr);
  ~TfrmFindMessage() override;

  QLineEdit* CriteriaEdit() const { return criteria_; }
  QCheckBox* CaseSensitiveBox() const { return case_sensitive_; }
  QCheckBox* SubjectBox() const { return subject_; }
  QCheckBox* AuthorBox() const { return author_; }
  QCheckBox* BodyBox() const { return body_; }
  QTreeView* FolderView() const { return folders_view_; }
  QPushButton* BeginButton() const { return begin_; }
  QPushButton* StopButton() const { return stop_; }
  QTreeWidget* Results() const { return results_; }
  QLabel* ProgressLine() const { return progress_; }
  // Selects the tree node with `path` as the start; false when there is none.
  bool SelectStart(const std::string& path);

  // "&Begin search" and "&Stop".
  void BeginSearch();
  void StopSearch();
  bool Searching() const { return search_ != nullptr; }

 signals:
  // A result row was opened (double-click or Enter).
  void ResultOpened(const QString& mailbox_path, const QString& key);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  void UpdateBegin();
  void ScheduleSlice();
  void RunSlice();
  void AddRows(const std::vector<FoundMessage>& batch);
  void FinishSearch();
  void ShowProgress();
  FindCriteria CriteriaNow() const;
  std::string StartPath() const;
  void RestoreSizes();
  void SaveSizes() const;

  TDataMain& data_;
  FolderTreeModel& folder_model_;
  QLineEdit* criteria_;
  QCheckBox* case_sensitive_;
  QCheckBox* subject_;
  QCheckBox* author_;
  QCheckBox* body_;
  QTreeView* folders_view_;
  QPushButton* begin_;
  QPushButton* stop_;
  QPushButton* close_;
  QTreeWidget* results_;
  QLabel* progress_;
  std::unique_ptr<MessageSearch> search_;
  // A slice is on the stack (the engine may run window events inside it):
  // the search object must not go away under it.
  bool in_slice_ = false;
};

}  // namespace tw
