/*
 * Tests the WAV reader on files built by the fixtures. The reader walks a RIFF/WAVE form's chunks,
 * needs a format chunk before the data chunk, skips other chunks along with their odd-length pad
 * bytes, and refuses non-PCM, short or truncated input, each with its own WavError. A second test
 * checks the format fields read, including values that need more than two bytes and the extra size
 * of a longer format chunk.
 */
#include "platform/wav.h"

#include <gtest/gtest.h>

#include "test_support/SoundFixtures.h"

namespace {

using plat::audio::WavError;
using namespace test_support;

// A view of the string's bytes, without a copy, so the string must outlive it.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(WavReader, ChunkWalkAndRefusals) {
  const std::string fmt8 = chunk("fmt ", fmtBody(1, 1, 22050, 8));
  const std::string data4 = chunk("data", "\x80\x90\x70\x80");
  // A 16-byte format followed by an extra-size field of 22 and then 22 zero bytes. Its tag stays
  // PCM, so the reader must simply step over the longer chunk.
  std::string extensibleFmt = fmtBody(1, 2, 44100, 16);
  put16(extensibleFmt, 22);
  extensibleFmt += std::string(22, '\0');
  std::string truncated = makeWav(1, 8000, 8, std::string(100, '\x80'));
  // The data chunk still claims 100 bytes, but its last 10 are gone.
  truncated.resize(truncated.size() - 10);
  // A format chunk of only 14 bytes has no bits-per-sample field, so it counts as no format at
  // all.
  std::string shortFmt = riffWave(chunk("fmt ", fmtBody(1, 1, 8000, 8).substr(0, 14)) + data4);
  // The file ends ten bytes into the 16 of the format: 12 + 8 + 10 bytes.
  const std::string cutFmt = riffWave(fmt8 + data4).substr(0, 30);
  std::string oneShort = makeWav(1, 8000, 8, std::string(100, '\x80'));
  oneShort.pop_back();
  const std::string oddFmt = chunk("fmt ", fmtBody(1, 1, 22050, 8) + "x");  // 17 bytes and a pad byte

  struct Case {
    const char* what;
    std::string file;
    WavError error;
    std::size_t dataSize;
  };
  // The data size is checked only for files that parse. A data chunk before the format chunk, or
  // one placed beyond the size the RIFF header declares, is not found, so those cases give NoData.
  const Case cases[] = {
      {"8-bit mono", riffWave(fmt8 + data4), WavError::None, 4},
      {"16-bit stereo", makeWav(2, 44100, 16, pcm16({1, -1, 2, -2})), WavError::None, 8},
      {"LIST and fact skipped", riffWave(fmt8 + chunk("LIST", "INFOxxxx") + chunk("fact", "abcd") + data4),
       WavError::None, 4},
      {"odd chunk padded", riffWave(fmt8 + chunk("junk", "abc") + data4), WavError::None, 4},
      {"long fmt chunk", riffWave(chunk("fmt ", extensibleFmt) + data4), WavError::None, 4},
      {"data before fmt", riffWave(data4 + fmt8), WavError::NoData, 0},
      {"float", makeWav(1, 8000, 32, std::string(8, '\0'), 3), WavError::NotPcm, 0},
      {"ADPCM", makeWav(1, 8000, 4, std::string(8, '\0'), 2), WavError::NotPcm, 0},
      {"extensible", makeWav(2, 8000, 16, std::string(8, '\0'), 0xFFFE), WavError::NotPcm, 0},
      {"not WAVE", chunk("RIFF", "AVI " + fmt8 + data4), WavError::NotRiffWave, 0},
      {"empty file", "", WavError::NotRiffWave, 0},
      {"no fmt", riffWave(data4), WavError::NoFmt, 0},
      {"fmt without bits", shortFmt, WavError::NoFmt, 0},
      {"no data", riffWave(fmt8), WavError::NoData, 0},
      {"truncated data", truncated, WavError::Truncated, 0},
      {"data one byte short", oneShort, WavError::Truncated, 0},
      {"format cut short", cutFmt, WavError::Truncated, 0},
      {"odd fmt chunk padded", riffWave(oddFmt + data4), WavError::None, 4},
      {"empty data at the end", riffWave(fmt8 + chunk("data", "")), WavError::None, 0},
      {"data after the form's end", riffWave(fmt8) + data4, WavError::NoData, 0},
  };
  for (const Case& c : cases) {
    plat::audio::WavView v;
    // A fresh view for each case, so a failed parse cannot show an earlier case's data.
    EXPECT_EQ(plat::audio::parseWav(bytesOf(c.file), v), c.error) << c.what;
    if (c.error == WavError::None) { EXPECT_EQ(v.data.size(), c.dataSize) << c.what; }
  }
}

TEST(WavReader, FormatFieldsAreRead) {
  // 96000 Hz (0x17700) and its 384000 bytes a second (2 channels of 2 bytes) use the
  // third byte of their fields.
  std::string file = makeWav(2, 96000, 16, pcm16({1, 2, 3, 4}));
  plat::audio::WavView v;
  ASSERT_EQ(plat::audio::parseWav(bytesOf(file), v), WavError::None);
  EXPECT_EQ(v.format.channels, 2);
  EXPECT_EQ(v.format.samplesPerSec, 96000u);
  // 96000 Hz times a 4-byte block (2 channels of 2 bytes) gives 384000.
  EXPECT_EQ(v.format.avgBytesPerSec, 384000u);
  EXPECT_EQ(v.format.bitsPerSample, 16);
  EXPECT_EQ(v.format.blockAlign, 4);
  EXPECT_EQ(v.format.extraSize, 0) << "a 16-byte format has no extra size";
  // The first byte of the data is the low byte of the first sample, 1.
  EXPECT_EQ(v.data[0], 1);
  // An 18-byte format or longer gives its extra size.
  std::string longFmt = fmtBody(1, 2, 44100, 16);
  put16(longFmt, 22);
  longFmt += std::string(22, '\0');
  // The same view is parsed again, so the extra size of 22 must come from this second file.
  ASSERT_EQ(plat::audio::parseWav(bytesOf(riffWave(chunk("fmt ", longFmt) + chunk("data", "ab"))), v), WavError::None);
  EXPECT_EQ(v.format.extraSize, 22);
}

}  // namespace
