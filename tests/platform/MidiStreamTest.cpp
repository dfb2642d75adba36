/*
 * Exercises MidiStream, which plays buffers of timed MIDI records into a synth on a device that
 * advances only when the test renders frames. Records builds those buffers byte by byte. The
 * fixture opens a stream whose synth logs every event and whose sink collects notices, and each
 * test compares the logged frames with ticks, tempo and division. The expected frames assume 48000
 * frames per second and a default of 120 beats per minute, so a quarter note is 24000 frames.
 */
#include "platform/midi_stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_support/SoundFixtures.h"

namespace {

using namespace test_support;
using plat::audio::Device;
using plat::audio::MidiNotice;
using plat::audio::MidiStatus;
using plat::audio::MidiStream;

// Records the way the player writes them.
struct Records {
  std::vector<std::uint8_t> bytes;
  // Each record is a delta, a zero word and the event word, four host-order bytes each, followed
  // by its extra bytes padded with zeros.
  Records& rec(std::uint32_t delta, std::uint32_t word, std::vector<std::uint8_t> extra = {}) {
    for (std::uint32_t v : {delta, 0u, word}) {
      std::uint8_t b[4];
      std::memcpy(b, &v, 4);
      bytes.insert(bytes.end(), b, b + 4);
    }
    // Rounds up to a multiple of four: six extra bytes take (6 + 3) & ~3 = 8.
    extra.resize((extra.size() + 3) & ~std::size_t{3}, 0);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return *this;
  }
  Records& note(std::uint32_t delta, int key, std::uint32_t flags = 0) {
    // Note-on on channel 1 at velocity 100 with the key in the second byte: key 61 gives 0x643D90,
    // and flags such as kMidiNotify are ORed into the same word.
    return rec(delta, flags | 0x90 | (key << 8) | (100 << 16));
  }
};

class MidiStreamFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    device = manualDevice();
    device->installSynth(std::make_unique<RecordingSynth>(&log));
    MidiStatus st;
    stream = MidiStream::open(
        device, [this](const MidiNotice& n) { notices.push_back(n); }, &st);
    ASSERT_EQ(st, MidiStatus::Ok);
  }
  // Notices reach the sink only through deliverNotices, so rendering alone leaves them waiting.
  void render(int frames) {
    renderFrames(*device, frames);
    device->deliverNotices();
  }
  std::vector<SynthEvent> log;
  std::vector<MidiNotice> notices;
  std::shared_ptr<Device> device;
  std::unique_ptr<MidiStream> stream;
};

TEST_F(MidiStreamFixture, TicksBecomeFramesByTheTempoMap) {
  struct Case {
    const char* what;
    std::uint16_t division;
    Records records;
    std::vector<std::uint64_t> frames;
  };
  std::vector<Case> cases;
  // 480 ticks at a division of 480 are one quarter note, 24000 frames; deltas add up, so the
  // second note lands at 48000.
  cases.push_back({"default tempo", 480, Records().note(480, 60).note(480, 61), {24000, 48000}});
  // The tempo record sets 250000 microseconds per quarter note after frame 48000, so each later
  // quarter note takes 12000 frames.
  cases.push_back({"tempo change",
                   480,
                   Records().note(960, 60).rec(0, 0x01000000 | 250000).note(480, 61).note(480, 62),
                   {48000, 60000, 72000}});
  // A tempo of 0 would put every later event at once: it is passed over.
  cases.push_back({"tempo 0", 480, Records().note(480, 60).rec(0, 0x01000000 | 0).note(480, 61), {24000, 48000}});
  // 0xE728 holds -25 frames per second in its high byte and 40 ticks per frame in its low byte,
  // 1000 ticks a second: 1000 ticks are 48000 frames, and 500 more reach 72000.
  cases.push_back({"SMPTE 25 x 40", 0xE728, Records().note(1000, 60).note(500, 61), {48000, 72000}});
  cases.push_back({"equal ticks keep order", 96, Records().note(0, 60).note(0, 61).note(96, 62), {0, 0, 24000}});
  for (Case& c : cases) {
    // Each case gets a fresh device and stream by running SetUp again, and the resets at the end
    // of the loop drop them.
    SetUp();
    ASSERT_EQ(stream->setDivision(c.division), MidiStatus::Ok);
    ASSERT_EQ(stream->submit(c.records.bytes, 0), MidiStatus::Ok);
    stream->resume();
    render(80000);
    auto ons = noteOns(log);
    ASSERT_EQ(ons.size(), c.frames.size()) << c.what;
    for (std::size_t i = 0; i < ons.size(); ++i) {
      EXPECT_GE(ons[i].first, c.frames[i]) << c.what << " " << i;
      // A note may land up to 63 frames after its exact frame but never before it.
      EXPECT_LT(ons[i].first, c.frames[i] + 64) << c.what << " " << i;
      EXPECT_EQ(ons[i].second, 60 + static_cast<int>(i)) << c.what;
    }
    stream.reset();
    device.reset();
    log.clear();
  }
}

