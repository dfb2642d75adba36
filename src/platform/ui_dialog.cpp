/*
 * Runs a dialog box built from a template measured in dialog units. Each control's rectangle is
 * converted to pixels once, at construction. Controls are addressed by id from outside (through
 * find, a linear search) and by index inside. The class tracks focus, tab stops, radio groups,
 * Space and mouse presses, single-line edit boxes over CP932 bytes, and list boxes. Changes reach
 * the dialog procedure as command messages built by command and passed through send; the procedure
 * may call back into the dialog during that call. Every visible change sets dirty_, which tells
 * the owner to redraw. The file also holds the wildcard matching used for file-name patterns.
 */
#include "platform/ui_dialog.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/ui_detail.h"

namespace plat::ui {

using detail::charLen;
using detail::charStart;
using detail::nextChar;
using detail::prevChar;

namespace {

// Button-like kinds are the ones that can be pressed and whose state holds a check value.
bool isButtonKind(ControlKind k) {
  return k == ControlKind::PushButton || k == ControlKind::DefPushButton || k == ControlKind::AutoCheck ||
         k == ControlKind::AutoRadio;
}
bool isPushKind(ControlKind k) { return k == ControlKind::PushButton || k == ControlKind::DefPushButton; }

// Gives a comparable code for the character at i. A double-byte character combines both bytes,
// lead byte high; a single byte is uppercased only for a-z, so "a" and "A" both give 0x41.
std::uint16_t foldedChar(std::string_view s, std::size_t i, int* len) {
  *len = charLen(s, i);
  if (*len == 2)
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[i]) << 8 | static_cast<std::uint8_t>(s[i + 1]));
  char c = s[i];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return static_cast<std::uint8_t>(c);
}

}  // namespace

// Lists start with state -1, meaning no selection.
Dialog::Dialog(const DialogTemplate& t) : tmpl_(t), title_(t.title) {
  clientW_ = dluToPx(t.width);
  clientH_ = dluToPx(t.height);
  controls_.reserve(t.controls.size());
  for (const ControlSpec& s : t.controls) {
    Control c;
    c.spec = s;
    c.rect = PixelRect{dluToPx(s.x), dluToPx(s.y), dluToPx(s.w), dluToPx(s.h)};
    c.text = s.text;
    if (s.kind == ControlKind::List) c.state = -1;
    controls_.push_back(std::move(c));
  }
}

// ---------------------------------------------------------------------------------------
// Geometry and ending

PixelRect Dialog::itemRect(int id) const {
  const Control* c = at(id);
  // An unknown id yields an empty rectangle.
  return c ? c->rect : PixelRect{};
}

void Dialog::moveTo(int x, int y) {
  x_ = x;
  y_ = y;
  dirty_ = true;
}

void Dialog::end(int result) {
  // Only records the result; nothing here hides the dialog or stops input.
  ended_ = true;
  result_ = result;
}

// ---------------------------------------------------------------------------------------
// Items

int Dialog::find(int id) const {
  // An id of -1 is never found, so such controls cannot be reached by id; with duplicate ids, the
  // first control wins.
  if (id == -1) return -1;
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].spec.id == id) return static_cast<int>(i);
  return -1;
}
Dialog::Control* Dialog::at(int id) {
  const int i = find(id);
  return i < 0 ? nullptr : &controls_[static_cast<std::size_t>(i)];
}
const Dialog::Control* Dialog::at(int id) const {
  const int i = find(id);
  return i < 0 ? nullptr : &controls_[static_cast<std::size_t>(i)];
}

bool Dialog::setItemText(int id, std::string_view cp932) {
  Control* c = at(id);
  if (!c) return false;
  c->text.assign(cp932);
  dirty_ = true;
  // For an edit box, the caret, selection and scroll reset to the start before the Update
  // notification runs the procedure, which may call back in.
  if (c->spec.kind == ControlKind::Edit) {
    c->anchor = c->caret = 0;
    c->scroll = 0;
    // An edit box reports a new text like a typed one.
    command(id, notify::Update);
  }
  return true;
}

std::string Dialog::itemText(int id) const {
  const Control* c = at(id);
  return c ? c->text : std::string();
}

void Dialog::setCheck(int id, int state) {
  Control* c = at(id);
  if (!c || !isButtonKind(c->spec.kind)) return;
  // The state is stored as given. Unlike a click, this leaves the other radio buttons in the group
  // unchanged.
  c->state = state;
  dirty_ = true;
}

