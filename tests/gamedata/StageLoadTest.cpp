#include "gamedata/StageLoad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "PaletteFixture.h"
#include "base/Failure.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "platform/messaging.h"
#include "platform/thread.h"

namespace {

using rt::CaptureBox;
using rt::g_Boxes;

class StageLoadTest : public rt::PaletteFixture {
 protected:
  void SetUp() override {
    rt::PaletteFixture::SetUp();
    g_Boxes.clear();
    SetFullScreenBoxRoute(CaptureBox);
    std::filesystem::create_directories("data/stg4");
    plat::fs::invalidateCache();
    plat::this_thread::resetQueue();
    window_ = plat::registerWindow([this](plat::WindowToken, const plat::Msg& m) -> std::intptr_t {
      served_.push_back(thLoad.HasThread());
      if (onMessage_) onMessage_(m);
      return 0;
    });
  }
  void TearDown() override {
    plat::unregisterWindow(window_);
    plat::this_thread::resetQueue();
    thLoad.Exit();
    SetFullScreenBoxRoute(nullptr);
    rt::PaletteFixture::TearDown();
  }

  // A message to this thread's window, served by the next pump.
  void PostToWindow() { ASSERT_TRUE(plat::post(window_, plat::Msg{plat::wm::App, 0, 0})); }

  // A playable stage of the given width.
  static cEdStage Playable(std::int32_t nWidth) {
    cEdStage s;
    s.m_nWidth = nWidth;
    s.m_nHeight = 15;
    cEdChara& hero = s.m_Charas.emplace_back();
    hero.m_nOperator = 0;
    hero.m_nImage = 1;
    s.m_Blocks.resize(2);
    s.m_Backgrounds.resize(2);
    return s;
  }
  static std::string File(cEdStage s, std::uint32_t v = CURRENT_DATA_VERSION) {
    rt::ScopedDataVersion version(v);
    cDataWriter out;
    out.WriteU32(v);
    s.Save(out);
    std::string bytes = out.Bytes();
    if (v < 173) bytes.resize(bytes.size() - 4);
    return bytes;
  }
  static void Put(const char* path, const std::string& bytes) { ASSERT_TRUE(plat::fs::writeFileAtomic(path, bytes)); }

  static std::string Msg(const char* format, const char* path = "") {
    std::string text;
    FormatString(text, format, path);
    return text;
  }

