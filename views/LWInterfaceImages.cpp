/*
 * Keeps a table from picture names to small drawing functions and renders them into pixmaps and
 * icons on demand. LWInterfaceImage() looks a name up, prepares a transparent pixmap for the
 * screen's pixel ratio, scales the painter from the 32-unit box to the size asked for and runs the
 * drawing. LWInterfaceIcon() calls it for four sizes. The drawings set the pen and brush they need
 * themselves, and the helpers leave theirs behind, so the order of calls inside a drawing matters.
 */
#include "views/LWInterfaceImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace {

// Every picture is drawn in a box of 32 by 32 units (y down), scaled to the size asked for.
using Drawing = std::function<void(QPainter&)>;

const QColor kInk(64, 64, 64);
const QColor kAccent(58, 110, 200);
const QColor kPaper(250, 250, 250);

// Round caps also make a single drawPoint() show as a round dot, which the outline picture uses
// for its bullets.
QPen pen(const QColor& color, qreal width = 2) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet of paper with a folded corner.
void sheet(QPainter& p, QRectF r) {
  // The top right corner is cut by a diagonal of 6 by 6 units, so a sheet needs to be larger than
  // that in both directions.
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.right(), r.top() + 6);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(pen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawPath(path);
}

// Draws count horizontal lines downwards from top. For example, left 10, right 22, top 11 and
// count 3 give lines at y 11, 15 and 19.
void lines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal step = 4) {
  p.setPen(pen(kInk, 1.5));
  for (int i = 0; i < count; i++) p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

// Centres the text in r. The bold font and the colour stay set on the painter, so a shape drawn
// afterwards needs its own pen.
void letter(QPainter& p, QRectF r, const QString& text, const QColor& color, qreal size) {
  QFont font = p.font();
  font.setPixelSize(int(size));
  font.setBold(true);
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

void magnifier(QPainter& p, QPointF centre, qreal radius, const QColor& color) {
  p.setPen(pen(color, 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius, radius);
  // The handle leaves at 45 degrees: 0.7 of the radius along each axis is about the circle's edge.
  // With centre 13 and radius 7 it runs from 17.9 to 25.6 on both axes.
  p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.8, radius * 1.8));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  p.setPen(pen(color, 2.5));
  p.drawLine(from, to);
  // d points along the arrow with length 1, and the lower bound of 1 keeps equal end points from
  // dividing by zero. From (8, 16) to (24, 16), d is (1, 0) and n is (0, 1), so the head's strokes
  // end at (19, 20) and (19, 12).
  const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
  const QPointF n(-d.y(), d.x());
  p.drawLine(to, to - d * 5 + n * 4);
  p.drawLine(to, to - d * 5 - n * 4);
}

const std::unordered_map<std::string_view, Drawing>& drawings() {
  // Built once, on the first call. The keys are views of string literals, which last as long as
  // the program; a key made from a temporary string would dangle.
  static const std::unordered_map<std::string_view, Drawing> table = [] {
    std::unordered_map<std::string_view, Drawing> t;
    // --- The bottom bars (drawn light on dark when pressed: the "_h" forms).
    const auto outline = [](const QColor& color) {
      // The colour is captured by value because the drawing runs long after the function that made
      // it has returned.
      return [color](QPainter& p) {
        p.setPen(pen(color, 2));
        for (int i = 0; i < 4; i++) {
          // The rows lie at y 9, 14, 19 and 24. The middle two start at 12 instead of 8, which
          // gives the look of a nested list, and each dot sits 3 units before its line.
          const qreal y = 9 + i * 5, indent = (i == 1 || i == 2) ? 12 : 8;
          p.drawPoint(QPointF(indent - 3, y));
          p.drawLine(QPointF(indent, y), QPointF(25, y));
        }
      };
    };
    t["doc_bottom_outline_n"] = outline(kInk);
    t["doc_bottom_outline_h"] = outline(Qt::white);
    const auto gotoPage = [](const QColor& color) {
      return [color](QPainter& p) {
        p.setPen(pen(color, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8, 6, 14, 20));
        // arrow() sets its own, thicker pen, so it comes after the page's outline.
        arrow(p, QPointF(14, 16), QPointF(27, 16), color);
      };
    };
    t["doc_bottom_goto_page_n"] = gotoPage(kInk);
    t["doc_bottom_goto_page_h"] = gotoPage(Qt::white);
    // The outline's display mode: tags in their own groups (rows under separate titles) or inside the headings
    // (tag rows indented under a heading row); the level buttons' arrows.
    const auto tagsMode = [](bool separate, const QColor& color) {
      return [separate, color](QPainter& p) {
        p.setPen(pen(color, 2));
        // Left and right ends of the four rows. In separate mode the third entry is not drawn as a
        // row, because the divider takes its place.
        const qreal rows[4][2] = {{7, 25}, {12, 25}, {separate ? 7.0 : 12.0, 25}, {12, 25}};
        for (int i = 0; i < 4; i++) {
          const qreal y = 8 + i * 5.5;
          if (separate && i == 2) {
            p.drawLine(QPointF(5, y - 2.75), QPointF(27, y - 2.75));
            continue;
          }
          // Marks the rows that get a small square: the last one in separate mode, the second and
          // third when tags are inline.
          const bool tag = separate ? i == 3 : i == 1 || i == 2;
          if (tag) p.drawRect(QRectF(rows[i][0] - 4, y - 1.5, 3, 3));
          p.drawLine(QPointF(rows[i][0], y), QPointF(rows[i][1], y));
        }
      };
    };
    t["doc_bottom_outline_mode_seperate_tags_n"] = tagsMode(true, kInk);
    t["doc_bottom_outline_mode_seperate_tags_h"] = tagsMode(true, Qt::white);
    t["doc_bottom_outline_mode_inline_tags_n"] = tagsMode(false, kInk);
    t["doc_bottom_outline_mode_inline_tags_h"] = tagsMode(false, Qt::white);
    t["doc_bottom_outline_level_left_n"] = [](QPainter& p) { arrow(p, QPointF(24, 16), QPointF(8, 16), kInk); };
    t["doc_bottom_outline_level_left_h"] = [](QPainter& p) { arrow(p, QPointF(24, 16), QPointF(8, 16), Qt::white); };
    t["doc_bottom_outline_level_right_n"] = [](QPainter& p) { arrow(p, QPointF(8, 16), QPointF(24, 16), kInk); };
    t["doc_bottom_outline_level_right_h"] = [](QPainter& p) { arrow(p, QPointF(8, 16), QPointF(24, 16), Qt::white); };
    t["doc_bottom_outline_resize_n"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      for (qreal x : {12.0, 16.0, 20.0}) p.drawLine(QPointF(x, 10), QPointF(x, 22));
    };
    t["doc_bottom_zoom_n"] = [](QPainter& p) { magnifier(p, QPointF(13, 13), 7, kInk); };
    t["doc_bottom_zoom_h"] = [](QPainter& p) { magnifier(p, QPointF(13, 13), 7, Qt::white); };
    t["bottom_bar_popup_arrows"] = [](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      // Two triangles pointing up and down, mirrored about y 16 with a gap of 4 units between
      // their bases.
      p.drawPolygon(QPolygonF({QPointF(10, 14), QPointF(22, 14), QPointF(16, 6)}));
      p.drawPolygon(QPolygonF({QPointF(10, 18), QPointF(22, 18), QPointF(16, 26)}));
    };
    t["doc_outline_header"] = [](QPainter& p) {
      // The gradient runs over the full height of the 32-unit box, so it stretches with whatever
      // height is asked for.
      QLinearGradient g(0, 0, 0, 32);
      g.setColorAt(0, QColor(236, 236, 236));
      g.setColorAt(1, QColor(208, 208, 208));
      p.fillRect(QRectF(0, 0, 32, 32), g);
    };
    // --- The toolbar.
    t["doc_toolbar_insert_table"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(5, 7, 22, 18));
      p.drawLine(QPointF(5, 13), QPointF(27, 13));
      p.drawLine(QPointF(5, 19), QPointF(27, 19));
      // The column lines at 12.3 and 19.6 split the width from 5 to 27 into near thirds, as 13 and
      // 19 do with the height.
      p.drawLine(QPointF(12.3, 7), QPointF(12.3, 25));
      p.drawLine(QPointF(19.6, 7), QPointF(19.6, 25));
    };
    t["doc_toolbar_search"] = [](QPainter& p) { magnifier(p, QPointF(13, 13), 8, kInk); };
    t["doc_toolbar_toggle_palettes"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4, 6, 12, 20));
      p.drawRect(QRectF(18, 6, 10, 9));
      p.drawRect(QRectF(18, 17, 10, 9));
    };
    // Both states share the sheet and its lines; just the colour of the slanting stroke tells on
    // from off.
    const auto changes = [](bool on) {
      return [on](QPainter& p) {
        sheet(p, QRectF(6, 4, 20, 24));
        lines(p, 10, 22, 11, 3);
        p.setPen(pen(on ? QColor(210, 40, 40) : kInk, 2.5));
        p.drawLine(QPointF(9, 25), QPointF(24, 15));
      };
    };
    t["doc_toolbar_track_changes_n"] = changes(false);
    t["doc_toolbar_track_changes_h"] = changes(true);
    t["doc_toolbar_show"] = [](QPainter& p) { letter(p, QRectF(0, 0, 32, 32), QString(QChar(0x00B6)), kInk, 24); };
    t["doc_toolbar_full_screen"] = [](QPainter& p) {
      arrow(p, QPointF(13, 13), QPointF(5, 5), kInk);
      arrow(p, QPointF(19, 13), QPointF(27, 5), kInk);
      arrow(p, QPointF(13, 19), QPointF(5, 27), kInk);
      arrow(p, QPointF(19, 19), QPointF(27, 27), kInk);
    };
    t["doc_toolbar_insert_note"] = [](QPainter& p) {
      sheet(p, QRectF(6, 3, 20, 26));
      lines(p, 10, 22, 9, 2);
      // lines() leaves a pen of 1.5 behind; the short rule above the footnote is meant to be
      // thinner.
      p.setPen(pen(kInk, 1));
      p.drawLine(QPointF(10, 20), QPointF(16, 20));
      lines(p, 10, 22, 23, 1);
      letter(p, QRectF(16, 12, 10, 8), "1", kAccent, 8);
    };
    t["doc_toolbar_insert_autotitle"] = [](QPainter& p) {
      letter(p, QRectF(3, 4, 14, 14), "1.", kAccent, 12);
      lines(p, 17, 28, 11, 1);
      lines(p, 6, 28, 20, 2);
    };
    t["doc_toolbar_insert_image"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4, 7, 24, 18));
      p.setPen(Qt::NoPen);
      p.setBrush(kAccent);
      p.drawPolygon(QPolygonF({QPointF(6, 23), QPointF(14, 13), QPointF(20, 20), QPointF(23, 17), QPointF(26, 23)}));
      p.setBrush(QColor(230, 180, 40));
      p.drawEllipse(QPointF(22, 12), 2.5, 2.5);
    };
    t["doc_toolbar_insert_hyperlink"] = [](QPainter& p) {
      p.setPen(pen(kAccent, 2.5));
      p.setBrush(Qt::NoBrush);
      // The two links reach from 4 to 18 and from 14 to 28, so they overlap by 4 units in the
      // middle.
      p.drawRoundedRect(QRectF(4, 12, 14, 8), 4, 4);
      p.drawRoundedRect(QRectF(14, 12, 14, 8), 4, 4);
    };
    t["doc_toolbar_print"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(kPaper);
      // Painted from back to front: the printer's body covers the lower edge of the first sheet,
      // and the second sheet then covers part of the body.
      p.drawRect(QRectF(9, 4, 14, 9));
      p.setBrush(QColor(200, 200, 200));
      p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(9, 19, 14, 9));
    };
    t["doc_toolbar_undo"] = [](QPainter& p) {
      QPainterPath path;
      path.moveTo(24, 24);
      path.cubicTo(28, 14, 20, 8, 9, 11);
      p.setPen(pen(kInk, 2.5));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      // The curve ends at (9, 11). This short arrow overlaps its end and is there mainly for the
      // head.
      arrow(p, QPointF(12, 10), QPointF(8, 11), kInk);
    };
    // The mirror image of undo: every x is 32 minus the x there, for example 24 becomes 8 and 9
    // becomes 23. A change to one shape needs the same change in the other.
    t["doc_toolbar_redo"] = [](QPainter& p) {
      QPainterPath path;
      path.moveTo(8, 24);
      path.cubicTo(4, 14, 12, 8, 23, 11);
      p.setPen(pen(kInk, 2.5));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      arrow(p, QPointF(20, 10), QPointF(24, 11), kInk);
    };
    t["doc_toolbar_save"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(QColor(210, 215, 225));
      p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(9, 5, 14, 8));
      p.drawRect(QRectF(9, 17, 14, 10));
    };
    t["doc_toolbar_export"] = [](QPainter& p) {
      sheet(p, QRectF(5, 4, 18, 24));
      arrow(p, QPointF(14, 16), QPointF(29, 16), kAccent);
    };
    t["doc_toolbar_sort"] = [](QPainter& p) {
      letter(p, QRectF(3, 3, 14, 12), "A", kInk, 11);
      letter(p, QRectF(3, 17, 14, 12), "Z", kInk, 11);
      arrow(p, QPointF(23, 6), QPointF(23, 26), kAccent);
    };
    t["doc_toolbar_cut"] = [](QPainter& p) {
      p.setPen(pen(kInk, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(10, 23), 4, 4);
      p.drawEllipse(QPointF(22, 23), 4, 4);
      p.drawLine(QPointF(12, 20), QPointF(22, 4));
      p.drawLine(QPointF(20, 20), QPointF(10, 4));
    };
    t["doc_toolbar_copy"] = [](QPainter& p) {
      sheet(p, QRectF(4, 4, 16, 20));
      // The second sheet is filled with paper colour and so hides the part of the first one behind
      // it.
      sheet(p, QRectF(12, 9, 16, 20));
    };
    t["doc_toolbar_paste"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(QColor(200, 170, 120));
      p.drawRoundedRect(QRectF(5, 6, 18, 22), 2, 2);
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(QRectF(10, 3, 8, 5));
      sheet(p, QRectF(13, 12, 15, 17));
    };
    t["doc_toolbar_spell_check"] = [](QPainter& p) {
      letter(p, QRectF(2, 2, 28, 16), "abc", kInk, 11);
      p.setPen(pen(QColor(40, 150, 60), 2.5));
      p.drawLine(QPointF(9, 22), QPointF(14, 27));
      p.drawLine(QPointF(14, 27), QPointF(25, 17));
    };
    t["doc_toolbar_insert_bookmark"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(kAccent);
      p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(22, 4), QPointF(22, 28), QPointF(16, 22), QPointF(10, 28)}));
    };
    t["doc_toolbar_insert_date"] = [](QPainter& p) {
      p.setPen(pen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(5, 7, 22, 20));
      p.setBrush(QColor(210, 60, 60));
      p.drawRect(QRectF(5, 7, 22, 5));
      letter(p, QRectF(5, 12, 22, 15), "31", kInk, 11);
    };
    t["doc_toolbar_insert_reference"] = [](QPainter& p) {
      sheet(p, QRectF(4, 4, 14, 18));
      QPainterPath path;
      path.moveTo(12, 16);
      path.cubicTo(16, 28, 24, 28, 26, 20);
      p.setPen(pen(kAccent, 2));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      arrow(p, QPointF(26, 23), QPointF(26, 18), kAccent);
    };
    t["doc_toolbar_insert_break"] = [](QPainter& p) {
      sheet(p, QRectF(6, 2, 20, 11));
      sheet(p, QRectF(6, 19, 20, 11));
      // pen() gives a solid line, so the dash style is set on a copy before it goes to the
      // painter.
      QPen dashed = pen(kAccent, 1.5);
      dashed.setStyle(Qt::DashLine);
      p.setPen(dashed);
      p.drawLine(QPointF(3, 16), QPointF(29, 16));
    };
    return t;
  }();
  return table;
}

}  // namespace

