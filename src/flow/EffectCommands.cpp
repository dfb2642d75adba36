// Commands that show something over the stage: an effect animation at a place, a
// character effect on the actor, a full-screen effect, a picture, and the screen colour.
// The effect and the picture can hold the game until they are over.
#include <cmath>

#include "base/Log.h"
#include "base/Screen.h"
#include "flow/CommandBody.h"
#include "flow/CommandTables.h"
#include "gamedata/ClampedMath.h"
#include "gamedata/CommandParams.h"
#include "gamedata/Database.h"
#include "gfx/DDInit.h"
#include "gfx/DDSurface.h"
#include "stage/Actor.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/SubLoops.h"

namespace {

// n percent of a size, rounded half away from zero. Worked out wide: a damaged
// percentage or cell size gives the largest size an int holds, not one come round.
int Percent(int nPercent, int nSize) {
  // For example, 50 percent of a 33-dot cell is 16.5 and becomes 17, and -16.5 becomes -17.
  return ClampTo<int>(std::llround(static_cast<double>(nPercent) * nSize * 0.01));
}

// Halts the game while the armed wait runs its frames.
void HoldGame(cStageScene& scene) { RunMessageWait(scene); }

}  // namespace

// Writes the top-left corner of a w by h box into x and y in stage coordinates. The
// screen-relative placements add the scroll position. An unknown placement leaves x and y as they
// came, so callers set them to zero first. With the scroll at 100, a 48-dot wide box and no dot
// offset, the centre placement gives x = 100 + VIEW_WIDTH / 2 - 24.
void EffectPlacement(double& x, double& y, int w, int h, const cActor& actor, int nPlacement, int nCellsX, int nCellsY,
                     int nDotsX, int nDotsY) {
  const cStageScene& scene = TheStage();
  const double sx = scene.m_ScrollX.m_dPos;
  const double sy = scene.m_ScrollY.m_dPos;
  switch (nPlacement) {
    case PICTURE_AT_SCREEN_CENTRE:
      // The shift halves the size rounding down, so a 33-dot box reaches 16 dots left of the
      // centre and 17 dots right.
      x = sx + VIEW_WIDTH / 2 - (w >> 1) + nDotsX;
      y = sy + VIEW_HEIGHT / 2 - (h >> 1) + nDotsY;
      break;
    case PICTURE_AT_CHARA:
    case PICTURE_AT_HERO: {
      // The cast gives both arms of the conditional one type. PICTURE_AT_HERO takes the first
      // player, g_Players[0], rather than the actor running the command.
      const cActor& a = nPlacement == PICTURE_AT_CHARA ? static_cast<const cActor&>(actor) : g_Players[0];
      x = a.ScreenCentreX() + sx - (w >> 1) + nDotsX;
      y = a.ScreenCentreY() + sy - (h >> 1) + nDotsY;
      break;
    }
    case PICTURE_AT_SCREEN_CELL:
      // Screen cells count from the view's top-left corner, so the scroll is added and the box
      // moves with the view.
      x = nCellsX * BLOCK_SIZE + sx + nDotsX;
      y = nCellsY * BLOCK_SIZE + sy + nDotsY;
      break;
    case PICTURE_AT_STAGE_CELL:
      // Stage cells skip the scroll and add the scroll margin in whole cells: with a margin of 2,
      // cell 3 lands at 5 * BLOCK_SIZE, fixed on the stage.
      x = (nCellsX + scene.m_ScrollX.m_nMargin) * BLOCK_SIZE + nDotsX;
      y = (nCellsY + scene.m_ScrollY.m_nMargin) * BLOCK_SIZE + nDotsY;
      break;
    default: break;
  }
}

// Index 0 clears every running effect. Any other index adds one effect to the scene, sized by the
// percentage of the effect's cell. A halting effect then holds the game for the summed time of its
// frames.
void CmdRunEffect(cActor& actor, const cEdCommand& command) {
  cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
  if (!pScene) return;
  // The parameter is read as a signed 16-bit value before it is used as an index.
  const int nIndex = static_cast<std::int16_t>(CommandParam(command, P_EFFECT_INDEX));
  if (nIndex == 0) {
    pScene->m_Effects.clear();
    return;
  }
  if (g_Database.m_Effects.empty()) return;
  const cEdEffect& effect = g_Database.m_Effects[nIndex];
  const int w = Percent(CommandParam(command, P_EFFECT_PERCENT), effect.m_nCellWidth);
  const int h = Percent(CommandParam(command, P_EFFECT_PERCENT), effect.m_nCellHeight);
  double x = 0.0, y = 0.0;
  EffectPlacement(x, y, w, h, actor, CommandParam(command, P_EFFECT_PLACE), CommandParam(command, P_EFFECT_BLOCK_X),
                  CommandParam(command, P_EFFECT_BLOCK_Y), CommandParam(command, P_EFFECT_PIXEL_X),
                  CommandParam(command, P_EFFECT_PIXEL_Y));
  // A non-halting effect is only queued, and stage play draws and times it.
  const int bHalting = CommandParam(command, P_EFFECT_HALTING);
  pScene->m_Effects.emplace_back(nIndex, x, y, w, h, bHalting);
  if (!bHalting) return;
  std::int64_t nTenths = 0;
  // Frame times are in tenths and are summed in 64 bits. For example, three frames of 5 tenths
  // give 15 tenths, which TenthsToFrames turns into the wait length.
  for (const cEdEffectFrame& f : effect.m_Frames) nTenths += f.m_nTime;
  // The wait must be armed before HoldGame, because the sub-loop runs whatever wait the scene
  // holds.
  pScene->m_Wait.Start(WAIT_EFFECT, 0, TenthsToFrames(nTenths), 0);
  HoldGame(*pScene);
}

