/*
 * The stage record and the two global stages, g_Stage and g_StartStage. BindFields lists the
 * header fields, some gated by version. Load reads, in order, the header, rank flags, range
 * records, palette lists, placed blocks, characters and items, backgrounds and entries, then an
 * end code. For files older than the current version it runs Upgrade, then Normalize. Load,
 * SaveForReplay and Normalize each open a cStagePaletteScope on this stage's own palette, so
 * stage-palette references resolve against it even when this is not g_Stage. SaveForReplay writes
 * header parts from a start snapshot and objects from this stage.
 */
#include "gamedata/Stage.h"

#include <algorithm>
#include <limits>

#include "gamedata/DataRefs.h"
#include "gamedata/RecordList.h"
#include "gamedata/System.h"

cEdStage g_Stage;
cEdStage g_StartStage;

// Older files lack the right, top and bottom limit flags. Those keep the values Load set with
// SetDefaultParams beforehand.
void cEdStageParam::BindFields(std::uint32_t nVersion) {
  AddField4(&m_bLimitLeft);
  if (nVersion >= VERSION_STAGE_PARAM_LIMITS) {
    AddField4(&m_bLimitRight);
    AddField4(&m_bLimitTop);
    AddField4(&m_bLimitBottom);
  }
  AddField4(&m_nMarginLeft);
  AddField4(&m_nMarginRight);
  AddField4(&m_nMarginTop);
  AddField4(&m_nMarginBottom);
}

// Arguments are the four limit flags, then the four margins, each in left, right, top, bottom
// order.
void cEdStageParam::Set(std::int32_t bLeft, std::int32_t bRight, std::int32_t bTop, std::int32_t bBottom,
                        std::int32_t nLeft, std::int32_t nRight, std::int32_t nTop, std::int32_t nBottom) {
  m_bLimitLeft = bLeft;
  m_bLimitRight = bRight;
  m_bLimitTop = bTop;
  m_bLimitBottom = bBottom;
  m_nMarginLeft = nLeft;
  m_nMarginRight = nRight;
  m_nMarginTop = nTop;
  m_nMarginBottom = nBottom;
}

// Files older than VERSION_BACKGROUND_OFFSETS hold two 4-byte values where the offsets now are.
// They are read into g_nRetiredField and lost, and m_bVisible keeps its prior value.
void cEdBackground::BindFields(std::uint32_t nVersion) {
  if (nVersion >= VERSION_BACKGROUND_OFFSETS) AddField4(&m_bVisible);
  AddField4(&m_bFill);
  AddField4(&m_nFillColor);
  AddField4(&m_nPass);
  if (nVersion >= VERSION_BACKGROUND_SCROLL) {
    AddField8(&m_dScrollX);
    AddField8(&m_dScrollY);
    AddField4(&m_bAutoX);
    AddField4(&m_bAutoY);
  }
  if (nVersion >= VERSION_BACKGROUND_OFFSETS) {
    AddField8(&m_dOffsetX);
    AddField8(&m_dOffsetY);
  } else {
    AddField4(&g_nRetiredField);
    AddField4(&g_nRetiredField);
  }
  AddString(&m_strBitmap);
}

void cEdStageEntry::BindFields(std::uint32_t) { AddString(&m_strText); }

// Reset runs here, so a new stage already has every default that Upgrade and Normalize expect.
cEdStage::cEdStage() { Reset(); }

