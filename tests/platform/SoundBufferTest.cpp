/*
 * Tests sound buffers mixed by a manual device, whose output the fixtures render frame by frame
 * and measure. Buffers are built from a WavFormat and raw bytes. The cases check volume in
 * hundredths of a decibel and its clamping, exact silence for 8-bit midpoint data, and restart
 * versus overlapping duplicates. They also check that one-shots end, that rates convert to the
 * device's 48000 Hz, that mixing saturates, and which formats are refused with which error.
 */
#include "platform/sound_buffer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support/SoundFixtures.h"

namespace {

using namespace test_support;
using plat::audio::BufferError;
using plat::audio::Device;
using plat::audio::SoundBuffer;
using plat::audio::WavFormat;

// Builds a PCM format (tag 1) with the derived fields filled in. For example, 2 channels at 16
// bits and 22050 Hz give blockAlign 4 and avgBytesPerSec 88200.
WavFormat pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  WavFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}

// Views the string's bytes as the buffer's data. The null error pointer means no failure reason is
// reported, and a refused format yields a null buffer.
std::unique_ptr<SoundBuffer> make(std::shared_ptr<Device> d, const WavFormat& f, const std::string& data) {
  return SoundBuffer::create(std::move(d), f, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()},
                             nullptr);
}

// A full-scale square wave at the device rate, 16-bit mono.
std::string square(int frames) {
  std::vector<int> s(frames);
  // Each period is 48 frames, 24 high and 24 low, which is 1000 Hz at 48000 Hz; both levels are at
  // full scale.
  for (int i = 0; i < frames; ++i) s[i] = (i / 24) % 2 ? 32767 : -32767;
  return pcm16(s);
}

TEST(SoundBuffer, VolumeStepsFollowTheDecibelTable) {
  auto d = manualDevice();
  // Volume steps in hundredths of a decibel, so -3000 is -30 dB.
  const int steps[] = {-3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
  auto ref = make(d, pcm(1, 48000, 16), square(4800));
  ref->playFromStart();
  // The buffer played at its starting volume gives the reference peak, and 4800 frames covers the
  // whole buffer.
  float full = peak(renderFrames(*d, 4800));
  for (int mb : steps) {
    auto b = make(d, pcm(1, 48000, 16), square(4800));
    EXPECT_EQ(b->setVolume(mb), mb);
    b->playFromStart();
    float got = peak(renderFrames(*d, 4800));
    // The measured peak ratio, converted to dB, must match the step within 0.05 dB. For example,
    // -300 should give a ratio of about 0.708, which is -3 dB.
    double db = 20 * std::log10(got / full);
    EXPECT_NEAR(db, mb / 100.0, 0.05) << mb;
  }
  auto silent = make(d, pcm(1, 48000, 16), square(4800));
  // The bottom of the range must give exact zero, not merely a tiny level.
  silent->setVolume(-10000);
  silent->playFromStart();
  EXPECT_EQ(peak(renderFrames(*d, 4800)), 0.0f);
}

TEST(SoundBuffer, VolumeIsClampedAndKept) {
  auto d = manualDevice();
  auto b = make(d, pcm(1, 48000, 16), square(100));
  // setVolume returns the value it actually kept: 500 is clamped to 0 and -20000 to -10000. That
  // value is also carried over to a duplicate.
  EXPECT_EQ(b->setVolume(500), 0);
  EXPECT_EQ(b->setVolume(-20000), -10000);
  EXPECT_EQ(b->volume(), -10000);
  EXPECT_EQ(b->duplicate()->volume(), -10000);
}

TEST(SoundBuffer, EightBitSilenceIsExactZero) {
  auto d = manualDevice();
  // 8-bit PCM is unsigned, so 0x80 is the midpoint and must mix as exactly 0.0. Its 2205 bytes at
  // 22050 Hz become 4800 frames at 48000 Hz, so the voice has ended by the time the render
  // finishes.
  auto b = make(d, pcm(1, 22050, 8), std::string(2205, '\x80'));
  b->playFromStart();
  auto out = renderFrames(*d, 4800);
  EXPECT_EQ(peak(out), 0.0f);
  EXPECT_EQ(d->activeVoices(), 0);
}

std::string ramp(int frames) {
  std::vector<int> s(frames);
  // Values run from 1 to 11989 and are never zero, and every frame within a 1000-frame stretch
  // differs, so any offset into the buffer shows up in the output.
  for (int i = 0; i < frames; ++i) s[i] = (i % 1000) * 12 + 1;
  return pcm16(s);
}

TEST(SoundBuffer, PlayWhilePlayingRestartsOneBufferAndOverlapsCopies) {
  auto d = manualDevice();
  auto b = make(d, pcm(1, 48000, 16), ramp(9600));
  b->playFromStart();
  auto first = renderFrames(*d, 512);
  renderFrames(*d, 512);
  // The buffer is 1024 frames in at this point. Playing again restarts that same voice at 0, so
  // the output matches the first 512 frames and is not the sum of two voices.
  b->playFromStart();
  auto again = renderFrames(*d, 512);
  EXPECT_EQ(again, first);  // restarted, not summed

  // The duplicate plays as a voice of its own, beside the buffer it was copied from.
  auto copy = b->duplicate();
  b->stop();
  renderFrames(*d, 512);
  b->playFromStart();
  // After this render, b is 512 frames in, and the copy then starts at frame 0.
  renderFrames(*d, 512);
  copy->playFromStart();  // the first copy goes on beside it
  auto both = renderFrames(*d, 512);
  b->stop();
  copy->stop();
  b->playFromStart();
  renderFrames(*d, 512);
  // b alone, again 512 frames in, gives b's part of the mix. Adding first (the copy's frames 0 to
  // 511) must give both.
  auto alone = renderFrames(*d, 512);
  for (std::size_t i = 0; i < both.size(); ++i) EXPECT_NEAR(both[i], alone[i] + first[i], 1e-6) << i;
}

TEST(SoundBuffer, OneShotEndsAndStaysSilent) {
  auto d = manualDevice();
  auto b = make(d, pcm(1, 48000, 16), square(1000));
  b->playFromStart();
  auto out = renderFrames(*d, 4096);
  // The output is stereo, so the sound's 1000 frames fill the first 2000 samples, and everything
  // after them is zero.
  EXPECT_GT(peak(out, 0, 2 * 1000), 0.9f);
  EXPECT_EQ(peak(out, 2 * 1000), 0.0f);
  EXPECT_EQ(d->activeVoices(), 0);
  // A further second stays silent, so the sound does not loop.
  EXPECT_EQ(peak(renderFrames(*d, 48000)), 0.0f);
}

TEST(SoundBuffer, RatesConvertToTheDeviceRateKeepingLengthAndSides) {
  auto d = manualDevice();
  for (std::uint32_t rate : {11025u, 22050u, 44100u, 48000u}) {
    // One second of stereo at each rate, with the left side at 16000 and the right at -8000.
    std::vector<int> s(2 * rate);
    for (std::uint32_t i = 0; i < rate; ++i) {
      s[2 * i] = 16000;
      s[2 * i + 1] = -8000;
    }
    auto b = make(d, pcm(2, rate, 16), pcm16(s));
    ASSERT_TRUE(b);
    // Conversion keeps the length: about 48000 frames at the device rate, within 512 frames.
    EXPECT_NEAR(static_cast<double>(b->frames()), 48000.0, 512.0) << rate;
    b->playFromStart();
    // 49000 frames runs past the sound's end, so the last nonzero left sample marks where the
    // sound stopped.
    auto out = renderFrames(*d, 49000);
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i)
      if (out[2 * i] != 0) last = i;
    EXPECT_NEAR(static_cast<double>(last), 48000.0, 512.0) << rate;
    // Samples 2000 and 2001 are frame 1000's left and right, so the sides are not swapped. Each
    // level is scaled by 1/32768.
    EXPECT_NEAR(out[2000], 16000 / 32768.0, 1e-4);
    EXPECT_NEAR(out[2001], -8000 / 32768.0, 1e-4);
  }
  auto mono = make(d, pcm(1, 22050, 8), std::string(100, '\xC0'));
  mono->playFromStart();
  auto out = renderFrames(*d, 64);
  EXPECT_GT(out[10], 0.0f);
  // 0xC0 is above the 8-bit midpoint, so the level is positive, and a mono sound is copied equally
  // to both sides: samples 10 and 11 are the same frame.
  EXPECT_EQ(out[10], out[11]);
}

