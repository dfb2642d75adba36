#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/sys.h"
#include "platform/trace.h"

namespace plat::fs {
namespace {

// Splits a program-form path into components at '\' (and '/'), keeping 0x5C bytes
// that are the trail byte of a double-byte character.
std::vector<std::string> splitProgram(std::string_view p, bool& absolute) {
  std::vector<std::string> parts;
  std::string cur;
  absolute = !p.empty() && (p[0] == '\\' || p[0] == '/');
  for (std::size_t i = 0; i < p.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(p[i]);
    if (cp932::isLead(b) && i + 1 < p.size()) {
      cur += p[i];
      cur += p[i + 1];
      ++i;
      continue;
    }
    if (b == '\\' || b == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
      continue;
    }
    cur += p[i];
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool nativeExists(const std::string& n) {
  struct stat st;
  return ::stat(n.c_str(), &st) == 0;
}

struct ListingCache {
  std::mutex mutex;
  std::map<std::string, std::vector<std::string>> listings;
};
ListingCache& cache() {
  static ListingCache c;
  return c;
}

std::vector<std::string> listDir(const std::string& dir) {
  ListingCache& c = cache();
  {
    std::lock_guard lock(c.mutex);
    auto it = c.listings.find(dir);
    if (it != c.listings.end()) return it->second;
  }
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::lock_guard lock(c.mutex);
  c.listings[dir] = names;
  return names;
}

// ASCII case folding only: CP932 double-byte characters compare exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

std::string joinNative(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// Finds one component inside a native folder: exact UTF-8, exact raw bytes, then
// case-insensitive over the listing (in either form).
std::optional<std::string> findComponent(const std::string& dir, const std::string& comp) {
  if (comp == "." || comp == "..") return comp;
  std::string utf8 = cp932::toUtf8(comp);
  if (nativeExists(joinNative(dir, utf8))) return utf8;
  if (utf8 != comp && nativeExists(joinNative(dir, comp))) return comp;
  for (const std::string& n : listDir(dir)) {
    if (equalsNoCase(n, utf8) || equalsNoCase(n, comp)) return n;
  }
  return std::nullopt;
}

}  // namespace

std::string toNative(std::string_view program) {
  bool absolute = false;
  auto parts = splitProgram(program, absolute);
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += cp932::toUtf8(parts[i]);
  }
  if (out.empty() && !program.empty()) out = ".";
  return out;
}

namespace {

// '/' is never a trail byte, so every one left after the conversion is a separator.
std::string programForm(std::string_view native, char alsoKept) {
  std::string cp = cp932::fromUtf8Exact(native, alsoKept);
  for (char& c : cp) {
    if (c == '/') c = '\\';
  }
  return cp;
}

}  // namespace

// A '\\' inside a native name is kept as a character, not read as a separator.
std::string fromNative(std::string_view native) { return programForm(native, '\\'); }

std::string fromTyped(std::string_view native) { return programForm(native, 0); }

std::string withSlashes(std::string_view program) {
  std::string out(program);
  for (std::size_t i = 0; i < out.size(); i += static_cast<std::size_t>(cp932::charLen(out, i))) {
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
}

std::optional<std::string> resolve(std::string_view program) {
  bool absolute = false;
  auto parts = splitProgram(program, absolute);
  std::string cur = absolute ? "/" : "";
  if (parts.empty()) return absolute ? std::optional<std::string>("/") : std::optional<std::string>(".");
  for (const std::string& comp : parts) {
    auto found = findComponent(cur, comp);
    if (!found) return std::nullopt;
    cur = joinNative(cur, *found);
  }
  return cur;
}

std::string resolveForWrite(std::string_view program) {
  bool absolute = false;
  auto parts = splitProgram(program, absolute);
  std::string cur = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Folders and the file itself alike: an existing name that differs only in case is
    // reused, so that a save replaces the file a project made on Windows named.
    const std::optional<std::string> found = findComponent(cur, parts[i]);
    cur = joinNative(cur, found ? *found : cp932::toUtf8(parts[i]));
  }
  return cur.empty() ? "." : cur;
}

void invalidateCache() {
  ListingCache& c = cache();
  std::lock_guard lock(c.mutex);
  c.listings.clear();
}

bool exists(std::string_view program) { return resolve(program).has_value(); }

bool isFile(std::string_view program) {
  auto n = resolve(program);
  struct stat st;
  return n && ::stat(n->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view program) {
  auto n = resolve(program);
  struct stat st;
  return n && ::stat(n->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectory(std::string_view program) {
  std::string n = resolveForWrite(program);
  bool ok = ::mkdir(n.c_str(), 0777) == 0;
  if (ok) invalidateCache();
  return ok;
}

bool removeFile(std::string_view program) {
  auto n = resolve(program);
  if (!n) return false;
  bool ok = ::unlink(n->c_str()) == 0;
  invalidateCache();
  return ok;
}

namespace {

// Only regular files are opened: a FIFO would block the open (for reading and for
// writing alike), and a device such as /dev/zero never ends. The open does not wait
// (O_NONBLOCK); a truncation waits until the file is known to be regular, and the
// stream then reads and writes normally.
std::FILE* openRegular(const std::string& native, const std::string& mode) {
  const bool plus = mode.find('+') != std::string::npos;
  int flags = O_NONBLOCK | O_CLOEXEC;
  bool truncate = false;
  switch (mode.empty() ? 'r' : mode[0]) {
    case 'w':
      flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT;
      truncate = true;
      break;
    case 'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: flags |= plus ? O_RDWR : O_RDONLY; break;
  }
  if (mode.find('x') != std::string::npos) flags |= O_EXCL;
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular || (truncate && ::ftruncate(fd, 0) != 0)) {
    const int error = regular ? errno : EINVAL;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  std::string streamMode;
  for (char c : mode)
    if (c != 'x') streamMode += c;
  std::FILE* f = ::fdopen(fd, streamMode.c_str());
  if (!f) ::close(fd);
  return f;
}

}  // namespace

std::FILE* open(std::string_view program, const char* mode) {
  std::string m;
  for (const char* p = mode; *p; ++p) {
    if (*p != 't') m += *p;
  }
  bool writes = m.find('w') != std::string::npos || m.find('a') != std::string::npos;
  std::string native;
  if (writes) {
    native = resolveForWrite(program);
  } else {
    auto r = resolve(program);
    if (!r) return nullptr;
    native = *r;
  }
  std::FILE* f = openRegular(native, m);
  if (f && writes) invalidateCache();
  return f;
}

std::optional<std::string> readFile(std::string_view program, std::size_t maxBytes) {
  std::FILE* f = open(program, "rb");
  if (!f) return std::nullopt;
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    std::fclose(f);
    return std::nullopt;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  std::size_t n;
  // The file may grow while it is read: the cap holds for what is read too.
  bool tooLong = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (data.size() + n > maxBytes) {
      tooLong = true;
      break;
    }
    data.append(buf, n);
  }
  bool err = std::ferror(f) || tooLong;
  std::fclose(f);
  if (err) return std::nullopt;
  return data;
}

namespace {

// The folder part of a native path ("." for a bare name).
std::string folderOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

SaveCallHook& saveCallHook() {
  static SaveCallHook hook;
  return hook;
}

// One system call of a save: the hook's error if it gives one, else the call's result.
// A call that a signal interrupted is made again: a signal is no reason to lose a save.
template <class Call>
bool SaveStep(SaveCall what, const std::string& path, Call call) {
  for (;;) {
    const SaveCallHook& hook = saveCallHook();
    if (const int error = hook ? hook(what, path) : 0) errno = error;
    else if (call()) return true;
    if (errno != EINTR) return false;
  }
}

// A rename is on disk only once its folder is: without this a power cut could bring
// the old file back. Some file systems refuse to sync a folder; the rename stands.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SaveStep(SaveCall::SyncFolder, folder, [&] { return ::fsync(fd) == 0; });
  ::close(fd);
}

// The lock that tells the sweep of stale temporaries that the temporary's writer still
// runs: an flock on a descriptor of its own, held until the temporary is renamed or
// removed. -1 and no lock when the file system has none; -2 when a sweep removed the
// temporary before the lock was taken (a new one must be made).
int lockTemporary(const std::string& temp, bool folder) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return errno == ENOENT ? -2 : -1;
  int locked;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
  struct stat st {};
  if (locked != 0 || ::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  if (st.st_nlink == 0) {
    ::close(fd);
    return -2;
  }
  return fd;
}

void closeLock(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Where a save through a link goes: the links are followed to a regular file, or to a
// name not used yet in a folder that exists. Anything else (a device, a FIFO, a socket,
// a folder) would be replaced by the save, so it is refused with a reason, as are a
// loop and a missing folder; 0 when the path is set to the file to write.
int FollowSaveLink(std::string& path) {
  constexpr int kMaxLinks = 40;  // the system's own limit on the links of one path
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      struct stat folder {};
      if (::stat(folderOf(at).c_str(), &folder) != 0) return errno;
      if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
      break;
    }
    if (S_ISREG(st.st_mode)) break;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISLNK(st.st_mode)) return EOPNOTSUPP;
    if (links == kMaxLinks) return ELOOP;
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
    if (n < 0) return errno;
    if (n == 0 || static_cast<std::size_t>(n) >= buf.size()) return ENAMETOOLONG;
    const std::string to(buf.data(), static_cast<std::size_t>(n));
    // A relative link names its file from the link's own folder.
    at = to[0] == '/' ? to : folderOf(at) + "/" + to;
  }
  path = at;
  return 0;
}

thread_local int t_lastWriteError = 0;

// "write <path> ok", or "failed" with the step and the system's reason.
bool TraceWrite(std::string_view program, bool ok, const char* step, int error) {
  t_lastWriteError = ok ? 0 : (error ? error : EIO);
  if (!trace::Enabled()) return ok;
  if (ok) trace::Line("write %s ok", trace::Path(program).c_str());
  else
    trace::Line("write %s failed %s: %s", trace::Path(program).c_str(), step,
                error ? std::strerror(error) : "unknown error");
  return ok;
}

}  // namespace

void setSaveCallHook(SaveCallHook hook) { saveCallHook() = std::move(hook); }

int lastWriteError() { return t_lastWriteError; }

bool writeFileAtomic(std::string_view program, std::string_view bytes) {
  std::string target = resolveForWrite(program);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Saves kept elsewhere through a link (a synced folder): the file it leads to is
    // replaced (or made), beside itself, and the link stays.
    if (const int error = FollowSaveLink(target)) return TraceWrite(program, false, "link", error);
  }
  // The file keeps the mode it had; a new one is readable by all and writable by its owner.
  const bool had = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const mode_t mode = had ? (st.st_mode & 07777) : 0644;