void cEdStage::BindFields(std::uint32_t v) {
  AddField4(&m_nWidth);
  AddField4(&m_nReserved2);
  AddField4(&m_nReserved3);
  AddField4(&m_nHeight);
  AddField4(&m_bLimitLeft);
  AddField4(&m_bLimitRight);
  AddField4(&m_bLimitTop);
  AddField4(&m_bLimitBottom);
  AddField4(&m_nScrollLeft);
  AddField4(&m_nScrollRight);
  AddField4(&m_nScrollTop);
  AddField4(&m_nScrollBottom);
  AddField4(&m_nFrameRate);
  AddField4(&m_bTimeLimit);
  AddField4(&m_nTimeLimit);
  AddField4(&m_nTimeWarning);
  AddField4(&m_nScrollModeX);
  AddField4(&m_nScrollModeY);
  AddField4(&m_nAutoScrollX);
  AddField4(&m_nAutoScrollY);
  AddField8(&m_dGravity);
  AddField4(&m_nHitLevel);
  AddField4(&m_nHitPasses);
  AddField4(&m_nBgm);
  if (v >= VERSION_BGM_LOOP) AddField4(&m_nBgmOption);
  if (v >= VERSION_KEEP_BGM) AddField4(&m_bKeepBgm);
  AddField4(&m_bDrawByLayer);
  AddField4(&m_bCarryStatus);
  AddField4(&m_bPassOnStatus);
  if (v >= VERSION_STATUS_BAR) AddField4(&m_bStatusBar);
  if (v >= VERSION_AUTO_END) AddField4(&m_bAutoEnd);
  AddField4(&m_bShowStart1);
  if (v >= VERSION_SHOW_START_2) AddField4(&m_bShowStart2);
  AddField4(&m_bShowClear);
  AddField4(&m_bShowGameOver);
  // The A boxes only exist from VERSION_FIRST_BOX_SIZE. The B boxes gain elements 2 and 3 at
  // VERSION_SECOND_BOX_SIZE. Upgrade fills in what an older file leaves out.
  if (v >= VERSION_FIRST_BOX_SIZE) {
    for (std::int32_t& n : m_PlayerBoxA) AddField4(&n);
  }
  AddField4(&m_PlayerBoxB[0]);
  AddField4(&m_PlayerBoxB[1]);
  if (v >= VERSION_SECOND_BOX_SIZE) {
    AddField4(&m_PlayerBoxB[2]);
    AddField4(&m_PlayerBoxB[3]);
  }
  for (std::int32_t& n : m_PlayerBoxC) AddField4(&n);
  for (std::int32_t& n : m_PlayerBoxD) AddField4(&n);
  if (v >= VERSION_FIRST_BOX_SIZE) {
    for (std::int32_t& n : m_PlayerBoxAAnchor) AddField4(&n);
  }
  if (v >= VERSION_SECOND_BOX_SIZE) {
    for (std::int32_t& n : m_PlayerBoxBAnchor) AddField4(&n);
  }
  // Element 0 of the show and colour lists belongs to the A box, so it is stored only from
  // VERSION_FIRST_BOX_SIZE. Elements 1 to 3 are always stored.
  if (v >= VERSION_FIRST_BOX_SIZE) AddField4(&m_PlayerBoxShow[0]);
  for (int i = 1; i < 4; ++i) AddField4(&m_PlayerBoxShow[i]);
  if (v >= VERSION_FIRST_BOX_SIZE) AddField4(&m_PlayerBoxColor[0]);
  for (int i = 1; i < 4; ++i) AddField4(&m_PlayerBoxColor[i]);
  if (v >= VERSION_FIRST_BOX_SIZE) {
    for (std::int32_t& n : m_CharaBoxA) AddField4(&n);
  }
  AddField4(&m_CharaBoxB[0]);
  AddField4(&m_CharaBoxB[1]);
  if (v >= VERSION_SECOND_BOX_SIZE) {
    AddField4(&m_CharaBoxB[2]);
    AddField4(&m_CharaBoxB[3]);
  }
  for (std::int32_t& n : m_CharaBoxC) AddField4(&n);
  if (v >= VERSION_FIRST_BOX_SIZE) {
    for (std::int32_t& n : m_CharaBoxAAnchor) AddField4(&n);
  }
  if (v >= VERSION_SECOND_BOX_SIZE) {
    for (std::int32_t& n : m_CharaBoxBAnchor) AddField4(&n);
  }
  for (std::int32_t& n : m_ItemBox) AddField4(&n);
  // Each of these four arrays is stored as exactly two values.
  for (std::int32_t* pair : {m_PlayerShotSize, m_PlayerShotAttack, m_CharaShotSize, m_CharaShotAttack}) {
    AddField4(&pair[0]);
    AddField4(&pair[1]);
  }
  AddField4(&m_nReserved84);
  AddField4(&m_nExtentX);
  AddField4(&m_nExtentY);
  AddField4(&m_nSubSteps);
  AddField8(&m_dSubSteps);
  AddField8(&m_dSubSteps2);
  AddField8(&m_dSpeedCap);
  AddField8(&m_dStepGravity);
  AddField8(&m_dStepSpeedCap);
  AddField4(&m_nSubSteps8);
  AddField4(&m_bOnScreenHits);
  for (std::int32_t& n : m_HitTimes) AddField4(&n);
  AddString(&m_strHeader);
}

