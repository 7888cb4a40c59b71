#pragma once

#include <QStatusBar>
#include <vector>

class QLabel;

namespace quadrata {

// The status bar: a row of parts with a text each. The first part takes the room the others leave.
class CTamStatusWnd : public QStatusBar {
  Q_OBJECT

 public:
  explicit CTamStatusWnd(QWidget* parent = nullptr);

  // Makes the parts; widths[i] is the minimum width of part i + 1 in pixels (part 0 stretches).
  void SetParts(const std::vector<int>& widths);
  void SetText(int part, const QString& text);
  QString Text(int part) const;
  int PartCount() const { return static_cast<int>(parts_.size()); }

 private:
  std::vector<QLabel*> parts_;
};

}  // namespace quadrata
