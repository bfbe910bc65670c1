/*
 * Runs file operations on a real temporary folder through a layer that plays a power cut, and
 * compares what is left. Files present when the layer is made count as durable; later changes go
 * through the layer, and Restart takes back those that were not synced. The syncs and renames
 * below the home are numbered from 1, and CutPowerAt picks the one at which calls begin to fail.
 * The results are read from the disk directly, past the layer, so they can be checked whatever
 * state it is in.
 */
#include "platform/power_cut_file_layer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using Files = std::map<std::string, std::string>;  // relative path -> data; folders end in '/'

// Everything below `folder`, as the test compares it.
void Collect(const std::string& folder, const std::string& prefix, Files& files) {
  for (const std::string& name : ListDirectory(folder)) {
    const std::string path = folder + "/" + name;
    if (DirectoryExists(path)) {
      // A folder gets an entry of its own, so an empty folder, or one that should have gone, shows
      // up in the comparison.
      files[prefix + name + "/"] = "";
      Collect(path, prefix + name + "/", files);
    } else {
      // The index creates the entry before the read, so a file that is empty or cannot be read
      // still appears, with empty data.
      ReadWholeFile(path, files[prefix + name]);
    }
  }
}

Files Contents(const std::string& folder) {
  Files files;
  Collect(folder, "", files);
  return files;
}

// The steps stop at the first failure, and true means that all of them worked. `sync` covers the
// file's data only; its name in the folder needs a SyncDirectory of its own.
bool Write(FileLayer& layer, const std::string& path, const std::string& data, bool sync) {
  std::unique_ptr<OpenFile> file = layer.Open(path, FileLayer::OpenMode::kCreate);
  return file && file->Write(data.data(), data.size()) && (!sync || file->Sync()) && file->Close();
}

// `after_cut` is the complete contents of the home, so a file left behind by mistake fails a case
// just as a lost one does.
struct CutCase {
  const char* name;
  std::function<void(PowerCutFileLayer&, const std::string& home)> steps;
  Files after_cut;
};

// The durable start of each case, with changes.
Files Base(const Files& changes = {}) {
  // Changes can add or replace entries but not take one away, so cases in which something
  // disappears spell out the whole map.
  Files files = {{"old.txt", "old"}, {"box/", ""}, {"box/mail", "mail"}};
  for (const auto& [path, data] : changes) files[path] = data;
  return files;
}

TEST(PowerCutFileLayerTest, ACutLeavesOnlyWhatWasSynced) {
  const CutCase cases[] = {
      {"new file, nothing synced",
       [](PowerCutFileLayer& layer, const std::string& home) { Write(layer, home + "/new", "x", false); },
       Base()},
      {"new file synced, its folder not",
       [](PowerCutFileLayer& layer, const std::string& home) { Write(layer, home + "/new", "x", true); },
       Base()},
      {"new file and its folder synced",
       [](PowerCutFileLayer& layer, const std::string& home) {
         Write(layer, home + "/new", "x", true);
         layer.SyncDirectory(home);
       },
       Base({{"new", "x"}})},
      {"folder synced, the new file's data not",
       [](PowerCutFileLayer& layer, const std::string& home) {
         Write(layer, home + "/new", "x", false);
         // Syncing the folder makes the name durable but not the data behind it, so the file comes
         // back empty.
         layer.SyncDirectory(home);
       },
       Base({{"new", ""}})},
      {"a file overwritten in place without a sync",
       [](PowerCutFileLayer& layer, const std::string& home) { Write(layer, home + "/old.txt", "changed", false); },
       Base()},
      {"a file overwritten in place and synced by name",
       [](PowerCutFileLayer& layer, const std::string& home) {
         Write(layer, home + "/old.txt", "changed", false);
         // The file has already been closed: a sync by name must still reach data written through
         // an earlier handle.
         layer.SyncFile(home + "/old.txt");
       },
       Base({{"old.txt", "changed"}})},
      {"a rename over a file, its folder not synced",
       [](PowerCutFileLayer& layer, const std::string& home) {
         Write(layer, home + "/box/next", "next", true);
         // This makes `next` durable under its first name, so undoing the rename has to bring back
         // two things: that name and the old data of old.txt.
         layer.SyncDirectory(home + "/box");
         layer.Rename(home + "/box/next", home + "/old.txt");
       },
       Base({{"box/next", "next"}})},
      {"a rename over a file, both folders synced",
       [](PowerCutFileLayer& layer, const std::string& home) {
         Write(layer, home + "/box/next", "next", true);
         layer.Rename(home + "/box/next", home + "/old.txt");
         // The rename touches two folders: syncing box makes the old name's removal durable,
         // syncing the home makes the new name durable.
         layer.SyncDirectory(home + "/box");
         layer.SyncDirectory(home);
       },
       Base({{"old.txt", "next"}})},
      {"a removal, its folder not synced",
       [](PowerCutFileLayer& layer, const std::string& home) { layer.RemoveFile(home + "/box/mail"); },
       Base()},
      {"a folder renamed, not synced",
       [](PowerCutFileLayer& layer, const std::string& home) { layer.Rename(home + "/box", home + "/moved"); },
       Base()},
      {"a folder renamed and synced keeps what it held",
       [](PowerCutFileLayer& layer, const std::string& home) {
         layer.Rename(home + "/box", home + "/moved");
         // Only the renamed folder's parent is synced. The mail inside was durable before, so it
         // has to turn up under the new name without a sync of its own.
         layer.SyncDirectory(home);
       },
       {{"old.txt", "old"}, {"moved/", ""}, {"moved/mail", "mail"}}},
      {"a removed file whose inode a new file gets",
       [](PowerCutFileLayer& layer, const std::string& home) {
         layer.RemoveFile(home + "/old.txt");
         // Several files are made because the file system may give any of them the freed inode. A
         // layer that told files apart by inode alone would then mix up the data of old.txt with
         // theirs. The home is never synced, so old.txt has to return as well.
         for (int i = 0; i < 4; ++i) {
           Write(layer, home + "/box/n" + std::to_string(i), "new", true);
           layer.SyncDirectory(home + "/box");
         }
       },
       Base({{"box/n0", "new"}, {"box/n1", "new"}, {"box/n2", "new"}, {"box/n3", "new"}})},
      {"a sync of the whole file system",
       [](PowerCutFileLayer& layer, const std::string& home) {
         Write(layer, home + "/new", "x", false);
         layer.RemoveFile(home + "/box/mail");
         // One call makes the unsynced data, the new name and the removal durable together.
         layer.SyncFileSystemOf(home);
       },
       {{"old.txt", "old"}, {"box/", ""}, {"new", "x"}}},
  };
  for (const CutCase& test : cases) {
    SCOPED_TRACE(test.name);
    testing::TempFolder home;
    WriteFileAtomically(home.File("old.txt"), "old");
    CreateDirectory(home.File("box"));
    WriteFileAtomically(home.File("box/mail"), "mail");
    // The layer must be made after the files above, which are written past it and form the durable
    // start.
    PowerCutFileLayer layer(home.Path());

    test.steps(layer, home.Path());
    // No cut was set, so the steps all ran; the restart alone drops what they did not sync.
    layer.Restart();

    EXPECT_EQ(Contents(home.Path()), test.after_cut);
  }
}