  // The temporary's name holds nothing of the target's, so no file filter lists it.
  const std::string pattern = folderOf(target) + "/" + kTempPrefix + "XXXXXX";
  std::string temp;
  int fd = -1, lock = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    std::vector<char> name;
    const bool made = SaveStep(SaveCall::Create, pattern, [&] {
      name.assign(pattern.begin(), pattern.end());  // a failed try may have filled in the X's
      name.push_back('\0');
      return (fd = ::mkstemp(name.data())) >= 0;
    });
    if (!made) return TraceWrite(program, false, "create", errno);
    temp = name.data();
    lock = lockTemporary(temp, false);
    if (lock == -2) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return TraceWrite(program, false, "create", EAGAIN);
  ::fchmod(fd, mode);

  // Every step must have succeeded before the rename: until then the old file stands.
  const char* failed = nullptr;
  for (std::size_t done = 0; done < bytes.size() && !failed;) {
    ssize_t n = -1;
    const bool wrote = SaveStep(SaveCall::Write, temp, [&] {
      n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n == 0) errno = EIO;  // a regular file that takes nothing
      return n > 0;
    });
    if (wrote) done += static_cast<std::size_t>(n);
    else failed = "write";
  }
  if (!failed && !SaveStep(SaveCall::SyncFile, temp, [&] { return ::fsync(fd) == 0; })) failed = "sync";
  int error = failed ? errno : 0;
  // The descriptor goes whatever close says (a hook's failure too); a failed close may
  // be a write that failed. An interrupted close has closed it all the same, after the
  // sync: it is not made again (the number may be another thread's by now).
  const int closeResult = ::close(fd);
  const int closeError = errno;
  const bool closed = SaveStep(SaveCall::Close, temp, [&] {
    errno = closeError;
    return closeResult == 0 || closeError == EINTR;
  });
  if (!closed && !failed) {
    error = errno;
    failed = "close";
  }
  if (!failed && !SaveStep(SaveCall::Rename, temp, [&] { return ::rename(temp.c_str(), target.c_str()) == 0; })) {
    error = errno;
    failed = "rename";
  }
  if (failed) ::unlink(temp.c_str());
  else syncFolder(folderOf(target));
  closeLock(lock);
  invalidateCache();
  return TraceWrite(program, !failed, failed, error);
}

