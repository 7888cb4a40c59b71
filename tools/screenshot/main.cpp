// quadrata-shots FORM OUT_DIR: starts the designer on FORM as `quadrata FORM` does and writes PNG
// screenshots of it into OUT_DIR: the main window, the File and Outside menus open, the Edit palette dragged
// to the left side, the whole page in each of the five display modes, a selection and its context menu, the
// property sheet and the summary. Run under a real X server (scripts/screenshot.sh uses Xvfb) so menus are
// windows.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/main_frame.h"
#include "app/quadrata_app.h"
#include "view/pdf_view.h"

namespace {

void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Shoot(const QString& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool saved = screen && screen->grabWindow(0).save(path);
  std::printf("%s%s\n", saved ? "" : "could not write ", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quadrata-shots FORM OUT_DIR\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[2]);
  int designerArgc = 2;
  char* designerArgv[] = {argv[0], argv[1], nullptr};
  quadrata::CQuadrata app(designerArgc, designerArgv);
  if (!app.InitInstance()) return 1;
  QDir().mkpath(outDir);
  quadrata::CMainFrame* frame = app.Frame();
  // Without a window manager nothing maximises the window, so it is given the screen here.
  if (QScreen* screen = QGuiApplication::primaryScreen()) frame->setGeometry(screen->availableGeometry());
  Settle(1500);
  bool ok = Shoot(outDir + "/main-window.png");

  // The File menu, and the menu of the outside tools.
  for (const auto& [title, shot] : {std::pair{QStringLiteral("&File"), "/menu-open.png"},
                                    std::pair{QStringLiteral("&Outside"), "/menu-outside.png"}}) {
    for (QAction* action : frame->menuBar()->actions()) {
      QMenu* menu = action->menu();
      if (!menu || action->text() != title) continue;
      menu->popup(frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(action).bottomLeft()));
      Settle(500);
      ok = Shoot(outDir + shot) && ok;
      menu->hide();
    }
  }

  if (quadrata::CTamToolbar* edit = frame->Toolbar(14000)) frame->addToolBar(Qt::LeftToolBarArea, edit);
  Settle(500);
  ok = Shoot(outDir + "/palette-moved.png") && ok;
  frame->addToolBar(Qt::TopToolBarArea, frame->Toolbar(14000));

  // The whole page in each display mode.
  frame->OnCommand(6030);
  const struct {
    int command;
    const char* name;
  } modes[] = {{4001, "mode-design"},
               {4000, "mode-field-walk"},
               {4002, "mode-validation"},
               {4003, "mode-fonts"},
               {4004, "mode-justification"}};
  for (const auto& mode : modes) {
    frame->OnCommand(mode.command);
    Settle(700);
    ok = Shoot(outDir + "/" + mode.name + ".png") && ok;
  }
  frame->OnCommand(4001);

  // Boxes selected, the one Tab made current outlined in red, then the context menu over them.
  frame->OnCommand(6020);
  quadrata::CPDFView* view = frame->PdfView();
  for (const char* name : {"box1_1", "box1_2", "box1_3"}) view->Select(view->Document().FindBox(name), false);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &tab);
  Settle(500);
  ok = Shoot(outDir + "/selection.png") && ok;
  if (const quadrata::Field* box = view->Document().FindBox("box1_2")) {
    const quadrata::Rect r = box->GetRect();
    const quadrata::DcPoint at = view->Geometry().LogicalToDevice({(r.left + r.right) / 2, r.bottom});
    QTimer::singleShot(500, [&] {
      ok = Shoot(outDir + "/context-menu.png") && ok;
      if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    view->ShowContextMenu(QPoint(at.x, at.y));
  }
  // The property sheet of one box, and the summary beside the window.
  view->ClearSelection();
  view->Select(view->Document().FindBox("box1_2"), true);
  QTimer::singleShot(700, [&] {
    ok = Shoot(outDir + "/properties.png") && ok;
    if (QWidget* sheet = QApplication::activeModalWidget()) sheet->close();
  });
  frame->OnCommand(131);
  view->ClearSelection();
  frame->OnCommand(1300);
  Settle(700);
  ok = Shoot(outDir + "/summary.png") && ok;
  if (QWidget* summary = frame->Summary()) summary->close();
  app.ExitInstance();
  return ok ? 0 : 1;
}