TEST(PowerCutFileLayerTest, EveryCallFailsOnceThePowerIsOff) {
  testing::TempFolder home;
  WriteFileAtomically(home.File("a"), "old");
  PowerCutFileLayer layer(home.Path());
  layer.CutPowerAt(2);  // the rename of the atomic write: sync, rename, folder sync

  errno = 0;
  EXPECT_FALSE(WriteFileAtomically(layer, home.File("a"), "new"));
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(layer.PowerIsOff());
  // Only the beginning of the temporary name is compared, as the rest of it is not fixed here.
  EXPECT_EQ(layer.Operation(2).rfind("rename " + home.File(".a."), 0), 0u) << layer.Operation(2);
  EXPECT_FALSE(layer.Open(home.File("a"), FileLayer::OpenMode::kRead));
  // The file is still on the disk, but with the power off even a question about it is answered
  // with no.
  EXPECT_FALSE(layer.FileExists(home.File("a")));
  EXPECT_FALSE(Write(layer, home.File("b"), "b", true));

  layer.Restart();
  // The temporary file is gone too: its data was synced, but the folder holding its name never
  // was.
  EXPECT_EQ(Contents(home.Path()), (Files{{"a", "old"}}));
  EXPECT_FALSE(layer.PowerIsOff());
  EXPECT_EQ(layer.SyncsAndRenames(), 0);
}

// The pattern of every crash test built on the layer: count the cut points
// of a run, then cut at each and check what the home holds afterwards.
TEST(PowerCutFileLayerTest, AnAtomicWriteLeavesTheOldOrTheNewFileAtEveryCut) {
  testing::TempFolder home;
  WriteFileAtomically(home.File("a"), "old");
  int cut_points = 0;
  {
    PowerCutFileLayer layer(home.Path());
    ASSERT_TRUE(WriteFileAtomically(layer, home.File("a"), "new"));
    // Read before the restart, which sets the count back to zero.
    cut_points = layer.SyncsAndRenames();
    layer.Restart();
    EXPECT_EQ(Contents(home.Path()), (Files{{"a", "new"}}));
  }
  // The three are the sync of the temporary file, the rename and the sync of the folder. A changed
  // number means that the expectation in the loop below has to be thought through again.
  ASSERT_EQ(cut_points, 3);
  for (int cut = 1; cut <= cut_points; ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // Written past the layer and before it is made, so every round begins with a durable "old".
    WriteFileAtomically(home.File("a"), "old");
    PowerCutFileLayer layer(home.Path());
    layer.CutPowerAt(cut);
    WriteFileAtomically(layer, home.File("a"), "new");
    layer.Restart();
    const Files left = Contents(home.Path());
    // The rename counts only once its folder is synced, the last step.
    EXPECT_EQ(left, (Files{{"a", "old"}})) << layer.Operation(cut);
  }
}

TEST(PowerCutFileLayerTest, PathsOutsideTheHomeAreNeitherCountedNorCut) {
  testing::TempFolder home, elsewhere;
  PowerCutFileLayer layer(home.Path());
  ASSERT_TRUE(WriteFileAtomically(layer, elsewhere.File("x"), "x"));
  // The atomic write just done syncs and renames as well, but outside the home, so nothing is
  // counted.
  EXPECT_EQ(layer.SyncsAndRenames(), 0);
  layer.CutPowerAt(1);
  // A write without a sync is not a cut point, so it still succeeds; the SyncFile that follows is
  // operation 1 and fails.
  ASSERT_TRUE(Write(layer, home.File("h"), "h", false));
  EXPECT_FALSE(layer.SyncFile(home.File("h")));
  EXPECT_TRUE(WriteFileAtomically(layer, elsewhere.File("y"), "y"));
  layer.Restart();
  EXPECT_EQ(Contents(home.Path()), Files{});
  EXPECT_EQ(Contents(elsewhere.Path()), (Files{{"x", "x"}, {"y", "y"}}));
}

}  // namespace
}  // namespace tw
