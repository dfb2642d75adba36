// The attack stages of the hit pass: attacks against the actors of other sides (damage,
// death, item drops, and the end of a shot that does not pierce), and attacks against
// the attacks of other sides (the weaker clashing attack gives way).
#include "gamedata/Item.h"
#include "gamedata/Stage.h"
#include "sound/SoundTable.h"
#include "stage/Actor.h"
#include "stage/FlowHooks.h"
#include "stage/Item.h"
#include "stage/ObjectGeometry.h"
#include "stage/Player.h"
#include "stage/Shot.h"
#include "stage/StageScene.h"

namespace {

// Closed-interval overlap of two boxes given as left, top, right, bottom; boxes that only touch
// count, so a right edge at 10 and a left edge at 10 overlap.
bool Overlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2, double b2) {
  return l1 <= r2 && r1 >= l2 && t1 <= b2 && b1 >= t2;
}

// Tests the actor's m_BoxB against the shot's attack rectangle (m_dAtk*), not against the shot's
// body.
bool HitsActor(const cShot& s, const cActor& a) {
  return Overlap(a.m_BoxB.m_dLeft, a.m_BoxB.m_dTop, a.m_BoxB.m_dRight, a.m_BoxB.m_dBottom, s.m_dAtkLeft, s.m_dAtkTop,
                 s.m_dAtkRight, s.m_dAtkBottom);
}

// Tests body against body: each shot's m_dX, m_dY serve as left and top, with m_dRight and
// m_dBottom.
bool BodiesOverlap(const cShot& a, const cShot& b) {
  return Overlap(a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom, b.m_dX, b.m_dY, b.m_dRight, b.m_dBottom);
}

// The item a shot hands over at a hit; its outcome.
int DropItem(cStageScene& scene, const cShot& s) {
  // Returns 0 when the shot has no item source or the definition lookup fails; otherwise a
  // temporary item is built from the definition, marked existing and handed to player 0, and
  // GiveItem's outcome is returned.
  const cEdShot& p = s.m_Shot;
  if (p.m_nItemSource == ITEM_SOURCE_NONE) return 0;
  cEdItem* def = GetItemDef(static_cast<std::int8_t>(p.m_nItemSource), p.m_nItem);
  if (!def) return 0;
  cItem item;
  item.Init(0, *def, 0);
  item.m_bExists = 1;
  return scene.GiveItem(&item, g_Players[0]);
}

}  // namespace

