/*
 * Loads the start-up choice into the record g_Boot, whose two fields are the drawing mode and the
 * no-show flag, and lets the user change it in a modal dialog. The dialog's radio buttons and
 * check box are bound to g_Boot's fields in the constructor and are attached to the window only in
 * OnInitDialog, which then loads their values. OK stores the controls into g_Boot and closes with
 * 1, while Cancel and the close box end it with 0. AskDrawMode ties these steps together and saves
 * a confirmed choice.
 */
#include "ui/BootDialog.h"

#include <new>

#include "base/Log.h"
#include "base/Screen.h"
#include "gamedata/DataPaths.h"
#include "gamedata/System.h"
#include "platform/modal_ui.h"
#include "ui/DialogTemplates.h"

cBoot g_Boot;
cBootDialog* g_pBootDialog = nullptr;

void cBoot::BindFields(std::uint32_t) {
  ClearFieldLists();
  AddField4(&m_nDrawMode);
  AddField4(&m_bNoShow);
}

std::intptr_t BootDialogProc(plat::WindowToken hWnd, const plat::Msg& msg) {
  // Messages that arrive while no boot dialog object exists are answered with 0.
  return g_pBootDialog ? g_pBootDialog->WindowProc(hWnd, msg) : 0;
}

cBootDialog::cBootDialog() {
  Setup(IDD_BOOT, nullptr, &g_OwnerLists);
  // BootDialogProc reaches the dialog only through this pointer, so only the most recently built
  // boot dialog gets messages.
  g_pBootDialog = this;
  m_lpProc = &BootDialogProc;
  SetLayout(0, 0, 100, 100, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 0, 0);
  // Centred on the game window (whose client area is the screen), the cursor on "ゲーム開始".
  std::int32_t mx = 0, my = 0;
  MainWindowPos(&mx, &my);
  m_nStoredX = static_cast<std::int32_t>(mx + SCREEN_WIDTH / 2 - 187.0);
  m_nStoredY = static_cast<std::int32_t>(my + SCREEN_HEIGHT / 2 - 136.0);
  plat::ui::warpCursor(static_cast<int>(m_nStoredX + 181.9), static_cast<int>(m_nStoredY + 198.9));

  // The Direct3D button owns the value 1 and the DirectDraw button owns 0, matching m_nDrawMode.
  // The vectors own the buttons, and m_Controls later holds only raw pointers to them.
  auto d3d = std::make_unique<cRadioButton>();
  d3d->m_nId = IDC_RADIO_D3D;
  d3d->Bind(&g_Boot.m_nDrawMode, 1);
  auto ddraw = std::make_unique<cRadioButton>();
  ddraw->m_nId = IDC_RADIO_DDRAW;
  ddraw->Bind(&g_Boot.m_nDrawMode, 0);
  m_RadioButtons.push_back(std::move(d3d));
  m_RadioButtons.push_back(std::move(ddraw));
  auto noShow = std::make_unique<cCheckBox>();
  noShow->m_nId = IDC_CHECK_NOSHOW;
  noShow->Bind(&g_Boot.m_bNoShow);
  m_CheckBoxes.push_back(std::move(noShow));
}

// m_Controls is emptied here, before the owning vectors are destroyed with the members.
cBootDialog::~cBootDialog() { m_Controls.clear(); }

std::intptr_t cBootDialog::OnInitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
  cDialog::OnInitDialog(wParam, lParam);
  if (Platform()) Platform()->setTitle(g_System.m_strTitle);
  // Attaching needs the dialog window, so it happens here rather than in the constructor.
  // LoadControls runs after every control is listed and so shows g_Boot's current values.
  for (auto& radio : m_RadioButtons) {
    radio->Attach(this, radio->m_nId);
    m_Controls.push_back(radio.get());
  }
  for (auto& check : m_CheckBoxes) {
    check->Attach(this, check->m_nId);
    m_Controls.push_back(check.get());
  }
  LoadControls();
  m_bFocusReturn = 1;
  return 0;
}

std::intptr_t cBootDialog::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  // The base handler runs first, so the bound controls see the command before the dialog closes.
  const std::intptr_t r = cDialog::OnCommand(wParam, lParam);
  switch (static_cast<std::int32_t>(wParam & 0xFFFF)) {
    case IDC_BUTTON_OK:
      // The store must come before Close, because Close empties m_Controls and StoreControls reads
      // through that list.
      StoreControls();
      Close(1);
      return r;
    case IDC_BUTTON_CANCEL: Close(0); return r;
    default: return r;
  }
}

std::int32_t AskDrawMode(std::int32_t* direct3D, bool* saveFailed) {
  *saveFailed = false;
  // A file that cannot be loaded resets g_Boot to its defaults: Direct3D, with the dialog shown.
  if (!g_Boot.LoadUserFile(g_PathTable[PATH_BOOT])) g_Boot = cBoot();
  if (g_Boot.m_bNoShow == 0) {
    cBootDialog* dialog = new (std::nothrow) cBootDialog();
    if (!dialog) {
      OutOfMemory();
      return -1;
    }
    const std::intptr_t result = dialog->DoModal(0);
    delete dialog;
    // A result of 0 returns without saving and leaves *direct3D untouched.
    if (result == 0) return 0;
    // A save that fails leaves the choice for this run only.
    *saveFailed = !g_Boot.SaveToFile(g_PathTable[PATH_BOOT]);
  }
  *direct3D = g_Boot.m_nDrawMode == 1 ? 1 : 0;
  return 1;
}
