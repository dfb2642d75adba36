/*
 * Sets up, places and moves a character on the stage. Init sizes its two hit boxes from the
 * stage's character box tables, choosing the walking or flying entries, or to a whole block for a
 * block character, and then applies the scale, item, activation range and flows. Each move runs
 * StepX or StepY and then SyncX or SyncY, which clamp the place and relist a block character. The
 * step's limit code is then mapped to what the caller acts on.
 */
#include "stage/Chara.h"

#include "base/Screen.h"
#include "gamedata/EditLabels.h"
#include "gamedata/Stage.h"
#include "stage/ActorPhysics.h"
#include "stage/FlowRuntime.h"
#include "stage/StageScene.h"

cVectorList<cChara> g_Charas;

// A block character's boxes ignore s: both sit at offset 0 with the hit size held in m_nHitW and
// m_nHitH. Any other character's boxes are their base values times s, so a base offset of 4 and
// width of 24 at s = 2 give an offset of 8 and a width of 48.
void cChara::ScaleHitBoxes(int s) {
  if (m_Def.m_bBlockChara) {
    for (cHitBox* box : {&m_BoxA, &m_BoxB}) {
      box->m_nOffX = box->m_nOffY = 0;
      box->m_nW = m_nHitW;
      box->m_nH = m_nHitH;
    }
    return;
  }
  for (cHitBox* box : {&m_BoxA, &m_BoxB}) {
    box->m_nOffX = box->m_nBaseOffX * s;
    box->m_nOffY = box->m_nBaseOffY * s;
    box->m_nW = box->m_nBaseW * s;
    box->m_nH = box->m_nBaseH * s;
  }
}

void cChara::UpdateHitBoxX() {
  m_BoxA.UpdateX(m_dX);
  m_BoxB.UpdateX(m_dX);
}

void cChara::UpdateHitBoxY() {
  m_BoxA.UpdateY(m_dY);
  m_BoxB.UpdateY(m_dY);
}

void cChara::Init(int nSerial, cEdChara& def, const cItem* pItem, double x, double y, int nLevel) {
  // A scale of 0 is written back into the definition as 1, so every later reader of that record
  // sees 1.
  if (def.m_nScale == 0) def.m_nScale = 1;
  InitForSpawn(&def, x, y, static_cast<std::int16_t>(nLevel));
  const cEdStage& st = g_Stage;
  const int fly = def.m_nFlying != 0 ? 1 : 0;
  // fly picks the walking (0) or flying (1) pair in the stage's tables. Box A is centred across
  // the cell and also down it, unless its anchor flag sets it on the cell's bottom. For example, w
  // = 20 gives nOffX = (BLOCK_SIZE - 20) >> 1, and an anchored h = 24 gives nOffY = BLOCK_SIZE -
  // 24.
  int w = BLOCK_SIZE, h = BLOCK_SIZE, nOffX = 0, nOffY = 0;
  if (!def.m_bBlockChara) {
    w = st.m_CharaBoxA[2 * fly];
    h = st.m_CharaBoxA[2 * fly + 1];
    nOffX = (BLOCK_SIZE - w) >> 1;
    nOffY = st.m_CharaBoxAAnchor[fly] ? BLOCK_SIZE - h : (BLOCK_SIZE - h) >> 1;
  }
  cGameObject::Init(nSerial, def.m_nOperator, def.m_nPad, def.m_nPassNumber, def.m_nImage, nullptr, 0, nOffX, nOffY, w,
                    h, BLOCK_SIZE, BLOCK_SIZE, def.m_nFacing, def.m_nFlying, nLevel);
  if (def.m_bBlockChara) {
    m_BoxA = cHitBox();
    m_BoxB = cHitBox();
    m_BoxB.m_nW = m_BoxB.m_nBaseW = BLOCK_SIZE;
    m_BoxB.m_nH = m_BoxB.m_nBaseH = BLOCK_SIZE;
  } else {
    switch (def.m_nBlockBox) {
      case BLOCK_BOX_CHARA_HIT:
        HitBoxCentre(st.m_CharaBoxBAnchor[fly], st.m_CharaBoxB[2 * fly], st.m_CharaBoxB[2 * fly + 1]);
        break;
      case BLOCK_BOX_SHOT_HIT: HitBoxCentre(0, st.m_CharaBoxC[0], st.m_CharaBoxC[1]); break;
      case BLOCK_BOX_SHOT_ATTACK: HitBoxCentre(0, st.m_PlayerShotAttack[0], st.m_PlayerShotAttack[1]); break;
      case BLOCK_BOX_CELL: HitBoxCentre(0, m_nWidth, m_nHeight); break;
      default: break;
    }
    const int w2 = st.m_CharaBoxC[0];
    const int h2 = st.m_CharaBoxC[1];
    // Box B is centred on pixel 16 of the cell but is measured from box A's offset: w2 = 16 and
    // nOffX = 6 give 16 - 8 - 6 = 2. Base and current values are set together so that SetScale
    // starts from them.
    m_BoxB.m_nOffX = m_BoxB.m_nBaseOffX = 16 - (w2 >> 1) - nOffX;
    m_BoxB.m_nOffY = m_BoxB.m_nBaseOffY = 16 - (h2 >> 1) - nOffY;
    m_BoxB.m_nW = m_BoxB.m_nBaseW = w2;
    m_BoxB.m_nH = m_BoxB.m_nBaseH = h2;
  }
  SetScale(def.m_nScale, 1);
  m_bActive = 0;
  m_nItemBlink = 0;
  if (pItem) {
    m_Item = *pItem;
  } else {
    m_Item.m_nGraphic = 0;
  }
  // The two flags say which axis is left out of the activation range test. An unknown range leaves
  // both flags unchanged.
  switch (def.m_nActivationRange) {
    case ACTIVATE_ON_SCREEN: m_bIgnoreRangeX = m_bIgnoreRangeY = 0; break;
    case ACTIVATE_X_ON_SCREEN: m_bIgnoreRangeX = 0, m_bIgnoreRangeY = 1; break;
    case ACTIVATE_Y_ON_SCREEN: m_bIgnoreRangeX = 1, m_bIgnoreRangeY = 0; break;
    case ACTIVATE_ANYWHERE: m_bIgnoreRangeX = m_bIgnoreRangeY = 1; break;
    default: break;
  }
  m_bActivatedOnce = 0;
  m_Anime.Start(m_bFlying ? 0 : 1, 1);
  BuildFlows(m_Def.m_Flows, m_nFacing, 0, -1);
}

