// The atomic save every user file goes through: a failure at any step keeps the old
// file, the steps come in the order that survives a power cut, a signal does not fail
// it, and a slot that is a symbolic link keeps its link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Saves kept in a synced folder through a link: the regular file the link leads to (link
// after link) is replaced, its temporary made beside it, and the link stays a link. A
// link made before the first save names a file not made yet: it is made there. A link
// to anything a save would destroy (a folder, a FIFO, a socket), a loop or a folder
// that is missing is refused with a reason, and what it leads to stays as it was.
TEST_F(FsSave, ASaveFollowsALinkOnlyToARegularFile) {
  Put("synced/Story01.dat", "old");
  stdfs::create_directories(Native("story"));
  stdfs::create_directories(Native("synced/folder"));
  ASSERT_EQ(::mkfifo(Native("synced/fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Native("synced/socket");
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ::close(sock);
  stdfs::create_symlink("Story01.dat", Native("synced/Link.dat"));
  stdfs::create_symlink("fifo", Native("synced/FifoLink"));
  const std::vector<std::string> synced{"FifoLink", "Link.dat", "Story01.dat", "fifo", "folder", "socket"};

  struct Case {
    const char* slot;
    const char* target;  // what the slot's link says
    int error;           // 0: saved
    const char* file;    // the file that holds the save (in "synced")
  };
  const Case cases[] = {
      {"Story01.dat", "../synced/Story01.dat", 0, "Story01.dat"},
      {"Story02.dat", "../synced/Link.dat", 0, "Story01.dat"},  // a link to a link
      {"Story03.dat", "../synced/Story03.dat", 0, "Story03.dat"},
      {"Story04.dat", "../synced/folder", EISDIR, nullptr},
      {"Story05.dat", "../synced/fifo", EOPNOTSUPP, nullptr},
      {"Story06.dat", "../synced/FifoLink", EOPNOTSUPP, nullptr},
      {"Story07.dat", "../synced/socket", EOPNOTSUPP, nullptr},
      {"Story08.dat", "Story09.dat", ELOOP, nullptr},
      {"Story09.dat", "Story08.dat", ELOOP, nullptr},
      {"Story10.dat", "../synced/gone/Story10.dat", ENOENT, nullptr},
  };
  for (const Case& c : cases) stdfs::create_symlink(c.target, Native(std::string("story/") + c.slot));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(plat::fs::writeFileAtomic(Program(std::string("story\\") + c.slot), c.slot), c.error == 0);
    EXPECT_EQ(plat::fs::lastWriteError(), c.error);
    EXPECT_TRUE(stdfs::is_symlink(Native(std::string("story/") + c.slot)));
    if (c.file) { EXPECT_EQ(Read(std::string("synced\\") + c.file), c.slot); }
  }
  EXPECT_EQ(Read("synced\\Story01.dat"), "Story02.dat") << "saved through two links last";
  EXPECT_TRUE(stdfs::is_symlink(Native("synced/Link.dat")));
  EXPECT_TRUE(stdfs::is_directory(Native("synced/folder")));
  EXPECT_TRUE(stdfs::is_empty(Native("synced/folder")));
  EXPECT_TRUE(stdfs::is_fifo(Native("synced/fifo")));
  EXPECT_TRUE(stdfs::is_socket(Native("synced/socket")));
  std::vector<std::string> names = synced;
  names.push_back("Story03.dat");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names("synced"), names);
  EXPECT_EQ(Names("story").size(), std::size(cases)) << "no temporary left";
}

// A save through a link killed before its rename leaves its temporary beside the file
// the link leads to. The next start's sweep of the slot's folder follows each link, link
// after link, to that folder and removes the temporaries no writer holds. There it takes
// only its own hidden names: a synced folder may hold another program's
// "<name>.tmp-XXXXXX".
TEST_F(FsSave, TheSweepFollowsLinksToTheTemporariesOfKilledSaves) {
  Put("synced/Story01.dat", "old");
  Put("deep/Story02.dat", "old");
  stdfs::create_directories(Native("hop"));
  stdfs::create_directories(Native("fresh"));
  stdfs::create_directories(Native("story"));
  stdfs::create_symlink("../deep/Story02.dat", Native("hop/Link.dat"));
  const std::pair<const char*, const char*> links[] = {
      {"Story01.dat", "../synced/Story01.dat"},
      {"Story02.dat", "../hop/Link.dat"},       // its temporary goes to "deep", not "hop"
      {"Story03.dat", "../fresh/Story03.dat"},  // a file not made yet
  };
  for (const auto& [slot, target] : links) {
    stdfs::create_symlink(target, Native(std::string("story/") + slot));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      plat::fs::setSaveCallHook([](SaveCall call, const std::string&) {
        if (call == SaveCall::Rename) ::_exit(9);  // killed before the rename
        return 0;
      });
      plat::fs::writeFileAtomic(Program(std::string("story\\") + slot), "new");
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 9) << slot;
  }
  const std::string prefix = plat::fs::kTempPrefix;
  for (const char* folder : {"synced", "deep", "fresh"}) {
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }),
              1)
        << folder << ": " << ::testing::PrintToString(names);
  }
  // A save of another start still writing there, and other programs' files of like
  // names: even one named after the file the link leads to is not ours there.
  Put("synced/" + prefix + "Held01", "being written");
  const int writer = ::open(Native("synced/" + prefix + "Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  const std::vector<std::string> theirs{"Notes.txt.tmp-Ab12Cd", "Story01.dat.tmp-Ab12Cd", prefix + "notes.txt",
                                        prefix + "Ab12Cd.bak"};
  for (const std::string& name : theirs) Put("synced/" + name, "theirs");

  const plat::fs::OwnNameTest ours = [](std::string_view name, bool) { return name.starts_with("Story"); };
  EXPECT_EQ(plat::fs::removeStaleTemporaries(Program("story"), ours), 3);
  ::close(writer);
  std::vector<std::string> synced = theirs;
  synced.insert(synced.end(), {prefix + "Held01", "Story01.dat"});
  std::sort(synced.begin(), synced.end());
  EXPECT_EQ(Names("synced"), synced);
  EXPECT_EQ(Names("deep"), std::vector<std::string>{"Story02.dat"});
  EXPECT_EQ(Names("hop"), std::vector<std::string>{"Link.dat"});
  EXPECT_TRUE(Names("fresh").empty());
  EXPECT_EQ(Read("synced\\Story01.dat"), "old");
  EXPECT_EQ(Read("deep\\Story02.dat"), "old");
}

}  // namespace
