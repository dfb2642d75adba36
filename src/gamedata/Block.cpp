/*
 * Describes one block definition or placed block as a record. BindFields registers the stored
 * members in a fixed order, while Load and Save pass the whole record to the placed-record
 * helpers. Inherit hands both palettes' block lists to InheritFlaggedGroups, and CopyGroup copies
 * the members of one inheritance group from a base block. Normalize and CheckPaletteRefs repair
 * references and settings that cannot go together.
 */
#include "gamedata/Block.h"

#include <tuple>
#include <utility>

#include "gamedata/PlacedRecord.h"
#include "gamedata/Stage.h"

// The calls follow member order. The cell, the inherit flags and the conditions are not registered
// here.
void cEdBlock::BindFields(std::uint32_t) {
  AddField1(&m_nBasePalette);
  AddField2(&m_nBaseIndex);
  AddField1(&m_nConditionRule);
  AddField1(&m_bLatchConditions);
  AddField2(&m_nImage);
  AddField1(&m_nImageSheet);
  AddField2(&m_nImageSub);
  AddField1(&m_nLayer);
  AddField1(&m_bTransparent);
  AddField1(&m_nMarkShow);
  AddField2(&m_nMark);
  AddField1(&m_nHit);
  AddField1(&m_nPassGroup);
  AddField1(&m_nEffect);
  AddField4(&m_nEffectValue);
  AddField1(&m_nItemPalette);
  AddField2(&m_nItemIndex);
  AddField1(&m_bFixed);
  AddString(&m_strText);
}

// Starting from a default-built block keeps this in step with the member initialisers. The place
// and the conditions are carried into it before it replaces this one.
void cEdBlock::Reset() {
  cEdBlock fresh;
  fresh.m_nX = m_nX;
  fresh.m_nY = m_nY;
  fresh.m_Conditions = std::move(m_Conditions);
  *this = std::move(fresh);
}

// std::tie builds tuples of references, so == compares each member in order without copying. Only
// m_nX and m_nY are left out.
bool cEdBlock::SameButPlace(const cEdBlock& o) const {
  auto Members = [](const cEdBlock& b) {
    return std::tie(b.m_nBasePalette, b.m_nBaseIndex, b.m_nConditionRule, b.m_bLatchConditions, b.m_nImage,
                    b.m_nImageSheet, b.m_nImageSub, b.m_nLayer, b.m_bTransparent, b.m_nMarkShow, b.m_nMark, b.m_nHit,
                    b.m_nPassGroup, b.m_nEffect, b.m_nEffectValue, b.m_nItemPalette, b.m_nItemIndex, b.m_bFixed,
                    b.m_strText, b.m_Inherit, b.m_Conditions);
  };
  return Members(*this) == Members(o);
}

void cEdBlock::Load(cDataReader& in) { LoadPlacedRecord(*this, in); }

void cEdBlock::Save(cDataWriter& out) { SavePlacedRecord(*this, out); }

void cEdBlock::Inherit() { InheritFlaggedGroups(*this, g_CommonPalette.m_Blocks, StagePaletteInUse().m_Blocks); }

void cEdBlock::CopyGroup(int nGroup, const cEdBlock& base) {
  switch (nGroup) {
    case BLOCK_INHERIT_TEXT: m_strText = base.m_strText; break;
    // The conditions group also takes the rule that combines them and the latch, so an inheriting
    // block evaluates them as its base does.
    case BLOCK_INHERIT_CONDITIONS:
      m_Conditions = base.m_Conditions;
      m_nConditionRule = base.m_nConditionRule;
      m_bLatchConditions = base.m_bLatchConditions;
      break;
    case BLOCK_INHERIT_IMAGE:
      m_nImageSheet = base.m_nImageSheet;
      m_nImage = base.m_nImage;
      m_nImageSub = base.m_nImageSub;
      break;
    case BLOCK_INHERIT_LAYER: m_nLayer = base.m_nLayer; break;
    case BLOCK_INHERIT_TRANSPARENT: m_bTransparent = base.m_bTransparent; break;
    case BLOCK_INHERIT_MARK:
      m_nMarkShow = base.m_nMarkShow;
      m_nMark = base.m_nMark;
      break;
    case BLOCK_INHERIT_HIT: m_nHit = base.m_nHit; break;
    case BLOCK_INHERIT_PASS_GROUP: m_nPassGroup = base.m_nPassGroup; break;
    case BLOCK_INHERIT_EFFECT:
      m_nEffect = base.m_nEffect;
      m_nEffectValue = base.m_nEffectValue;
      break;
    case BLOCK_INHERIT_ITEM:
      m_nItemPalette = base.m_nItemPalette;
      m_nItemIndex = base.m_nItemIndex;
      break;
    case BLOCK_INHERIT_FIXED: m_bFixed = base.m_bFixed; break;
    default: break;  // flags past the last group have nothing to copy
  }
}

void cEdBlock::Normalize() {
  CheckBaseRef(*this, DEF_BLOCK);
  // An empty image forces the cell passable and replaceable. For example, m_nImage 0 with m_nHit 2
  // becomes m_nHit 0.
  if (m_nImage == 0) {
    m_nHit = 0;
    m_bFixed = 0;
  }
}

void cEdBlock::CheckPaletteRefs() {
  const int nSize = ReferencedListSize(static_cast<std::int8_t>(m_nItemPalette), DEF_ITEM);
  // A negative size leaves the reference untouched. Otherwise an index outside the list clears
  // both the palette and the index.
  if (nSize >= 0 && !IsValidRef(m_nItemIndex, nSize)) {
    m_nItemPalette = REF_NONE;
    m_nItemIndex = 0;
  }
}
