// The open and save file choosers: one list with the folder's sub-folders and the
// files that match the patterns, a name box, and the usual buttons.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/modal_ui.h"
#include "platform/msgbox.h"
#include "platform/trace.h"
#include "platform/ui_detail.h"

namespace plat::ui {

namespace detail {
// Declared here and defined elsewhere. It runs a dialog built from the template with proc as its
// message handler. chooseFile reads a result of 1 as a chosen file and anything else as a cancel.
int runModal(const DialogTemplate& t, Dialog::Proc proc, ui_script::Shown::Kind kind,
             std::optional<ui_script::Response> preset);
}

namespace {

// Control ids shared by the template and proc: proc's item calls and command branches address the
// controls by these numbers.
enum : int { kList = 1120, kName = 1152, kFolder = 1088, kFilter = 1089 };

// One row of the list. A folder row navigates when activated; a file row is accepted as the
// choice.
struct Entry {
  std::string name;  // CP932, with kept characters for those it lacks
  bool folder = false;
};

// A name as the list and the name box draw it: the dialog font knows only CP932.
std::string shown(const std::string& name) { return cp932::withoutKept(name); }

// '?' and '*' are no part of a file name, and a typed character without a CP932 code
// arrives as '?'.
bool hasUnusableCharacter(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

// Case-insensitive for ASCII letters, byte order otherwise.
bool lessNoCase(const std::string& a, const std::string& b) {
  // Folding a-z to A-Z makes "abc" sort before "ABD". It also puts '_' (0x5F) after every letter.
  // When one name is a prefix of the other, the shorter comes first: "ab" before "abc".
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto fold = [](char c) {
      return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : static_cast<unsigned char>(c);
    };
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  return a.size() < b.size();
}

// Gives sub-folders first, then regular files matching any of the patterns, each group sorted by
// lessNoCase. A folder that does not resolve or cannot be opened gives an empty list.
std::vector<Entry> listFolder(const std::string& folder, std::string_view patterns) {
  std::vector<Entry> folders, files;
  const auto native = fs::resolve(folder);
  if (!native) return {};
  if (DIR* d = ::opendir(native->c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.empty() || n[0] == '.') continue;  // ".", ".." and hidden files
      struct stat st;
      // stat follows links, so a link to a folder is listed as a folder. An entry stat cannot
      // read, such as a broken link, is dropped.
      if (::stat((*native + "/" + n).c_str(), &st) != 0) continue;
      Entry entry{fs::fromNative(n), S_ISDIR(st.st_mode)};
      if (entry.folder) folders.push_back(std::move(entry));
      else if (S_ISREG(st.st_mode) && matchAnyPattern(entry.name, patterns)) files.push_back(std::move(entry));
    }
    ::closedir(d);
  }
  auto byName = [](const Entry& a, const Entry& b) { return lessNoCase(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

// The folder part of a program-form path (without the last separator).
std::string parentOf(const std::string& path) {
  // Steps by whole characters, so a 0x5C trail byte inside a double-byte character is never taken
  // for a separator. "a\b\c" gives "a\b", "\x" gives "\", and "x" gives an empty string.
  int last = -1;
  for (std::size_t i = 0; i < path.size();) {
    const int n = detail::charLen(path, i);
    if (n == 1 && path[i] == '\\') last = static_cast<int>(i);
    i += static_cast<std::size_t>(n);
  }
  if (last <= 0) return last == 0 ? "\\" : std::string();
  return path.substr(0, static_cast<std::size_t>(last));
}

// With parent "\" the name starts at index 1; otherwise it starts after the parent and its
// separator, so "a\b\c" gives "c".
std::string fileNameOf(const std::string& path) {
  const std::string parent = parentOf(path);
  if (parent.empty()) return path;
  return path.substr(parent == "\\" ? 1 : parent.size() + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // The trailing '\' counts only when it starts a character of its own, not when it is a trail
  // byte. So "C:\" plus "x" gives "C:\x" with no doubled separator.
  if (folder.back() == '\\' &&
      detail::charStart(folder, static_cast<int>(folder.size()) - 1) == static_cast<int>(folder.size()) - 1)
    return folder + name;
  return folder + "\\" + name;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// A relative path with "." and ".." resolved as far as the text allows: "a\..\b" is "b",
// "..\x" stays, and nothing at all is ".".
std::string normalRelative(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // A ".." cancels only a real component, so leading ".." parts stay. Empty parts from doubled
  // separators and "." parts are dropped. Tracing "a\..\b": "a" is pushed, ".." pops it, "b" is
  // pushed, and the result is "b".
  auto flush = [&] {
    if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  };
  for (std::size_t i = 0; i < path.size();) {
    const int n = detail::charLen(path, i);
    if (n == 1 && path[i] == '\\') flush();
    else part.append(path, i, static_cast<std::size_t>(n));
    i += static_cast<std::size_t>(n);
  }
  flush();
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "\\") + p;
  return out.empty() ? std::string(".") : out;
}

// Where a path leads: its full path, or, when the current directory cannot be read (a
// game folder deeper than the system's path limit), the path relative to it. Never the
// root in its place.
std::string locate(const std::string& path) {
  if (auto abs = fs::absolute(path)) return *abs;
  return fs::isRelative(path) ? normalRelative(path) : path;
}

// The folder above: lexically, so that a relative folder climbs to "." and then "..".
std::string folderAbove(const std::string& folder) {
  // An absolute folder climbs by text through parentOf. A relative one climbs by normalRelative:
  // "a" goes to ".", and "." goes to "..".
  if (!fs::isRelative(folder)) {
    const std::string parent = parentOf(folder);
    return parent.empty() ? std::string(1, '\\') : parent;
  }
  return normalRelative(folder + "\\..");
}

// Controls with id -1 are labels that proc never addresses. The Ok caption follows r.save, and the
// kFolder text is filled in later by enter.
DialogTemplate chooserTemplate(const FileRequest& r) {
  DialogTemplate t;
  t.width = 300;
  t.height = 184;
  t.caption = true;
  t.closeBox = true;
  t.title = r.title;
  t.controls = {
      ControlSpec{-1, ControlKind::Static, "場所:", 7, 8, 32, 10, true},
      ControlSpec{kFolder, ControlKind::Static, "", 40, 8, 253, 10, true},
      ControlSpec{kList, ControlKind::List, "", 7, 21, 286, 118, true},
      ControlSpec{-1, ControlKind::Static, "ファイル名:", 7, 148, 64, 10, true},
      ControlSpec{kName, ControlKind::Edit, "", 72, 146, 158, 13, true},
      ControlSpec{cmd::Ok, ControlKind::DefPushButton, r.save ? "保存" : "開く", 238, 145, 55, 15, true},
      ControlSpec{-1, ControlKind::Static, "ファイルの種類:", 7, 167, 64, 10, true},
      ControlSpec{kFilter, ControlKind::Static, r.filterDesc, 72, 167, 158, 10, true},
      ControlSpec{cmd::Cancel, ControlKind::PushButton, "キャンセル", 238, 164, 55, 15, true},
  };
  return t;
}

class Chooser {
 public:
  explicit Chooser(const FileRequest& r) : req_(r) {}

  std::intptr_t proc(Dialog& d, const Msg& m) {
    switch (m.id) {
      case wm::InitDialog: {
        // An empty initialDir starts at ".". A start that is not an existing folder falls back to
        // the current folder.
        std::string start = locate(req_.initialDir.empty() ? std::string(".") : req_.initialDir);
        if (!fs::isDirectory(start)) start = locate(".");
        enter(d, start);
        d.setItemText(kName, req_.proposedName);
        const PixelRect area = workArea();
        // Centres the dialog in the work area from its outer size.
        d.moveTo(area.x + (area.w - d.outerWidth()) / 2, area.y + (area.h - d.outerHeight()) / 2);
        d.setFocus(kName);
        // Selects all of the proposed name, so typing replaces it.
        d.setSel(kName, 0, -1);
        return 0;
      }
      case wm::Command: {
        // The low 16 bits of w carry the control id and the high bits the notification code.
        const int id = static_cast<int>(m.w & 0xFFFF), code = static_cast<int>(m.w >> 16);
        if (id == kList && code == notify::SelChange) {
          const int sel = d.listSelection(kList);
          // Picking a file copies its drawn name into the name box. Picking a folder leaves the
          // box as typed.
          if (sel >= 0 && !entries_[static_cast<std::size_t>(sel)].folder)
            d.setItemText(kName, shown(entries_[static_cast<std::size_t>(sel)].name));
        } else if (id == kList && code == notify::DblClk) {
          activateSelection(d);
        } else if (id == cmd::Ok && code == notify::Clicked) {
          // Enter while the list has focus acts as a double-click on the selected row. Otherwise
          // the name box's text is accepted.
          if (d.focusId() == kList) activateSelection(d);
          else accept(d, d.itemText(kName));
        } else if (id == cmd::Cancel && code == notify::Clicked) {
          d.end(0);
        }
        return 1;
      }
      case wm::Close: d.end(0); return 1;
      default: return 0;
    }
  }

  const std::string& chosen() const { return chosen_; }

 private:
  void enter(Dialog& d, const std::string& folder) {
    folder_ = folder;
    entries_.clear();
    // entries_ holds rows in the same order as the list lines, so a list selection index indexes
    // entries_ directly.
    if (fs::isRelative(folder_) || !parentOf(folder_).empty() || folder_.size() > 1)
      entries_.push_back(Entry{"..", true});
    for (Entry& e : listFolder(folder_, req_.patterns)) entries_.push_back(std::move(e));
    std::vector<std::string> lines;
    for (const Entry& e : entries_) lines.push_back(e.folder ? "[" + shown(e.name) + "]" : shown(e.name));
    d.setListItems(kList, std::move(lines));
    d.setItemText(kFolder, shown(fs::withSlashes(folder_)));
  }

  void activateSelection(Dialog& d) {
    const int sel = d.listSelection(kList);
    if (sel < 0) return;
    const Entry& e = entries_[static_cast<std::size_t>(sel)];
    if (e.folder) navigate(d, e.name);
    else accept(d, e.name);
  }

  void navigate(Dialog& d, const std::string& name) {
    // ".." climbs through folderAbove, and other relative names are joined to the current folder.
    // A target that is not a folder leaves the dialog unchanged.
    const std::string target =
        locate(name == ".." ? folderAbove(folder_) : (fs::isRelative(name) ? joinPath(folder_, name) : name));
    if (fs::isDirectory(target)) enter(d, target);
  }

  // The order of checks: trim spaces, map a drawn name back to its real one, refuse '?' and '*',
  // navigate into folders, then apply the save or open checks. Only after all of these does the
  // dialog end with 1.
  void accept(Dialog& d, std::string name) {
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return;
    // A listed name whose drawn form stands in the name box means that file.
    for (const Entry& e : entries_) {
      // A name with kept characters draws differently from its real name. When the box holds the
      // drawn form, the real name is used, so the path reaches the listed file.
      if (e.name != name && shown(e.name) == name) {
        name = e.name;
        break;
      }
    }
    if (hasUnusableCharacter(name)) {
      messageBox(name +
                     "\nこのファイル名には使えない文字が含まれています。\n"
                     "? * と、Shift-JIS にない文字は使えません。",
                 req_.title, mb::Ok);
      return;
    }
    // A typed folder name or ".." navigates instead of choosing, and the box is cleared for the
    // next name.
    if (name == ".." || fs::isDirectory(fs::isRelative(name) ? joinPath(folder_, name) : name)) {
      navigate(d, name);
      d.setItemText(kName, "");
      return;
    }
    std::string path = fs::isRelative(name) ? joinPath(folder_, name) : name;
    // Only the final component is checked, so a dot in a folder name does not count as an
    // extension.
    const bool ext = fileNameOf(path).find('.') != std::string::npos;
    // A wildcard default such as "*.x" is never appended.
    const bool plainExt = !req_.defaultExt.empty() && !hasWildcard(req_.defaultExt);
    if (req_.save) {
      // With defaultExt "sav", "slot1" becomes "slot1.sav", while "slot1.dat" stays as typed.
      if (!ext && plainExt) path += "." + req_.defaultExt;
      const std::string parent = parentOf(path);
      if (!parent.empty() && !fs::isDirectory(parent)) {
        messageBox(fileNameOf(path) + "\nパスが見つかりません。\nパスを確認してください。", req_.title, mb::Ok);
        return;
      }
      // Any answer but Yes keeps the dialog open on the same folder.
      if (req_.overwritePrompt && fs::exists(path) &&
          messageBox(fileNameOf(path) + " は既に存在します。\n上書きしますか?", req_.title, mb::YesNo) != answer::Yes)
        return;
    } else if (req_.mustExist && !fs::isFile(path)) {
      // A name typed without an extension is accepted with the default one when only that form
      // exists as a file.
      if (!ext && plainExt && fs::isFile(path + "." + req_.defaultExt)) {
        path += "." + req_.defaultExt;
      } else {
        messageBox(fileNameOf(path) + "\nファイルが見つかりません。\nファイル名を確認してください。", req_.title,
                   mb::Ok);
        return;
      }
    }
    // The result is a full path where the current folder can be read, and a normalized relative
    // one otherwise.
    chosen_ = locate(path);
    d.end(1);
  }

  FileRequest req_;
  std::string folder_;
  std::vector<Entry> entries_;
  std::string chosen_;
};

}  // namespace

std::optional<std::string> chooseFile(const FileRequest& r) {
  Chooser chooser(r);
  const DialogTemplate t = chooserTemplate(r);
  const int result = detail::runModal(
      t, [&chooser](Dialog& d, const Msg& m) { return chooser.proc(d, m); }, ui_script::Shown::Kind::File,
      std::nullopt);
  // The trace records the dialog's title with the chosen path, or "cancel" for any other result.
  if (trace::Enabled())
    trace::Line("file %s -> %s", trace::Text(r.title).c_str(),
                result == 1 ? trace::Path(chooser.chosen()).c_str() : "cancel");
  if (result != 1) return std::nullopt;
  return chooser.chosen();
}

}  // namespace plat::ui