TEST(SoundBuffer, TwoFullScaleSoundsSaturate) {
  auto d = manualDevice();
  auto a = make(d, pcm(1, 48000, 16), pcm16(std::vector<int>(480, 32767)));
  auto b = make(d, pcm(1, 48000, 16), pcm16(std::vector<int>(480, 32767)));
  auto c = make(d, pcm(1, 48000, 16), pcm16(std::vector<int>(480, -32768)));
  auto e = make(d, pcm(1, 48000, 16), pcm16(std::vector<int>(480, -32768)));
  a->playFromStart();
  b->playFromStart();
  // Two full-scale sounds sum past 1.0 and are clamped to exactly 1.0, and the negative pair to
  // -1.0. a and b have ended by the time c and e start.
  EXPECT_EQ(renderFrames(*d, 480)[100], 1.0f);
  c->playFromStart();
  e->playFromStart();
  EXPECT_EQ(renderFrames(*d, 480)[100], -1.0f);
}

TEST(SoundBuffer, FormatsThatCannotPlayAreRefused) {
  auto d = manualDevice();
  struct Case {
    const char* what;
    WavFormat format;
    std::string data;
    BufferError error;
  };
  WavFormat badAlign = pcm(2, 22050, 16);
  // Two 16-bit channels need a block of 4 bytes, but 3 is declared.
  badAlign.blockAlign = 3;
  const Case cases[] = {
      {"no data", pcm(1, 22050, 8), "", BufferError::Empty},
      {"less than a frame", pcm(2, 22050, 16), "ab", BufferError::Empty},
      {"24-bit", pcm(1, 22050, 24), std::string(30, '\0'), BufferError::BadFormat},
      {"3 channels", pcm(3, 22050, 16), std::string(30, '\0'), BufferError::BadFormat},
      {"50 Hz", pcm(1, 50, 8), std::string(30, '\0'), BufferError::BadFormat},
      {"block align", badAlign, std::string(30, '\0'), BufferError::BadFormat},
  };
  for (const Case& c : cases) {
    // The error starts as None, so the check shows that create() wrote the reason itself.
    BufferError e = BufferError::None;
    auto b =
        SoundBuffer::create(d, c.format, {reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size()}, &e);
    EXPECT_FALSE(b) << c.what;
    EXPECT_EQ(e, c.error) << c.what;
  }
}

}  // namespace