  plat::WindowToken window_ = 0;
  std::vector<bool> served_;  // per message served: whether the loader was attached then
  std::function<void(const plat::Msg&)> onMessage_;
};

TEST_F(StageLoadTest, NewestNumberedVariantIsLoaded) {
  Put("data\\stg4\\A.stg4_003", File(Playable(20)));
  Put("data\\stg4\\A.stg4_010", File(Playable(30)));
  Put("data\\stg4\\A.stg4_999x", File(Playable(40)));  // not a numbered variant
  struct Case {
    const char* name;
    int complete;
    int result;
    const char* path;
    std::int32_t width;
  };
  const Case cases[] = {
      {"data\\stg4\\A.stg4", 1, 1, "data\\stg4\\A.stg4_010", 30},
      {"data\\stg4\\A.stg4_003", 1, 1, "data\\stg4\\A.stg4_010", 30},
      {"data\\stg4\\A.xyz", 1, 1, "data\\stg4\\A.stg4_010", 30},
      {"data\\stg4\\A.stg4_003", 0, 1, "data\\stg4\\A.stg4_003", 20},
      {"data\\stg4\\B.stg4", 1, 0, "", 0},
      {"data\\stg4\\A", 1, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Stage = cEdStage();
    served_.clear();
    PostToWindow();
    EXPECT_EQ(LoadStage(c.name, c.complete, &g_StartStage), c.result);
    EXPECT_EQ(g_Stage.m_strPath, c.path);
    EXPECT_FALSE(thLoad.HasThread());
    if (c.result) {
      EXPECT_EQ(g_Stage.m_nWidth, c.width);
      // The caller served its messages while the loader ran.
      EXPECT_EQ(served_, std::vector<bool>{true});
    } else {
      EXPECT_TRUE(served_.empty());  // nothing found: no loader started, no wait
      plat::pumpOne(false);
    }
  }
  EXPECT_TRUE(g_Boxes.empty());
  EXPECT_EQ(closes_, 0);
}

TEST_F(StageLoadTest, StartSnapshot) {
  cEdStage s = Playable(33);
  s.m_Params[2].Set(1, 1, 0, 0, 4, 4, 4, 4);
  s.m_Backgrounds[1].m_strBitmap = "sky.bmp";
  s.m_strHeader = "h";
  Put("data\\stg4\\S.stg4_001", File(s));
  ASSERT_EQ(LoadStage("data\\stg4\\S.stg4", 1, &g_StartStage), 1);
  EXPECT_EQ(g_StartStage.m_nWidth, 33);
  EXPECT_EQ(g_StartStage.m_strHeader, "h");
  EXPECT_EQ(g_StartStage.m_Params[2].m_nMarginLeft, 4);
  ASSERT_EQ(g_StartStage.m_Backgrounds.size(), 2u);
  EXPECT_EQ(g_StartStage.m_Backgrounds[1].m_strBitmap, "sky.bmp");
  EXPECT_TRUE(g_StartStage.m_Charas.empty() && g_StartStage.m_Blocks.empty() && g_StartStage.m_Items.empty());
  EXPECT_TRUE(g_StartStage.m_Palette.m_Blocks.empty());
  EXPECT_EQ(g_Stage.m_Charas.size(), 1u);
  EXPECT_EQ(g_Stage.m_bLoadSucceeded, 1);

  // Without a start record only g_Stage changes.
  Put("data\\stg4\\S.stg4_002", File(Playable(44)));
  ASSERT_EQ(LoadStage("data\\stg4\\S.stg4", 1, nullptr), 1);
  EXPECT_EQ(g_Stage.m_nWidth, 44);
  EXPECT_EQ(g_StartStage.m_nWidth, 33);
}

TEST_F(StageLoadTest, AbsolutePathBecomesRelative) {
  Put("data\\stg4\\R.stg4_001", File(Playable(20)));
  const std::string absolute = plat::fs::currentDirectory().value() + "\\data\\stg4\\R.stg4";
  ASSERT_EQ(LoadStage(absolute, 1, &g_StartStage), 1);
  EXPECT_EQ(g_Stage.m_strPath, ".\\data\\stg4\\R.stg4_001");
}

TEST_F(StageLoadTest, DamagedFilesAreRefused) {
  const std::string good = File(Playable(20));
  std::string badEnd = good;
  rt::WriteU32At(badEnd, badEnd.size() - 4, 123456788);
  std::string textCount = good;
  rt::WriteU32At(textCount, textCount.size() - 8, 5);  // five stage texts where the end code lies
  std::string rankCount = good;
  rt::WriteU32At(rankCount, 4 + 428, 0x7fffffff);  // the ranking flags' count
  std::string oldEnding = File(Playable(20), 150);
  oldEnding += "junk";
  // Version 173 ends with the end code too, but only from 174 on is it checked.
  std::string badEnd173 = File(Playable(20), 173);
  rt::WriteU32At(badEnd173, badEnd173.size() - 4, 123456788);
  std::string badEnd174 = File(Playable(20), 174);
  rt::WriteU32At(badEnd174, badEnd174.size() - 4, 123456788);
  const char* broken = "ステージファイル %s が破損しています！";
  const char* failed = "ステージファイル %s の読み込みに失敗しました！";
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // null: loaded
    int closes;
  };
  const Case cases[] = {
      {"wrong end code", badEnd, broken, 1},
      {"cut by one byte", good.substr(0, good.size() - 1), broken, 1},
      {"cut in half", good.substr(0, good.size() / 2), broken, 1},
      {"header only", good.substr(0, 12), broken, 1},
      {"no version", good.substr(0, 3), failed, 0},
      {"text count past the end", textCount, failed, 0},
      {"huge ranking count", rankCount, failed, 0},
      {"version 150 is not checked", oldEnding, nullptr, 0},
      {"version 173 is not checked", badEnd173, nullptr, 0},
      {"version 174 is checked", badEnd174, broken, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Boxes.clear();
    closes_ = 0;
    g_Stage = cEdStage();
    g_StartStage.m_nWidth = 7;
    Put("data\\stg4\\D.stg4_001", c.bytes);
    const int result = LoadStage("data\\stg4\\D.stg4", 1, &g_StartStage);
    EXPECT_EQ(result, c.message ? 0 : 1);
    if (c.message) {
      ASSERT_EQ(g_Boxes.size(), 1u);
      EXPECT_EQ(g_Boxes[0], Msg(c.message, "data\\stg4\\D.stg4_001"));
      EXPECT_EQ(g_StartStage.m_nWidth, 7);
    } else {
      EXPECT_TRUE(g_Boxes.empty());
    }
    EXPECT_EQ(closes_, c.closes);
    EXPECT_EQ(g_Stage.m_strPath, "data\\stg4\\D.stg4_001");
    if (c.closes) {
      EXPECT_EQ(g_Stage.m_nWidth, 0);  // refused before it was read
    }
    cDataWriter out;
    g_Stage.Save(out);  // whatever is left is a whole stage
  }
  EXPECT_EQ(CheckStageFile("data\\stg4\\none.stg4_001"), 1);
  // A name too long for a path passes the check (there is no file to check) and fails
  // the load with its box.
  g_Boxes.clear();
  const std::string longName = "data\\stg4\\" + std::string(300, 'a') + ".stg4_001";
  EXPECT_EQ(LoadStage(longName, 0, &g_StartStage), 0);
  EXPECT_EQ(g_Boxes, std::vector<std::string>{Msg(failed, longName.c_str())});
}

TEST_F(StageLoadTest, StageWithoutHeroIsRefused) {
  cEdStage s = Playable(25);
  s.m_Charas[0].m_nOperator = 1;
  s.m_Charas.emplace_back().m_nOperator = 0;  // a player without an image is no hero
  Put("data\\stg4\\N.stg4_001", File(s));
  g_StartStage.m_nWidth = 7;
  EXPECT_EQ(LoadStage("data\\stg4\\N.stg4", 1, &g_StartStage), 0);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], "主人公が配置されていないのでプレイできません！");
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(g_StartStage.m_nWidth, 7);
  EXPECT_EQ(g_Stage.m_nWidth, 25);  // the refused stage stays loaded
}