bool createTextFile(std::string_view program) {
  std::FILE* f = open(program, "wb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool appendTextLine(std::string_view program, std::string_view text) {
  std::FILE* f = open(program, "rb+");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  out += "\r\n";
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

std::optional<std::string> currentDirectory() {
  std::vector<char> buf(PATH_MAX);
  if (!::getcwd(buf.data(), buf.size())) return std::nullopt;
  return fromNative(buf.data());
}

}  // namespace plat::fs

// ---- Path arithmetic, trees, free space, the instance lock ----

namespace plat::fs {
namespace {

// The root of a program-form path: "\\" for "\x", "\\\\" for "\\server", "C:" for
// "C:\x" or "C:x"; empty for a relative path.
std::string rootOf(std::string_view p) {
  if (p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    char d = p[0];
    if (d >= 'a' && d <= 'z') d = static_cast<char>(d - 32);
    return std::string(1, d) + ":";
  }
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return "\\\\";
  if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return "\\";
  return "";
}

// Components after the root, with "." dropped and ".." taken back (never above the root).
std::vector<std::string> normalParts(std::string_view p, const std::string& root) {
  std::string_view rest = p;
  if (root.size() == 2 && root[1] == ':') rest.remove_prefix(2);
  bool abs = false;
  std::vector<std::string> out;
  for (std::string& c : splitProgram(rest, abs)) {
    if (c == ".") continue;
    if (c == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::string joinProgram(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root;
  if (root.size() == 2 && root[1] == ':') out += '\\';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

// A failed step of a copy: the system's reason, and whether the source entry is at
// fault (and not the folder copied into).
struct CopyFault {
  int error = 0;
  bool source = false;
};

CopyFault SourceFault(int error) { return {error ? error : EIO, true}; }
CopyFault TargetFault(int error) { return {error ? error : EIO, false}; }

// Copies one regular file (its links followed); a source that is no regular file by the
// time it is opened (a FIFO put in its place) is refused without waiting for it.
CopyFault copyFileNative(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return SourceFault(errno);
  struct stat st {};
  const int error = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EOPNOTSUPP;
  if (error) {
    ::close(in);
    return SourceFault(error);
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return TargetFault(error);
  }
  CopyFault fault;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fault = SourceFault(errno);
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && !fault.error;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w > 0) done += w;
      else if (w < 0 && errno != EINTR) fault = TargetFault(errno);
      else if (w == 0) fault = TargetFault(EIO);
    }
    if (fault.error) break;
  }
  ::close(in);
  if (::close(out) != 0 && !fault.error && errno != EINTR) fault = TargetFault(errno);
  return fault;
}

using FolderId = std::pair<dev_t, ino_t>;

// Copies the folder from into the folder to (made if missing). inside holds the folders
// the walk is in, and the copy being made: a folder link back to one of them would copy
// without end. failedAt gets the source entry at fault.
CopyFault copyTreeNative(const std::string& from, const std::string& to, std::vector<FolderId>& inside,
                         std::string& failedAt) {
  if (::mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) return TargetFault(errno);
  DIR* d = ::opendir(from.c_str());
  if (!d) {
    failedAt = from;
    return SourceFault(errno);
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : names) {
    const std::string src = from + "/" + n, dst = to + "/" + n;
    // What a link leads to is copied, not the link: a packaged game may link its data.
    struct stat st {};
    CopyFault fault;
    if (::stat(src.c_str(), &st) != 0) {
      fault = SourceFault(errno);  // a link that leads nowhere, or a loop of links
    } else if (S_ISDIR(st.st_mode)) {
      const FolderId id{st.st_dev, st.st_ino};
      if (std::find(inside.begin(), inside.end(), id) != inside.end()) {
        fault = SourceFault(ELOOP);
      } else {
        inside.push_back(id);
        fault = copyTreeNative(src, dst, inside, failedAt);
        inside.pop_back();
        if (fault.error) return fault;
      }
    } else if (S_ISREG(st.st_mode)) {
      fault = copyFileNative(src, dst);
    } else {
      fault = SourceFault(EOPNOTSUPP);  // opening a pipe or device would block or never end
    }
    if (fault.error) {
      if (fault.source) failedAt = src;
      return fault;
    }
  }
  return {};
}

bool removeTreeNative(const std::string& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
  DIR* d = ::opendir(p.c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  bool ok = true;
  for (const std::string& n : names) ok = removeTreeNative(p + "/" + n) && ok;
  return ::rmdir(p.c_str()) == 0 && ok;
}

}  // namespace

bool isRelative(std::string_view program) { return rootOf(program).empty(); }

std::optional<std::string> absolute(std::string_view program) {
  std::string full;
  if (isRelative(program)) {
    auto cwd = currentDirectory();
    if (!cwd) return std::nullopt;
    full = *cwd + "\\" + std::string(program);
  } else {
    full = std::string(program);
  }
  std::string root = rootOf(full);
  return joinProgram(root, normalParts(full, root));
}

std::optional<std::string> relative(std::string_view fromDir, std::string_view toFile) {
  std::string rootFrom = rootOf(fromDir), rootTo = rootOf(toFile);
  if (rootFrom.empty() || rootTo.empty() || rootFrom != rootTo) return std::nullopt;
  auto from = normalParts(fromDir, rootFrom);
  auto to = normalParts(toFile, rootTo);
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && equalsNoCase(from[common], to[common])) ++common;
  std::string out = common == from.size() ? "." : "";
  for (std::size_t i = common; i < from.size(); ++i) out += out.empty() ? ".." : "\\..";
  for (std::size_t i = common; i < to.size(); ++i) out += "\\" + to[i];
  return out;
}

bool copyTree(std::string_view src, std::string_view dst, std::string* badEntry) {
  auto from = resolve(src);
  if (!from || !isDirectory(src) || exists(dst)) {
    errno = exists(dst) ? EEXIST : ENOENT;
    return false;
  }
  std::string target = resolveForWrite(dst);
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  // Copy into a temporary sibling and rename it when whole, so that a copy that
  // fails half way never looks like a complete folder to the next start.
  const std::string tmpl = folderOf(target) + "/" + kTempPrefix + "XXXXXX";
  std::string temp;
  errno = 0;
  int lock = -2;
  for (int attempt = 0; attempt < 8 && lock == -2; ++attempt) {
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return false;
    temp = name.data();
    lock = lockTemporary(temp, true);
  }
  if (lock == -2) return false;
  // The copy gets the source folder's mode, not the private one of a new temporary:
  // given once it is filled (a read-only source would refuse its own files) and with
  // the owner's write bit, so that the copy is the user's own.
  struct stat st {};
  struct stat made {};
  CopyFault fault;
  std::string failedAt;
  if (::stat(from->c_str(), &st) != 0) {
    fault = SourceFault(errno);
  } else if (::stat(temp.c_str(), &made) != 0) {
    fault = TargetFault(errno);
  } else {
    std::vector<FolderId> inside{{st.st_dev, st.st_ino}, {made.st_dev, made.st_ino}};
    fault = copyTreeNative(*from, temp, inside, failedAt);
  }
  if (!fault.error && ::chmod(temp.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) fault = TargetFault(errno);
  if (!fault.error && !SaveStep(SaveCall::Rename, temp, [&] { return ::rename(temp.c_str(), target.c_str()) == 0; }))
    fault = TargetFault(errno);
  if (!fault.error) syncFolder(folderOf(target));
  else removeTreeNative(temp);
  closeLock(lock);
  invalidateCache();
  if (badEntry) *badEntry = failedAt.empty() ? std::string() : fromNative(failedAt);
  errno = fault.error;
  return !fault.error;
}

namespace {

// mkstemp's six letters and digits, from the given position to the end of the name.
bool endsInRandomPart(std::string_view name, std::size_t at) {
  if (name.size() != at + 6) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The full name of our temporaries: the prefix and the six characters, nothing more.
bool isTemporaryName(std::string_view name) {
  const std::string_view prefix = kTempPrefix;
  return name.starts_with(prefix) && endsInRandomPart(name, prefix.size());
}

// Temporaries of earlier versions: "<file>.tmp-" (a save) or "<folder>.part-" (a
// folder's copy) and six characters of mkstemp; the target's name, and whether the
// temporary is a folder, when the name has that form.
std::optional<std::pair<std::string_view, bool>> earlierTemporaryTarget(std::string_view name) {
  for (const auto& [tag, folder] : {std::pair<std::string_view, bool>{".tmp-", false}, {".part-", true}}) {
    if (name.size() <= tag.size() + 6) continue;
    const std::size_t at = name.size() - tag.size() - 6;
    if (name.substr(at, tag.size()) == tag && endsInRandomPart(name, at + tag.size()))
      return std::pair{name.substr(0, at), folder};
  }
  return std::nullopt;
}

// Removes the temporaries in a folder (native) whose writers hold no lock: those of our
// full name and, where ownName takes the target's name, those of earlier versions.
int sweepFolder(const std::string& folder, const OwnNameTest& ownName) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (isTemporaryName(name)) {
      names.push_back(std::move(name));
    } else if (const auto target = ownName ? earlierTemporaryTarget(name) : std::nullopt) {
      // Of the kind the earlier save made: a file for a file, a folder for a folder.
      struct stat st {};
      const bool kind = ::lstat((folder + "/" + name).c_str(), &st) == 0 &&
                        (target->second ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
      if (kind && ownName(target->first, target->second)) names.push_back(std::move(name));
    }
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& name : names) {
    // A temporary is stale when no writer holds its lock (writers of another start of
    // the game do); it is removed under the lock taken here.
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) removed += removeTreeNative(path) ? 1 : 0;
    ::close(fd);
  }
  return removed;
}

// The folders other than this one where a save through one of its links puts its
// temporary: beside the file each link leads to, once each.
std::vector<std::string> foldersLinksLeadTo(const std::string& folder) {
  std::vector<std::string> out;
  std::vector<std::pair<dev_t, ino_t>> seen;
  auto firstTime = [&](const std::string& f) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0) return false;
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) return false;
    seen.push_back(id);
    return true;
  };
  firstTime(folder);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  std::vector<std::string> links;
  while (dirent* e = ::readdir(d)) {
    std::string path = folder + "/" + e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) links.push_back(std::move(path));
  }
  ::closedir(d);
  for (std::string& path : links) {
    if (FollowSaveLink(path) == 0 && firstTime(folderOf(path))) out.push_back(folderOf(path));
  }
  return out;
}

}  // namespace