int Dialog::check(int id) const {
  const Control* c = at(id);
  return c && isButtonKind(c->spec.kind) ? c->state : 0;
}

void Dialog::getSel(int id, int* start, int* end) const {
  const Control* c = at(id);
  int s = 0, e = 0;
  if (c && c->spec.kind == ControlKind::Edit) {
    // Ordered so that start <= end whichever way the selection was made; non-edit controls report
    // 0, 0.
    s = std::min(c->anchor, c->caret);
    e = std::max(c->anchor, c->caret);
  }
  if (start) *start = s;
  if (end) *end = e;
}

void Dialog::setSel(int id, int start, int end) {
  Control* c = at(id);
  if (!c || c->spec.kind != ControlKind::Edit) return;
  const int len = static_cast<int>(c->text.size());
  // A start of -1 collapses the selection onto the caret and ignores end.
  if (start == -1) {
    c->anchor = c->caret;
  } else {
    // Out-of-range values mean the text end, and charStart snaps to a character start. With length
    // 5, setSel(id, 2, 99) selects from charStart(2) to 5.
    if (start < 0 || start > len) start = len;
    if (end < 0 || end > len) end = len;
    c->anchor = charStart(c->text, start);
    c->caret = charStart(c->text, end);
  }
  editScrollToCaret(*c);
  dirty_ = true;
}

bool Dialog::setFocus(int id) {
  const int i = find(id);
  if (i < 0 || !controls_[static_cast<std::size_t>(i)].enabled) return false;
  // Focus set this way, not by keyboard, leaves the edit selection as it was.
  focusIndex(i, false);
  return true;
}

void Dialog::focusFirst() {
  for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
    if (isTabStop(i)) {
      focusIndex(i, true);
      return;
    }
  }
}

int Dialog::focusId() const {
  // 0 when nothing has focus or the focused control's id is negative.
  if (focus_ < 0) return 0;
  const int id = controls_[static_cast<std::size_t>(focus_)].spec.id;
  return id < 0 ? 0 : id;
}

void Dialog::enable(int id, bool on) {
  const int i = find(id);
  if (i < 0) return;
  controls_[static_cast<std::size_t>(i)].enabled = on;
  // Disabling the focused control removes focus entirely, which sends KillFocus if it was an edit
  // box.
  if (!on && focus_ == i) focusIndex(-1, false);
  dirty_ = true;
}

bool Dialog::enabled(int id) const {
  const Control* c = at(id);
  return c && c->enabled;
}

void Dialog::setTitle(std::string_view cp932) {
  title_.assign(cp932);
  dirty_ = true;
}

void Dialog::setListItems(int id, std::vector<std::string> items) {
  Control* c = at(id);
  if (!c || c->spec.kind != ControlKind::List) return;
  // Replacing the items clears the selection and scroll, without a SelChange notification.
  c->items = std::move(items);
  c->state = -1;
  c->top = 0;
  dirty_ = true;
}

const std::vector<std::string>& Dialog::listItems(int id) const {
  // A static empty vector lets unknown ids still return a reference.
  static const std::vector<std::string> none;
  const Control* c = at(id);
  return c ? c->items : none;
}

int Dialog::listSelection(int id) const {
  const Control* c = at(id);
  return c && c->spec.kind == ControlKind::List ? c->state : -1;
}

void Dialog::setListSelection(int id, int index) {
  Control* c = at(id);
  if (!c || c->spec.kind != ControlKind::List) return;
  // A selection set from code sends no SelChange.
  listSelect(*c, index, false);
}

// ---------------------------------------------------------------------------------------
// Focus and groups

bool Dialog::isButtonLike(int index) const {
  return isButtonKind(controls_[static_cast<std::size_t>(index)].spec.kind);
}

int Dialog::groupStart(int index) const {
  // Index 0 always starts a group. With group flags at 0 and 3, index 4 belongs to [3, groupEnd);
  // groupEnd is exclusive.
  int i = index;
  while (i > 0 && !controls_[static_cast<std::size_t>(i)].spec.group) --i;
  return i;
}

int Dialog::groupEnd(int index) const {
  int i = index + 1;
  while (i < static_cast<int>(controls_.size()) && !controls_[static_cast<std::size_t>(i)].spec.group) ++i;
  return i;
}