// A stage chosen on the world map or the stage list that does not load: the close its
// damage asks for is held back (the menu stays), and the user has had one box, or the
// caller is told to give its own.
TEST_F(StageLoadTest, AStageChosenFromAMenuFailsItsLoadWithoutAClose) {
  const std::string good = File(Playable(20));
  std::string badMember = good;
  rt::WriteU32At(badMember, 4, 0xffffffff);  // the stage's member count: a bad member index
  std::string badEnd = good;
  rt::WriteU32At(badEnd, badEnd.size() - 4, 123456788);
  cEdStage noHero = Playable(20);
  noHero.m_Charas[0].m_nOperator = 1;
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    const char* box;    // null: none
  };
  const Case cases[] = {
      {"a bad member index", badMember, "ステージファイル %s の読み込みに失敗しました！"},
      {"a wrong end code", badEnd, "ステージファイル %s が破損しています！"},
      {"no hero", File(noHero), "主人公が配置されていないのでプレイできません！"},
      {"no file", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Boxes.clear();
    closes_ = 0;
    g_nExitStatus.store(0);
    std::filesystem::remove("data/stg4/M.stg4_001");
    plat::fs::invalidateCache();
    if (!c.bytes.empty()) Put("data\\stg4\\M.stg4_001", c.bytes);
    bool told = !c.box;
    EXPECT_EQ(LoadChosenStage("data\\stg4\\M.stg4", &g_StartStage, &told), 0);
    EXPECT_EQ(told, c.box != nullptr);
    if (c.box) {
      EXPECT_EQ(g_Boxes, std::vector<std::string>{Msg(c.box, "data\\stg4\\M.stg4_001")});
    } else {
      EXPECT_TRUE(g_Boxes.empty());
    }
    EXPECT_EQ(closes_, 0);
    EXPECT_EQ(g_nExitStatus.load(), 0);
  }
  Put("data\\stg4\\M.stg4_001", good);
  EXPECT_EQ(LoadChosenStage("data\\stg4\\M.stg4", &g_StartStage, nullptr), 1);
  EXPECT_EQ(g_StartStage.m_nWidth, 20);
}