TEST_F(MidiStreamFixture, HugeDeltaDoesNotOverflow) {
  // 2^27 ticks at a division of 32767 are about 4096 quarter notes, near 2048 seconds. Times
  // 500000 microseconds that is about 6.7e13, far past 32 bits, so a wrapped conversion could land
  // inside the rendered second.
  stream->setDivision(0x7FFF);
  stream->submit(Records().note(1u << 27, 60).bytes, 0);
  stream->resume();
  render(48000);
  EXPECT_TRUE(noteOns(log).empty());  // about 2000 s away
}

TEST_F(MidiStreamFixture, DeltasRunOnAcrossBuffersAndLateBuffersCatchUp) {
  stream->setDivision(480);
  stream->submit(Records().note(480, 60).bytes, 0);
  // The second buffer's delta counts on from the end of the first, so its note lands at 48000.
  stream->submit(Records().note(480, 61).bytes, 1);
  stream->resume();
  render(60000);
  // A buffer queued late plays its overdue events at once, in order, none lost.
  stream->submit(Records().note(0, 62).note(0, 63).bytes, 0);
  render(1024);
  auto ons = noteOns(log);
  ASSERT_EQ(ons.size(), 4u);
  EXPECT_NEAR(static_cast<double>(ons[0].first), 24000, 64);
  EXPECT_NEAR(static_cast<double>(ons[1].first), 48000, 64);
  EXPECT_EQ(ons[2].second, 62);
  EXPECT_EQ(ons[3].second, 63);
  EXPECT_GE(ons[2].first, 60000u);
  EXPECT_LT(ons[3].first, 60000u + 512);
}

TEST_F(MidiStreamFixture, NotifyRecordGivesOneNoticeAfterItsBufferIsReturned) {
  bool queuedInSink = true;
  stream.reset();
  stream = MidiStream::open(
      device,
      [&](const MidiNotice& n) {
        notices.push_back(n);
        // Records whether the notice's buffer was still held when its notice arrived.
        queuedInSink = stream->queued(n.tag);
      },
      nullptr);
  stream->setDivision(96);
  Records r;
  // The flagged note sits at tick 192, frame 48000, so the render ending at 24000 gives no notice
  // and the one ending at 48512 gives exactly one.
  r.note(96, 60).note(96, 61, plat::audio::kMidiNotify);
  stream->submit(r.bytes, 1);
  EXPECT_TRUE(stream->queued(1));
  stream->resume();
  render(24000);
  EXPECT_TRUE(notices.empty());
  render(24512);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].tag, 1u);
  // The flagged record starts at byte 12, right after the first 12-byte record.
  EXPECT_EQ(notices[0].offset, 12u);
  // The mask keeps the note-on status and key 61 (0x3D) and drops the velocity and the flag.
  EXPECT_EQ(notices[0].word & 0xFFFF, 0x3D90u);
  EXPECT_EQ(notices[0].epoch, stream->epoch());
  EXPECT_FALSE(queuedInSink);
  EXPECT_EQ(stream->submit(Records().note(0, 1).bytes, 7), MidiStatus::BadParam);
  EXPECT_EQ(stream->submit({}, 0), MidiStatus::Ok);
  EXPECT_FALSE(stream->queued(0));  // an empty buffer comes back at once
}