bool Dialog::isTabStop(int index) const {
  const Control& c = controls_[static_cast<std::size_t>(index)];
  // Disabled controls are never tab stops.
  if (!c.enabled) return false;
  switch (c.spec.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::Edit:
    case ControlKind::AutoCheck:
    case ControlKind::List: return true;
    case ControlKind::AutoRadio: {
      // Tab reaches a radio group at its checked button, else at its first one.
      if (c.state) return true;
      const int from = groupStart(index), to = groupEnd(index);
      int first = -1;
      for (int i = from; i < to; ++i) {
        const Control& o = controls_[static_cast<std::size_t>(i)];
        if (o.spec.kind != ControlKind::AutoRadio) continue;
        if (o.state) return false;
        if (first < 0) first = i;
      }
      // With no radio in the group checked, only the first radio is a tab stop.
      return first == index;
    }
    default: return false;
  }
}

void Dialog::focusIndex(int index, bool byKeyboard) {
  // Re-focusing the same control by keyboard still re-selects an edit box's whole text.
  if (index == focus_) {
    if (index >= 0 && byKeyboard) {
      Control& c = controls_[static_cast<std::size_t>(index)];
      if (c.spec.kind == ControlKind::Edit) {
        c.anchor = 0;
        c.caret = static_cast<int>(c.text.size());
        editScrollToCaret(c);
      }
    }
    return;
  }
  const int old = focus_;
  focus_ = index;
  // Any unfinished input-method text belongs to the old control, so it is dropped.
  preedit_.clear();
  dirty_ = true;
  if (index >= 0 && byKeyboard) {
    // Tabbing into an edit box selects its whole text.
    Control& c = controls_[static_cast<std::size_t>(index)];
    if (c.spec.kind == ControlKind::Edit) {
      c.anchor = 0;
      c.caret = static_cast<int>(c.text.size());
      editScrollToCaret(c);
    }
  }
  // KillFocus is sent after focus_ is updated, so the procedure already sees the new focus.
  if (old >= 0 && controls_[static_cast<std::size_t>(old)].spec.kind == ControlKind::Edit)
    command(controls_[static_cast<std::size_t>(old)].spec.id, notify::KillFocus);
}

void Dialog::moveFocus(bool backward) {
  const int n = static_cast<int>(controls_.size());
  if (n == 0) return;
  int i = focus_;
  for (int step = 0; step < n; ++step) {
    // The search wraps around. From no focus (-1), forward starts at 0 and backward at n - 1. The
    // step count bounds the loop, because i can never equal -1.
    if (backward) i = i <= 0 ? n - 1 : i - 1;
    else i = (i + 1) % n;
    if (i == focus_) return;
    if (isTabStop(i)) {
      focusIndex(i, true);
      return;
    }
  }
}

