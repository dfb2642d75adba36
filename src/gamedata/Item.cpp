/*
 * Item definitions of a palette. BindFields fixes the stored order of the item's own fields, Load
 * and Save go through the shared placed-record form with the command list as the class's extra
 * list, and loading copies the flagged groups from the base before Normalize. CopyGroup is the
 * per-group copy that InheritFlaggedGroups calls for each nonzero flag. GetItemDef turns a palette
 * and index pair into a definition.
 */
#include "gamedata/Item.h"

#include <utility>

#include "gamedata/PlacedRecord.h"
#include "gamedata/Stage.h"

// The order of these calls is the order on disk. The version argument is ignored, so every file
// version reads the same fields.
void cEdItem::BindFields(std::uint32_t) {
  AddField1(&m_nBasePalette);
  AddField2(&m_nBaseIndex);
  AddField1(&m_nConditionRule);
  AddField1(&m_bLatchConditions);
  AddField2(&m_nOffsetX);
  AddField2(&m_nOffsetY);
  AddField2(&m_nImage);
  AddField1(&m_nImageSheet);
  AddField2(&m_nImageSub);
  AddField1(&m_nGroup5);
  AddField1(&m_bTransparent);
  AddField1(&m_nMarkShow);
  AddField2(&m_nMark);
  AddField1(&m_bShowOnTake);  // stored before the take mode
  AddField1(&m_nTakeMode);
  AddField1(&m_nScale);
  AddField2(&m_nTakeSound);
  AddString(&m_strText);
}

// Everything returns to a default item except the cell, the conditions and the commands. These are
// moved into the fresh item and so survive the reset.
void cEdItem::Reset() {
  cEdItem fresh;
  fresh.m_nX = m_nX;
  fresh.m_nY = m_nY;
  fresh.m_Conditions = std::move(m_Conditions);
  fresh.m_Commands = std::move(m_Commands);
  *this = std::move(fresh);
}

void cEdItem::Load(cDataReader& in) { LoadPlacedRecord(*this, in, m_Commands); }

void cEdItem::Save(cDataWriter& out) { SavePlacedRecord(*this, out, m_Commands); }

// The base comes from the common items or from the items of the stage palette in use on this
// thread.
void cEdItem::Inherit() { InheritFlaggedGroups(*this, g_CommonPalette.m_Items, StagePaletteInUse().m_Items); }

// nGroup is the index of a flag in m_Inherit. A group may move several fields together: flag 4
// copies the sheet, the image and the sub-image as one. Any index without a case copies nothing.
void cEdItem::CopyGroup(int nGroup, const cEdItem& b) {
  switch (nGroup) {
    case ITEM_INHERIT_TEXT: m_strText = b.m_strText; break;
    case ITEM_INHERIT_CONDITIONS:
      m_Conditions = b.m_Conditions;
      m_nConditionRule = b.m_nConditionRule;
      m_bLatchConditions = b.m_bLatchConditions;
      break;
    case ITEM_INHERIT_OFFSET_X: m_nOffsetX = b.m_nOffsetX; break;
    case ITEM_INHERIT_OFFSET_Y: m_nOffsetY = b.m_nOffsetY; break;
    case ITEM_INHERIT_IMAGE:
      m_nImageSheet = b.m_nImageSheet;
      m_nImage = b.m_nImage;
      m_nImageSub = b.m_nImageSub;
      break;
    case ITEM_INHERIT_GROUP_5: m_nGroup5 = b.m_nGroup5; break;
    case ITEM_INHERIT_TRANSPARENT: m_bTransparent = b.m_bTransparent; break;
    case ITEM_INHERIT_MARK:
      m_nMarkShow = b.m_nMarkShow;
      m_nMark = b.m_nMark;
      break;
    case ITEM_INHERIT_SCALE: m_nScale = b.m_nScale; break;
    case ITEM_INHERIT_TAKE_MODE: m_nTakeMode = b.m_nTakeMode; break;
    case ITEM_INHERIT_SHOW_ON_TAKE: m_bShowOnTake = b.m_bShowOnTake; break;
    case ITEM_INHERIT_TAKE_SOUND: m_nTakeSound = b.m_nTakeSound; break;
    case ITEM_INHERIT_COMMANDS: m_Commands = b.m_Commands; break;
    default: break;
  }
}

// The base is checked first. A scale of 0 becomes 1. Since the repair value is 0, a take sound
// outside the sound database becomes 0 either way.
void cEdItem::Normalize() {
  CheckBaseRef(*this, DEF_ITEM);
  if (m_nScale == 0) m_nScale = 1;
  RepairIndex(m_nTakeSound, DB_SOUND, std::int16_t{0});
  for (cEdCommand& command : m_Commands) command.Normalize();
}

void cEdItem::CheckPaletteRefs() {
  for (cEdCommand& command : m_Commands) command.CheckPaletteRefs();
}

// This resolves against g_Stage's palette directly, whatever cStagePaletteScope is active. It
// returns null for any palette other than common or stage, or for an index outside the list.
cEdItem* GetItemDef(std::int8_t nPalette, std::int16_t nIndex) {
  cVector<cEdItem>* pList = nullptr;
  if (nPalette == REF_COMMON) pList = &g_CommonPalette.m_Items;
  if (nPalette == REF_STAGE) pList = &g_Stage.m_Palette.m_Items;
  if (!pList || !IsValidRef(nIndex, pList->Size())) return nullptr;
  return &(*pList)[nIndex];
}
