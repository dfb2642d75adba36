/*
 * Gathers facts about the host machine: memory totals, the OS name and kernel version, the CPU
 * vendor, brand and clock, the first DRM graphics card, and SDL display details. The parse
 * functions take the contents of /proc, /etc and uname texts as plain strings, and the public
 * wrappers read the real files with readText and hand them over. An unreadable file reaches a
 * parser as an empty string, which yields zeros or empty names. The CPUID and time-stamp-counter
 * code exists only on x86 builds (PLAT_HAS_X86); elsewhere those functions return empty or zero
 * results.
 */
#include "platform/sysinfo.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAT_HAS_X86 1
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plat::sysinfo {
namespace {

// Reads the whole file as bytes; a missing or unreadable file yields an empty string rather than
// an error.
std::string readText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text, without their line ends.
template <class F>
void forEachLine(std::string_view text, F f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    // Skips the '\n' itself; a text ending in '\n' yields no extra empty line, because the loop
    // stops once start reaches the size.
    start = end + 1;
  }
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal number at the start of a text, 0 when there is none.
std::uint64_t leadingNumber(std::string_view s) {
  std::uint64_t v = 0;
  for (char c : s) {
    // Stops at the first non-digit, so "2048 kB" gives 2048, while a leading blank gives 0;
    // callers therefore trim first.
    if (c < '0' || c > '9') break;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

}  // namespace

MemoryStatus parseMeminfo(std::string_view text) {
  std::uint64_t total = 0, avail = 0, freeMem = 0, commitLimit = 0, committed = 0;
  bool haveAvail = false;
  forEachLine(text, [&](std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view key = line.substr(0, colon);
    std::uint64_t kb = leadingNumber(trim(line.substr(colon + 1)));
    // Values in /proc/meminfo are in kB; when a key repeats, its last line wins.
    if (key == "MemTotal") total = kb;
    else if (key == "MemAvailable") avail = kb, haveAvail = true;
    else if (key == "MemFree") freeMem = kb;
    else if (key == "CommitLimit") commitLimit = kb;
    else if (key == "Committed_AS") committed = kb;
  });
  MemoryStatus m;
  m.totalPhys = total * 1024;
  // MemFree is used only when the text has no MemAvailable line at all.
  m.availPhys = (haveAvail ? avail : freeMem) * 1024;
  m.totalVirt = commitLimit * 1024;
  // The commit headroom is clamped at zero: CommitLimit 8000 kB with Committed_AS 9000 kB reports
  // 0, not a wrapped value.
  m.availVirt = commitLimit > committed ? (commitLimit - committed) * 1024 : 0;
  return m;
}

std::string parseOsReleaseName(std::string_view text) {
  std::string name;
  forEachLine(text, [&](std::string_view line) {
    constexpr std::string_view key = "PRETTY_NAME=";
    // The last PRETTY_NAME line wins; with none, the result stays empty and osVersion falls back
    // to the kernel name.
    if (line.substr(0, key.size()) != key) return;
    std::string_view v = line.substr(key.size());
    // Only a matching pair of quotes is stripped: "Debian 12" in double quotes gives Debian 12,
    // but a lone leading quote is kept.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    name = std::string(v);
  });
  return name;
}

double parseCpuinfoHz(std::string_view text) {
  double hz = 0.0;
  bool found = false;
  forEachLine(text, [&](std::string_view line) {
    // Only the first "cpu MHz" line with a positive number counts, e.g. 2400.5 gives 2.4005e9 Hz;
    // 0 means none was found.
    if (found) return;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "cpu MHz") return;
    std::string value(trim(line.substr(colon + 1)));
    char* end = nullptr;
    double mhz = std::strtod(value.c_str(), &end);
    if (end != value.c_str() && mhz > 0) {
      hz = mhz * 1e6;
      found = true;
    }
  });
  return hz;
}

int parseKernelBuild(std::string_view release) {
  // "6.1.76-1-amd64": the third number.
  int field = 0;
  std::size_t i = 0;
  // Walks past the first two dots. For "6.1.76-1-amd64", i stops at "76-1-amd64", so the result is
  // 76. A non-digit before the second dot ("6.1-rc") or fewer than two dots ("6.1") gives 0.
  while (i < release.size() && field < 2) {
    if (release[i] == '.') ++field;
    else if (release[i] < '0' || release[i] > '9') return 0;
    ++i;
  }
  if (field < 2) return 0;
  // The mask keeps the value non-negative when narrowed to int.
  return static_cast<int>(leadingNumber(release.substr(i)) & 0x7FFFFFFF);
}

KernelVersion parseKernelVersion(std::string_view release) {
  KernelVersion v;
  int field = 0;
  std::size_t i = 0;
  // Reads up to four numbers separated by '.' or '-'. "6.1.76-1-amd64" gives 6, 1, 76, 1; "amd64"
  // stops the scan, and unfilled parts keep KernelVersion's defaults.
  while (field < 4 && i < release.size()) {
    if (release[i] < '0' || release[i] > '9') break;
    long long n = 0;
    while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
      // Each part saturates at 65535 instead of overflowing.
      n = std::min<long long>(n * 10 + (release[i] - '0'), 65535);
      ++i;
    }
    v.part[field++] = static_cast<int>(n);
    if (i < release.size() && (release[i] == '.' || release[i] == '-')) ++i;
    else break;
  }
  return v;
}

KernelVersion kernelVersion() {
  struct utsname u;
  // A failing uname yields a default-constructed version.
  return ::uname(&u) == 0 ? parseKernelVersion(u.release) : KernelVersion{};
}

GraphicsCard graphicsCard() {
  GraphicsCard card;
  // Only the first DRM card is examined.
  const std::string device = "/sys/class/drm/card0/device";
  char target[4096];
  // readlink does not terminate the buffer, so only the returned length n is used.
  const ssize_t n = ::readlink((device + "/driver").c_str(), target, sizeof target - 1);
  if (n > 0) {
    const std::string link(target, static_cast<std::size_t>(n));
    // The driver name is the last path component of the link; with no '/', rfind gives npos and
    // npos + 1 wraps to 0, keeping the whole target.
    card.driver = link.substr(link.rfind('/') + 1);
  }
  auto bytes = [&](const char* name) {
    const std::string text = readText((device + "/" + name).c_str());
    // -1 when the file is missing or empty; otherwise the leading decimal number, which is 0 for
    // non-numeric text.
    return text.empty() ? -1LL : static_cast<long long>(std::strtoull(text.c_str(), nullptr, 10));
  };
  card.vramTotal = bytes("mem_info_vram_total");
  card.vramUsed = bytes("mem_info_vram_used");
  return card;
}

OsVersion osVersion() {
  OsVersion v;
  struct utsname u;
  std::string kernel, release;
  if (::uname(&u) == 0) {
    kernel = u.sysname;
    release = u.release;
  }
  v.name = parseOsReleaseName(readText("/etc/os-release"));
  if (v.name.empty()) v.name = kernel;
  // detail is "sysname release", or only the sysname when uname gave no release.
  v.detail = release.empty() ? kernel : kernel + " " + release;
  v.build = parseKernelBuild(release);
  return v;
}

CpuId cpuId() {
  CpuId id;
#ifdef PLAT_HAS_X86
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 0 returns the highest standard leaf in EAX and the vendor string in EBX, EDX, ECX, in
  // that order.
  if (__get_cpuid(0, &a, &b, &c, &d) && a >= 1) {
    char vendor[12];
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    id.vendor.assign(vendor, 12);
  }
  // The brand string needs extended leaves up to 0x80000004: three leaves of 16 bytes each, 48
  // bytes in total.
  if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && a >= 0x80000004u) {
    char brand[48];
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
      std::memcpy(brand + 16 * leaf, &a, 4);
      std::memcpy(brand + 16 * leaf + 4, &b, 4);
      std::memcpy(brand + 16 * leaf + 8, &c, 4);
      std::memcpy(brand + 16 * leaf + 12, &d, 4);
    }
    // The brand may be NUL-padded, so it is cut at the first NUL or at 48 bytes.
    id.brand.assign(brand, strnlen(brand, sizeof brand));
  }