TEST_F(MidiStreamFixture, HaltReleasesReturnsRewindsAndOpensAnEpoch) {
  stream->setDivision(96);
  // Buffer 0's second note is 960 ticks, 240000 frames, ahead, so it is still pending when halt
  // runs.
  stream->submit(Records().note(0, 60).note(960, 61).bytes, 0);
  stream->submit(Records().note(0, 62).bytes, 1);
  stream->resume();
  render(4800);
  std::uint32_t before = stream->epoch();
  stream->halt();
  EXPECT_FALSE(stream->queued(0));
  EXPECT_FALSE(stream->queued(1));
  EXPECT_EQ(stream->epoch(), before + 1);
  EXPECT_EQ(stream->submit(Records().note(96, 70).bytes, 0), MidiStatus::Ok);
  log.clear();
  render(4800);  // halted: the clock stands
  ASSERT_FALSE(log.empty());
  // The first event after halt releases the note still sounding.
  EXPECT_EQ(log[0].kind, SynthEvent::Release);
  EXPECT_TRUE(noteOns(log).empty());
  std::uint64_t resumeAt = device->framesMixed();
  stream->resume();
  render(48000);
  auto ons = noteOns(log);
  ASSERT_EQ(ons.size(), 1u);
  EXPECT_EQ(ons[0].second, 70);
  EXPECT_NEAR(static_cast<double>(ons[0].first - resumeAt), 24000, 64);  // from tick 0 at 120 bpm
}

TEST_F(MidiStreamFixture, PauseShiftsLaterEventsByThePause) {
  stream->setDivision(96);
  stream->submit(Records().note(96, 60).note(96, 61).bytes, 0);
  stream->resume();
  render(30000);
  stream->pause();
  render(10240);
  stream->resume();
  render(30000);
  auto ons = noteOns(log);
  ASSERT_EQ(ons.size(), 2u);
  // The 10240-frame pause moves the second note from 48000 to 58240.
  EXPECT_NEAR(static_cast<double>(ons[1].first), 48000 + 10240, 64);
  bool released = false;
  for (auto& e : log) released |= e.kind == SynthEvent::Release;
  EXPECT_TRUE(released);
}

TEST_F(MidiStreamFixture, SysexPassesWholeAndSystemBytesStayAway) {
  stream->setDivision(96);
  Records r;
  // Six trailing bytes go with this word, padded to eight by rec, and the synth must receive all
  // six as one sysex.
  r.rec(0, 0x80000000u | 6, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  r.rec(0, 0x000000F0u);  // a system byte as a short record
  r.rec(0, 0x004000EFu);  // the last channel byte: a pitch bend to the centre, channel 16
  r.rec(0, 0x40002FFFu);  // the end record: FF 2F 00
  stream->submit(r.bytes, 0);
  stream->resume();
  render(512);
  int shorts = 0;
  bool sysex = false;
  for (auto& e : log) {
    if (e.kind == SynthEvent::Sysex) {
      sysex = true;
      EXPECT_EQ(e.bytes, (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    }
    shorts += e.kind == SynthEvent::Short;
  }
  EXPECT_TRUE(sysex);
  // The pitch bend passes as the one short event, while the 0xF0 record never reaches the synth.
  EXPECT_EQ(shorts, 1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].word, 0x40002FFFu);
}

TEST_F(MidiStreamFixture, NoNoticeAfterTheStreamIsGone) {
  stream->setDivision(96);
  stream->submit(Records().note(0, 60, plat::audio::kMidiNotify).bytes, 0);
  stream->resume();
  renderFrames(*device, 512);  // the notice waits in the ring
  // Destroying the stream first means the waiting notice is never handed to the sink.
  stream.reset();
  device->deliverNotices();
  EXPECT_TRUE(notices.empty());
  bool silenced = false;
  renderFrames(*device, 512);
  // After the stream is gone, the next render logs a Silence event.
  for (auto& e : log) silenced |= e.kind == SynthEvent::Silence;
  EXPECT_TRUE(silenced);
}

}  // namespace
