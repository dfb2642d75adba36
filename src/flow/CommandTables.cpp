#include "flow/CommandTables.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "flow/StatusEngine.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/TestHooks.h"

namespace {

// A row of a dispatch table: a command kind and what runs it (nullptr: nothing, on purpose).
template <class Fn>
struct KindRow {
  int nKind;
  Fn pfn;
};

// Whether a kind without a row is refused or left empty.
enum class eUnlisted { Refused, Empty };

// A table's name as a template argument, so that the build error of a missing row shows it.
template <std::size_t N>
struct TableName {
  consteval TableName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N];
};

// The first kind of a table of N that no row names, or -1.
template <class Kind, std::size_t N, class Fn, std::size_t R>
consteval Kind FirstKindWithoutRow(const KindRow<Fn> (&rows)[R]) {
  for (std::size_t k = 0; k < N; ++k) {
    if (std::none_of(rows, rows + R, [k](const KindRow<Fn>& row) { return row.nKind == static_cast<int>(k); }))
      return static_cast<Kind>(k);
  }
  return static_cast<Kind>(-1);
}

// Instantiated with the kind a table lacks, it stops the build, and the compiler's "In
// instantiation of ... [with Table = ..."g_ItemCommandExecutors"; auto Kind = ITEM_CMD_…]"
// names both.
template <TableName Table, auto Kind>
consteval bool EveryKindHasARow() {
  static_assert(Kind == static_cast<decltype(Kind)>(-1),
                "the table named above has no row for the kind named above: give it one, nullptr when nothing runs it");
  return true;
}

// The table named Table of the kinds Kind (N of them), each row's function at its kind.
// The rows are placed while compiling, so a kind given twice, one outside the table, or
// (unless unlisted kinds may stay empty) a kind without a row stops the build.
template <TableName Table, class Kind, std::size_t N, const auto& Rows, eUnlisted Unlisted = eUnlisted::Refused>
consteval auto PlaceByKind() {
  using Fn = decltype(Rows[0].pfn);
  if constexpr (Unlisted == eUnlisted::Refused)
    static_assert(EveryKindHasARow<Table, FirstKindWithoutRow<Kind, N>(Rows)>());
  std::array<Fn, N> table{};
  std::array<bool, N> placed{};
  for (const KindRow<Fn>& row : Rows) {
    if (row.nKind < 0 || row.nKind >= static_cast<int>(N)) throw "a row's kind is outside the table";
    if (placed[static_cast<std::size_t>(row.nKind)]) throw "two rows for one kind";
    placed[static_cast<std::size_t>(row.nKind)] = true;
    table[static_cast<std::size_t>(row.nKind)] = row.pfn;
  }
  return table;
}

// An item command runs its body on the player that took the item.
template <void (*Body)(cActor&, const cEdCommand&)>
int ItemExec(cPlayer& player, const cEdCommand& command) {
  Body(player, command);
  return 0;
}

int ItemStageClear(cPlayer& player, const cEdCommand& command) { return CmdStageClear(player, command); }

// The messages of one item list share a window: every one after the first continues it.
int ItemMessage(cPlayer& player, const cEdCommand& command) {
  cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
  if (!pScene) return 0;
  CmdMessage(player, command, pScene->m_bItemMessageOpen);
  pScene->m_bItemMessageOpen = 1;
  return 0;
}

}  // namespace