void cChara::PlaceAtTile(int nColumn, int nRow) {
  const cStageScene& scene = TheStage();
  // Tile coordinates are counted without the margin, so the margin is added before converting to
  // pixels. Only X gets the half pixel.
  m_dX = (nColumn + scene.m_ScrollX.m_nMargin) * BLOCK_SIZE + m_nBaseHitOffX + 0.5;
  m_dY = (nRow + scene.m_ScrollY.m_nMargin) * BLOCK_SIZE + m_nBaseHitOffY;
  KeepPlaceOnScale(m_Def.m_nScale, 1);
  SyncX();
  SyncY();
}

// Every move of a character ends here, so a block character is kept findable where it is.
int cChara::SyncX() {
  const int nCode = ClampX(2);
  if (m_Def.m_bBlockChara) RelistBlockChara(*this);
  return nCode;
}
int cChara::SyncY() {
  const int nCode = ClampY(2);
  if (m_Def.m_bBlockChara) RelistBlockChara(*this);
  return nCode;
}

// Limit code of the step; 3 (the left map edge) is reported as 4, leaving the stage.
int cChara::MoveX() {
  // A knock-back speed replaces the step outright. Otherwise a push, after friction, is added to
  // the step.
  if (m_dKnockX != 0) {
    m_dStepX = m_dKnockX;
  } else if (m_dPushX != 0) {
    ApplyFriction(m_dPushX, m_bBrakeX);
    m_dStepX += m_dPushX;
  }
  const int nCode = StepX(2);
  SyncX();
  return nCode == 3 ? 4 : nCode;
}

// Limit code of the step; a flyer reports 3 and 6 as 8 (leaves), a walker 5 and 6 as 7
// (fell out: killed).
int cChara::MoveY() {
  ApplyKnockBackY();
  if (m_dKnockY == 0 && m_bFlying && m_dPushY != 0) {
    ApplyFriction(m_dPushY, m_bBrakeY);
    m_dVelY += m_dPushY;
  }
  const int nCode = StepY(2);
  SyncY();
  if (m_bFlying) return (nCode == 3 || nCode == 6) ? 8 : nCode;
  return (nCode == 5 || nCode == 6) ? 7 : nCode;
}

int cChara::Jump(cCommandRuntime& runtime) {
  // The first blocking flag that is set is returned as it stands, and nothing changes. Only when
  // none is set does the jump start, taking the runtime's speed as its vertical velocity.
  for (std::int32_t b : {m_bAirborne, m_bJumpBlocked, m_bKnocked, m_bNoJump})
    if (b) return b;
  runtime.PlaySound();
  m_dVelY = runtime.m_dSpeed;
  m_bJumping = m_bJumpRising = 1;
  m_bOnBlockChara = 0;
  return 1;
}