void Dialog::moveInGroup(bool backward) {
  if (focus_ < 0) return;
  const ControlKind kind = controls_[static_cast<std::size_t>(focus_)].spec.kind;
  const bool radio = kind == ControlKind::AutoRadio;
  // Movement wraps inside [from, to). From a radio, only radios are reached; from other controls,
  // any button-like one. In group [3, 6), forward from 5 lands on 3.
  const int from = groupStart(focus_), to = groupEnd(focus_);
  const int n = to - from;
  int i = focus_;
  for (int step = 0; step < n; ++step) {
    i = backward ? (i <= from ? to - 1 : i - 1) : (i + 1 >= to ? from : i + 1);
    if (i == focus_) return;
    const Control& c = controls_[static_cast<std::size_t>(i)];
    if (!c.enabled) continue;
    if (radio ? c.spec.kind == ControlKind::AutoRadio : isButtonLike(i)) {
      focusIndex(i, true);
      // Arrows check an automatic radio button as they reach it.
      if (radio) pressIndex(i);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Notifications

void Dialog::send(std::uint32_t message, std::uintptr_t w, std::intptr_t l) {
  if (proc_) {
    // The procedure may end or change the dialog; it is called by value so that
    // replacing the procedure from inside cannot destroy the running one.
    Proc p = proc_;
    p(*this, Msg{message, w, l});
  }
}

void Dialog::command(int id, int code) {
  // The id is cut to 16 bits with the code in the high 16 bits, and l keeps the full id: id 1001
  // with code 2 gives w 0x000203E9.
  const auto w =
      static_cast<std::uintptr_t>((static_cast<std::uint32_t>(id) & 0xFFFF) | (static_cast<std::uint32_t>(code) << 16));
  send(wm::Command, w, id);
}

void Dialog::requestClose() { send(wm::Close, 0, 0); }

void Dialog::pressIndex(int index) {
  Control& c = controls_[static_cast<std::size_t>(index)];
  if (!c.enabled) return;
  const int id = c.spec.id;
  switch (c.spec.kind) {
    // A checkbox toggles, a radio checks itself and unchecks the rest of its group, and push
    // buttons only notify; other kinds return without notifying.
    case ControlKind::AutoCheck: c.state = c.state ? check::Unchecked : check::Checked; break;
    case ControlKind::AutoRadio: {
      const int from = groupStart(index), to = groupEnd(index);
      for (int i = from; i < to; ++i) {
        Control& o = controls_[static_cast<std::size_t>(i)];
        if (o.spec.kind == ControlKind::AutoRadio) o.state = i == index ? check::Checked : check::Unchecked;
      }
      break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: break;
    default: return;
  }
  dirty_ = true;
  // Clicked is sent after the state has changed, so the procedure reads the new check value.
  command(id, notify::Clicked);
}

bool Dialog::click(int id) {
  const int i = find(id);
  // Fails for unknown, disabled or non-button ids.
  if (i < 0 || !controls_[static_cast<std::size_t>(i)].enabled || !isButtonLike(i)) return false;
  focusIndex(i, false);
  pressIndex(i);
  return true;
}

// ---------------------------------------------------------------------------------------
// Keyboard

bool Dialog::keyDown(int key, Mods mods) {
  Control* f = focus_ >= 0 ? &controls_[static_cast<std::size_t>(focus_)] : nullptr;
  switch (key) {
    case vk::Tab:
      // Ctrl+Tab is left unhandled for the caller.
      if (mods.ctrl) return false;
      moveFocus(mods.shift);
      return true;
    case vk::Return: {
      if (f && f->enabled && isPushKind(f->spec.kind)) {
        pressIndex(focus_);
        return true;
      }
      // The default push button, or IDOK when the dialog has none.
      for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].spec.kind == ControlKind::DefPushButton) {
          // A disabled default push button still swallows Return, so IDOK is not sent in its
          // place.
          if (controls_[i].enabled) pressIndex(static_cast<int>(i));
          return true;
        }
      }
      command(cmd::Ok, notify::Clicked);
      return true;
    }
    // Escape always sends Cancel, even when no such button exists.
    case vk::Escape: command(cmd::Cancel, notify::Clicked); return true;
    default: break;
  }
  if (!f) return false;
  // An edit box gets every remaining key, and its false result for unhandled keys such as Up is
  // returned as is.
  if (f->spec.kind == ControlKind::Edit) return editKey(*f, key, mods);
  if (f->spec.kind == ControlKind::List && listKey(*f, key)) return true;
  switch (key) {
    case vk::Left:
    case vk::Up: moveInGroup(true); return true;
    case vk::Right:
    case vk::Down: moveInGroup(false); return true;
    case vk::Space:
      // Space only arms the press and shows it; keyUp performs it.
      if (isButtonLike(focus_) && !spaceHeld_) {
        spaceHeld_ = true;
        pressed_ = focus_;
        pressedInside_ = true;
        dirty_ = true;
      }
      return true;
    default: return false;
  }
}

void Dialog::keyUp(int key) {
  if (key != vk::Space || !spaceHeld_) return;
  spaceHeld_ = false;
  const int p = pressed_;
  pressed_ = -1;
  dirty_ = true;
  // The press happens only if focus did not move while Space was held.
  if (p >= 0 && p == focus_) pressIndex(p);
}

void Dialog::textInput(std::string_view typed) {
  preedit_.clear();
  if (focus_ < 0) return;
  const std::size_t index = static_cast<std::size_t>(focus_);
  if (controls_[index].spec.kind != ControlKind::Edit) return;
  bool unmapped = false;
  // If any position is flagged by cp932::keptAt and a notice is set, the whole input is refused
  // with a message box; without a notice, the flagged parts are removed by withoutKept.
  for (std::size_t i = 0; i < typed.size() && !unmapped; ++i) unmapped = cp932::keptAt(typed, i) != 0;
  if (unmapped && !unmappedNotice_.empty()) {
    dirty_ = true;
    messageBox(unmappedNotice_, unmappedCaption_, mb::Ok);
    return;
  }
  const std::string text = unmapped ? cp932::withoutKept(typed) : std::string(typed);
  // Characters are inserted one at a time, so each one sends its own Update notification.
  for (std::size_t i = 0; i < text.size();) {
    const int n = charLen(text, i);
    const std::string_view ch = std::string_view(text).substr(i, static_cast<std::size_t>(n));
    i += static_cast<std::size_t>(n);
    // Control characters are keys, not text.
    if (n == 1 && static_cast<std::uint8_t>(ch[0]) < 0x20) continue;
    if (focus_ != static_cast<int>(index)) break;  // the procedure moved the focus
    editInsert(controls_[index], ch);
  }
  dirty_ = true;
}

void Dialog::composition(std::string_view cp932) {
  // Pre-edit text is kept only while an edit box has focus.
  if (focus_ < 0 || controls_[static_cast<std::size_t>(focus_)].spec.kind != ControlKind::Edit) {
    preedit_.clear();
    return;
  }
  preedit_.assign(cp932);
  dirty_ = true;
}

// ---------------------------------------------------------------------------------------
// Edit box

void Dialog::editInsert(Control& c, std::string_view chars) {
  const int s = std::min(c.anchor, c.caret), e = std::max(c.anchor, c.caret);
  // Replaces the selection: in "abcd" with anchor 3 and caret 1, inserting "X" gives "aXd" with
  // the caret at 2.
  c.text.replace(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s), chars);
  c.caret = c.anchor = s + static_cast<int>(chars.size());
  editScrollToCaret(c);
  dirty_ = true;
  command(c.spec.id, notify::Update);
}

