/*
 * Holds the common palette and the per-thread choice of which palette counts as the stage palette.
 * Load reads the lists, resets element 0 of each and clears every take-from-base flag, then runs
 * Validate. Validate pads each list to two and normalises every definition. Save validates before
 * writing, so what is written is always padded and normalised. cStagePaletteScope keeps the
 * previous pointer, so nested scopes restore each other in reverse order.
 */
#include "gamedata/Palette.h"

#include "base/Log.h"
#include "gamedata/DataPaths.h"
#include "gamedata/RecordList.h"
#include "gamedata/Stage.h"

cEdPalette g_CommonPalette;

namespace {

// Per thread: the loader thread reads g_Stage while the window thread may read a replay.
thread_local const cEdPalette* t_pStagePaletteInUse = nullptr;

// New elements are default definitions. A list that is already two or longer is left as it is.
template <class T>
void PadList(cVector<T>& list) {
  if (list.size() < 2) list.resize(2);
}

// Each definition is normalised before its palette references are checked, one definition at a
// time.
template <class T>
void NormalizeList(cVector<T>& list) {
  for (T& definition : list) {
    definition.Normalize();
    definition.CheckPaletteRefs();
  }
}

}  // namespace

void cEdPalette::LoadLists(cDataReader& in) {
  LoadWholeRecordList(in, m_Blocks);
  LoadWholeRecordList(in, m_Charas);
  LoadWholeRecordList(in, m_Items);
}

void cEdPalette::SaveLists(cDataWriter& out) {
  SaveRecordList(out, m_Blocks);
  SaveRecordList(out, m_Charas);
  SaveRecordList(out, m_Items);
}

void cEdPalette::ResetFirstElements() {
  if (!m_Blocks.empty()) m_Blocks[0].Reset();
  if (!m_Charas.empty()) m_Charas[0].Reset();
  if (!m_Items.empty()) m_Items[0].Reset();
}

void cEdPalette::PadLists() {
  PadList(m_Blocks);
  PadList(m_Charas);
  PadList(m_Items);
}

void cEdPalette::NormalizeDefinitions() {
  NormalizeList(m_Blocks);
  NormalizeList(m_Charas);
  NormalizeList(m_Items);
}

void cEdPalette::ResetLists() {
  m_Blocks.ResetRecords(1);
  m_Charas.ResetRecords(1);
  m_Items.ResetRecords(1);
}

// The flags are cleared only after the lists are read. Whatever the file held, the common
// definitions keep all-zero flags from then on, and are saved that way.
void cEdPalette::Load(cDataReader& in) {
  cRecord::Load(in);
  LoadLists(in);
  ResetFirstElements();
  for (cEdBlock& block : m_Blocks) block.m_Inherit.Fill(0);
  for (cEdChara& chara : m_Charas) chara.m_Inherit.Fill(0);
  for (cEdItem& item : m_Items) item.m_Inherit.Fill(0);
  Validate();
}

void cEdPalette::Save(cDataWriter& out) {
  Validate();
  cRecord::Save(out);
  SaveLists(out);
}

void cEdPalette::Validate() {
  PadLists();
  NormalizeDefinitions();
}

const cEdPalette& StagePaletteInUse() { return t_pStagePaletteInUse ? *t_pStagePaletteInUse : g_Stage.m_Palette; }

// The outer pointer, possibly null, is restored by the destructor. This lets a scope opened inside
// another, such as a stage load during a replay check, hand back the enclosing palette.
cStagePaletteScope::cStagePaletteScope(const cEdPalette& palette) : m_pOuter(t_pStagePaletteInUse) {
  t_pStagePaletteInUse = &palette;
}

cStagePaletteScope::~cStagePaletteScope() { t_pStagePaletteInUse = m_pOuter; }

// Any value other than PALETTE_COMMON selects the stage palette in use. A kind without a case
// gives 0.
int PaletteListSize(ePalette nPalette, eDefinition nKind) {
  const cEdPalette& palette = nPalette == PALETTE_COMMON ? g_CommonPalette : StagePaletteInUse();
  switch (nKind) {
    case DEF_BLOCK: return palette.m_Blocks.Size();
    case DEF_CHARA: return palette.m_Charas.Size();
    case DEF_ITEM: return palette.m_Items.Size();
  }
  return 0;
}

// Returns 1 on success. On failure it reports the path and returns 0.
int LoadCommonPalette() {
  const char* path = g_PathTable[PATH_COMMON_PALETTE];
  if (g_CommonPalette.LoadFromFile(path)) return 1;
  ReportError("%s のロードに失敗！", path);
  return 0;
}