namespace {

// The range records of a new stage.
void SetDefaultParams(cEdStageParam (&params)[STAGE_PARAM_COUNT]) {
  // Records 0 to 2 are all zero. Record 3 turns on all four limits with no margin. Record 4 turns
  // them on with a margin of 10 on each side.
  for (int i = 0; i < 3; ++i) params[i].Set(0, 0, 0, 0, 0, 0, 0, 0);
  params[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
  params[4].Set(1, 1, 1, 1, 10, 10, 10, 10);
}

// Placed objects: u32 count, then per element an ignored u32 and the record.
template <class T>
void LoadPlacedList(cDataReader& in, cVector<T>& list) {
  // A reader that has already failed reads nothing. The count must pass ReadCount, with at least a
  // u32 plus MIN_RECORD_BYTES per element, and ChargeElements before any record is created. If an
  // element's leading u32 cannot be read, loading stops and the remaining elements stay default
  // records.
  if (in.Failed()) return;
  std::uint32_t nCount = 0;
  if (!in.ReadCount(nCount, sizeof(std::uint32_t) + MIN_RECORD_BYTES) || !in.ChargeElements(nCount, sizeof(T)) ||
      !in.EnterList()) {
    return;
  }
  list.ResetRecords(static_cast<int>(nCount));
  for (T& element : list) {
    std::uint32_t nIgnored = 0;
    if (!in.ReadU32(nIgnored)) break;
    element.Load(in);
  }
  in.LeaveList();
}

template <class T>
void SavePlacedList(cDataWriter& out, cVector<T>& list) {
  // The leading u32 of each element is always written as 0, matching the value the loader
  // discards.
  out.WriteU32(static_cast<std::uint32_t>(list.size()));
  for (T& element : list) {
    out.WriteU32(0);
    element.Save(out);
  }
}

template <class T>
void NormalizePlaced(cVector<T>& list) {
  for (T& element : list) {
    element.Normalize();
    element.CheckPaletteRefs();
  }
}

// min(n, nBound + nOffset) without overflow.
std::int32_t AtMost(std::int32_t n, std::int32_t nBound, std::int32_t nOffset) {
  // The sum is done in 64 bits and floored at the int32 minimum, so the cast back cannot overflow.
  // Example: width 10 with offset -20 gives a limit of -10, so a left scroll of 5 becomes -10.
  const std::int64_t nLimit =
      std::max<std::int64_t>(static_cast<std::int64_t>(nBound) + nOffset, std::numeric_limits<std::int32_t>::min());
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, nLimit));
}

}  // namespace

// After this the stage has no placed objects, palette lists of one default definition each, and
// one background with fill on.
void cEdStage::Reset() {
  Clear();
  m_Blocks.clear();
  m_Charas.clear();
  m_Items.clear();
  m_Palette.ResetLists();
  m_Backgrounds.ResetRecords(1);
  m_Backgrounds[0].m_bFill = 1;
  m_nTimeLimit = 200;
  m_nTimeWarning = 20;
  m_dGravity = 0.4;
  m_nFrameRate = 60;
  m_nHitLevel = 10;
  m_nHitPasses = 0;
  m_bDrawByLayer = 1;
  m_bStatusBar = 1;
  m_bOnScreenHits = 1;
  m_bAutoEnd = 0;
  m_bShowStart1 = 0;
  m_bShowStart2 = 1;
  m_bShowClear = 1;
  m_bShowGameOver = 1;
  m_HitTimes[0] = 30;
  m_HitTimes[1] = 0;
  m_HitTimes[2] = 30;
  m_HitTimes[3] = 0;
  // Every rank flag starts at 1; Upgrade turns the HP and SP ones off for older files.
  m_RankFlags.assign(STAGE_RANK_FLAG_COUNT, 1);
  SetDefaultParams(m_Params);
  SetDefaultSizes();
  m_nReserved84 = 1;
}

// The lambda writes values one after another from p, so each list must be no longer than its
// array.
void cEdStage::SetDefaultSizes() {
  const auto set = [](std::int32_t* p, std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values) *p++ = v;
  };
  set(m_PlayerBoxA, {16, 24, 16, 16});
  set(m_PlayerBoxB, {16, 24, 16, 16});
  set(m_PlayerBoxC, {12, 8});
  set(m_PlayerBoxD, {16, 16});
  set(m_PlayerBoxAAnchor, {1, 0});
  set(m_PlayerBoxBAnchor, {1, 0});
  set(m_CharaBoxA, {16, 24, 16, 16});
  set(m_CharaBoxB, {12, 24, 12, 16});
  set(m_CharaBoxC, {30, 30});
  set(m_CharaBoxAAnchor, {1, 0});
  set(m_CharaBoxBAnchor, {1, 0});
  set(m_ItemBox, {28, 28});
  for (std::int32_t* pair : {m_PlayerShotSize, m_PlayerShotAttack, m_CharaShotSize, m_CharaShotAttack}) {
    set(pair, {16, 16});
  }
}