int removeStaleTemporaries(std::string_view program, const OwnNameTest& ownName) {
  auto n = resolve(program);
  if (!n) return 0;
  int removed = sweepFolder(*n, ownName);
  // A folder a link leads to is shared (a synced folder): only temporaries of our own
  // name go there. Saves have followed links only since temporaries had that name.
  for (const std::string& folder : foldersLinksLeadTo(*n)) removed += sweepFolder(folder, {});
  if (removed) invalidateCache();
  return removed;
}

bool removeTree(std::string_view program) {
  auto n = resolve(program);
  if (!n) return false;
  bool ok = removeTreeNative(*n);
  invalidateCache();
  return ok;
}

std::int64_t freeBytes(std::string_view program) {
  auto n = resolve(program);
  struct statvfs sv;
  if (!n || ::statvfs(n->c_str(), &sv) != 0) return 0;
  return static_cast<std::int64_t>(sv.f_bavail) * static_cast<std::int64_t>(sv.f_frsize);
}

namespace {

std::string lockFileName(std::string_view nameCp932) {
  static const char hex[] = "0123456789abcdef";
  std::string file;
  for (unsigned char c : nameCp932) {
    file += hex[c >> 4];
    file += hex[c & 15];
  }
  return file + ".lock";
}

}  // namespace

InstanceLock::Result InstanceLock::acquire(std::string_view nameCp932, std::optional<InstanceLock>& out) {
  const Result r = acquireIn(sys::launch().lockDir, nameCp932, out);
  if (r != Result::Unavailable) return r;
  // Without a usable lock folder the game folder holds the lock, so that two starts in
  // one folder still exclude each other.
  return acquireFile("." + lockFileName(nameCp932), out);
}

InstanceLock::Result InstanceLock::acquireIn(const std::string& nativeDir, std::string_view nameCp932,
                                             std::optional<InstanceLock>& out) {
  return acquireFile((nativeDir.empty() ? std::string(".") : nativeDir) + "/" + lockFileName(nameCp932), out);
}

InstanceLock::Result InstanceLock::acquireFile(const std::string& nativeFile, std::optional<InstanceLock>& out) {
  int fd = ::open(nativeFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return Result::Unavailable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
  }
  out.emplace(InstanceLock(fd));
  return Result::Acquired;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat::fs