namespace {

constexpr KindRow<CommandExecutor> kCommandExecutorRows[] = {
    {CMD_NONE, nullptr},
    {CMD_WAIT, nullptr},  // "ウエイト": only its run time
    {CMD_MOVE_STRAIGHT, ExecStraightMove},
    {CMD_MOVE_GROUND_TURN, ExecGroundTurnMove},
    {CMD_MOVE_CIRCLE, ExecCircleMove},
    {CMD_MOVE_CHARGE, ExecChargeMove},
    {CMD_MOVE_HOMING, ExecHomingMove},
    {CMD_MOVE_AVOID_OFFSCREEN, ExecAvoidOffscreenMove},
    {CMD_MOVE_CANCEL, ExecCancelMove},
    {CMD_TURN, ExecChangeDirection},
    {CMD_JUMP, ExecJump},
    {CMD_SHOT, ExecShot},
    {CMD_SWORD, ExecSword},
    {CMD_SUMMON_BLOCK, ExecSummonBlock},
    {CMD_SUMMON_CHARA, ExecSummonChara},
    {CMD_SUMMON_ITEM, ExecSummonItem},
    {CMD_FLOW, ExecFlowOperation},
    {CMD_STAGE_CLEAR, ExecStageClear},
    {CMD_GAME_WAIT, ExecGameWait},
    {CMD_MESSAGE, ExecMessage},
    {CMD_WARP, ExecWarp},
    {CMD_TARGET, ExecSetTarget},
    {CMD_STATUS, ExecStatusOperation},
    {CMD_STATUS2, ExecStatusOperation2},
    {CMD_GET_ITEM, ExecGetItem},
    {CMD_GRAPHIC, ExecChangeGraphic},
    {CMD_ANIME_SET, ExecChangeBasicAnimeSet},
    {CMD_ANIME, ExecRunAnime},
    {CMD_EFFECT, ExecRunEffect},
    {CMD_CHARA_EFFECT, ExecRunCharaEffect},
    {CMD_SCR_EFFECT, ExecRunScreenEffect},
    {CMD_PICTURE, ExecShowPicture},
    {CMD_SCREEN_COLOR, ExecChangeScreenColor},
    {CMD_BACKGROUND, ExecChangeBackground},
    {CMD_SOUND, ExecPlaySound},
    {CMD_BGM, ExecPlayBgm},
    {CMD_CODE, ExecRunCode},
};

constexpr KindRow<ItemCommandExecutor> kItemCommandExecutorRows[] = {
    {ITEM_CMD_NONE, nullptr},
    {ITEM_CMD_FLOW_CHANGE, ItemExecChangeFlows},
    {ITEM_CMD_STAGE_CLEAR, ItemStageClear},  // returns 1: the stage is cleared
    {ITEM_CMD_GAME_WAIT, ItemExec<CmdGameWait>},
    {ITEM_CMD_MESSAGE, ItemMessage},
    {ITEM_CMD_WARP, ItemExec<CmdWarp>},
    {ITEM_CMD_TARGET, ItemExec<CmdSetTarget>},
    {ITEM_CMD_STATUS, ItemExec<CmdStatusOperation>},
    {ITEM_CMD_STATUS2, ItemExec<CmdStatusOperation2>},
    {ITEM_CMD_GET_ITEM, ItemExec<CmdGetItem>},
    {ITEM_CMD_GRAPHIC, ItemExec<CmdChangeGraphic>},
    {ITEM_CMD_ANIME_SET, ItemExec<CmdChangeBasicAnimeSet>},
    {ITEM_CMD_ANIME, ItemExec<CmdRunAnime>},
    {ITEM_CMD_EFFECT, ItemExec<CmdRunEffect>},
    {ITEM_CMD_CHARA_EFFECT, ItemExec<CmdRunCharaEffect>},
    {ITEM_CMD_SCR_EFFECT, ItemExec<CmdRunScreenEffect>},
    {ITEM_CMD_PICTURE, ItemExec<CmdShowPicture>},
    {ITEM_CMD_SCREEN_COLOR, ItemExec<CmdChangeScreenColor>},
    {ITEM_CMD_BACKGROUND, ItemExec<CmdChangeBackground>},
    {ITEM_CMD_SOUND, ItemExec<CmdPlaySound>},
    {ITEM_CMD_BGM, ItemExec<CmdPlayBgm>},
    {ITEM_CMD_CODE, ItemExec<CmdRunCode>},
};

// Only the movements and the jump set up their run state; the other kinds need none.
constexpr KindRow<CommandInitializer> kCommandInitializerRows[] = {
    {CMD_MOVE_STRAIGHT, InitStraightMove}, {CMD_MOVE_GROUND_TURN, InitMoveTiming},
    {CMD_MOVE_CIRCLE, InitCircleMove},     {CMD_MOVE_CHARGE, InitChargeMove},
    {CMD_MOVE_HOMING, InitHomingMove},     {CMD_MOVE_AVOID_OFFSCREEN, InitMoveTiming},
    {CMD_JUMP, InitJumpCommand},
};

}  // namespace

constexpr CommandExecutorTable g_CommandExecutors =
    PlaceByKind<"g_CommandExecutors", eCommandType, COMMAND_TYPE_COUNT, kCommandExecutorRows>();
constexpr ItemCommandExecutorTable g_ItemCommandExecutors =
    PlaceByKind<"g_ItemCommandExecutors", eItemCommandType, ITEM_COMMAND_TYPE_COUNT, kItemCommandExecutorRows>();
constexpr CommandInitializerTable g_CommandInitializers =
    PlaceByKind<"g_CommandInitializers", eCommandType, COMMAND_TYPE_COUNT, kCommandInitializerRows, eUnlisted::Empty>();

const CommandExecutor* g_pCommandExecutorsForTests = nullptr;