// Acts on the actor alone, so it needs no running stage.
void CmdRunCharaEffect(cActor& actor, const cEdCommand& command) {
  actor.m_CharaEffect.Start(static_cast<std::int16_t>(CommandParam(command, P_RUN_EFFECT_INDEX)),
                            CommandParam(command, P_RUN_EFFECT_MODE), CommandParam(command, P_RUN_EFFECT_LOOP));
}

// Without a running stage the command does nothing.
void CmdRunScreenEffect(cActor&, const cEdCommand& command) {
  if (cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed))
    pScene->m_ScreenEffect.Start(static_cast<std::int16_t>(CommandParam(command, P_RUN_EFFECT_INDEX)),
                                 CommandParam(command, P_RUN_EFFECT_MODE), CommandParam(command, P_RUN_EFFECT_LOOP));
}

// Index 0 releases the shown pictures. Any other index loads the picture's bitmap into a new
// surface, sizes and places it, and queues it. A halting picture holds the game until the key is
// pressed or its time runs out, then it is removed.
void CmdShowPicture(cActor& actor, const cEdCommand& command) {
  cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed);
  if (!pScene) return;
  const int nIndex = static_cast<std::int16_t>(CommandParam(command, P_PICTURE_INDEX));
  if (nIndex == 0) {
    pScene->ReleasePictures();
    return;
  }
  if (g_Database.m_Pictures.empty()) return;
  const cEdPicture& picture = g_Database.m_Pictures[nIndex];
  // Surfaces and their infos are kept in two lists that grow in step, one entry each per shown
  // picture.
  DDSURFACEDATA& surface = g_PictureSurfaces.emplace_back();
  DDSURFACEINFO& info = g_PictureSurfaceInfos.emplace_back();
  info.Set(picture.m_strFile, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::int32_t code =
      DDCreateSurfaceFromFile(&surface, info.szFileName, 1, g_DDState.nBpp, 1, 0, 0, 0, 0, 0, false);
  if (!DDCheckLoadError(code)) {
    // A missing bitmap costs the picture, not the game.
    ReportPrintfDebug("%s 読み込み失敗！", info.szFileName.c_str());
    // Both entries are popped together so the two lists keep the same length.
    DDReleaseSurface(&surface);
    g_PictureSurfaces.pop_back();
    g_PictureSurfaceInfos.pop_back();
    return;
  }
  const int nPercent = CommandParam(command, P_PICTURE_PERCENT);
  // The percentage scales the loaded bitmap's own size.
  const int w = Percent(nPercent, surface.nWidth);
  const int h = Percent(nPercent, surface.nHeight);
  double x = 0.0, y = 0.0;
  EffectPlacement(x, y, w, h, actor, CommandParam(command, P_PICTURE_PLACE), CommandParam(command, P_PICTURE_BLOCK_X),
                  CommandParam(command, P_PICTURE_BLOCK_Y), CommandParam(command, P_PICTURE_PIXEL_X),
                  CommandParam(command, P_PICTURE_PIXEL_Y));
  const int nMode = CommandParam(command, P_PICTURE_MODE);
  // The frame count is stored with the picture so that stage play can time a picture that does not
  // halt.
  const int nFrames = TenthsToFrames(CommandParam(command, P_PICTURE_TIME));
  const int bHalting = CommandParam(command, P_PICTURE_HALTING);
  const int nLayer = CommandParam(command, P_PICTURE_LAYER);
  // The id is kept because the picture list can change while the game is held.
  const int nId = pScene->m_Pictures.emplace_back(nIndex, x, y, w, h, nLayer, nPercent, nMode, nFrames, bHalting).m_nId;
  if (!bHalting) return;
  // The until-key mode arms a key wait with no frame count. The timed mode arms a wait of the
  // picture's frames.
  if (nMode == SHOW_UNTIL_KEY) {
    pScene->m_Wait.Start(WAIT_PICTURE, 1, 0, 0);
  } else if (nMode == SHOW_FOR_TIME) {
    pScene->m_Wait.Start(WAIT_PICTURE, 0, nFrames, 0);
  }
  HoldGame(*pScene);
  // Exactly the picture the game stood for goes again, whatever else came and went.
  pScene->RemovePicture(nId);
}

void CmdChangeScreenColor(cActor&, const cEdCommand& command) {
  if (cStageScene* pScene = g_StageScene.load(std::memory_order_relaxed)) {
    // Shorthand for reading one parameter of this command. The eight colour parameters go to the
    // scene's screen colour unchanged.
    auto p = [&](int n) { return CommandParam(command, n); };
    pScene->m_ScreenColor.Start(p(P_COLOR_RED), p(P_COLOR_GREEN), p(P_COLOR_BLUE), p(P_COLOR_STRENGTH),
                                p(P_COLOR_RETURN), p(P_COLOR_TIME), p(P_COLOR_FLASH), p(P_COLOR_COUNT));
  }
}

// Each executor hands its command body to ExecBody and returns what ExecBody returns.
int ExecRunEffect(cActor& actor, cCommandRuntime& runtime) { return ExecBody<CmdRunEffect>(actor, runtime); }
int ExecRunCharaEffect(cActor& actor, cCommandRuntime& runtime) { return ExecBody<CmdRunCharaEffect>(actor, runtime); }
int ExecRunScreenEffect(cActor& actor, cCommandRuntime& runtime) {
  return ExecBody<CmdRunScreenEffect>(actor, runtime);
}
int ExecShowPicture(cActor& actor, cCommandRuntime& runtime) { return ExecBody<CmdShowPicture>(actor, runtime); }
int ExecChangeScreenColor(cActor& actor, cCommandRuntime& runtime) {
  return ExecBody<CmdChangeScreenColor>(actor, runtime);
}
