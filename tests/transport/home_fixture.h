// A fresh Tidewing home folder per test: the locations point into a new
// temporary folder, and the per-user secret key lives there too, so tests
// never touch the real settings or key. Everything is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/locations.h"
#include "platform/file_system.h"

namespace tw::testing {

class HomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string marker = MakeTempFile("tw-home-");
    ASSERT_FALSE(marker.empty());
    RemoveFile(marker);
    root_ = marker + "/";
    ASSERT_TRUE(CreateDirectories(root_ + "home"));
    ::setenv("XDG_DATA_HOME", (root_ + "data").c_str(), 1);
    SetAppLocations(LocationsForHome(root_ + "home"));
  }
  void TearDown() override { RemoveTree(root_); }

  // The temporary root (with a trailing '/'): home/ and data/ are below it.
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace tw::testing
