/*
 * Gives every command button an icon: the icon theme's own when it has one under the given name,
 * else a tile painted on demand by InitialsIconEngine with the first letters of the command's
 * text, at whatever size is asked.
 */
#include "app/command_icons.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>

namespace quadrata {
namespace {

// Draws the initials at whatever size and pixel density the button asks for, so they stay sharp.
class InitialsIconEngine : public QIconEngine {
 public:
  explicit InitialsIconEngine(QString initials) : initials_(std::move(initials)) {}
  // Draws a rounded tile inset by 1.5 pixels, so the 1-pixel outline lies on pixel centres inside
  // rect, then centres the initials on it; save and restore leave the caller's painter as it was.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State /*state*/) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = mode == QIcon::Disabled ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x23, 0x26, 0x29);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(mode == QIcon::Disabled ? QColor(0xee, 0xee, 0xee) : QColor(0xdd, 0xe9, 0xf5));
    painter->drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    QFont font = painter->font();
    font.setBold(true);
    // Two letters get two fifths of the height and one letter gets three fifths, never below 6
    // pixels: a 24-pixel tile gives 9 or 14.
    font.setPixelSize(std::max(6, rect.height() * (initials_.size() > 1 ? 2 : 3) / 5));
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, initials_);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new InitialsIconEngine(initials_); }

 private:
  QString initials_;
};

QString Initials(const QString& text) {
  QString initials;
  // Drops & mnemonics and "..." first, so "Import Box &Layout..." gives "IB"; a word that starts
  // with no letter or digit, like "(Left", adds nothing.
  for (const QString& word : QString(text).remove('&').remove("...").split(' ', Qt::SkipEmptyParts)) {
    if (word.front().isLetterOrNumber()) initials += word.front().toUpper();
    if (initials.size() == 2) break;
  }
  return initials.isEmpty() ? QStringLiteral("?") : initials;
}

}  // namespace

QIcon CommandIcon(const char* themeName, const QString& text) {
  if (themeName && *themeName) {
    QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull()) return themed;
  }
  return QIcon(new InitialsIconEngine(Initials(text)));
}

void ChooseIconTheme() {
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("breeze"));
}

}  // namespace quadrata
