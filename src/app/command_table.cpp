/*
 * Holds the designer's commands as one fixed table and answers two questions about it: which row a
 * numeric command id belongs to, and whether a row's conditions let it run in the current state.
 * Each row lists one or more ids, a bit mask of conditions, the action it runs, its menu text with
 * its & mnemonic, a theme icon name and a shortcut text, the last two possibly empty. Several rows
 * share one action, such as the four Align Edges rows, and differ only in ids and text.
 * FindCommand indexes the table by id on first use, and CommandAllowed reads a row's mask against
 * a CommandContext the caller fills in.
 */
#include "app/command_table.h"

#include <unordered_map>

namespace quadrata {
namespace {

using A = CommandAction;
// D is kDesignOnly: CommandAllowed refuses such a row while context.displayMode is not 0.
constexpr uint32_t D = kDesignOnly;
// U is kUnlocked: the row is refused while context.locked is set.
constexpr uint32_t U = kUnlocked;
// C is kNeedsDocument: the row is refused while no document is open, as for Save or Close.
constexpr uint32_t C = kNeedsDocument;
// S1 is kOneSelected: the row needs the select tool to be current and at least one selected item.
constexpr uint32_t S1 = kOneSelected;
// S2 is kTwoSelected: the same test, but with at least two selected; a mask holding both S1 and S2
// asks for two. Masks are joined with |, so "C | D" and "D | C" are the same, and a row whose mask
// is 0, such as Exit or the page moves, is allowed in any state.
constexpr uint32_t S2 = kTwoSelected;

// clang-format off
const std::vector<CommandSpec> kTable = {
  // File
  {{100, 1000}, 0, A::Open, "&Open...", "document-open", "Ctrl+O"},
  {{120, 1010}, C, A::Save, "&Save", "document-save", "Ctrl+S"},
  {{110, 965}, C, A::Close, "&Close", "document-close", "Ctrl+W"},
  {{168}, C, A::OverridePdf, "Take O&verride PDF", "document-import", ""},
  {{164}, D | U, A::Later, "Import Box &Layout...", "document-import", ""},
  {{165}, D | C, A::ExportBoxLayout, "Export Box La&yout...", "document-export", ""},
  {{275}, D | C, A::ExportTemplate, "PDF Template...", "document-export", ""},
  {{277}, D | C, A::ExportTemplate, "PDF Template with Text 1...", "document-export", ""},
  {{279}, D | C, A::ExportTemplate, "PDF Template with Text 2...", "document-export", ""},
  {{285}, C | D, A::FillablePdf, "Fillable PDF...", "view-form", ""},
  {{287}, C | D, A::FillablePdf, "Fillable PDF with Text 1...", "view-form", ""},
  {{289}, C | D, A::FillablePdf, "Fillable PDF with Text 2...", "view-form", ""},
  {{115}, D | C, A::Print, "&Print...", "document-print", "Ctrl+P"},
  {{133, 1057}, D | C, A::PrintThroughPdfLibrary, "Print &through PDF Library...", "document-print", ""},
  {{140}, 0, A::Exit, "E&xit", "application-exit", "Ctrl+Q"},
  // Edit
  {{kCmdUndo}, D | U | C, A::Undo, "&Undo", "edit-undo", "Ctrl+Z"},
  {{kCmdRedo}, D | U | C, A::Redo, "&Redo", "edit-redo", "Ctrl+Shift+Z"},
  {{205, 1020}, D | U | C | S1, A::Cut, "Cu&t", "edit-cut", "Ctrl+X"},
  {{210, 1021}, D | C | S1, A::Copy, "&Copy", "edit-copy", "Ctrl+C"},
  {{215, 1050}, D | U | C, A::Paste, "&Paste", "edit-paste", "Ctrl+V"},
  {{217}, D | U | C, A::PasteKeepingNumbers, "Paste &Keeping Numbers", "edit-paste", "Ctrl+Shift+V"},
  {{kCmdDelete}, D | U | C | S1, A::Delete, "&Delete", "edit-delete", "Del"},
  {{131}, D | C | S1, A::Properties, "P&roperties...", "document-properties", "Alt+Return"},
  {{50}, D | C, A::LinkTo, "&Link To...", "insert-link", ""},
  {{267}, D | C | U, A::ApplyCid, "Apply Company &Identifier...", "document-edit-sign", ""},
  {{40012}, D | U | C, A::Later, "Clear &Entered Values", "edit-clear", ""},
  {{40005}, D | U | C, A::GridDataEntry, "&Grid Data Entry...", "insert-table", ""},
  {{40013}, D | C, A::AutoFill, "&Auto-Fill...", "games-config-tiles", ""},
  // Numbering and selection
  {{200}, D | C, A::NumberBoxes, "&Number Boxes", "format-list-ordered", ""},
  {{268}, D | C | U, A::RenumberBoxesAndScript, "Renumber Boxes and &Script", "format-list-ordered", ""},
  {{170}, D | C, A::RenumberBoxes, "&Renumber Boxes", "format-list-ordered", ""},
  {{173}, D | C, A::RenumberBoxes, "Renumber Boxes (This Page)", "format-list-ordered", ""},
  {{171}, D | C, A::Later, "Select &Field...", "edit-select", ""},
  {{174}, D | C, A::Later, "Select Field (This Page)...", "edit-select", ""},
  // Tools
  {{149, 2000}, D, A::SelectTool, "&Select Tool", "edit-select", "S"},
  {{150, 2010}, D, A::BoxTool, "&Box Tool", "draw-rectangle", "B"},
  {{151}, D, A::DragPageTool, "&Drag Page Tool", "transform-move", "H"},
  {{40033}, D, A::SwitchTool, "S&witch Select/Box Tool", "", "Space"},
  {{230, 3020}, D | U | S1, A::Align, "Align &Left Edges", "align-horizontal-left", ""},
  {{235, 3030}, D | U | S1, A::Align, "Align &Right Edges", "align-horizontal-right", ""},
  {{220, 3040}, D | U | S1, A::Align, "Align &Tops", "align-vertical-top", ""},
  {{225, 3050}, D | U | S1, A::Align, "Align &Bottoms", "align-vertical-bottom", ""},
  {{40037}, D | U | S1, A::Align, "Align Sides (Left or Right Button)", "align-horizontal-center", ""},
  {{40038}, D | U | S1, A::Align, "Align Tops or Bottoms (Left or Right Button)", "align-vertical-center", ""},
  {{240, 3060}, D | U | S2, A::Space, "Space &Across", "distribute-horizontal-equal", ""},
  {{245, 3070}, D | U | S2, A::Space, "Space &Down", "distribute-vertical-equal", ""},
  {{40041}, D | U | S2, A::Space, "Space Across or Down (Left or Right Button)", "distribute-horizontal", ""},
  {{250, 3075}, D | U | S1, A::Stretch, "Same &Width", "transform-scale-horizontal", ""},
  {{3080, 40030}, D | U | S1, A::Stretch, "Same Left and Right &Edges", "transform-scale", ""},
  {{3090, 40027}, D | U | S1, A::Stretch, "Stretch to Same Le&ft Edge", "align-horizontal-left", ""},
  {{3095, 40028}, D | U | S1, A::Stretch, "Stretch to Same Ri&ght Edge", "align-horizontal-right", ""},
  {{40039}, D | U | S1, A::Stretch, "Same Width or Edges (Left or Right Button)", "transform-scale-horizontal", ""},
  {{40040}, D | U | S1, A::Stretch, "Stretch Left or Right (Left or Right Button)", "transform-scale-vertical", ""},
  {{190}, 0, A::Lock, "Lock &Boxes", "object-unlocked", "Ctrl+L"},
  // View
  {{143, 5000}, 0, A::FirstPage, "&First Page", "go-first-view", "Ctrl+Home"},
  {{145, 5010}, 0, A::PreviousPage, "&Previous Page", "go-previous-view", "Ctrl+PgUp"},
  {{144, 5020}, 0, A::NextPage, "&Next Page", "go-next-view", "Ctrl+PgDown"},
  {{146, 5030}, 0, A::LastPage, "&Last Page", "go-last-view", "Ctrl+End"},
  {{147}, C, A::GoToPage, "&Go to Page...", "go-jump", "Ctrl+G"},
  {{157}, 0, A::ViewCommand, "Page Do&wn", "go-down", "PgDown"},
  {{158}, 0, A::ViewCommand, "Page U&p", "go-up", "PgUp"},
  {{300, 6000}, 0, A::ViewCommand, "Zoom &In", "zoom-in", "Ctrl++"},
  {{310, 6010}, 0, A::ViewCommand, "Zoom &Out", "zoom-out", "Ctrl+-"},
  {{136, 6020}, 0, A::ViewCommand, "Fit &Width", "zoom-fit-width", "Ctrl+2"},
  {{134, 6030}, 0, A::ViewCommand, "Fit &Page", "zoom-fit-page", "Ctrl+1"},
  {{175}, 0, A::GridMargin, "Grid &Margin", "", ""},
  {{176}, 0, A::ToggleGrid, "Show &Grid", "view-grid", ""},
  {{990}, D | C | U, A::Crosshair, "&Crosshair", "crosshairs", ""},
  {{40130}, 0, A::LabelStyle, "&No Labels", "", ""},
  {{40132}, 0, A::LabelStyle, "&Names", "", ""},
  {{40134}, 0, A::LabelStyle, "N&umbers", "", ""},
  {{40135}, C | D, A::Later, "&Highlight Boxes", "", ""},
  {{40139}, C | D, A::Later, "Highlight On", "", ""},
  {{40140}, C | D, A::Later, "Highlight Off", "", ""},
  {{6092}, 0, A::TextAlignTicks, "Text Align Ticks...\tCtrl+T", "format-justify-left", "Ctrl+T"},
  {{6073}, 0, A::Later, "Dropout Ink...", "color-picker", ""},
  {{6087}, 0, A::Later, "Calibrate...", "measure", ""},
  {{6082}, 0, A::Later, "Run Mode...", "system-run", ""},
  // Display modes
  {{4001}, 0, A::ReturnToDesign, "&Design", "draw-rectangle", "F5"},
  {{4000}, 0, A::EnterDisplayMode, "&Field Walk", "go-next", "F6"},
  {{4002}, 0, A::EnterDisplayMode, "&Validation", "tools-check-spelling", "F7"},
  {{4003}, 0, A::EnterDisplayMode, "F&onts", "format-text-bold", "F8"},
  {{4004}, 0, A::EnterDisplayMode, "&Justification", "format-justify-fill", "F9"},
  {{980}, C, A::ToggleFieldWalk, "Toggle Field &Walk", "", "Ctrl+F6"},
  {{983}, C, A::ValidationOrFonts, "Validation / Fonts", "", "Ctrl+F7"},
  {{40115}, C, A::FillStyle, "Walk Fill: X with &Commas", "", ""},
  {{40120}, C, A::FillStyle, "Walk Fill: &X", "", ""},
  {{40125}, C, A::FillStyle, "Walk Fill: &Data", "", ""},
  {{40126}, C, A::FillStyle, "Walk Fill: &Zeros", "", ""},
  // Calculations
  {{4005, 6100}, C | D, A::CalcEditor, "&Calculation Editor...", "code-context", "F4"},
  {{166}, D | U, A::ImportRuby, "Import &Ruby Calculations...", "document-import", ""},
  {{177}, D | U, A::ImportRuby, "Import Ruby &Script...", "document-import", ""},
  {{141}, D, A::ExportRuby, "Save Ruby Script &As...", "document-export", ""},
  {{187}, D | U, A::ImportJs, "Import &JavaScript Calculations...", "document-import", ""},
  {{188}, D, A::ExportJs, "Save JavaScript Script A&s...", "document-export", ""},
  {{6095}, C | D, A::ScriptConverter, "Con&vert Script...", "run-build", ""},
  {{40100}, D | U, A::LoadTestData, "&Load Test Data...", "document-open", ""},
  {{40105}, D, A::SaveTestData, "Sa&ve Test Data...", "document-save-as", ""},
  // Tools and outside programs
  {{1300}, C | D, A::Summary, "S&ummary...", "view-list-details", ""},
  {{40110}, C | D, A::FindBox, "&Find Box...", "edit-find", "Ctrl+F"},
  {{4050}, 0, A::CompareBoxes, "&Compare Boxes of Two Forms...", "document-compare", ""},
  {{4045}, C, A::UpdateSchema, "&Update Schema", "view-refresh", ""},
  {{6050}, C | D, A::InteractiveForms, "Open in &Interactive Forms", "globe", ""},
  {{6066}, C | D, A::InteractiveFormsPdfOnly, "Open &PDF in Interactive Forms", "globe", ""},
  {{6060, 6080}, C | D, A::EditPdfInViewer, "Edit PDF in &Viewer", "document-edit", ""},
  {{6065}, C | D, A::TestInFormsRuntime, "&Test in Forms Runtime", "media-playback-start", ""},
  {{6067}, C | D, A::TestCopiesInFormsRuntime, "Test &Copies in Forms Runtime", "media-playback-start", ""},
  {{6070, 6072}, C | D, A::CidFontMapping, "CID &Font Mapping...", "format-text-code", ""},
  {{6085}, 0, A::Later, "&Ligatures...", "format-text-code", ""},
  {{6090, 6091}, C | D, A::PdfUtilityConversion, "PDF &Utility Conversion", "run-build", ""},
  {{4020}, 0, A::StartTagging, "Start &Tagging", "tag", ""},
  {{4025}, 0, A::EndTagging, "&End Tagging", "tag-delete", ""},
  {{4030, 40002}, C | D, A::Later, "&Auto-Tag", "tag-new", ""},
  {{4035, 40000}, C | D, A::Later, "Ta&g...", "tag", ""},
  {{985}, D, A::Options, "&Options...", "configure", ""},
  {{986}, D, A::Options, "Ca&lculation Options...", "configure", ""},
  {{987}, D, A::Options, "&Print Options...", "configure", ""},
  {{988}, D, A::Options, "&Grid Options...", "configure", ""},
  // Help
  {{148, 1065}, 0, A::Help, "&Help", "help-contents", "F1"},
  {{4040}, 0, A::ChangeLog, "&Change Log", "view-calendar-journal", ""},
  {{265}, 0, A::EFile, "&E-File...", "mail-send", ""},
  {{400}, 0, A::About, "&About Quadrata", "help-about", ""},
};
// clang-format on

}  // namespace

// Tests each condition bit in turn and refuses at the first one the context fails; bits not set in
// `conditions` are never looked at, so a mask of 0 always passes. Example: Space Across carries D
// | U | S2; in design mode (displayMode 0), unlocked, with the select tool current and 1 box
// selected, the first two tests pass, the document test is skipped, but needed is 2 and 1 < 2, so
// it returns false; with 2 selected it returns true.
bool CommandAllowed(uint32_t conditions, const CommandContext& context) {
  // The rows that switch display modes (Design and the F6 to F9 modes) carry no D, so they stay
  // allowed from every mode.
  if ((conditions & kDesignOnly) && context.displayMode != 0) return false;
  // Lock Boxes itself has no U, so it stays allowed while every U row is refused.
  if ((conditions & kUnlocked) && context.locked) return false;
  if ((conditions & kNeedsDocument) && !context.documentOpen) return false;
  // Both selection bits share one test: the count needed is 2 when kTwoSelected is set, else 1,
  // and with any tool other than the select tool current the row is refused whatever the count.
  if (conditions & (kOneSelected | kTwoSelected)) {
    const int needed = (conditions & kTwoSelected) ? 2 : 1;
    if (!context.selectToolCurrent || context.selectedCount < needed) return false;
  }
  return true;
}

// Returns the table in its written order, grouped as File, Edit, numbering, tools, view, display
// modes, calculations, outside programs and help; the reference stays valid for the program's life
// because the table is a namespace-level constant.
const std::vector<CommandSpec>& CommandTable() { return kTable; }

// Looks up the row that lists `id` among its ids, or nullptr when no row does. The map is a static
// local, so C++ builds it exactly once, on the first call, even with callers on several threads;
// it holds pointers into kTable, which never changes, so they stay valid.
const CommandSpec* FindCommand(int id) {
  static const std::unordered_map<int, const CommandSpec*> byId = [] {
    std::unordered_map<int, const CommandSpec*> map;
    // Every id of every row is entered, so a row with two ids, such as Open with 100 and 1000, is
    // found by either; emplace keeps the first entry for an id, so if an id were listed twice the
    // earlier row would win.
    for (const CommandSpec& spec : kTable)
      for (int commandId : spec.ids) map.emplace(commandId, &spec);
    return map;
  }();
  // find, because operator[] would insert on a miss and cannot be used on a const map.
  auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

}  // namespace quadrata
