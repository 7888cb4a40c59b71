#pragma once

#include <QDockWidget>
#include <cstdint>

class QListWidget;

namespace quadrata {

class PageRasterizer;

// The "Pages" dock: a small picture of every page of the open form, made off the user-interface
// thread a few at a time; a click asks the view for that page.
class CPageThumbnails : public QDockWidget {
  Q_OBJECT

 public:
  explicit CPageThumbnails(QWidget* parent = nullptr);

  // Shows the pages of the PDF `handle` (0 for none), white until their pictures arrive.
  void ShowDocument(uint32_t handle, int pageCount);
  void SetCurrentPage(int page);
  int Count() const;
  // How many pages have their picture already.
  int Rendered() const { return rendered_; }

 signals:
  void PageActivated(int page);

 private:
  void RequestMore();

  QListWidget* list_;
  PageRasterizer* rasterizer_;
  uint32_t handle_ = 0;
  int pageCount_ = 0;
  int requested_ = 0;
  int rendered_ = 0;
  int inFlight_ = 0;
  uint64_t firstRequest_ = 0;
};

}  // namespace quadrata