void cEdStage::SetHitLevel(std::int32_t nLevel) {
  // Levels 11 to 19 map to 1 to 9, and others are kept as they are. Example: level 15 gives b 5
  // and d 5, so 5 sub-steps, 30 turn steps and 40 for the eighth count. Gravity per step is
  // gravity/25, and the speed cap is 60 with 12 per step. Level 25 keeps b 25, giving a cap of 150
  // and 6 per step.
  std::int32_t b = nLevel <= 10 || nLevel >= 20 ? nLevel : nLevel - 10;
  // The kit offers levels 1 to 19; a stored level outside 0 to 100 must not ask for an
  // endless number of sub-steps (stage play refuses such a stage). Level 0 runs no
  // sub-step at all: the per-step scales stay those of one sub-step, so nothing divides
  // by zero.
  b = std::clamp(b, 0, 100);
  const double d = b > 0 ? b : 1;
  m_nHitLevel = nLevel;
  m_nSubSteps = b;
  m_dSubSteps = d;
  m_nTurnSteps = 6 * b;
  m_dSubSteps2 = d * d;
  // Only levels 11 to 19 get the fixed cap of 60. Every other level scales with d, so level 0 gets
  // 6.
  m_dSpeedCap = nLevel >= 11 && nLevel <= 19 ? 60.0 : 6.0 * d;
  m_dStepSpeedCap = m_dSpeedCap / d;
  m_nSubSteps8 = 8 * b;
  m_dStepGravity = m_dGravity / (d * d);
}

void cEdStage::Load(cDataReader& in) {
  // Bases and references into the stage palette are this stage's, whichever record it is.
  const cStagePaletteScope ownPalette(m_Palette);
  cRecord::Load(in);
  LoadValueList(in, m_RankFlags);
  // Flags that a file of an old version lacks start as a new stage's, not as the last
  // stage loaded left them.
  SetDefaultParams(m_Params);
  for (cEdStageParam& param : m_Params) param.Load(in);
  m_Palette.LoadLists(in);
  // Element 0 is reset straight after the lists are read, before the placed objects, which may
  // refer into the palette, are loaded.
  m_Palette.ResetFirstElements();
  LoadPlacedList(in, m_Blocks);
  LoadPlacedList(in, m_Charas);
  LoadPlacedList(in, m_Items);
  LoadRecordList(in, m_Backgrounds);
  LoadRecordList(in, m_Entries);
  if (g_nLoadVersion >= VERSION_STAGE_END_CODE) {
    std::uint32_t nEndCode = 0;  // tested before the load, by the stage loader
    // The end code is read only to move past it and is then discarded.
    in.ReadU32(nEndCode);
  }
  // Upgrade runs before Normalize, so the values it fills in are normalised too.
  if (g_nLoadVersion < CURRENT_DATA_VERSION) Upgrade();
  Normalize();
}

// Members a version added get the values that an older file means.
void cEdStage::Upgrade() {
  // For a file before VERSION_SECOND_BOX_SIZE, the B boxes take their second size from their
  // first, and their anchors become 0.
  const std::uint32_t v = g_nLoadVersion;
  if (v < VERSION_SECOND_BOX_SIZE) {
    m_PlayerBoxB[2] = m_PlayerBoxB[0];
    m_PlayerBoxB[3] = m_PlayerBoxB[1];
    m_CharaBoxB[2] = m_CharaBoxB[0];
    m_CharaBoxB[3] = m_CharaBoxB[1];
    m_PlayerBoxBAnchor[0] = m_PlayerBoxBAnchor[1] = 0;
    m_CharaBoxBAnchor[0] = m_CharaBoxBAnchor[1] = 0;
  }
  if (v < VERSION_BGM_LOOP) m_nBgmOption = 1;
  if (v < VERSION_HP_SP_RANKING) {
    // Rank flags a shorter list lacks are added as 0. HP and SP ranking are then off, whatever the
    // file said.
    m_RankFlags.resize(STAGE_RANK_FLAG_COUNT, 0);
    m_RankFlags[RANK_HP] = m_RankFlags[RANK_SP] = 0;
  }
  if (v < VERSION_STATUS_BAR) m_bStatusBar = 1;
  if (v < VERSION_AUTO_END) m_bAutoEnd = 0;
  if (v < VERSION_KEEP_BGM) m_bKeepBgm = 0;
  if (v < VERSION_FIRST_BOX_SIZE) {
    m_PlayerBoxA[0] = 16;
    m_PlayerBoxA[1] = 24;
    m_PlayerBoxA[2] = 16;
    m_PlayerBoxA[3] = 16;
    m_PlayerBoxAAnchor[0] = 1;
    m_PlayerBoxAAnchor[1] = 0;
    m_PlayerBoxShow[0] = 0;
    m_PlayerBoxColor[0] = 5;
    m_CharaBoxA[0] = 16;
    m_CharaBoxA[1] = 30;
    m_CharaBoxA[2] = 16;
    m_CharaBoxA[3] = 30;
    m_CharaBoxAAnchor[0] = m_CharaBoxAAnchor[1] = 1;
  }
  if (v < VERSION_SHOW_START_2) m_bShowStart2 = 0;
}