void Dialog::editDeleteSelection(Control& c) {
  const int s = std::min(c.anchor, c.caret), e = std::max(c.anchor, c.caret);
  c.text.erase(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
  c.caret = c.anchor = s;
  editScrollToCaret(c);
  dirty_ = true;
  command(c.spec.id, notify::Update);
}

bool Dialog::editKey(Control& c, int key, Mods mods) {
  const int len = static_cast<int>(c.text.size());
  int to = c.caret;
  switch (key) {
    case vk::Left:
      // Without Shift, an arrow key collapses an existing selection to that side instead of
      // moving.
      if (!mods.shift && c.anchor != c.caret) to = std::min(c.anchor, c.caret);
      else to = prevChar(c.text, c.caret);
      break;
    case vk::Right:
      if (!mods.shift && c.anchor != c.caret) to = std::max(c.anchor, c.caret);
      else to = nextChar(c.text, c.caret);
      break;
    case vk::Home: to = 0; break;
    case vk::End: to = len; break;
    case vk::Back:
      if (c.anchor == c.caret) {
        // Backspace at position 0 is consumed but changes nothing; Delete at the end behaves the
        // same way.
        if (c.caret == 0) return true;
        c.anchor = prevChar(c.text, c.caret);
      }
      editDeleteSelection(c);
      return true;
    case vk::Delete:
      if (c.anchor == c.caret) {
        if (c.caret >= len) return true;
        c.anchor = nextChar(c.text, c.caret);
      }
      editDeleteSelection(c);
      return true;
    default: return false;
  }
  // Shift moves only the caret, extending the selection from the fixed anchor.
  c.caret = to;
  if (!mods.shift) c.anchor = to;
  editScrollToCaret(c);
  dirty_ = true;
  return true;
}

void Dialog::editScrollToCaret(Control& c) {
  // The 6 pixels are the 3-pixel inset on each side that caretRect and editPosAt also use.
  const int inner = std::max(1, c.rect.w - 6);
  const int caretX = detail::textWidth(std::string_view(c.text).substr(0, static_cast<std::size_t>(c.caret)));
  // Keeps the caret inside [scroll, scroll + inner - 1]. With inner 100, caretX 250 and scroll 0,
  // scroll becomes 151. A caret left of the view scrolls back so it sits a third of the width in.
  if (caretX - c.scroll > inner - 1) c.scroll = caretX - inner + 1;
  if (caretX < c.scroll) c.scroll = std::max(0, caretX - inner / 3);
  const int total = detail::textWidth(c.text);
  // Scrolls back when the text end would leave empty space on the right.
  if (c.scroll > 0 && total - c.scroll < inner - 1) c.scroll = std::max(0, total - inner + 1);
}

int Dialog::editPosAt(const Control& c, int clientX) const {
  const int target = clientX - (c.rect.x + 3) + c.scroll;
  int pos = 0, x = 0;
  while (pos < static_cast<int>(c.text.size())) {
    const int n = charLen(c.text, static_cast<std::size_t>(pos));
    const int w =
        detail::textWidth(std::string_view(c.text).substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(n)));
    // Past a character's midpoint the position lands after it. With 8-pixel characters and target
    // 10, the result is 1.
    if (target < x + w / 2) break;
    x += w;
    pos += n;
  }
  return pos;
}

