/*
 * Draws a save-slot list into one font window sized to the row count: a one-pixel separator under
 * every row but the last, and, for each row inside the list, its 1-based number and, for a used
 * slot, the saved date and minute.
 */
#include "frontend/SlotList.h"

#include "records/PlayRecord.h"
#include "gfx/DDBlt.h"
#include "gfx/Font.h"

void DrawSlotList(DDSURFACEDATA* surface, int x, int y, const cVector<cSaveSlotInfo>& slots, int nFirst, int nRows) {
  if (nRows <= 0) return;
  g_Fonts[FONT_TEXT].DrawWindow(surface, x, y, 320, 16 * nRows);
  for (int r = 0; r < nRows; ++r) {
    const int i = nFirst + r;
    const int lineY = y + 16 * r;
    if (r != nRows - 1) DDFillRect(surface, x, y + 15 + 16 * r, 320, 1, 240);
    // Rows outside the list keep their window and separator but get no number, so a negative
    // nFirst leaves its first rows blank.
    if (i < 0 || i >= static_cast<int>(slots.size())) continue;
    FontPrintf(&g_Fonts[FONT_TEXT], surface, x + 16, lineY, "%d", i + 1);
    const cSaveSlotInfo& slot = slots[static_cast<std::size_t>(i)];
    if (slot.m_bUsed) {
      const SYSTEMTIME& t = slot.m_Time;
      FontPrintf(&g_Fonts[FONT_TEXT], surface, x + 64, lineY, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay,
                 t.wHour, t.wMinute);
    }
  }
}
