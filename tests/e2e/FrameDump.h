// A drive whose every frame is written as a bitmap (PELLMOOR_FRAME_DUMP), for checks by
// pixel, and the frames read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "e2e/PlayerProcess.h"
#include "platform/bmp.h"
#include "platform/fs.h"

namespace e2e {

struct DumpedRun {
  std::vector<std::string> trace;
  fs::path frames;  // frame_000001.bmp, ...
};

// The drive in work/run_<name> with its frames in work/frames_<name>; it must end with 0.
inline DumpedRun RunDumped(const fs::path& game, const fs::path& work, const std::string& name,
                           const std::string& keyScript, DriveOptions options) {
  DumpedRun run;
  run.frames = work / ("frames_" + name);
  fs::create_directories(run.frames);
  options.env["PELLMOOR_FRAME_DUMP"] = run.frames.string();
  const DrivenRun r = RunDriven(game, work / ("run_" + name), keyScript, options);
  EXPECT_EQ(r.exitCode.value_or(-1), 0) << r.stderrText;
  run.trace = r.trace;
  return run;
}

// Frame n of the run (counted from 1); nullopt when it was not written.
inline std::optional<plat::bmp::Bitmap> DumpedFrame(const DumpedRun& run, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.bmp", frame);
  return plat::bmp::load(plat::fs::fromNative((run.frames / name).string()));
}

}  // namespace e2e
