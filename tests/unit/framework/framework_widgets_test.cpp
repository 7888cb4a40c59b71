// The window framework's classes driven with real Qt events on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "framework/tam_prop_sheet.h"
#include "framework/tam_status_wnd.h"
#include "framework/tam_toolbar.h"
#include "framework/tam_window.h"
#include "framework/virtual_keys.h"

namespace quadrata {
namespace {

// Every test calls this before building any widget, so one QApplication exists for the whole
// process.
QApplication& App() {
  static int argc = 1;
  static char name[] = "framework_widgets_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own globals may be gone by the time statics are torn down.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Logs each handler call with its arguments as a string, so one comparison checks both the order
// of events and their values.
class RecordingWindow : public CTamWindow {
 public:
  std::vector<std::string> calls;

 protected:
  bool OnKeyDown(int key, int, uint32_t flags) override {
    calls.push_back("key " + std::to_string(key) + " " + std::to_string(flags));
    return true;
  }
  void OnLButtonDown(uint32_t flags, int x, int y) override {
    calls.push_back("ldown " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnLButtonUp(uint32_t flags, int, int) override { calls.push_back("lup " + std::to_string(flags)); }
  void OnRButtonDown(uint32_t flags, int, int) override { calls.push_back("rdown " + std::to_string(flags)); }
  void OnLButtonDblClk(uint32_t, int, int) override { calls.push_back("dblclk"); }
  void OnCaptureChanged() override { calls.push_back("capture"); }
  void OnSize(int width, int height) override {
    calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }
};

TEST(CTamWindow, EventsReachTheHandlersWithThePlatformsFlagsAndKeys) {
  App();
  RecordingWindow window;
  window.resize(200, 100);
  window.show();
  // Drops whatever showing the window logged, so only the events sent below are compared.
  window.calls.clear();
  QTest::mousePress(&window, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
  QTest::mouseRelease(&window, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
  QTest::mousePress(&window, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Left, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_A);
  window.resize(300, 120);
  // The flags match the Windows MK_ values. Shift with the left button gives 4 + 1 = 5. On release
  // only Control (8) is left, and the release is followed by a capture change. The right button
  // alone is 2. Control+Left arrives first as the Control key itself (17) and then as 37, both
  // with flags 8.
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"ldown 5 10,20", "lup 8", "capture", "rdown 2", "key 27 0", "key 17 8",
                                      "key 37 8", "key 65 0", "size 300x120"}));
}

// With the check style on, the buttons act as one group: pressing 2010 releases 2000, and
// releasing the pressed button leaves none pressed.
TEST(CTamToolbar, ButtonsAreAddressedByCommandAndOneOfAGroupStaysPressed) {
  App();
  CTamToolbar toolbar(12000, "Mode Palette");
  QAction select("Select", &toolbar);
  QAction box("Box", &toolbar);
  toolbar.AddButton(2000, &select);
  toolbar.AddButton(2010, &box);
  toolbar.SetCheckStyle(true);
  toolbar.SetPressed(2000, true);
  toolbar.SetPressed(2010, true);
  EXPECT_FALSE(toolbar.IsPressed(2000)) << "pressing one releases the other";
  EXPECT_TRUE(toolbar.IsPressed(2010));
  toolbar.SetPressed(2010, false);
  EXPECT_FALSE(toolbar.IsPressed(2010)) << "none pressed is allowed";
  // Command -1 reaches every button, while 2010 enables only its own action.
  toolbar.EnableButton(-1, false);
  EXPECT_FALSE(select.isEnabled() || box.isEnabled());
  toolbar.EnableButton(2010, true);
  EXPECT_TRUE(box.isEnabled());
  EXPECT_FALSE(select.isEnabled());
  // Commands are listed in the order they were added. An unknown command gives no button rather
  // than failing.
  EXPECT_EQ(toolbar.Commands(), (std::vector<int>{2000, 2010}));
  EXPECT_EQ(toolbar.Button(7), nullptr);
}

// Two widths give three parts, so the last part appears to take the rest. A text for part 5 is
// dropped, and reading part 5 gives an empty string.
TEST(CTamStatusWnd, PartsHoldTheirTexts) {
  App();
  CTamStatusWnd status;
  status.SetParts({100, 80});
  status.SetText(1, "Page 1 of 2");
  status.SetText(5, "ignored");
  EXPECT_EQ(status.PartCount(), 3);
  EXPECT_EQ(status.Text(1).toStdString(), "Page 1 of 2");
  EXPECT_EQ(status.Text(5).toStdString(), "");
}

// Counts the calls to OnApply and OnSetActive. Setting refuse makes OnApply report failure.
class CountingPage : public CTamPropPage {
 public:
  using CTamPropPage::CTamPropPage;
  int applied = 0;
  int activated = 0;
  bool refuse = false;
  bool OnApply() override {
    ++applied;
    return !refuse;
  }
  void OnSetActive() override { ++activated; }
};

// Keeps each changed flag OnFinish receives, in order.
class FinishingSheet : public CTamPropSheet {
 public:
  using CTamPropSheet::CTamPropSheet;
  std::vector<bool> finished;

 protected:
  void OnFinish(bool changed) override { finished.push_back(changed); }
};

// AddPage takes an id (1, 2). PageAt takes the creation index and Page takes the id.
// SetStartPage(1) shows grid, the page with id 2, so it takes an index, and grid is activated
// exactly once.
TEST(CTamPropSheet, PagesInCreationOrderChangedFlagAndFinish) {
  App();
  FinishingSheet sheet("Options");
  auto* general = new CountingPage("General");
  auto* grid = new CountingPage("Grid");
  sheet.AddPage(1, general);
  sheet.AddPage(2, grid);
  sheet.SetStartPage(1);
  sheet.show();
  EXPECT_EQ(sheet.PageAt(0), general);
  EXPECT_EQ(sheet.Page(2), grid);
  EXPECT_EQ(sheet.ActiveIndex(), 1);
  EXPECT_EQ(grid->activated, 1);
  EXPECT_FALSE(sheet.Changed());

  grid->SetModified();
  EXPECT_TRUE(sheet.Changed());
  grid->refuse = true;
  // General is applied in both calls, including the one where grid refuses, which gives the count
  // of 2 below.
  EXPECT_FALSE(sheet.ApplyAll()) << "a page that refuses keeps the sheet open";
  grid->refuse = false;
  EXPECT_TRUE(sheet.ApplyAll());
  EXPECT_EQ(general->applied, 2);
  // Cancelling still reports true, because an earlier ApplyAll succeeded.
  sheet.reject();
  EXPECT_EQ(sheet.finished, std::vector<bool>{true}) << "finish hears that something was applied";
}

// Letters and digits map to their own character codes. The keypad Enter shares 0x0D, Backtab maps
// to Tab (0x09), and an unknown key gives 0.
TEST(VirtualKeys, QtKeysMapToThePlatformsCodes) {
  const std::pair<int, int> cases[] = {
      {Qt::Key_A, 'A'},      {Qt::Key_Z, 'Z'},        {Qt::Key_5, '5'},
      {Qt::Key_F1, kVkF1},   {Qt::Key_F12, 0x7B},     {Qt::Key_Delete, kVkDelete},
      {Qt::Key_Enter, 0x0D}, {Qt::Key_Backtab, 0x09}, {Qt::Key_PageDown, kVkNext},
      {Qt::Key_unknown, 0}};
  for (const auto& [qt, vk] : cases) EXPECT_EQ(VirtualKeyFromQt(qt), vk) << qt;
}

}  // namespace
}  // namespace quadrata