// A normal save is a replay save whose start snapshot is this stage itself.
void cEdStage::Save(cDataWriter& out) { SaveForReplay(out, *this); }

// Header fields, rank flags, range records, backgrounds and entries come from start, while the
// palette and placed objects come from this stage. Only this stage is normalised. The end code is
// always written last.
void cEdStage::SaveForReplay(cDataWriter& out, cEdStage& start) {
  // Each definition checks its references again as it is written.
  const cStagePaletteScope ownPalette(m_Palette);
  Normalize();
  start.cRecord::Save(out);
  SaveValueList(out, start.m_RankFlags);
  for (cEdStageParam& param : start.m_Params) param.Save(out);
  m_Palette.SaveLists(out);
  SavePlacedList(out, m_Blocks);
  SavePlacedList(out, m_Charas);
  SavePlacedList(out, m_Items);
  SaveRecordList(out, start.m_Backgrounds);
  SaveRecordList(out, start.m_Entries);
  out.WriteU32(STAGE_END_CODE);
}

void cEdStage::Normalize() {
  const cStagePaletteScope ownPalette(m_Palette);
  // Left scroll is bounded to width minus 20, right to width minus 1, top to height minus 15 and
  // bottom to height minus 1.
  m_nScrollLeft = AtMost(m_nScrollLeft, m_nWidth, -20);
  m_nScrollRight = AtMost(m_nScrollRight, m_nWidth, -1);
  m_nScrollTop = AtMost(m_nScrollTop, m_nHeight, -15);
  m_nScrollBottom = AtMost(m_nScrollBottom, m_nHeight, -1);
  // The derived values of the stage itself (every stage that is loaded or saved is the
  // stage being played, but a second stage record must not take its values from it).
  SetHitLevel(m_nHitLevel);
  // The unsigned compare also treats a negative BGM number as out of range, so it becomes 0.
  if (static_cast<std::uint32_t>(m_nBgm) >= static_cast<std::uint32_t>(DataRefs().DatabaseSize(DB_BGM))) m_nBgm = 0;
  // The palette is validated before the placed objects, so their references are checked against
  // the padded and normalised lists.
  m_Palette.Validate();
  NormalizePlaced(m_Blocks);
  NormalizePlaced(m_Charas);
  NormalizePlaced(m_Items);
  // A placement that carries a placed item that does not exist carries none.
  for (cEdChara& chara : m_Charas) {
    // -1 means no carried item. Any other index must name one of this stage's placed items.
    if (chara.m_nCarriedItem != -1 && !IsValidRef(chara.m_nCarriedItem, m_Items.Size())) chara.m_nCarriedItem = -1;
  }
}

// The first placed character with a nonzero image and operator 0; -1 when there is none.
int cEdStage::FindHero() const {
  for (int i = 0; i < m_Charas.Size(); ++i) {
    if (m_Charas[i].m_nImage != 0 && m_Charas[i].m_nOperator == 0) return i;
  }
  return -1;
}

// Copies exactly what SaveForReplay takes from its start argument: the record fields, backgrounds,
// entries, range records and rank flags. The placed lists and palette lists are emptied, since
// they always come from the stage being saved. Copying from itself is skipped.
void cEdStage::MakeStartSnapshot(cEdStage& stage) {
  if (&stage == this) return;
  CopyFrom(stage);
  m_Backgrounds = stage.m_Backgrounds;
  m_Entries = stage.m_Entries;
  std::copy(std::begin(stage.m_Params), std::end(stage.m_Params), std::begin(m_Params));
  m_RankFlags = stage.m_RankFlags;
  m_Blocks.clear();
  m_Charas.clear();
  m_Items.clear();
  m_Palette.m_Blocks.clear();
  m_Palette.m_Charas.clear();
  m_Palette.m_Items.clear();
}
