#include "flow/CommandTables.h"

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

// The table with each row's function at its kind. The rows are placed while compiling, so
// a kind given twice, one outside the table, or (unless unlisted kinds may stay empty) a
// kind without a row stops the build.
template <class Fn, std::size_t N, eUnlisted Unlisted = eUnlisted::Refused, std::size_t R>
consteval std::array<Fn, N> PlaceByKind(const KindRow<Fn> (&rows)[R]) {
  std::array<Fn, N> table{};
  std::array<bool, N> placed{};
  for (const KindRow<Fn>& row : rows) {
    if (row.nKind < 0 || row.nKind >= static_cast<int>(N)) throw "a row's kind is outside the table";
    if (placed[static_cast<std::size_t>(row.nKind)]) throw "two rows for one kind";
    placed[static_cast<std::size_t>(row.nKind)] = true;
    table[static_cast<std::size_t>(row.nKind)] = row.pfn;
  }
  if constexpr (Unlisted == eUnlisted::Refused) {
    for (bool bPlaced : placed)
      if (!bPlaced) throw "a kind without a row: give it one, nullptr when nothing runs it";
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

constexpr CommandExecutorTable g_CommandExecutors = PlaceByKind<CommandExecutor, COMMAND_TYPE_COUNT>({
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
});

constexpr ItemCommandExecutorTable g_ItemCommandExecutors = PlaceByKind<ItemCommandExecutor, ITEM_COMMAND_TYPE_COUNT>({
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
});

// Only the movements and the jump set up their run state; the other kinds need none.
constexpr CommandInitializerTable g_CommandInitializers =
    PlaceByKind<CommandInitializer, COMMAND_TYPE_COUNT, eUnlisted::Empty>({
        {CMD_MOVE_STRAIGHT, InitStraightMove},
        {CMD_MOVE_GROUND_TURN, InitMoveTiming},
        {CMD_MOVE_CIRCLE, InitCircleMove},
        {CMD_MOVE_CHARGE, InitChargeMove},
        {CMD_MOVE_HOMING, InitHomingMove},
        {CMD_MOVE_AVOID_OFFSCREEN, InitMoveTiming},
        {CMD_JUMP, InitJumpCommand},
    });

const CommandExecutor* g_pCommandExecutorsForTests = nullptr;
