#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "framework/tam_dialog.h"

class QDialogButtonBox;
class QTabWidget;

namespace quadrata {

class CTamPropSheet;

// One page of a property sheet. It loads its values when it becomes active and writes them when
// the sheet is applied; an edit marks it modified, which the sheet hears as "changed".
class CTamPropPage : public QWidget {
  Q_OBJECT

 public:
  explicit CTamPropPage(const QString& title, QWidget* parent = nullptr);
  QString Title() const { return title_; }

  virtual void OnSetActive() {}
  // Writes the page's values; false keeps the sheet open on this page.
  virtual bool OnApply() { return true; }
  virtual void OnReset() {}

  void SetModified(bool modified = true);
  bool IsModified() const { return modified_; }

 signals:
  void Changed();

 private:
  QString title_;
  bool modified_ = false;
};

// A property sheet: pages in creation order, each also found by its key, a start page, and a changed
// flag that any page's edit sets. OK applies every page and closes; Apply applies and stays; Cancel
// closes. OnFinish learns whether anything was applied.
class CTamPropSheet : public CTamDialog {
  Q_OBJECT

 public:
  CTamPropSheet(const QString& title, QWidget* parent = nullptr);

  void AddPage(int key, CTamPropPage* page);
  CTamPropPage* Page(int key) const;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  CTamPropPage* PageAt(int index) const;
  void SetStartPage(int index) { startPage_ = index; }
  // An inactive page cannot be chosen and is not applied.
  void SetPageActive(int key, bool active);
  bool IsPageActive(const CTamPropPage* page) const;
  int ActiveIndex() const;
  bool Changed() const { return changed_; }

  // Applies every page in creation order; false (and that page shown) when one refuses.
  bool ApplyAll();

 protected:
  virtual void OnFinish(bool /*changed*/) {}
  void OnInitDialog() override;
  void done(int result) override;

 private:
  QTabWidget* tabs_;
  QDialogButtonBox* buttons_;
  std::vector<CTamPropPage*> pages_;
  std::map<int, CTamPropPage*> byKey_;
  int startPage_ = 0;
  bool changed_ = false;
  bool applied_ = false;
};

}  // namespace quadrata