int cStageScene::HitShotsOnActors() {
  // Runs only on scheduled sub-steps when hit passes are set. m_nSubStep indexes the schedule from
  // 1, and a zero entry skips the pass. A sub-step outside the schedule does not skip.
  if (g_Stage.m_nHitPasses != 0 && m_nSubStep >= 1 && m_nSubStep <= m_HitSchedule.Size() &&
      m_HitSchedule[m_nSubStep - 1] == 0)
    return 0;
  // The on-screen filter applies to both sides: off-screen shots and off-screen actors take no
  // part.
  const bool bOnScreenOnly = g_Stage.m_bOnScreenHits != 0;
  int nResult = 0;
  // Every loop also tests nResult, so the first nonzero outcome ends the whole pass and later
  // shots go unchecked this frame. SweepShots still runs.
  for (int c = 0; c < SIDE_COUNT && nResult == 0; ++c) {
    cVectorList<cShot*>& shots = m_SideShots[c];
    for (int d = 0; d < SIDE_COUNT && nResult == 0; ++d) {
      // The shots of side c meet the actors of every other side; a side never hits its own actors.
      if (d == c || m_SideActors[d].empty()) continue;
      cVectorList<cActor*>& actors = m_SideActors[d];
      for (auto it = shots.begin(); it != shots.end() && nResult == 0;) {
        cShot& s = **it;
        if (bOnScreenOnly && !s.m_bOnScreen) {
          ++it;
          continue;
        }
        const cEdShot& p = s.m_Shot;
        bool bRemove = false;
        for (cActor* pa : actors) {
          cActor& a = *pa;
          if (bOnScreenOnly && !a.m_bOnScreen) continue;
          // An actor with m_nInvincible 2 is skipped before the trigger, unlike IsInvincible
          // below, which still lets the trigger fire.
          if (!a.m_bExists || a.m_bDead || a.m_Def.m_nInvincible == 2 || !HitsActor(s, a)) continue;
          // A shot hits an actor at most once while that actor stays in its m_HitActors list.
          if (IdListContains(s.m_HitActors, &a)) continue;
          flowhook::FireTrigger(a, TRIGGER_SHOT_HIT);
          // A shot with no power, impact or item source, or a hit on an invincible actor, fires
          // only the trigger. The actor is not recorded, so the trigger fires again on the next
          // pass that overlaps.
          if ((p.m_nPower == 0 && p.m_nImpact == 0 && p.m_nItemSource == 0) || a.IsInvincible()) continue;
          if (a.DamageFromShot(s) != 0) {
            if (a.m_nKind == 1) RequestSystemSound(syssound::CharaDies);
            // A kill outcome of 1 or 2 ends the pass at once; the shot is then neither recorded
            // nor removed.
            const int k = KillActor(a);
            if (k == 1 || k == 2) {
              nResult = k;
              break;
            }
          } else {
            RequestSystemSound(syssound::Hurt);
            a.StartInvincibility();
          }
          // A piercing shot records the actor and goes on. Any other shot is only flagged here and
          // the actor loop keeps running, so it can still hit every overlapping actor this frame
          // before it is removed.
          if (!s.m_bIsShot || p.m_nSetting42 == 1) {
            s.m_HitActors.push_back(&a);
          } else {
            bRemove = true;
          }
          if (const int g = DropItem(*this, s)) {
            nResult = g;
            break;
          }
        }
        // erase returns the next element, which keeps the iterator valid. DropTarget and
        // m_bRemoved are set before the pointer leaves the side list.
        if (bRemove) {
          s.DropTarget();
          s.m_bRemoved = 1;
          it = shots.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  SweepShots();
  return nResult;
}

// Each unordered pair of sides is checked once, since k starts at j + 1. A clash needs at least
// one shot with m_bHitsShots. When both have it, the stronger survives: strengths 3 against 5
// remove q, and 4 against 4 remove both. When only one has it, that one is removed. A q already
// marked for removal still meets the rest of ss and can remove more of them.
void cStageScene::ClashShots() {
  for (int j = 0; j < SIDE_COUNT; ++j) {
    cVectorList<cShot*>& qs = m_SideShots[j];
    for (int k = j + 1; k < SIDE_COUNT; ++k) {
      cVectorList<cShot*>& ss = m_SideShots[k];
      if (ss.empty()) continue;
      for (auto qi = qs.begin(); qi != qs.end();) {
        cShot& q = **qi;
        const bool bQClash = q.m_Shot.m_bHitsShots != 0;
        bool bRemoveQ = false;
        for (auto si = ss.begin(); si != ss.end();) {
          cShot& s = **si;
          const bool bSClash = s.m_Shot.m_bHitsShots != 0;
          bool bRemoveS = false;
          if ((bQClash || bSClash) && BodiesOverlap(q, s)) {
            if (bQClash && bSClash) {
              if (s.m_Shot.m_nShotStrength >= q.m_Shot.m_nShotStrength) bRemoveQ = true;
              if (s.m_Shot.m_nShotStrength <= q.m_Shot.m_nShotStrength) bRemoveS = true;
            } else if (bQClash) {
              bRemoveQ = true;
            } else {
              bRemoveS = true;
            }
          }
          if (bRemoveS) {
            s.DropTarget();
            s.m_bRemoved = 1;
            si = ss.erase(si);
          } else {
            ++si;
          }
        }
        // q leaves its list only after it has met every shot of side k.
        if (bRemoveQ) {
          q.DropTarget();
          q.m_bRemoved = 1;
          qi = qs.erase(qi);
        } else {
          ++qi;
        }
      }
    }
  }
  SweepShots();
}
