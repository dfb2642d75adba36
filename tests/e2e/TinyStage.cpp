/*
 * Runs the project's own record classes against a game folder to build test data. Each entry point
 * first moves the process into the game folder with InFolder, since every path here is relative.
 * It then loads the project through shared globals (g_Database, g_System, g_Stage, the palette)
 * and saves again. WriteTinyStage takes the sample stage's parts, empties the stage and hands it
 * to a caller's edit. WriteGoalStage, the placing helpers and the command builders feed into that
 * edit. The boss helpers load Stage04-1 and find its shooting character, then write either the
 * file with one byte changed or a replay.
 */
#include "e2e/TinyStage.h"

#include <optional>
#include <system_error>
#include <utility>

#include "gamedata/DataPaths.h"
#include "gamedata/Database.h"
#include "gamedata/Palette.h"
#include "gamedata/ProjectRefs.h"
#include "gamedata/Record.h"
#include "gamedata/System.h"
#include "gamedata/Vocabulary.h"
#include "platform/fs.h"
#include "records/KeyLog.h"
#include "records/PlayRecord.h"

namespace e2e {

namespace {

// WriteTinyStage only reads this file for its parts, but GiveHeroFlow overwrites it in place.
constexpr const char* SAMPLE_STAGE_FILE = "data\\stg4\\Stage01-1.stg4_001";

// The project's files are named relative to the game folder, as the player runs.
class InFolder {
 public:
  // The change applies to the whole process. The fs cache is dropped so nothing looked up under
  // the previous folder is reused.
  explicit InFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
    plat::fs::invalidateCache();
  }
  ~InFolder() {
    // The error_code overload keeps a failed restore from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    plat::fs::invalidateCache();
  }
  // Not copyable, so the folder is restored exactly once.
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace

bool WriteTinyStage(const std::filesystem::path& game, const std::string& name,
                    const std::function<void(cEdStage&, const StageParts&)>& edit, std::uint32_t nVersion) {
  InFolder here(game);
  // Load and save read this global for the file layout, so loading always uses the current
  // version.
  g_nDataVersion = CURRENT_DATA_VERSION;
  InstallDataRefs();
  if (!g_Database.LoadAll() || !g_System.LoadFromFile(g_PathTable[PATH_SYSTEM]) || !LoadCommonPalette()) return false;
  cEdStage& stage = g_Stage;
  if (!stage.LoadFromFile(SAMPLE_STAGE_FILE)) return false;
  StageParts parts;
  bool bHero = false, bWalker = false;
  // The first character whose operator is 0 becomes the hero, and the first whose operator is not
  // 0 becomes the walker. Later ones are ignored.
  for (const cEdChara& c : stage.m_Charas) {
    if (c.m_nOperator == 0 && !bHero) {
      parts.hero = c;
      bHero = true;
    } else if (c.m_nOperator != 0 && !bWalker) {
      parts.walker = c;
      bWalker = true;
    }
  }
  // Checked before anything is cleared, so a sample without these parts fails without saving.
  if (!bHero || !bWalker || stage.m_Blocks.empty() || stage.m_Items.empty()) return false;
  parts.block = stage.m_Blocks[0];
  parts.coin = stage.m_Items[0];
  stage.m_Blocks.clear();
  stage.m_Charas.clear();
  stage.m_Items.clear();
  stage.m_nWidth = 20;
  stage.m_nHeight = 15;
  // The extent is (cells + 20) × 32 − 640 pixels: 20 cells give 640 and 15 cells give 480.
  // MakeAutoScrolling and the 60 × 40 test use the same formula.
  stage.m_nExtentX = (20 + 20) * 32 - 640;
  stage.m_nExtentY = (15 + 20) * 32 - 640;
  stage.m_bShowStart1 = stage.m_bShowStart2 = 0;
  stage.m_bTimeLimit = 0;
  stage.m_nBgm = 0;
  // The edit runs after the defaults, so it can override them, e.g. by resizing the stage.
  edit(stage, parts);
  // Only the save uses nVersion. It is reset right after, so the next load in the process reads
  // the current layout.
  g_nDataVersion = nVersion;
  const bool bSaved = stage.SaveToFile("data\\stg4\\" + name + ".stg4_001") != 0;
  g_nDataVersion = CURRENT_DATA_VERSION;
  return bSaved;
}

cEdBlock BlockAt(const cEdBlock& def, int x, int y) {
  cEdBlock b = def;
  // Cells are stored as 16-bit values, so x and y must fit in int16.
  b.m_nX = static_cast<std::int16_t>(x);
  b.m_nY = static_cast<std::int16_t>(y);
  return b;
}

cEdChara CharaAt(const cEdChara& def, int x, int y) {
  cEdChara c = def;
  c.m_nX = static_cast<std::int16_t>(x);
  c.m_nY = static_cast<std::int16_t>(y);
  return c;
}

cEdItem ItemAt(const cEdItem& def, int x, int y) {
  cEdItem i = def;
  i.m_nX = static_cast<std::int16_t>(x);
  i.m_nY = static_cast<std::int16_t>(y);
  return i;
}

void MakeAutoScrolling(cEdStage& stage, int nWidth, int nSpeed) {
  stage.m_nWidth = nWidth;
  stage.m_nExtentX = (nWidth + 20) * 32 - 640;
  stage.m_nScrollModeX = 1;
  stage.m_nAutoScrollX = nSpeed;
}

cEdCommand MakeCommand(int type, int time, std::vector<std::int32_t> params, const char* text) {
  cEdCommand c;
  // The type is stored in 8 bits and the time in 16.
  c.m_nType = static_cast<std::int8_t>(type);
  c.m_nTime = static_cast<std::int16_t>(time);
  for (std::int32_t p : params) c.m_Params.push_back(p);
  c.m_strText = text;
  return c;
}

cEdCommand EditorCommand(int type, int time, std::vector<std::int32_t> params) {
  cEdCommand c = MakeCommand(type, time, std::move(params));
  c.Normalize();
  return c;
}

cEdCommand ItemCommand(int type, std::vector<std::int32_t> params) {
  cEdCommand c;
  // Callers pass the flow-command number, and the offset maps it into the item set's numbering.
  c.m_nSet = 1;  // an item command
  c.m_nType = static_cast<std::int8_t>(type - ITEM_TYPE_OFFSET);
  for (std::int32_t p : params) c.m_Params.push_back(p);
  c.Normalize();
  return c;
}

cEdCommand ScorePlus(int n) {
  std::vector<std::int32_t> p(18, 0);
  p[3] = 2;  // the system's value
  p[4] = 3;  // the score
  p[5] = 1;  // +
  p[7] = n;
  return ItemCommand(CMD_STATUS, p);
}

cEdCommand ClearStage() { return ItemCommand(CMD_STAGE_CLEAR, {2, 0, 0, 0, 0}); }

bool WriteGoalStage(const std::filesystem::path& game, const std::string& name, int nScore,
                    const std::function<void(cEdStage&)>& stage, const std::function<void(cEdSystem&)>& project) {
  // The ground fills row 13 across all 20 cells. The hero and the goal share cell (5, 12), so the
  // goal is touched on the first frame.
  return WriteTinyStage(game, name, [&](cEdStage& s, const StageParts& p) {
    s.m_bShowClear = 1;
    s.m_bAutoEnd = 0;
    s.m_RankFlags.assign(5, 1);
    for (int x = 0; x < 20; ++x) s.m_Blocks.push_back(BlockAt(p.block, x, 13));
    s.m_Charas.push_back(CharaAt(p.hero, 5, 12));
    cEdItem goal = ItemAt(p.coin, 5, 12);
    // The coin's own commands are removed, so the goal runs only the score and then the clear, in
    // that order.
    goal.m_Commands.clear();
    goal.m_Commands.push_back(ScorePlus(nScore));
    goal.m_Commands.push_back(ClearStage());
    s.m_Items.push_back(goal);
    if (stage) stage(s);
    if (project) {
      // The settings are saved inside the same folder change, before the stage is written.
      project(g_System);
      g_System.SaveToFile(g_PathTable[PATH_SYSTEM]);
    }
  });
}

bool EditProjectSettings(const std::filesystem::path& game, const std::function<void(cEdSystem&)>& edit) {
  InFolder here(game);
  g_nDataVersion = CURRENT_DATA_VERSION;
  InstallDataRefs();
  // The music list first: the settings' scene music is checked against it as they load.
  if (!g_Database.LoadAll() || !g_System.LoadFromFile(g_PathTable[PATH_SYSTEM])) return false;
  edit(g_System);
  return g_System.SaveToFile(g_PathTable[PATH_SYSTEM]) != 0;
}

bool GiveHeroFlow(const std::filesystem::path& game, std::vector<cEdCommand> commands) {
  InFolder here(game);
  if (!g_Database.LoadAll()) return false;
  InstallDataRefs();
  if (!g_CommonPalette.LoadFromFile(g_PathTable[PATH_COMMON_PALETTE])) return false;
  cEdStage stage;
  if (!stage.LoadFromFile(SAMPLE_STAGE_FILE)) return false;
  cEdFlow flow;
  flow.m_nTrigger = 0;
  for (cEdCommand& c : commands) flow.m_Commands.push_back(c);
  flow.m_Commands.push_back(MakeCommand(CMD_WAIT, 30000, {}));
  bool bFound = false;
  // Every placed character with operator 0 gets the flow, and any one of them makes the call
  // succeed. Palette characters also get the flow but do not count toward success.
  for (cEdChara& c : stage.m_Charas) {
    if (c.m_nOperator != 0) continue;
    c.m_Flows.push_back(flow);
    bFound = true;
  }
  for (cEdChara& c : stage.m_Palette.m_Charas)
    if (c.m_nOperator == 0) c.m_Flows.push_back(flow);
  return bFound && stage.SaveToFile(SAMPLE_STAGE_FILE) != 0;
}

namespace {

constexpr const char* BOSS_STAGE_FILE = "data\\stg4\\Stage04-1.stg4_001";

// Only set 0 (flow commands) counts; ItemCommand marks item commands with set 1.
bool Shoots(const cEdChara& c) {
  for (const cEdFlow& flow : c.m_Flows)
    for (const cEdCommand& command : flow.m_Commands)
      if (command.m_nSet == 0 && command.m_nType == CMD_SHOT) return true;
  return false;
}

// The boss stage as loaded, and the placed character that shoots (its own facing, not
// its base's); null when the project does not load or no such character is placed.
cEdChara* LoadBossStage(cEdStage& stage) {
  g_nDataVersion = CURRENT_DATA_VERSION;
  InstallDataRefs();
  if (!g_Database.LoadAll() || !g_System.LoadFromFile(g_PathTable[PATH_SYSTEM]) || !LoadCommonPalette()) return nullptr;
  if (!stage.LoadFromFile(BOSS_STAGE_FILE)) return nullptr;
  for (cEdChara& c : stage.m_Charas)
    if (c.m_nOperator != 0 && Shoots(c) && !c.m_Inherit[CHARA_INHERIT_FACING]) return &c;
  return nullptr;
}

// The bytes are built as the file stores them: the version word, then the stage.
std::string Saved(cEdStage& stage) {
  cDataWriter out;
  out.WriteU32(g_nDataVersion);
  stage.Save(out);
  return out.Bytes();
}

}  // namespace

bool DamageBossFacing(const std::filesystem::path& game, int nFacing) {
  InFolder here(game);
  cEdStage stage;
  cEdChara* boss = LoadBossStage(stage);
  if (!boss) return false;
  const std::optional<std::string> original = plat::fs::readFile(BOSS_STAGE_FILE);
  // The file is what the record classes write, so the save with the facing changed
  // differs from it in that byte alone.
  if (!original || Saved(stage) != *original) return false;
  boss->m_nFacing = static_cast<std::int8_t>(nFacing);
  const std::string damaged = Saved(stage);
  int nDiffering = 0;
  // Differences are counted over the shared length; the sizes must also match, and exactly one
  // byte may differ.
  for (std::size_t i = 0; i < damaged.size() && i < original->size(); ++i) nDiffering += damaged[i] != (*original)[i];
  if (damaged.size() != original->size() || nDiffering != 1) return false;
  return plat::fs::writeFileAtomic(BOSS_STAGE_FILE, damaged);
}

bool WriteBossReplay(const std::filesystem::path& game, const std::string& name, int nFacing, int nFrames) {
  InFolder here(game);
  cEdStage stage;
  cEdChara* boss = LoadBossStage(stage);
  if (!boss) return false;
  boss->m_nFacing = static_cast<std::int8_t>(nFacing);
  cKeyLog log;
  // The log stores values and runs in pairs: direction 0 and button 0, each held for nFrames
  // frames.
  log.m_DirValues.push_back(0);
  log.m_DirRuns.push_back(static_cast<std::uint32_t>(nFrames));
  log.m_ButtonValues.push_back(0);
  log.m_ButtonRuns.push_back(static_cast<std::uint32_t>(nFrames));
  cPlayRecord record;
  record.m_strStageName = "data\\stg4\\Stage04-1.stg4";
  plat::fs::makeDirectory("user_data");
  plat::fs::makeDirectory("user_data\\rpl4");
  // The changed stage is passed both as the stage and, through this copy, as its starting state.
  cEdStage start = stage;
  return log.SaveReplay("user_data\\rpl4\\" + name, stage, start, record) != 0;
}

}  // namespace e2e
