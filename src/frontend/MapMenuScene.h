// The map menu (scene 2), opened with cancel on the world map: save the game into one
// of the story slots, switch auto-save, go back to the map or return to the title.
#pragma once
#include <cstdint>
#include <vector>

#include "base/Scene.h"
#include "base/Vector.h"
#include "gfx/DDSurface.h"

// Map-menu item kinds: the index of the item in the system settings' map menu.
enum : std::int32_t { MAPMENU_SAVE = 0, MAPMENU_AUTOSAVE, MAPMENU_BACK, MAPMENU_TITLE, MAPMENU_KIND_COUNT };

// Phases of the map menu, in the order of its handler table: an item's own phase is
// MAPMENU_PHASE_SAVE + its kind.
enum : std::int32_t {
  MAPMENU_PHASE_FADE_IN = 0,
  MAPMENU_PHASE_MENU = 1,
  MAPMENU_PHASE_SAVE = 2 + MAPMENU_SAVE,
  MAPMENU_PHASE_AUTOSAVE = 2 + MAPMENU_AUTOSAVE,
  MAPMENU_PHASE_BACK = 2 + MAPMENU_BACK,
  MAPMENU_PHASE_TITLE = 2 + MAPMENU_TITLE,
  MAPMENU_PHASE_FADE_OUT = 2 + MAPMENU_KIND_COUNT,
};

// Steps within the phases; every phase sets itself up in step 0.
enum : std::int32_t {
  MAPMENU_STEP_ENTER = 0,
  MAPMENU_STEP_SAVE_LIST = 1,         // save: the choice of a slot
  MAPMENU_STEP_SAVE_ASK = 2,          // save: write the chosen slot?
  MAPMENU_STEP_AUTOSAVE_ASK = 1,      // auto-save: on or off?
  MAPMENU_STEP_AUTOSAVE_NO_SLOT = 2,  // auto-save: the game has no slot yet
  MAPMENU_STEP_TITLE_ASK = 1,         // back to the title?
};

class cMapMenuScene : public cScene {
 public:
  cMapMenuScene();
  ~cMapMenuScene() override;

  void Run() override;
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  void Menu();
  void Save();
  void AutoSave();
  void BackToMap();
  void ReturnToTitle();
  // The menu window, the best-total line and the colour cycle onto the back buffer.
  void DrawMenu();

  std::int32_t m_nItemCount = 1;
  std::int32_t m_aItemKinds[MAPMENU_KIND_COUNT] = {};
  std::int32_t m_nScrollTop = 0;
  std::int32_t m_nVisibleRows = 0;
  cVector<void (cMapMenuScene::*)()> m_Phases;
};
