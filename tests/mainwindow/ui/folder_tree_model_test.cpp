// The folder tree as the window's item model: images, bold marks, and which
// nodes can be renamed or dragged.
#include "mainwindow/ui/folder_tree_model.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>

#include "store/store_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// Puts a FolderTreeModel over the fixture's folder tree and asks it what a Qt view would ask:
// texts, fonts, parents, flags, edits and drags. SetUp() lays out the mailbox files and the stored
// bold mark first and builds the tree last, so that the tree finds both. The tests then turn paths
// into indexes through IndexOf(), which goes from path to node to index.
class FolderTreeModelTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    testing::EnsureQtApplication();
    StoreFixture::SetUp();
    CreateDirectory(mail_root_ + "Work.FLD");
    Seed(mail_root_ + "Work.FLD/Projects.twm", {});
    IniFile options(AppLocations().options_file);
    options.WriteString("BoldedFolders", mail_root_ + "Work.FLD/Projects.twm", "1");
    BuildTree();
  }
  QModelIndex IndexOf(const std::string& path) const { return model_.IndexOf(model_.NodeWithPath(path)); }

  // Constructed before SetUp() runs, so the model starts on a tree not yet built and has to follow
  // it when BuildTree() fills it.
  FolderTreeModel model_{tree_};
};

TEST_F(FolderTreeModelTest, ShowsTheRootTheSpecialMailboxesAndFoldersWithBoldMarks) {
  QModelIndex root = model_.index(0, 0);
  EXPECT_EQ(model_.data(root, Qt::DisplayRole).toString(), "Tidewing Mail");
  // Inbox, Unsent, Sent Items, Unfinished, Trash and the Work folder.
  EXPECT_EQ(model_.rowCount(root), 6);
  QModelIndex projects = IndexOf(mail_root_ + "Work.FLD/Projects.twm");
  ASSERT_TRUE(projects.isValid());
  EXPECT_EQ(model_.parent(projects), IndexOf(mail_root_ + "Work.FLD/"));
  EXPECT_TRUE(model_.data(projects, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model_.data(IndexOf(mail_root_ + "Inbox.twm"), Qt::FontRole).value<QFont>().bold());
  // The bold mark came from the "1" stored in SetUp(). Taking one away leaves nothing unread, and
  // the same index must then lose its bold font.
  tree_.AdjustUnread(model_.NodeAt(projects), -1);
  EXPECT_FALSE(model_.data(projects, Qt::FontRole).value<QFont>().bold());
}

TEST_F(FolderTreeModelTest, OnlyOrdinaryNodesCanBeRenamedAndOnlyOrdinaryMailboxesDragged) {
  struct Case {
    std::string path;
    bool editable, draggable;
  } cases[] = {
      {mail_root_, false, false},
      {mail_root_ + "Inbox.twm", false, false},
      {mail_root_ + "Trash.twm", false, false},
      {mail_root_ + "Work.FLD/", true, false},
      {mail_root_ + "Work.FLD/Projects.twm", true, true},
  };
  for (const Case& c : cases) {
    Qt::ItemFlags flags = model_.flags(IndexOf(c.path));
    EXPECT_EQ(flags.testFlag(Qt::ItemIsEditable), c.editable) << c.path;
    EXPECT_EQ(flags.testFlag(Qt::ItemIsDragEnabled), c.draggable) << c.path;
  }
}

TEST_F(FolderTreeModelTest, EditingACaptionAsksForTheRenameAndChangesNothingItself) {
  QSignalSpy requests(&model_, &FolderTreeModel::RenameRequested);
  QModelIndex folder = IndexOf(mail_root_ + "Work.FLD/");
  // The result is false although the edit was accepted as a request: the caption may change only
  // once the rename itself is done, so the model still answers "Work" below.
  EXPECT_FALSE(model_.setData(folder, QStringLiteral("Jobs"), Qt::EditRole));
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][1].toString(), "Jobs");
  EXPECT_EQ(model_.data(folder, Qt::DisplayRole).toString(), "Work");
  model_.setData(folder, QStringLiteral("Work"), Qt::EditRole);  // unchanged: no request
  EXPECT_EQ(requests.size(), 1);
}

TEST_F(FolderTreeModelTest, ADraggedMailboxCarriesItsPath) {
  // mimeData() hands a new object to its caller, so the test has to own it.
  std::unique_ptr<QMimeData> data(model_.mimeData({IndexOf(mail_root_ + "Work.FLD/Projects.twm")}));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(kMailboxNodeMimeType).toStdString(), mail_root_ + "Work.FLD/Projects.twm");
  // Inbox cannot be dragged, so there is no data object to free here.
  EXPECT_EQ(model_.mimeData({IndexOf(mail_root_ + "Inbox.twm")}), nullptr);
}

}  // namespace
}  // namespace tw
