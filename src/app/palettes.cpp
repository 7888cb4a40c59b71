/*
 * Holds the fixed tables the main frame builds its palettes and menu bar from, and hands them out
 * by const reference through Palettes and MenuBar. Each palette row gives an id, a title, the
 * button command numbers, whether the buttons form a check group, the side it docks on and whether
 * it starts a new row. Each menu row gives a title and entries that are command numbers, 0 for a
 * separator, or titled submenus of command numbers. Both tables are built once at static
 * initialization and never change, so callers may keep the references.
 */
#include "app/palettes.h"

namespace quadrata {
namespace {

// The only two side values the palette table uses, stored as-is in PaletteSpec::side.
constexpr int kTop = 0;
constexpr int kLeft = 2;

// clang-format off
const std::vector<PaletteSpec> kPalettes = {
  {12000, "Mode Palette", {2000, 2010}, true, kLeft, false},
  {16000, "Nav Toolbar", {5000, 5010, 5020, 5030}, false, kTop, false},
  {17000, "", {6000, 6010, 6020, 6030}, false, kTop, false},
  {14000, "Edit Palette", {3020, 3030, 3040, 3050, 3060, 3070, 3075, 3080, 3090, 3095}, false, kTop, false},
  {15000, "", {4001, 4000, 4002, 4003, 4004}, true, kTop, false},
  {18000, "", {1300}, false, kTop, true},
  {18200, "", {6050}, false, kTop, false},
  {19000, "", {4005}, false, kTop, false},
  {19100, "", {6060}, false, kTop, false},
  {18400, "", {6065}, false, kTop, false},
  {19420, "", {4050}, false, kTop, false},
  {19250, "", {6095}, false, kTop, false},
  {19415, "", {4045}, false, kTop, false},
  {10000, "Main Palette", {1000, 965, 1010}, false, kLeft, false},
  {19300, "", {6073, 6087, 6082}, false, kTop, false},
  {19405, "", {6092}, false, kTop, false},
  {19350, "", {4020, 4025}, true, kTop, false},
  {19410, "", {4040}, false, kTop, false},
  {19400, "Tag Palette", {4030, 4035}, false, kTop, false},
  {19200, "", {190}, false, kTop, false},
};

// Each braced number converts to a MenuEntry through its int constructor, so {0} is a separator
// and a title with a list is a submenu. Command numbers may repeat across menus and palettes: 4000
// to 4004 appear both in the View menu and in palette 15000, and 6092 both in the Text Align Ticks
// submenu and in palette 19405.
const std::vector<MenuSpec> kMenus = {
  {"&File", {{100}, {120}, {110}, {0}, {168}, {164}, {165},
             {"Export PDF Template", {275, 277, 279}},
             {"Fillable Fields", {285, 287, 289}},
             {0}, {115}, {133}, {0}, {140}}},
  {"&Edit", {{40201}, {40202}, {0}, {205}, {210}, {215}, {217}, {40204}, {0},
             {171}, {174}, {0}, {131}, {50}, {267}, {0}, {200}, {268}, {170}, {173}, {0}, {40012}, {40005}, {40013}}},
  {"&View", {{143}, {145}, {144}, {146}, {147}, {0}, {300}, {310}, {136}, {134}, {157}, {158}, {0},
             {4001}, {4000}, {4002}, {4003}, {4004}, {980}, {983},
             {"Field ID's...", {40130, 40132, 40134}},
             {"Text Align Ticks...\tCtrl+T", {6092}},
             {0}, {175}, {176}, {990}, {40135}, {40115}, {40120}, {40125}, {40126}}},
  {"&Tools", {{149}, {150}, {151}, {40033}, {0},
              {"Align", {230, 235, 220, 225, 40037, 40038}},
              {"Space Equally", {240, 245, 40041}},
              {"Stretch", {250, 3080, 3090, 3095, 40039, 40040}},
              {0}, {190}, {0}, {1300}, {40110}, {4050}, {4045}, {0},
              {"Run Mode...", {6082}}, {"Calibrate...", {6087}}, {"Dropout Ink...", {6073}},
              {0}, {985}, {986}, {987}, {988}}},
  {"&Calculations", {{4005}, {0}, {166}, {177}, {141}, {0}, {187}, {188}, {6095}, {0}, {40100}, {40105}}},
  {"&Outside", {{6050}, {6066}, {6060}, {6065}, {6067}, {6070}, {6085}, {6090}, {0}, {4020}, {4025}, {4030}, {4035}}},
  {"&Help", {{148}, {4040}, {0}, {265}, {400}}},
};
// clang-format on

}  // namespace

// Returns the table itself; its order is creation order, not id order (10000 is the fourteenth
// entry).
const std::vector<PaletteSpec>& Palettes() { return kPalettes; }
const std::vector<MenuSpec>& MenuBar() { return kMenus; }

}  // namespace quadrata