#endif
  return id;
}

bool hasTimeStampCounter() {
#ifdef PLAT_HAS_X86
  // Every x86 build is taken to have the counter.
  return true;
#else
  return false;
#endif
}

std::uint64_t timeStampCounter() {
#ifdef PLAT_HAS_X86
  return __rdtsc();
#else
  // Returns 0 wherever hasTimeStampCounter is false.
  return 0;
#endif
}

double kernelCpuHz() { return parseCpuinfoHz(readText("/proc/cpuinfo")); }

MemoryStatus memoryStatus() { return parseMeminfo(readText("/proc/meminfo")); }

DisplayFacts displayFacts() {
  DisplayFacts f;
  SDL_version v;
  SDL_GetVersion(&v);
  f.sdlMajor = v.major;
  f.sdlMinor = v.minor;
  f.sdlPatch = v.patch;
  // The SDL version is always filled in; the driver, displays and acceleration stay at their
  // defaults until the video subsystem is initialised.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return f;
  if (const char* driver = SDL_GetCurrentVideoDriver()) f.videoDriver = driver;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    DisplayDevice d;
    if (const char* name = SDL_GetDisplayName(i)) d.name = name;
    SDL_DisplayMode mode;
    // A failed mode query still adds the display, with width, height and rate left at their
    // defaults.
    if (SDL_GetCurrentDisplayMode(i, &mode) == 0) {
      d.width = mode.w;
      d.height = mode.h;
      d.refreshHz = mode.refresh_rate;
    }
    f.displays.push_back(std::move(d));
  }
  // The dummy and off-screen drivers present through the software renderer only.
  if (f.videoDriver != "dummy" && f.videoDriver != "offscreen") {
    const int drivers = SDL_GetNumRenderDrivers();
    for (int i = 0; i < drivers; ++i) {
      SDL_RendererInfo info;
      // One render driver with the accelerated flag is enough to report acceleration.
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) {
        f.accelerated = true;
        break;
      }
    }
  }
  return f;
}

}  // namespace plat::sysinfo

// Not for the files compiled after this one in a batch.
#undef PLAT_HAS_X86
