#pragma once

#include <cstdint>
#include <vector>

namespace quadrata {

// What a command needs before it does anything; a refused command does nothing and says nothing.
enum CommandCondition : uint32_t {
  kNoCondition = 0,
  kDesignOnly = 1,     // the view is in design mode
  kUnlocked = 2,       // boxes are not locked
  kNeedsDocument = 4,  // a form is open
  kOneSelected = 8,    // at least one box selected, with the select tool current
  kTwoSelected = 16,   // at least two boxes selected, with the select tool current
};

// The work a command does. Later: the command's work comes with a later part of the designer; it
// shows, greyed, and does nothing.
enum class CommandAction {
  Later,
  Open,
  Close,
  Save,
  Exit,
  OverridePdf,
  ImportRuby,
  ExportRuby,
  ImportJs,
  ExportJs,
  LoadTestData,
  SaveTestData,
  FirstPage,
  PreviousPage,
  NextPage,
  LastPage,
  SelectTool,
  BoxTool,
  DragPageTool,
  SwitchTool,
  GridMargin,
  Lock,
  ToggleFieldWalk,
  ValidationOrFonts,
  EnterDisplayMode,
  ReturnToDesign,
  LabelStyle,
  StartTagging,
  EndTagging,
  EFile,
  About,
  ViewCommand,  // zoom, fit and the page keys: the page view's own
  ToggleGrid,
  Crosshair,
  TextAlignTicks,  // the view-wide switch that lets marked boxes show their ticks
  FillStyle,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  PasteKeepingNumbers,
  Delete,
  Align,    // arms the align tool in the command's mode
  Space,    // spaces the selection at once, or arms the space tool
  Stretch,  // arms the stretch tool in the command's mode
  NumberBoxes,
  RenumberBoxes,  // 170 every page, 173 this page
  RenumberBoxesAndScript,
  Properties,
  FindBox,
  GoToPage,
  LinkTo,
  CompareBoxes,
  GridDataEntry,
  AutoFill,
  Summary,
  ApplyCid,
  Options,
  Print,
  PrintThroughPdfLibrary,
  ExportTemplate,  // 275 plain, 277 and 279 named by the first and second tag map
  FillablePdf,     // 285 plain, 287 and 289 named by the first and second tag map
  EditPdfInViewer,
  PdfUtilityConversion,
  CidFontMapping,
  TestInFormsRuntime,
  TestCopiesInFormsRuntime,
  InteractiveForms,
  InteractiveFormsPdfOnly,
  ChangeLog,
  Help,
  CalcEditor,
  ScriptConverter,
  UpdateSchema,
  ExportBoxLayout,
};

// One row of the command table: the numbers that reach it (menu and palette numbers that do the
// same thing), its conditions and work, and how it shows (menu text, theme icon, shortcut).
struct CommandSpec {
  std::vector<int> ids;
  uint32_t conditions;
  CommandAction action;
  const char* text;
  const char* icon;
  const char* shortcut;
};

// The state the conditions are judged on.
struct CommandContext {
  int displayMode = 0;  // 0 is design
  bool locked = false;
  bool documentOpen = false;
  int selectedCount = 0;
  bool selectToolCurrent = true;
};

bool CommandAllowed(uint32_t conditions, const CommandContext& context);

const std::vector<CommandSpec>& CommandTable();
// The row that a command number reaches, or nullptr.
const CommandSpec* FindCommand(int id);

// Command numbers the frame refers to by name.
enum CommandId : int {
  kCmdLinkTo = 50,
  kCmdOpen = 100,
  kCmdClose = 110,
  kCmdSave = 120,
  kCmdExit = 140,
  kCmdFirstPage = 143,
  kCmdNextPage = 144,
  kCmdPreviousPage = 145,
  kCmdLastPage = 146,
  kCmdSelectTool = 149,
  kCmdBoxTool = 150,
  kCmdDragPageTool = 151,
  kCmdOverridePdf = 168,
  kCmdGridMargin = 175,
  kCmdLock = 190,
  kCmdEFile = 265,
  kCmdAbout = 400,
  kCmdToggleFieldWalk = 980,
  kCmdValidationOrFonts = 983,
  kCmdPaletteOpen = 1000,
  kCmdPaletteClose = 965,
  kCmdPaletteSave = 1010,
  kCmdPaletteSelectTool = 2000,
  kCmdPaletteBoxTool = 2010,
  kCmdFieldWalkMode = 4000,
  kCmdDesignMode = 4001,
  kCmdValidationMode = 4002,
  kCmdFontsMode = 4003,
  kCmdJustifyMode = 4004,
  kCmdStartTagging = 4020,
  kCmdEndTagging = 4025,
  kCmdAutoTag = 4030,
  kCmdPaletteFirst = 5000,
  kCmdPalettePrevious = 5010,
  kCmdPaletteNext = 5020,
  kCmdPaletteLast = 5030,
  kCmdTextAlignTicks = 6092,
  kCmdShowGrid = 176,
  kCmdCrosshair = 990,
  kCmdFillStyle0 = 40115,
  kCmdFillStyle1 = 40120,
  kCmdFillStyle2 = 40125,
  kCmdFillStyle3 = 40126,
  kCmdLabelStyle0 = 40130,
  kCmdLabelStyle1 = 40132,
  kCmdLabelStyle2 = 40134,
  // Ours: standard editing commands whose work comes with box editing.
  kCmdUndo = 40201,
  kCmdRedo = 40202,
  kCmdDelete = 40204,
  kCmdCut = 205,
  kCmdCopy = 210,
  kCmdPaste = 215,
  kCmdPasteKeepingNumbers = 217,
  kCmdNumberBoxes = 200,
  kCmdRenumberBoxes = 170,
  kCmdRenumberBoxesThisPage = 173,
  kCmdRenumberBoxesAndScript = 268,
};

}  // namespace quadrata