bool Dialog::wantsText() const {
  return focus_ >= 0 && controls_[static_cast<std::size_t>(focus_)].spec.kind == ControlKind::Edit &&
         controls_[static_cast<std::size_t>(focus_)].enabled;
}

PixelRect Dialog::caretRect() const {
  if (!wantsText()) return PixelRect{};
  const Control& c = controls_[static_cast<std::size_t>(focus_)];
  const int x = detail::textWidth(std::string_view(c.text).substr(0, static_cast<std::size_t>(c.caret)));
  // A 1-pixel caret, one line tall, centred vertically in the box.
  return PixelRect{c.rect.x + 3 + x - c.scroll, c.rect.y + (c.rect.h - lineHeight()) / 2, 1, lineHeight()};
}

// ---------------------------------------------------------------------------------------
// List

int Dialog::listRows(const Control& c) const { return std::max(1, (c.rect.h - 4) / (lineHeight() + 2)); }

void Dialog::listSelect(Control& c, int index, bool notifyChange) {
  const int n = static_cast<int>(c.items.size());
  // An empty list forces -1; other indexes clamp to the valid rows.
  if (n == 0) index = -1;
  else index = std::clamp(index, 0, n - 1);
  const bool changed = index != c.state;
  c.state = index;
  if (index >= 0) {
    const int rows = listRows(c);
    if (index < c.top) c.top = index;
    // Scrolls as little as needed: with 5 rows, top 0 and index 7, top becomes 3.
    if (index >= c.top + rows) c.top = index - rows + 1;
  }
  dirty_ = true;
  if (changed && notifyChange) command(c.spec.id, notify::SelChange);
}

