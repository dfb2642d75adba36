// The atomic save every user file goes through: a failure at any step keeps the old
// file, the steps come in the order that survives a power cut, a signal does not fail
// it, and a slot that is a symbolic link keeps its link.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "test_support/TempDir.h"

namespace {

namespace stdfs = std::filesystem;
using plat::fs::SaveCall;

class FsSave : public ::testing::Test {
 protected:
  void TearDown() override { plat::fs::setSaveCallHook({}); }

  std::string Program(const std::string& name) const { return plat::fs::fromNative(dir_.path()) + "\\" + name; }
  std::string Native(const std::string& name) const { return dir_.path() + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    stdfs::create_directories(stdfs::path(Native(name)).parent_path());
    std::ofstream(Native(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const { return plat::fs::readFile(Program(name)).value_or("<unreadable>"); }
  std::vector<std::string> Names(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(Native(folder))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TempDir dir_;
};

// A full disk, played by a file-size limit: a 300-byte save over a 100-byte limit fails
// with the system's reason and leaves the old file as it was, while a save within the
// limit is made. Run in a child, which alone has the limit (and ignores its signal).
TEST_F(FsSave, AFullDiskKeepsTheOldFile) {
  const std::string old(250, 'o');
  Put("Story01.dat", old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    if (!plat::fs::writeFileAtomic(Program("small.dat"), std::string(60, 's'))) ::_exit(11);
    if (plat::fs::writeFileAtomic(Program("Story01.dat"), std::string(300, 'n'))) ::_exit(12);
    ::_exit(plat::fs::lastWriteError() == EFBIG ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no limit, 11 the small save failed, 12 the large one succeeded, "
                                       "13 another reason";
  EXPECT_EQ(Read("Story01.dat"), old);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Story01.dat", "small.dat"})) << "no temporary left";
}

// Each step that fails before the rename, with its own reason: the save fails with
// that reason, the old file stands and its temporary is gone. Once the file is renamed
// the save stands, even when its folder cannot be synced.
TEST_F(FsSave, EveryStepIsCheckedBeforeTheRename) {
  struct Case {
    SaveCall call;
    int error;
    bool saved;
  };
  const Case cases[] = {{SaveCall::Create, EACCES, false}, {SaveCall::Write, ENOSPC, false},
                        {SaveCall::SyncFile, EIO, false},  {SaveCall::Close, EDQUOT, false},
                        {SaveCall::Rename, EXDEV, false},  {SaveCall::SyncFolder, EINVAL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    Put("Option.dat", "old options");
    plat::fs::setSaveCallHook([&](SaveCall call, const std::string&) { return call == c.call ? c.error : 0; });
    EXPECT_EQ(plat::fs::writeFileAtomic(Program("Option.dat"), "new options"), c.saved);
    plat::fs::setSaveCallHook({});
    EXPECT_EQ(plat::fs::lastWriteError(), c.saved ? 0 : c.error);
    EXPECT_EQ(Read("Option.dat"), c.saved ? "new options" : "old options");
    EXPECT_EQ(Names(), std::vector<std::string>{"Option.dat"});
  }
}

// The temporary is on disk (synced) before it takes the file's name, and the rename is
// on disk (the folder synced) before the save counts as made: after a power cut the
// file is the old one or the new one, never an empty one.
TEST_F(FsSave, TheTemporaryIsSyncedBeforeItIsRenamed) {
  Put("user_data/Ranking.rkg", "old");
  std::vector<std::pair<SaveCall, std::string>> calls;
  plat::fs::setSaveCallHook([&](SaveCall call, const std::string& path) {
    calls.emplace_back(call, path);
    return 0;
  });
  ASSERT_TRUE(plat::fs::writeFileAtomic(Program("user_data\\Ranking.rkg"), "new"));
  ASSERT_EQ(calls.size(), 6u);
  const std::string folder = Native("user_data");
  const std::string temp = calls[1].second;
  EXPECT_EQ(temp.rfind(folder + "/" + plat::fs::kTempPrefix, 0), 0u) << temp;
  const std::vector<std::pair<SaveCall, std::string>> expected{
      {SaveCall::Create, folder + "/" + plat::fs::kTempPrefix + "XXXXXX"},
      {SaveCall::Write, temp},
      {SaveCall::SyncFile, temp},
      {SaveCall::Close, temp},
      {SaveCall::Rename, temp},
      {SaveCall::SyncFolder, folder}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Read("user_data\\Ranking.rkg"), "new");
}

// A call that a signal interrupts is made again, whichever step it is: the save is made
// and nothing is left beside it. (A close is not made twice: an interrupted close has
// closed the file, after its sync.)
TEST_F(FsSave, AnInterruptedCallIsMadeAgain) {
  for (const SaveCall step : {SaveCall::Create, SaveCall::Write, SaveCall::SyncFile, SaveCall::Close, SaveCall::Rename,
                              SaveCall::SyncFolder}) {
    SCOPED_TRACE(static_cast<int>(step));
    Put("Option.dat", "old options");
    int calls = 0;
    plat::fs::setSaveCallHook(
        [&](SaveCall call, const std::string&) { return call == step && ++calls == 1 ? EINTR : 0; });
    EXPECT_TRUE(plat::fs::writeFileAtomic(Program("Option.dat"), "new options"));
    plat::fs::setSaveCallHook({});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(plat::fs::lastWriteError(), 0);
    EXPECT_EQ(Read("Option.dat"), "new options");
    EXPECT_EQ(Names(), std::vector<std::string>{"Option.dat"});
  }
}

// Saves kept in a synced folder through a link: the file the link names is replaced
// (its temporary made beside it), and the link stays a link. A link that leads nowhere
// or round in a loop fails with the system's reason, and nothing is created.
TEST_F(FsSave, ASlotThatIsALinkKeepsItsLink) {
  Put("synced/Story01.dat", "old");
  stdfs::create_directories(Native("story"));
  stdfs::create_symlink("../synced/Story01.dat", Native("story/Story01.dat"));
  ASSERT_TRUE(plat::fs::writeFileAtomic(Program("story\\Story01.dat"), "new"));
  EXPECT_TRUE(stdfs::is_symlink(Native("story/Story01.dat")));
  EXPECT_EQ(Read("synced\\Story01.dat"), "new");
  EXPECT_EQ(Names("story"), std::vector<std::string>{"Story01.dat"});
  EXPECT_EQ(Names("synced"), std::vector<std::string>{"Story01.dat"});

  stdfs::create_symlink("../synced/Gone.dat", Native("story/Story02.dat"));
  stdfs::create_symlink("Story04.dat", Native("story/Story03.dat"));
  stdfs::create_symlink("Story03.dat", Native("story/Story04.dat"));
  const std::pair<const char*, int> broken[] = {{"Story02.dat", ENOENT}, {"Story03.dat", ELOOP}};
  for (const auto& [name, error] : broken) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(plat::fs::writeFileAtomic(Program(std::string("story\\") + name), "new"));
    EXPECT_EQ(plat::fs::lastWriteError(), error);
    EXPECT_TRUE(stdfs::is_symlink(Native(std::string("story/") + name)));
  }
  EXPECT_EQ(Names("story"), (std::vector<std::string>{"Story01.dat", "Story02.dat", "Story03.dat", "Story04.dat"}));
  EXPECT_EQ(Names("synced"), std::vector<std::string>{"Story01.dat"});
}

}  // namespace
