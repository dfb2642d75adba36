// The stored form that block and item definitions share after their fields: the cell of
// a placed one, the inheritance flags, the conditions, then the lists of the class's own
// (an item's commands). Loading ends with the upgrade of old shot-sheet images, the
// inheritance and the normalisation; saving begins with the normalisation.
#pragma once
#include <algorithm>
#include <cstdint>

#include "gamedata/RecordList.h"

template <class T, class... Lists>
void LoadPlacedRecord(T& def, cDataReader& in, Lists&... lists) {
  def.cRecord::Load(in);
  in.ReadValue(def.m_nX);
  in.ReadValue(def.m_nY);
  LoadValueList(in, def.m_Inherit);
  LoadRecordList(in, def.m_Conditions);
  (LoadRecordList(in, lists), ...);
  // Version 219 put a new image at the head of the shot sheet (images 0 to 119).
  if (g_nLoadVersion < VERSION_SHOT_SHEET_IMAGE && def.m_nImageSheet == 3)
    def.m_nImage = static_cast<std::int16_t>(std::min(def.m_nImage + 1, 119));
  def.Inherit();
  def.Normalize();
}

template <class T, class... Lists>
void SavePlacedRecord(T& def, cDataWriter& out, Lists&... lists) {
  def.Normalize();
  def.cRecord::Save(out);
  out.WriteValue(def.m_nX);
  out.WriteValue(def.m_nY);
  SaveValueList(out, def.m_Inherit);
  SaveRecordList(out, def.m_Conditions);
  (SaveRecordList(out, lists), ...);
}