bool Dialog::listKey(Control& c, int key) {
  const int rows = listRows(c);
  const int cur = c.state;
  switch (key) {
    // With no selection, Up, PgUp and PgDn all go to row 0, and Down reaches 0 through cur + 1.
    case vk::Up: listSelect(c, cur < 0 ? 0 : cur - 1, true); return true;
    case vk::Down: listSelect(c, cur + 1, true); return true;
    // Paging moves rows - 1 so one row stays visible across the jump.
    case vk::Prior: listSelect(c, cur < 0 ? 0 : cur - rows + 1, true); return true;
    case vk::Next: listSelect(c, cur < 0 ? 0 : cur + rows - 1, true); return true;
    case vk::Home: listSelect(c, 0, true); return true;
    case vk::End: listSelect(c, static_cast<int>(c.items.size()) - 1, true); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------
// Mouse

void Dialog::mouseDown(int wx, int wy, bool doubleClick) {
  // Coordinates are window-relative; the close box takes the rightmost caption-sized square inside
  // the frame.
  if (tmpl_.caption && wy >= kFrame && wy < kFrame + kCaption) {
    const int boxX = outerWidth() - kFrame - kCaption;
    if (tmpl_.closeBox && wx >= boxX) {
      requestClose();
      return;
    }
    dragging_ = true;
    // The press point is kept so mouseMove can shift the dialog by the pointer's drift from it.
    dragDX_ = wx;
    dragDY_ = wy;
    return;
  }
  const int cx = wx - clientLeft(), cy = wy - clientTop();
  // The control under the pointer; frames and labels only when nothing else is there.
  int hit = -1;
  for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
    const Control& c = controls_[static_cast<std::size_t>(i)];
    if (!c.rect.contains(cx, cy)) continue;
    const bool passive =
        c.spec.kind == ControlKind::GroupBox || c.spec.kind == ControlKind::Static || c.spec.kind == ControlKind::Icon;
    // An active control beats a passive one; among active controls, the last in template order
    // wins.
    if (!passive || hit < 0) hit = i;
  }
  if (hit < 0) return;
  Control& c = controls_[static_cast<std::size_t>(hit)];
  if (!c.enabled) return;
  switch (c.spec.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::AutoCheck:
    case ControlKind::AutoRadio:
      focusIndex(hit, false);
      pressed_ = hit;
      pressedInside_ = true;
      dirty_ = true;
      break;
    case ControlKind::Edit:
      focusIndex(hit, false);
      c.caret = c.anchor = editPosAt(c, cx);
      pressed_ = hit;
      dirty_ = true;
      break;
    case ControlKind::List: {
      focusIndex(hit, false);
      // Rows start below a 2-pixel border. A click under the last item selects nothing, and DblClk
      // is sent only after a row is selected.
      const int row = (cy - c.rect.y - 2) / (lineHeight() + 2);
      if (cy - c.rect.y - 2 >= 0 && c.top + row < static_cast<int>(c.items.size())) {
        listSelect(c, c.top + row, true);
        if (doubleClick) command(c.spec.id, notify::DblClk);
      }
      break;
    }
    default: break;
  }
}

void Dialog::mouseMove(int wx, int wy) {
  if (dragging_) {
    // Pointer coordinates are relative to the dialog, so after moveTo the press point stays the
    // anchor.
    moveTo(x_ + wx - dragDX_, y_ + wy - dragDY_);
    return;
  }
  // A press held by Space is not disturbed by the mouse.
  if (pressed_ < 0 || spaceHeld_) return;
  Control& c = controls_[static_cast<std::size_t>(pressed_)];
  const int cx = wx - clientLeft(), cy = wy - clientTop();
  if (c.spec.kind == ControlKind::Edit) {
    c.caret = editPosAt(c, cx);
    editScrollToCaret(c);
    dirty_ = true;
  } else {
    // dirty_ is set only when the pointer crosses the control's edge, so the pressed look can
    // redraw.
    const bool inside = c.rect.contains(cx, cy);
    if (inside != pressedInside_) dirty_ = true;
    pressedInside_ = inside;
  }
}

void Dialog::mouseUp(int wx, int wy) {
  if (dragging_) {
    dragging_ = false;
    return;
  }
  if (pressed_ < 0 || spaceHeld_) return;
  const int p = pressed_;
  pressed_ = -1;
  dirty_ = true;
  const Control& c = controls_[static_cast<std::size_t>(p)];
  // Releasing over an edit box only ends the selection drag.
  if (c.spec.kind == ControlKind::Edit) return;
  // A button fires only if released inside the control that was pressed.
  if (c.rect.contains(wx - clientLeft(), wy - clientTop())) pressIndex(p);
}

// ---------------------------------------------------------------------------------------
// File-name patterns

bool matchWildcard(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Each '*' records where to resume: on a mismatch, the last star absorbs one more whole
    // character of the name. In "*.t" against "a.t", the star takes "a", then ".t" matches.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    int nl = 1, pl = 1;
    if (p < pattern.size()) {
      const std::uint16_t pc = foldedChar(pattern, p, &pl);
      const std::uint16_t nc = foldedChar(name, n, &nl);
      // '?' matches one whole character, double-byte included; letters compare case-insensitively
      // through foldedChar.
      if (pc == '?' || pc == nc) {
        n += static_cast<std::size_t>(nl);
        p += static_cast<std::size_t>(pl);
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    // Let the last star take one more character of the name.
    foldedChar(name, starN, &nl);
    starN += static_cast<std::size_t>(nl);
    n = starN;
    p = starP;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matchAnyPattern(std::string_view name, std::string_view patterns) {
  std::size_t start = 0;
  // Using <= also tests the entry after the last ';'. Entries are trimmed of spaces and empty ones
  // are skipped, so "*.bmp; *.png;" checks two patterns.
  while (start <= patterns.size()) {
    std::size_t semi = patterns.find(';', start);
    if (semi == std::string_view::npos) semi = patterns.size();
    std::string_view one = patterns.substr(start, semi - start);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty() && matchWildcard(name, one)) return true;
    start = semi + 1;
  }
  return false;
}

}  // namespace plat::ui
