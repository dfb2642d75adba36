#include "platform/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "test_support/TempDir.h"

namespace {

namespace stdfs = std::filesystem;

TEST(FsCopy, CopiesTreeAndRefusesAnExistingTarget) {
  test_support::TempDir dir;
  const stdfs::path root = dir.path();
  stdfs::create_directories(root / "Src/a/b");
  stdfs::create_directories(root / "Src/empty");
  ASSERT_TRUE(plat::fs::writeFileAtomic(plat::fs::fromNative((root / "Src/a/b/f.dat").string()), "deep"));
  ASSERT_TRUE(plat::fs::writeFileAtomic(plat::fs::fromNative((root / "Src/top.dat").string()), "top"));
  const std::string from = plat::fs::fromNative((root / "src").string());  // found whatever the case
  const std::string to = plat::fs::fromNative((root / "Dst").string()) + "\\";

  ASSERT_TRUE(plat::fs::copyTree(from, to));
  EXPECT_EQ(plat::fs::readFile(to + "a\\b\\f.dat"), "deep");
  EXPECT_EQ(plat::fs::readFile(to + "top.dat"), "top");
  EXPECT_TRUE(stdfs::is_directory(root / "Dst/empty"));

  EXPECT_FALSE(plat::fs::copyTree(from, to));  // exists
  EXPECT_FALSE(plat::fs::copyTree(plat::fs::fromNative((root / "none").string()), to + "x"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : stdfs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 2);  // Src and Dst, no temporary folder left
}

TEST(FsCopy, TheCopyHasTheSourceFoldersMode) {
  test_support::TempDir dir;
  const stdfs::path root = dir.path();
  stdfs::create_directories(root / "default");
  stdfs::permissions(root / "default", stdfs::perms::owner_all | stdfs::perms::group_read | stdfs::perms::group_exec |
                                           stdfs::perms::others_read | stdfs::perms::others_exec);
  ASSERT_TRUE(plat::fs::copyTree(plat::fs::fromNative((root / "default").string()),
                                 plat::fs::fromNative((root / "data").string())));
  EXPECT_EQ(stdfs::status(root / "data").permissions(), stdfs::status(root / "default").permissions());
}

TEST(FsCopy, TemporariesMatchNoFilterAndStaleOnesGoAtStart) {
  test_support::TempDir dir;
  const stdfs::path root = dir.path();
  const std::string folder = plat::fs::fromNative(root.string());
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(root)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // What interrupted writes and copies left, of this version and of earlier ones.
  std::ofstream(root / (std::string(plat::fs::kTempPrefix) + "Ab12Cd")) << "half";
  std::ofstream(root / "Story01.dat.tmp-Ab12Cd") << "half";
  stdfs::create_directories(root / "data.part-XyZ123/stg4");
  std::ofstream(root / "data.part-XyZ123/stg4/a.stg4_001") << "half";
  // Names of the user's that only look alike.
  for (const char* keep : {"Story01.dat", "a.part-1.stg4", "x.tmp-12", ".tmp-Ab12Cd"})
    std::ofstream(root / keep) << "mine";

  // Another start of the game sweeps the folder while this one writes a replay: the
  // temporary being written (named with nothing of the target's name) is kept.
  std::vector<std::string> during;
  int removed = -1;
  plat::fs::setSaveCallHook([&](plat::fs::SaveCall call, const std::string&) {
    if (call == plat::fs::SaveCall::Write && removed < 0) {
      removed = plat::fs::removeStaleTemporaries(folder);
      during = listing();
    }
    return 0;
  });
  const bool saved = plat::fs::writeFileAtomic(folder + "\\x.rpl4_513", "replay");
  plat::fs::setSaveCallHook({});
  ASSERT_TRUE(saved);
  EXPECT_EQ(removed, 3);
  const auto isTemp = [](const std::string& name) { return name.rfind(plat::fs::kTempPrefix, 0) == 0; };
  ASSERT_EQ(std::count_if(during.begin(), during.end(), isTemp), 1) << ::testing::PrintToString(during);
  const std::string temp = *std::find_if(during.begin(), during.end(), isTemp);
  EXPECT_EQ(temp.find("rpl4"), std::string::npos) << temp;
  EXPECT_EQ(during.size(), 5u) << ::testing::PrintToString(during);
  EXPECT_EQ(plat::fs::readFile(folder + "\\x.rpl4_513").value_or("?"), "replay");
  EXPECT_EQ(listing(),
            (std::vector<std::string>{".tmp-Ab12Cd", "Story01.dat", "a.part-1.stg4", "x.rpl4_513", "x.tmp-12"}));

  // A temporary folder whose copy still runs (its lock held) is kept too, until it ends.
  const stdfs::path copying = root / (std::string(plat::fs::kTempPrefix) + "Cp34Ef");
  stdfs::create_directories(copying / "stg4");
  const int held = ::open(copying.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(plat::fs::removeStaleTemporaries(folder), 0);
  EXPECT_TRUE(stdfs::exists(copying / "stg4"));
  ::close(held);
  EXPECT_EQ(plat::fs::removeStaleTemporaries(folder), 1);
  EXPECT_FALSE(stdfs::exists(copying));
}

}  // namespace