QPixmap LWInterfaceImage(const char* name, QSize size) {
  // A null name is looked up as an empty one, since a string_view must not be built from a null
  // pointer.
  const auto it = drawings().find(std::string_view(name ? name : ""));
  // The null pixmap is also how LWInterfaceIcon() recognises an unknown name.
  if (it == drawings().end() || size.isEmpty()) return QPixmap();
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  // The pixmap is made in physical pixels and then marked with the ratio, so painting stays in
  // logical units. Size 24 at ratio 2 gives 48 by 48 pixels, and the scale below is 24 / 32 =
  // 0.75.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap has undefined contents, and the drawings leave much of the box untouched.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Width and height are scaled separately: a size that is not square stretches the picture.
  painter.scale(size.width() / 32.0, size.height() / 32.0);
  it->second(painter);
  return pixmap;
}

QIcon LWInterfaceIcon(const char* name) {
  QIcon icon;
  for (int side : {16, 24, 32, 48}) {
    const QPixmap pixmap = LWInterfaceImage(name, QSize(side, side));
    // One failure means the name is unknown, so the result is an empty icon instead of a partly
    // filled one.
    if (pixmap.isNull()) return QIcon();
    // Pixmaps are added for the normal mode alone; Qt derives the disabled look from them.
    icon.addPixmap(pixmap, QIcon::Normal);
  }
  return icon;
}