TEST_F(StageLoadTest, QuitWhileWaitingEndsTheLoad) {
  Put("data\\stg4\\Q.stg4_001", File(Playable(20)));
  g_StartStage.m_nWidth = 7;
  plat::this_thread::postQuit(0);
  EXPECT_EQ(LoadStage("data\\stg4\\Q.stg4", 1, &g_StartStage), 0);
  EXPECT_TRUE(g_Boxes.empty());
  EXPECT_EQ(closes_, 0);
  EXPECT_EQ(g_StartStage.m_nWidth, 7);
  EXPECT_FALSE(thLoad.HasThread());
  // The quit stays for the loop that called LoadStage, which must end too.
  EXPECT_TRUE(plat::this_thread::quitPosted());
  cDataWriter out;
  g_Stage.Save(out);
}

TEST_F(StageLoadTest, CloseDuringTheLoadStopsTheLoader) {
  // The close handling stops the loader from inside the wait, as the window thread
  // does when the close request reaches it there. Whether the loader was still
  // reading decides between a stage and the failure box; either way the wait ends,
  // the loader is released and g_Stage is a whole stage.
  cEdStage large = Playable(20);
  large.m_Charas.resize(3000);
  Put("data\\stg4\\C.stg4_001", File(large));
  onMessage_ = [](const plat::Msg&) { thLoad.Exit(); };
  g_StartStage.m_nWidth = 7;
  PostToWindow();
  const int result = LoadStage("data\\stg4\\C.stg4", 1, &g_StartStage);
  EXPECT_EQ(served_, std::vector<bool>{true});
  EXPECT_FALSE(thLoad.HasThread());
  if (result) {
    EXPECT_TRUE(g_Boxes.empty());
    EXPECT_EQ(g_StartStage.m_nWidth, 20);
  } else {
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0], Msg("ステージファイル %s の読み込みに失敗しました！", "data\\stg4\\C.stg4_001"));
    EXPECT_EQ(g_StartStage.m_nWidth, 7);
  }
  cDataWriter out;
  g_Stage.Save(out);
}

TEST_F(StageLoadTest, FaultWhileWaitingStillStopsTheLoader) {
  Put("data\\stg4\\F.stg4_001", File(Playable(20)));
  onMessage_ = [](const plat::Msg&) { throw std::runtime_error("fault"); };
  PostToWindow();
  EXPECT_THROW(LoadStage("data\\stg4\\F.stg4", 1, &g_StartStage), std::runtime_error);
  EXPECT_FALSE(thLoad.HasThread());
}

TEST_F(StageLoadTest, LoaderStopsAtItsNextRead) {
  const std::string file = File(Playable(20));
  // A quit posted to the reading thread: every read fails, the stage stays whole.
  {
    plat::this_thread::postQuit(0);
    std::unique_ptr<cDataReader> in = OpenLoadData(file);
    in->EnableCheckpoints();
    cEdStage s;
    s.Load(*in);
    EXPECT_TRUE(in->Failed());
    EXPECT_TRUE(s.m_Charas.empty());
    EXPECT_EQ(s.m_nWidth, 0);  // the first read already fails: not even the header is read
    plat::this_thread::resetQueue();
  }
  // A cancelled thread unwinds from the read.
  {
    static std::atomic<bool> go{false}, loaded{false};
    static const std::string* bytes = nullptr;
    go = false;
    loaded = false;
    bytes = &file;
    ASSERT_EQ(thLoad.Start(
                  [](void*) -> unsigned {
                    while (!go) std::this_thread::yield();
                    std::unique_ptr<cDataReader> in = OpenLoadData(*bytes);
                    in->EnableCheckpoints();
                    cEdStage s;
                    s.Load(*in);
                    loaded = true;
                    return 1;
                  },
                  nullptr),
              1);
    thLoad.m_hThread.requestCancel();
    go = true;
    thLoad.Wait();
    EXPECT_FALSE(loaded);
  }
  // Without checkpoints a pending quit does not concern the reader.
  {
    plat::this_thread::postQuit(0);
    std::unique_ptr<cDataReader> in = OpenLoadData(file);
    cEdStage s;
    s.Load(*in);
    EXPECT_FALSE(in->Failed());
    EXPECT_EQ(s.m_Charas.size(), 1u);
  }
}

}  // namespace
