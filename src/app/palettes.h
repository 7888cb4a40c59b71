#pragma once

#include <utility>
#include <vector>

namespace quadrata {

// A palette of the main frame as it is created at start.
struct PaletteSpec {
  int id;
  const char* title;  // empty for palettes without a title of their own
  std::vector<int> buttons;
  bool checkGroup;  // one button of the group stays pressed
  int side;         // CTamFrameWnd::Side
  bool newRow;
};

// The twenty palettes, in creation order.
const std::vector<PaletteSpec>& Palettes();

// The menu bar: each menu is a title and its entries; an entry is a command number, kSeparator, or a
// submenu (a title and its command numbers).
struct MenuEntry {
  MenuEntry(int commandNumber) : command(commandNumber) {}  // NOLINT: the tables list plain numbers
  MenuEntry(const char* title, std::vector<int> entries) : submenu(title), items(std::move(entries)) {}
  int command = 0;  // kSeparator for a line
  const char* submenu = nullptr;
  std::vector<int> items;
};
inline constexpr int kSeparator = 0;
struct MenuSpec {
  const char* title;
  std::vector<MenuEntry> entries;
};
const std::vector<MenuSpec>& MenuBar();

// Palette numbers the frame refers to by name.
enum PaletteId : int {
  kModePalette = 12000,
  kNavToolbar = 16000,
  kZoomToolbar = 17000,
  kEditPalette = 14000,
  kRunModeToolbar = 15000,
  kMainPalette = 10000,
  kViewOptionsToolbar = 19300,
  kTextAlignToolbar = 19405,
  kTagToolbar = 19350,
  kTagPalette = 19400,
  kLockToolbar = 19200,
  kCompareToolbar = 19420,
};

}  // namespace quadrata
