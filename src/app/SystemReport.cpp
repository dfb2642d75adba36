/*
 * Gathers facts about the machine and the display and writes them to the report log as blocks of
 * text lines. Each Format function builds its whole text through AppendFormatted, and the matching
 * Report function hands it to WriteBlock as one write. ReportDxDiag adds the Direct3D part only
 * when that device exists. VideoMemory takes the first of three sources that answers, and the Get
 * helpers copy the platform's system facts into the structures the report formats.
 */
#include "app/SystemReport.h"

#include <algorithm>

#include "base/Log.h"
#include "gfx/DDInit.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "platform/sys.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace {

constexpr double kMegabyte = 1048576.0;

// The printf format attribute lets the arguments be checked against the format string.
void AppendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatted(std::string& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  text += FormatStringV(format, args);
  va_end(args);
}

// The block is written in one piece; the log adds the line end of its last line.
int WriteBlock(const std::string& block) {
  std::string_view text(block);
  // Only one trailing newline is dropped; without this the log's own line end would leave an empty
  // line after the block.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return ReportWrite(text);
}

// Video memory: the budget of a test, else the graphics card's own where its driver
// tells it, else the machine's memory, where every surface lives.
void VideoMemory(double& total, double& available) {
  // A negative budget means no test budget is set, so the next source is tried.
  const long long budget = plat::display::videoMemoryBudget();
  if (budget >= 0) {
    total = static_cast<double>(budget);
    // Use above the budget is clamped to zero free: a budget of 256 MB with 300 MB used reports 0
    // free, not a negative amount.
    available = static_cast<double>(std::max(0LL, budget - plat::display::videoMemoryUsed()));
    return;
  }
  const plat::sysinfo::GraphicsCard card = plat::sysinfo::graphicsCard();
  if (card.vramTotal > 0) {
    total = static_cast<double>(card.vramTotal);
    // A negative used figure counts as nothing used, so the free amount never exceeds the total.
    available = static_cast<double>(std::max(0LL, card.vramTotal - std::max(0LL, card.vramUsed)));
    return;
  }
  // This is the last resort: physical memory stands in for both total and free.
  MEMORYSTATUS mem;
  GetMemoryStatus(&mem);
  total = static_cast<double>(mem.dwTotalPhys);
  available = static_cast<double>(mem.dwAvailPhys);
}

}  // namespace

std::string FormatSystemInfo(const std::string& osName, const CPUINFO& cpu, const MEMORYSTATUS& mem,
                             std::int32_t diskFree) {
  std::string text;
  AppendFormatted(text, "OS : %s\n", osName.c_str());
  // dClock is in Hz, so the product is MHz, truncated: 3.6e9 prints 3600, and an unknown clock of
  // 0 prints 0.
  AppendFormatted(text, "CPU : %s %s %d\n", cpu.szVendor.c_str(), cpu.szBrand.c_str(),
                  static_cast<int>(cpu.dClock * 0.000001));
  AppendFormatted(text, "Mem Total : %.3fMB\n", static_cast<double>(mem.dwTotalPhys) / kMegabyte);
  AppendFormatted(text, "Mem Free : %3.fMB\n", static_cast<double>(mem.dwAvailPhys) / kMegabyte);
  AppendFormatted(text, "Vir Total : %.3fMB\n", static_cast<double>(mem.dwTotalVirtual) / kMegabyte);
  AppendFormatted(text, "Vir Free : %3.fMB\n", static_cast<double>(mem.dwAvailVirtual) / kMegabyte);
  AppendFormatted(text, "HD Free : %3.fMB\n", static_cast<double>(diskFree) / kMegabyte);
  return text;
}

int ReportSystemInfo() {
  std::string os;
  GetOsName(&os, nullptr, nullptr);
  CPUINFO cpu;
  GetCpuName(&cpu);
  MEMORYSTATUS mem;
  GetMemoryStatus(&mem);
  return WriteBlock(FormatSystemInfo(os, cpu, mem, GetDiskFreeBytes(nullptr)));
}

std::string FormatDisplayInfo() {
  std::string text;
  text += g_DDState.bWindowed ? "Mode : Window\n" : "Mode : Fullscreen\n";
  AppendFormatted(text, "Bpp : %d\n", g_DDState.nBpp);
  // Video memory and refresh rate are listed only under DirectDraw; the Direct3D details come from
  // ReportDxDiag below.
  if (g_lpDDData) {
    double total = 0, available = 0;
    VideoMemory(total, available);
    AppendFormatted(text, "VRAM Total : %.3fMB\n", total / kMegabyte);
    AppendFormatted(text, "VRAM Free : %.3fMB\n", available / kMegabyte);
    AppendFormatted(text, "RR : %u\n", static_cast<unsigned>(plat::desktop().refreshHz));
  }
  ReportDxDiag(text);
  return text;
}

int ReportDisplayInfo() { return WriteBlock(FormatDisplayInfo()); }

