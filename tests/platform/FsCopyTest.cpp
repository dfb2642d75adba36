#include "platform/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "test_support/TempDir.h"

namespace {

namespace stdfs = std::filesystem;

std::string ReadAll(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

  // The reason tells a start that lost the race for "data\" (another start copied it)
  // from a copy that failed.
  EXPECT_FALSE(plat::fs::copyTree(from, to));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(plat::fs::copyTree(plat::fs::fromNative((root / "none").string()), to + "x"));
  EXPECT_EQ(errno, ENOENT);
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

  // A read-only source (a packaged game) gives a copy its owner can write into, the
  // other bits as they were: r-x r-x --- becomes rwx r-x ---.
  stdfs::create_directories(root / "packed");
  stdfs::permissions(root / "packed", stdfs::perms::owner_read | stdfs::perms::owner_exec | stdfs::perms::group_read |
                                          stdfs::perms::group_exec);
  ASSERT_TRUE(plat::fs::copyTree(plat::fs::fromNative((root / "packed").string()),
                                 plat::fs::fromNative((root / "copy").string())));
  EXPECT_EQ(stdfs::status(root / "copy").permissions(),
            stdfs::perms::owner_all | stdfs::perms::group_read | stdfs::perms::group_exec);
}

// A packaged game may link its data: what a link leads to is copied (its content, as
// a file or a folder of the copy's own), through links that lead to links, whether
// the link is relative or absolute, and a folder two links lead to is copied twice.
TEST(FsCopy, ALinkIsCopiedAsWhatItLeadsTo) {
  test_support::TempDir dir;
  const stdfs::path root = dir.path();
  stdfs::create_directories(root / "default/stg4");
  stdfs::create_directories(root / "shared/database/sub");
  std::ofstream(root / "shared/System.dat") << "system";
  std::ofstream(root / "shared/database/Bgm.dat") << "bgm";
  std::ofstream(root / "shared/database/sub/Deep.dat") << "deep";
  std::ofstream(root / "default/stg4/Stage.stg4_001") << "stage";
  stdfs::create_symlink("../shared/System.dat", root / "default/System.dat");
  stdfs::create_symlink("System.dat", root / "default/Again.dat");  // a link to a link
  stdfs::create_symlink(root / "shared/database", root / "default/database");
  stdfs::create_symlink("database", root / "default/alias");
  stdfs::create_symlink("../../../default/stg4/Stage.stg4_001", root / "shared/database/sub/Stage.stg4_001");

  std::string bad = "?";
  ASSERT_TRUE(plat::fs::copyTree(plat::fs::fromNative((root / "default").string()),
                                 plat::fs::fromNative((root / "data").string()), &bad))
      << std::strerror(errno);
  EXPECT_EQ(bad, "");
  std::map<std::string, std::string> files;
  for (auto it = stdfs::recursive_directory_iterator(root / "data"); it != stdfs::recursive_directory_iterator();
       ++it) {
    EXPECT_FALSE(it->is_symlink()) << it->path();
    if (it->is_regular_file()) files[stdfs::relative(it->path(), root / "data").string()] = ReadAll(it->path());
  }
  const std::map<std::string, std::string> expected{
      {"System.dat", "system"},
      {"Again.dat", "system"},
      {"stg4/Stage.stg4_001", "stage"},
      {"database/Bgm.dat", "bgm"},
      {"database/sub/Deep.dat", "deep"},
      {"database/sub/Stage.stg4_001", "stage"},  // named from the folder the link is in: shared/database/sub
      {"alias/Bgm.dat", "bgm"},
      {"alias/sub/Deep.dat", "deep"},
      {"alias/sub/Stage.stg4_001", "stage"},
  };
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(stdfs::is_symlink(root / "default/System.dat")) << "the source is left as it was";
}

// An entry that cannot be copied fails the copy with the system's reason for it, and
// names it; nothing of the copy is left. A folder link back to a folder being copied
// would copy without end.
TEST(FsCopy, AnEntryThatCannotBeCopiedFailsTheCopyWithItsReason) {
  struct Case {
    const char* name;
    void (*make)(const stdfs::path& root);
    int error;
    const char* entry;  // under the root, '/' separators; a prefix when it ends in '/'
  };
  const Case cases[] = {
      {"a link that leads nowhere",
       [](const stdfs::path& root) { stdfs::create_symlink("../gone.dat", root / "default/sub/Lost.dat"); }, ENOENT,
       "default/sub/Lost.dat"},
      {"a link to a FIFO",
       [](const stdfs::path& root) {
         ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
         stdfs::create_symlink(root / "fifo", root / "default/sub/Pipe.dat");
       },
       EOPNOTSUPP, "default/sub/Pipe.dat"},
      {"a FIFO", [](const stdfs::path& root) { ASSERT_EQ(::mkfifo((root / "default/sub/fifo").c_str(), 0600), 0); },
       EOPNOTSUPP, "default/sub/fifo"},
      {"links that lead to each other",
       [](const stdfs::path& root) {
         stdfs::create_symlink("B.dat", root / "default/A.dat");
         stdfs::create_symlink("A.dat", root / "default/B.dat");
       },
       ELOOP, "default/"},
      {"a folder link to its own folder's parent",
       [](const stdfs::path& root) { stdfs::create_symlink("..", root / "default/sub/up"); }, ELOOP, "default/sub/up"},
      // The folder above holds the copy being made too: whichever the walk meets first.
      {"a folder link to the folder the copy is made in",
       [](const stdfs::path& root) { stdfs::create_symlink(root, root / "default/sub/top"); }, ELOOP,
       "default/sub/top/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const stdfs::path root = dir.path();
    stdfs::create_directories(root / "default/sub");
    std::ofstream(root / "default/sub/Fine.dat") << "fine";
    ASSERT_NO_FATAL_FAILURE(c.make(root));
    std::vector<std::string> before;
    for (const auto& e : stdfs::directory_iterator(root)) before.push_back(e.path().filename().string());

    std::string bad;
    errno = 0;
    EXPECT_FALSE(plat::fs::copyTree(plat::fs::fromNative((root / "default").string()),
                                    plat::fs::fromNative((root / "data").string()), &bad));
    EXPECT_EQ(errno, c.error) << std::strerror(errno);
    const std::string entry = plat::fs::fromNative((root / c.entry).string());
    if (entry.ends_with('\\')) EXPECT_EQ(bad.rfind(entry, 0), 0u) << bad;
    else EXPECT_EQ(bad, entry);
    std::vector<std::string> after;
    for (const auto& e : stdfs::directory_iterator(root)) after.push_back(e.path().filename().string());
    EXPECT_EQ(after, before) << "no copy and no temporary left";
  }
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
  // What interrupted writes and copies left, of this version and of earlier ones (whose
  // temporaries were named after the file saved or the folder copied).
  std::ofstream(root / (std::string(plat::fs::kTempPrefix) + "Ab12Cd")) << "half";
  std::ofstream(root / "Story01.dat.tmp-Ab12Cd") << "half";
  stdfs::create_directories(root / "data.part-XyZ123/stg4");
  std::ofstream(root / "data.part-XyZ123/stg4/a.stg4_001") << "half";
  const plat::fs::OwnNameTest ours = [](std::string_view name, bool isFolder) {
    return name == (isFolder ? "data" : "Story01.dat");
  };
  // Names of the user's or of other programs (the folder may be a shared one) that only
  // look alike: not of the full form, named after a file or folder not ours, or after
  // ours but of the other kind (a folder where a file was saved, and the reverse).
  const std::string prefix = plat::fs::kTempPrefix;
  const std::vector<std::string> kept{prefix + "Ab12Cd7",      prefix + "notes.txt", prefix + "Ab12C",
                                      "Story01.dat",           "a.part-1.stg4",      "x.tmp-12",
                                      ".tmp-Ab12Cd",           "report.tmp-Ab12Cd",  "data.tmp-Ab12Cd",
                                      "photo.jpg.part-Xy98Zw", "data.part-Qr56St"};
  for (const std::string& keep : kept) std::ofstream(root / keep) << "mine";
  stdfs::create_directories(root / "Story01.dat.part-Ab12Cd");
  stdfs::create_directories(root / "Story01.dat.tmp-Zz99Yy");

  // Another start of the game sweeps the folder while this one writes a replay: the
  // temporary being written (named with nothing of the target's name) is kept.
  std::vector<std::string> during;
  int removed = -1;
  plat::fs::setSaveCallHook([&](plat::fs::SaveCall call, const std::string&) {
    if (call == plat::fs::SaveCall::Write && removed < 0) {
      removed = plat::fs::removeStaleTemporaries(folder, ours);
      during = listing();
    }
    return 0;
  });
  const bool saved = plat::fs::writeFileAtomic(folder + "\\x.rpl4_513", "replay");
  plat::fs::setSaveCallHook({});
  ASSERT_TRUE(saved);
  EXPECT_EQ(removed, 3);
  const auto isTemp = [&](const std::string& name) {
    return name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0;
  };
  ASSERT_EQ(std::count_if(during.begin(), during.end(), isTemp), 1) << ::testing::PrintToString(during);
  const std::string temp = *std::find_if(during.begin(), during.end(), isTemp);
  EXPECT_EQ(temp.find("rpl4"), std::string::npos) << temp;
  std::vector<std::string> left = kept;
  left.insert(left.end(), {"Story01.dat.part-Ab12Cd", "Story01.dat.tmp-Zz99Yy"});
  EXPECT_EQ(during.size(), left.size() + 1) << ::testing::PrintToString(during);
  EXPECT_EQ(plat::fs::readFile(folder + "\\x.rpl4_513").value_or("?"), "replay");
  left.push_back("x.rpl4_513");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(listing(), left);

  // A temporary folder whose copy still runs (its lock held) is kept too, until it ends.
  const stdfs::path copying = root / (std::string(plat::fs::kTempPrefix) + "Cp34Ef");
  stdfs::create_directories(copying / "stg4");
  const int held = ::open(copying.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(plat::fs::removeStaleTemporaries(folder, ours), 0);
  EXPECT_TRUE(stdfs::exists(copying / "stg4"));
  ::close(held);
  EXPECT_EQ(plat::fs::removeStaleTemporaries(folder, ours), 1);
  EXPECT_FALSE(stdfs::exists(copying));
}

}  // namespace