int ReportDxDiag(std::string& text) {
  // Without a Direct3D device nothing is appended and 0 is returned.
  if (!g_lpD3DData) return 0;
  const plat::sysinfo::DisplayFacts facts = plat::sysinfo::displayFacts();
  if (facts.videoDriver.empty()) {
    AppendFormatted(text, "SDL %d.%d.%d\n", facts.sdlMajor, facts.sdlMinor, facts.sdlPatch);
  } else {
    AppendFormatted(text, "SDL %d.%d.%d %s\n", facts.sdlMajor, facts.sdlMinor, facts.sdlPatch,
                    facts.videoDriver.c_str());
  }
  double total = 0, available = 0;
  VideoMemory(total, available);
  // The cap keeps the cast to int in range; free memory of 2^31 MB or more prints as 2147483647.
  AppendFormatted(text, "TextureMem : %dMB\n", static_cast<int>(std::min(available / kMegabyte, 2147483647.0)));

  const plat::display::DeviceCaps& caps = g_lpD3DData->Caps;
  // The display driver is the kernel's (or, without one, the window system's) and is
  // versioned with the kernel.
  const plat::sysinfo::GraphicsCard card = plat::sysinfo::graphicsCard();
  // A card without a named driver falls back to the SDL video driver name; when both are empty the
  // Driver line is left out.
  const std::string& driver = card.driver.empty() ? facts.videoDriver : card.driver;
  const plat::sysinfo::KernelVersion kernel = plat::sysinfo::kernelVersion();
  // Each display gets its own block, but VRAM, driver, kernel version and caps are read once, so
  // every block repeats them.
  for (std::size_t i = 0; i < facts.displays.size(); ++i) {
    const plat::sysinfo::DisplayDevice& device = facts.displays[i];
    AppendFormatted(text, "---デバイス%d\n", static_cast<int>(i));
    if (!device.name.empty()) AppendFormatted(text, "Destination : %s\n", device.name.c_str());
    AppendFormatted(text, "VRAM : %.1f MB\n", total / kMegabyte);
    if (!driver.empty())
      AppendFormatted(text, "Driver : %s %1d.%02d.%04d.%04d\n", driver.c_str(), kernel.part[0], kernel.part[1],
                      kernel.part[2], kernel.part[3]);
    AppendFormatted(text, "DDI : %d\n", caps.ddiVersion);
    AppendFormatted(text, "TextureMaxSize : (%d,%d)\n", caps.maxTextureWidth, caps.maxTextureHeight);
    // The drawing pipeline blends with one texture stage.
    AppendFormatted(text, "TextureMaxBlend : (%d,%d)\n", 1, 1);
    if (caps.alphaFullscreenFlipOrDiscard) text += "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\n";
    if (caps.pow2) text += "D3DPTEXTURECAPS_POW2\n";
    if (caps.squareOnly) text += "D3DPTEXTURECAPS_SQUAREONLY\n";
    text += facts.accelerated ? "DirectDraw : ○\n" : "DirectDraw : ×\n";
    text += facts.accelerated ? "Direct3D : ○\n" : "Direct3D : ×\n";
  }
  return 1;
}

void GetOsName(std::string* text, int* major, int* minor) {
  const plat::sysinfo::OsVersion v = plat::sysinfo::osVersion();
  // The text is only formatted when asked for; any of the three outputs may be null.
  if (text) FormatString(*text, "%s %s PID %d Build %d", v.name.c_str(), v.detail.c_str(), v.platformId, v.build);
  if (major) *major = v.major;
  if (minor) *minor = v.minor;
}

bool IsOsVersionAtLeast(int major, int minor) {
  int haveMajor = 0, haveMinor = 0;
  GetOsName(nullptr, &haveMajor, &haveMinor);
  // Major wins, minor breaks a tie: having 10.0 satisfies 6.1, while having 6.1 fails a check for
  // 6.2.
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

void GetMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  const plat::sysinfo::MemoryStatus m = plat::sysinfo::memoryStatus();
  status->dwTotalPhys = m.totalPhys;
  status->dwAvailPhys = m.availPhys;
  status->dwTotalVirtual = m.totalVirt;
  status->dwAvailVirtual = m.availVirt;
}

void GetCpuName(CPUINFO* info) {
  if (!info) return;
  const plat::sysinfo::CpuId id = plat::sysinfo::cpuId();
  info->szVendor = id.vendor;
  info->szBrand = id.brand;
  // The kernel knows the clock; a second of busy waiting at every start is measured
  // only where it does not.
  info->dClock = plat::sysinfo::kernelCpuHz();
  // dClock stays at the kernel's value, possibly zero, when the process is headless or the CPU has
  // no time stamp counter.
  if (info->dClock <= 0 && !plat::sys::launch().headless && plat::sysinfo::hasTimeStampCounter()) {
    info->dClock = MeasureCpuClock();
  }
}

double MeasureCpuClock() {
  // Counter ticks over one second of real time, with the cost of one clock read taken off.
  const std::uint64_t q0 = plat::clock().nowNs();
  const std::uint64_t q1 = plat::clock().nowNs();
  const std::uint64_t t0 = plat::sysinfo::timeStampCounter();
  const plat::Millis start = plat::systemNowMs();
  // Busy waits for one second of the system millisecond clock.
  while (plat::systemNowMs() - start < 1000) {}
  const std::uint64_t q2 = plat::clock().nowNs();
  const std::uint64_t t1 = plat::sysinfo::timeStampCounter();
  // The second read pair measures one clock read: with q1-q0 = 100 ns and q2-q1 = 1,000,000,100 ns
  // the elapsed time is exactly 1.0 s.
  const double seconds = static_cast<double>((q2 - q1) - (q1 - q0)) / 1e9;
  // Guards the division when the read cost swallows the measured span.
  if (seconds <= 0) return 0.0;
  return static_cast<double>(t1 - t0) / seconds;
}

std::int32_t GetDiskFreeBytes(const char* root) {
  std::string path;
  if (root) {
    path = root;
  } else if (std::optional<std::string> cwd = plat::fs::currentDirectory()) {
    path = *cwd;
  } else {
    return 0;
  }
  const std::int64_t bytes = plat::fs::freeBytes(path);
  // A failed query or a full disk both give 0.
  if (bytes <= 0) return 0;
  // The result must fit int32: 1 GB passes unchanged, 3 GB becomes 2147483647.
  return bytes < 2147483648LL ? static_cast<std::int32_t>(bytes) : 2147483647;
}
