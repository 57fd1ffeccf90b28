/*
 * Paints a whole tile sheet in code, one row per decor and one column per kind of cell. For each
 * cell a painter is moved and clipped to its place, then lays either a wall, or a floor with an
 * object over it, so the drawing helpers work in coordinates local to the cell. Colours and styles
 * come from one table indexed by decor, and scattered details from a fixed hash, which makes every
 * run paint the same sheet. The finished sheet is built on first request and shared from then on.
 */
#include "tilesheetgenerator.h"

#include "document/catalogue.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace Vortalis {

namespace {

// Many coordinates below are written out for a cell of 20 pixels (19 for the last row, 10 for the
// middle), so another size would mean redrawing the shapes too.
constexpr int kCell = Catalogue::kCellPixels;

// Each value needs its branch in drawFloor; without one the cell shows only the flat base colour.
enum class FloorStyle {
    Flagstones,
    MossyStone,
    Basalt,
    Grass,
    MetalPlate,
    Snow,
    Leaves,
    Stars,
    Glow,
    Sand
};
// A value without a branch in drawWall would leave its cell unpainted, since no floor is laid
// under a wall.
enum class WallStyle { Bricks, Water, Lava, Tree, Crate, Ice, Hedge, Crystal, Concrete, Sandstone };

// What a detail colour is used for depends on the style: wallDetail is the mortar of bricks, the
// waves of water, the trunk of a tree and the light patches of a hedge.
struct DecorLook
{
    FloorStyle floorStyle;
    QColor floor;
    QColor floorDetail;
    WallStyle wallStyle;
    QColor wall;
    QColor wallDetail;
};

// The position of an entry is the decor's number and therefore its row in the sheet, so reordering
// the table moves whole rows.
const std::array<DecorLook, Catalogue::kDecorCount> &looks()
{
    // In every decor the wall is far lighter or darker than the floor, and textured
    // otherwise, so that the two are told apart at a glance.
    static const std::array<DecorLook, Catalogue::kDecorCount> table{{
            // Chateau: light grey flagstones, dark red-brown bricks.
            {FloorStyle::Flagstones, QColor(178, 174, 164), QColor(136, 132, 124),
             WallStyle::Bricks, QColor(96, 66, 52), QColor(42, 34, 30)},
            // Douves: pale mossy stone paths between deep moat water.
            {FloorStyle::MossyStone, QColor(156, 166, 138), QColor(96, 128, 76), WallStyle::Water,
             QColor(20, 56, 124), QColor(96, 150, 215)},
            // Volcan: dark basalt, bright glowing lava.
            {FloorStyle::Basalt, QColor(52, 46, 44), QColor(32, 28, 28), WallStyle::Lava,
             QColor(240, 112, 22), QColor(255, 226, 90)},
            // Foret: light grass, dark trees in their shade.
            {FloorStyle::Grass, QColor(124, 184, 78), QColor(88, 148, 54), WallStyle::Tree,
             QColor(26, 84, 32), QColor(90, 58, 26)},
            // Hangar: light riveted metal plates, dark steel crates.
            {FloorStyle::MetalPlate, QColor(176, 184, 192), QColor(124, 132, 142), WallStyle::Crate,
             QColor(46, 52, 62), QColor(214, 170, 24)},
            // Neige: snow, deep blue ice blocks.
            {FloorStyle::Snow, QColor(238, 242, 248), QColor(200, 212, 228), WallStyle::Ice,
             QColor(70, 126, 186), QColor(170, 210, 240)},
            // Automne: light fallen leaves, dark hedges.
            {FloorStyle::Leaves, QColor(210, 162, 96), QColor(214, 100, 40), WallStyle::Hedge,
             QColor(92, 48, 18), QColor(190, 120, 30)},
            // Etoiles: starry night, bright crystal blocks.
            {FloorStyle::Stars, QColor(14, 16, 48), QColor(240, 240, 200), WallStyle::Crystal,
             QColor(158, 120, 236), QColor(222, 206, 255)},
            // Tchernobyl: a contaminated glow on dark ground, light cracked concrete.
            {FloorStyle::Glow, QColor(44, 54, 32), QColor(150, 255, 60), WallStyle::Concrete,
             QColor(166, 168, 156), QColor(70, 150, 30)},
            // Desert: light rippled sand, dark sandstone.
            {FloorStyle::Sand, QColor(230, 204, 142), QColor(200, 172, 110), WallStyle::Sandstone,
             QColor(150, 100, 52), QColor(96, 62, 32)},
    }};
    return table;
}

// A small deterministic hash, so textures vary from pixel to pixel but never between runs.
quint32 hash(int a, int b, int c)
{
    // The casts come before the products so that overflow wraps, which is defined for unsigned
    // numbers only. The unsigned result also keeps `% kCell` within 0 to 19. Callers pass a
    // different last argument for x and for y, and for each floor style, so that the two
    // coordinates do not follow each other along a line.
    quint32 h = quint32(a) * 73856093u ^ quint32(b) * 19349663u ^ quint32(c) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

void px(QPainter &p, int x, int y, const QColor &c)
{
    // The colour is passed directly, so a dot disturbs neither the pen nor the brush in use.
    p.fillRect(x, y, 1, 1, c);
}

// ---- Floors ----

void drawFloor(QPainter &p, const DecorLook &look, int decor)
{
    // The base covers the whole cell and the branches only add to it; `decor` merely seeds the
    // scattered details.
    p.fillRect(0, 0, kCell, kCell, look.floor);
    switch (look.floorStyle) {
    case FloorStyle::Flagstones:
        // Joints run along the top and the middle, with an upright at x = 0 in the upper half and
        // at x = 10 in the lower, which staggers the stones. The right and bottom edges have no
        // joint, because the next cell brings its own and a second one would double the line.
        p.fillRect(0, 0, kCell, 1, look.floorDetail);
        p.fillRect(0, 10, kCell, 1, look.floorDetail);
        p.fillRect(0, 1, 1, 9, look.floorDetail);
        p.fillRect(10, 11, 1, 9, look.floorDetail);
        for (int i = 0; i < 10; ++i)
            px(p, hash(decor, i, 1) % kCell, hash(decor, i, 2) % kCell, look.floor.lighter(112));
        break;
    case FloorStyle::MossyStone:
        for (int i = 0; i < 18; ++i)
            px(p, hash(decor, i, 3) % kCell, hash(decor, i, 4) % kCell, look.floorDetail);
        // The edges come after the moss, so that no dot breaks them.
        p.fillRect(0, 0, kCell, 1, look.floor.darker(130));
        p.fillRect(0, 0, 1, kCell, look.floor.darker(130));
        break;
    case FloorStyle::Basalt:
        for (int i = 0; i < 24; ++i)
            px(p, hash(decor, i, 5) % kCell, hash(decor, i, 6) % kCell, look.floorDetail);
        // A thin red vein of lava in the rock.
        p.setPen(QPen(QColor(150, 40, 20), 1));
        p.drawLine(2, 16, 7, 13);
        p.drawLine(7, 13, 11, 15);
        break;
    case FloorStyle::Grass:
        p.setPen(QPen(look.floorDetail, 1));
        for (int i = 0; i < 14; ++i) {
            const int x = hash(decor, i, 7) % kCell;
            // The root lies between y = 2 and y = 18 and the tip two pixels higher, so a blade
            // never leaves the cell at the top. At x = 19 the tip falls on x = 20, where the clip
            // set by drawCell cuts it off.
            const int y = 2 + hash(decor, i, 8) % 17;
            p.drawLine(x, y, x + 1, y - 2);
        }
        break;
    case FloorStyle::MetalPlate:
        // Light on the top and left, dark on the bottom and right makes the plate look raised. The
        // dark edges are drawn last and so take the shared corners (0, 19) and (19, 0).
        p.fillRect(0, 0, kCell, 1, look.floor.lighter(120));
        p.fillRect(0, 0, 1, kCell, look.floor.lighter(120));
        p.fillRect(0, 19, kCell, 1, look.floorDetail);
        p.fillRect(19, 0, 1, kCell, look.floorDetail);
        for (const QPoint &r : {QPoint(3, 3), QPoint(16, 3), QPoint(3, 16), QPoint(16, 16)}) {
            px(p, r.x(), r.y(), look.floorDetail);
            // The light pixel sits up and to the left of the rivet, in keeping with the lit edges
            // of the plate.
            px(p, r.x() - 1, r.y() - 1, look.floor.lighter(130));
        }
        break;
    case FloorStyle::Snow:
        for (int i = 0; i < 12; ++i)
            px(p, hash(decor, i, 9) % kCell, hash(decor, i, 10) % kCell, look.floorDetail);
        break;
    case FloorStyle::Leaves:
        for (int i = 0; i < 9; ++i) {
            // The remainder of 18 gives at most 17, so a leaf two pixels wide ends at 19 and is
            // never cut. The nine leaves split evenly into three colours.
            const int x = hash(decor, i, 11) % 18;
            const int y = hash(decor, i, 12) % 18;
            const QColor c = (i % 3 == 0) ? QColor(230, 180, 40)
                                          : (i % 3 == 1 ? look.floorDetail : QColor(140, 70, 30));
            p.fillRect(x, y, 2, 2, c);
        }
        break;
    case FloorStyle::Stars:
        // The first star is pure white and the other five are dimmed, which gives the sky some
        // depth.
        for (int i = 0; i < 6; ++i)
            px(p, hash(decor, i, 13) % kCell, hash(decor, i, 14) % kCell,
               i == 0 ? QColor(255, 255, 255) : look.floorDetail.darker(150));
        break;
    case FloorStyle::Glow: {
        // The glow is centred off the middle, at (13, 7). Both stops have the same colour and
        // differ only in alpha, 150 at the centre and 0 at radius 7, so it fades into the floor.
        // Beyond that radius the last stop goes on, and being transparent it lets the fill cover
        // the whole cell without changing the rest.
        QRadialGradient glow(QPointF(13, 7), 7);
        QColor inner = look.floorDetail;
        inner.setAlpha(150);
        QColor outer = look.floorDetail;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        p.fillRect(0, 0, kCell, kCell, glow);
        for (int i = 0; i < 8; ++i)
            px(p, hash(decor, i, 15) % kCell, hash(decor, i, 16) % kCell, look.floor.darker(140));
        break;
    }
    case FloorStyle::Sand:
        p.setPen(QPen(look.floorDetail, 1));
        p.drawLine(1, 5, 8, 4);
        p.drawLine(9, 11, 18, 10);
        p.drawLine(2, 16, 11, 17);
        break;
    }
}

// ---- Walls ----

void drawBricks(QPainter &p, const QColor &face, const QColor &mortar, int rows)
{
    // The mortar is laid first and shows wherever the smaller bricks leave a gap.
    p.fillRect(0, 0, kCell, kCell, mortar);
    // `rows` should divide the cell: 4 gives courses of 5 pixels and 2 gives courses of 10, while
    // 3 would give 6 and leave two extra rows of mortar at the bottom.
    const int h = kCell / rows;
    for (int r = 0; r < rows; ++r) {
        const int offset = (r % 2) ? 5 : 0;
        // Odd courses start bricks at x = -5, 5 and 15. The last covers pixels 16 to 19, and the
        // first covers 0 to 4, so side by side two wall cells complete a brick of 9 pixels. In
        // even courses the brick at -10 lies wholly outside, and its empty intersection paints
        // nothing.
        for (int x = -10 + offset; x < kCell; x += 10) {
            const QRect brick(x + 1, r * h + 1, 9, h - 1);
            p.fillRect(brick.intersected(QRect(0, 0, kCell, kCell)), face);
            p.fillRect(QRect(x + 1, r * h + 1, 9, 1).intersected(QRect(0, 0, kCell, kCell)),
                       face.lighter(125));
        }
    }
}

// Each branch must cover the whole cell itself, as drawCell paints nothing beneath. Pens and
// brushes may be left set, because the painter serves one cell only.
void drawWall(QPainter &p, const DecorLook &look)
{
    switch (look.wallStyle) {
    case WallStyle::Bricks:
        drawBricks(p, look.wall, look.wallDetail, 4);
        break;
    case WallStyle::Sandstone:
        // Half the courses make faces 9 pixels wide and 9 high, square blocks instead of bricks 4
        // pixels high.
        drawBricks(p, look.wall, look.wallDetail, 2);
        break;
    case WallStyle::Concrete: {
        p.fillRect(0, 0, kCell, kCell, look.wall);
        p.fillRect(0, 0, kCell, 1, look.wall.lighter(125));
        p.fillRect(0, 19, kCell, 1, look.wall.darker(150));
        p.setPen(QPen(look.wallDetail, 1));
        // The crack enters at the top and forks at (7, 6); one arm ends inside the cell, the other
        // reaches the bottom edge.
        p.drawLine(4, 0, 7, 6);
        p.drawLine(7, 6, 5, 11);
        p.drawLine(7, 6, 13, 9);
        p.drawLine(13, 9, 16, 19);
        break;
    }
    case WallStyle::Water: {
        p.fillRect(0, 0, kCell, kCell, look.wall);
        p.setPen(QPen(look.wallDetail, 1));
        // A wave repeats every 10 pixels, which divides the cell, so it runs on unbroken into a
        // water cell beside it. The middle wave is shifted by half a period to keep the three from
        // lining up, and starting at or before x = 0 leaves no gap on the left.
        for (int y : {4, 11, 17}) {
            QPainterPath wave;
            const int shift = (y == 11) ? 5 : 0;
            wave.moveTo(-5 + shift, y);
            for (int x = -5 + shift; x < kCell; x += 10) {
                wave.quadTo(x + 2.5, y - 2, x + 5, y);
                wave.quadTo(x + 7.5, y + 2, x + 10, y);
            }
            // No brush has been set on this painter, so the path is stroked and not filled.
            p.drawPath(wave);
        }
        break;
    }
    case WallStyle::Lava: {
        QLinearGradient g(0, 0, 0, kCell);
        g.setColorAt(0, look.wall.lighter(120));
        g.setColorAt(1, look.wall.darker(130));
        p.fillRect(0, 0, kCell, kCell, g);
        p.setPen(Qt::NoPen);
        p.setBrush(look.wallDetail);
        p.drawEllipse(QPointF(6, 6), 2.5, 2);
        p.drawEllipse(QPointF(14, 13), 3, 2);
        p.drawEllipse(QPointF(4, 16), 1.5, 1.5);
        p.setBrush(QColor(90, 20, 10));
        p.drawEllipse(QPointF(15, 4), 2, 1.5);
        break;
    }
    case WallStyle::Tree:
    case WallStyle::Hedge: {
        // In their own shade rather than on the floor, so that the cell reads as a wall.
        const bool tree = look.wallStyle == WallStyle::Tree;
        p.fillRect(0, 0, kCell, kCell, look.wall.darker(tree ? 190 : 170));
        p.setPen(Qt::NoPen);
        p.setBrush(tree ? look.wallDetail : QColor(70, 40, 20));
        // The trunk goes before the crown, which reaches down to y = 16 and has to hide the
        // trunk's top at y = 12.
        p.drawRect(QRectF(8.5, 12, 3, 7));
        p.setBrush(look.wall.darker(120));
        p.drawEllipse(QRectF(1, 1, 18, 15));
        p.setBrush(look.wall);
        p.drawEllipse(QRectF(2, 1, 14, 12));
        // A tree gets one lighter patch of its own green; a hedge gets three in the detail colour,
        // the other two from the same brush below.
        p.setBrush(tree ? look.wall.lighter(140) : look.wallDetail);
        p.drawEllipse(QRectF(5, 3, 4, 3));
        if (!tree) {
            p.drawEllipse(QRectF(11, 7, 3, 3));
            p.drawEllipse(QRectF(6, 9, 3, 2));
        }
        break;
    }
    case WallStyle::Crate: {
        p.fillRect(0, 0, kCell, kCell, look.wall);
        // The nested fills leave a dark rim of one pixel and a light frame of two around the face.
        p.fillRect(1, 1, 18, 18, look.wall.lighter(130));
        p.fillRect(3, 3, 14, 14, look.wall);
        // Hazard stripes across the crate.
        p.save();
        // This replaces the clip to the cell, and the restore below brings that one back. Without
        // it the stripes would run over the frame.
        p.setClipRect(3, 3, 14, 14);
        p.setPen(QPen(look.wallDetail, 2.5));
        // The stripes rise at 45 degrees, 6 pixels apart. The first ends at (3, 3), the top left
        // corner of the face; starting so far left is what fills that corner.
        for (int x = -14; x < 20; x += 6)
            p.drawLine(QPointF(x, 20), QPointF(x + 17, 3));
        p.restore();
        break;
    }
    case WallStyle::Ice: {
        p.fillRect(0, 0, kCell, kCell, look.wall);
        // A raised edge as on the metal plate, but two pixels wide; here too the dark sides come
        // last and take the shared corners.
        p.fillRect(0, 0, kCell, 2, look.wallDetail);
        p.fillRect(0, 0, 2, kCell, look.wallDetail);
        p.fillRect(0, 18, kCell, 2, look.wall.darker(130));
        p.fillRect(18, 0, 2, kCell, look.wall.darker(130));
        p.setPen(QPen(look.wallDetail, 1));
        p.drawLine(5, 14, 14, 5);
        p.drawLine(9, 15, 15, 9);
        break;
    }
    case WallStyle::Crystal: {
        p.fillRect(0, 0, kCell, kCell, look.wall.darker(160));
        // The gem is painted whole, then its upper right quarter lighter and its lower left
        // quarter darker. The other two quarters keep the wall colour, which gives the look of
        // facets meeting at (10, 10).
        const QPolygonF gem(
                {QPointF(10, 0.5), QPointF(19.5, 10), QPointF(10, 19.5), QPointF(0.5, 10)});
        p.setPen(Qt::NoPen);
        p.setBrush(look.wall);
        p.drawPolygon(gem);
        p.setBrush(look.wallDetail);
        p.drawPolygon(QPolygonF({QPointF(10, 0.5), QPointF(19.5, 10), QPointF(10, 10)}));
        p.setBrush(look.wall.darker(130));
        p.drawPolygon(QPolygonF({QPointF(10, 19.5), QPointF(0.5, 10), QPointF(10, 10)}));
        break;
    }
    }
}

// ---- Pixel font for the teleporter marks (3 x 5, drawn at twice the size) ----

void drawGlyph(QPainter &p, char ch, int x0, int y0, const QColor &c)
{
    // A character that is not in this table draws nothing, so a new mark needs its glyph here.
    // Each row must hold three characters, as the loop below reads exactly that many.
    static const struct
    {
        char ch;
        const char *rows[5];
    } glyphs[] = {
            {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
            {'B', {"##.", "#.#", "##.", "#.#", "##."}},
            {'1', {".#.", "##.", ".#.", ".#.", "###"}},
            {'2', {"##.", "..#", ".#.", "#..", "###"}},
    };
    for (const auto &g : glyphs) {
        if (g.ch != ch)
            continue;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                if (g.rows[y][x] == '#')
                    p.fillRect(x0 + 2 * x, y0 + 2 * y, 2, 2, c);
    }
}

// ---- Objects ----

// A person seen from the front: head, body in the uniform's colour, legs.
void drawFigure(QPainter &p, const QColor &uniform, const QRectF &box)
{
    // All parts are fractions of the box, and they overlap on purpose, so the order of drawing
    // matters. For the box (4, 1, 12, 18) the legs start at y = 13.96 and the body, drawn later,
    // ends at 14.86 and hides their tops; the head ends at 7.48, over the body's top at 6.76.
    const qreal cx = box.center().x();
    const qreal w = box.width();
    const qreal h = box.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(cx - w * 0.28, box.top() + h * 0.72, w * 0.2, h * 0.28));
    p.drawRect(QRectF(cx + w * 0.08, box.top() + h * 0.72, w * 0.2, h * 0.28));
    p.setBrush(uniform);
    p.drawRoundedRect(QRectF(cx - w * 0.4, box.top() + h * 0.32, w * 0.8, h * 0.45), 1.5, 1.5);
    p.setBrush(QColor(244, 200, 160));
    p.drawEllipse(QRectF(cx - w * 0.25, box.top(), w * 0.5, h * 0.36));
}

// The direction a moving guard walks in: a two-headed arrow, black on a light halo so that it
// shows on dark and light floors alike.
void drawDoubleArrow(QPainter &p, QPointF from, QPointF to)
{
    // The two ends must differ, since their distance is the divisor. `dir` has length 1 and `side`
    // is the same vector turned by a right angle. From (0.5, 16) to (19.5, 16) they are (1, 0) and
    // (0, 1), and the first head has its corners at (0.5, 16), (4, 19) and (4, 13).
    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF side(-dir.y(), dir.x());
    const QPolygonF head1({from, from + dir * 3.5 + side * 3, from + dir * 3.5 - side * 3});
    const QPolygonF head2({to, to - dir * 3.5 + side * 3, to - dir * 3.5 - side * 3});
    p.setBrush(Qt::NoBrush);
    // The halo has to be complete before any black is drawn, or it would cover part of the arrow.
    // Its pen of 3.5 against 1.5 leaves one pixel of light on each side of the shaft.
    p.setPen(QPen(QColor(255, 255, 255, 200), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shaft stops 3 pixels short of each tip, while a head is 3.5 long: the two overlap, and
    // the blunt end of the line does not spoil the point.
    p.drawLine(from + dir * 3, to - dir * 3);
    p.drawPolygon(head1);
    p.drawPolygon(head2);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(from + dir * 3, to - dir * 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(head1);
    p.drawPolygon(head2);
}

void drawTeleporter(QPainter &p, char pair, char point)
{
    // The colour tells the pairs apart and the core tells the two ends apart.
    const QColor colour = pair == 'A' ? QColor(0, 190, 220) : QColor(220, 40, 200);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 4, 4);
    // Point 1 is where one enters (a dark core), point 2 where one comes out (a light core).
    p.setPen(Qt::NoPen);
    p.setBrush(point == '1' ? colour.darker(250) : QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(3, 4, 14, 12), 2, 2);
    // The ink is the opposite of the core, white on dark and dark on white.
    const QColor ink = point == '1' ? QColor(255, 255, 255) : colour.darker(250);
    // Glyphs are 6 x 10 pixels, so the two cover x = 3 to 8 and 11 to 16, y = 5 to 14, and fit in
    // the core with a gap between them.
    drawGlyph(p, pair, 3, 5, ink);
    drawGlyph(p, point, 11, 5, ink);
}

// The case numbers are columns of the sheet, so renumbering one moves its picture to another cell
// in every row. The pictures do not depend on the decor and must show on every floor, hence the
// outlines and halos. A column without a case keeps its bare floor.
void drawObject(QPainter &p, int column)
{
    // Set only once the floor is done, and never for walls, so that the textures keep hard pixel
    // edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (column) {
    case 2: { // life: a red heart
        QPainterPath heart;
        // The outline starts at the lower tip, and its right half mirrors the left about x = 10: a
        // point at x on one side has its partner at 20 - x, so both must be changed together.
        heart.moveTo(10, 17);
        heart.cubicTo(2, 11, 1, 6, 5, 4);
        heart.cubicTo(7.5, 3, 9.5, 4.5, 10, 6.5);
        heart.cubicTo(10.5, 4.5, 12.5, 3, 15, 4);
        heart.cubicTo(19, 6, 18, 11, 10, 17);
        p.setPen(QPen(QColor(110, 0, 0), 1));
        p.setBrush(QColor(230, 20, 40));
        p.drawPath(heart);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 170));
        p.drawEllipse(QRectF(5, 6, 3, 2.5));
        break;
    }
    case 3: // normal guard: a blue uniform
        drawFigure(p, QColor(30, 70, 210), QRectF(4, 1, 12, 18));
        break;
    case 4: { // guardian: a bigger red figure with a helmet and a shield
        drawFigure(p, QColor(200, 20, 20), QRectF(2, 1, 16, 18));
        p.setBrush(QColor(120, 120, 130));
        // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock, so this
        // is the upper half of the ellipse, down to y = 3.5. It has no outline because drawFigure
        // left the pen off.
        p.drawChord(QRectF(6, 0, 8, 7), 0, 180 * 16);
        p.setPen(QPen(QColor(60, 40, 0), 1));
        p.setBrush(QColor(240, 200, 30));
        p.drawPolygon(QPolygonF(
                {QPointF(7, 8), QPointF(13, 8), QPointF(13, 12), QPointF(10, 15), QPointF(7, 12)}));
        break;
    }
    case 5: { // sniper: a green figure with a long rifle
        drawFigure(p, QColor(40, 130, 40), QRectF(3, 2, 11, 17));
        // A light edge under the rifle, so that it shows on the night and basalt floors too.
        p.setPen(QPen(QColor(235, 235, 225, 170), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 10), QPointF(19.5, 5));
        p.setPen(QPen(QColor(20, 20, 20), 1.6));
        p.drawLine(QPointF(6, 10), QPointF(19.5, 5));
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.drawLine(QPointF(13, 6), QPointF(14, 8.5));
        break;
    }
    case 6: { // key: a golden key
        p.setPen(QPen(QColor(110, 80, 0), 1));
        p.setBrush(QColor(250, 200, 30));
        p.drawEllipse(QRectF(2, 6, 8, 8));
        p.drawRect(QRectF(9, 9, 9, 2.5));
        p.drawRect(QRectF(14, 11, 2, 3));
        p.drawRect(QRectF(17, 11, 1.5, 3));
        // The hole is a dark spot painted on the ring, not an opening, so the floor does not show
        // through it.
        p.setBrush(QColor(90, 60, 0));
        p.drawEllipse(QRectF(4.5, 8.5, 3, 3));
        break;
    }
    case 7: { // door: a wooden door in its frame with a knob
        p.setRenderHint(QPainter::Antialiasing, false);
        // The frame shows for two pixels at the left, right and top only; the leaf goes down to
        // the last row, as a door stands on the ground.
        p.fillRect(2, 0, 16, 20, QColor(70, 40, 20));
        p.fillRect(4, 2, 12, 18, QColor(150, 90, 40));
        p.fillRect(9, 2, 1, 18, QColor(100, 60, 25));
        p.fillRect(4, 7, 12, 1, QColor(100, 60, 25));
        p.fillRect(4, 14, 12, 1, QColor(100, 60, 25));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QRectF(12, 9.5, 2.5, 2.5));
        break;
    }
    case 8: { // sniper's vision point: a red crosshair
        p.setPen(QPen(QColor(230, 20, 20), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 12, 12));
        // The four arms stop 3 pixels from the centre, which keeps the dot there separate.
        p.drawLine(QPointF(10, 1.5), QPointF(10, 7));
        p.drawLine(QPointF(10, 13), QPointF(10, 18.5));
        p.drawLine(QPointF(1.5, 10), QPointF(7, 10));
        p.drawLine(QPointF(13, 10), QPointF(18.5, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 20, 20));
        p.drawEllipse(QPointF(10, 10), 1.3, 1.3);
        break;
    }
    case 9: { // start: a green pad with a white arrow pointing into the level
        p.setPen(QPen(QColor(0, 90, 0), 1));
        p.setBrush(QColor(40, 190, 60));
        p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(10, 8), QPointF(10, 4), QPointF(16, 10),
                                 QPointF(10, 16), QPointF(10, 12), QPointF(4, 12)}));
        break;
    }
    case 10: { // trap: steel spikes in a dark pit
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 24, 20));
        p.drawRect(QRectF(1, 3, 18, 15));
        p.setBrush(QColor(210, 210, 220));
        // The spikes start at x = 2, 6, 10 and 14 and are 4 wide, so their bases touch and the
        // last ends at 18, within the pit that ends at 19.
        for (int x = 2; x < 18; x += 4)
            p.drawPolygon(QPolygonF({QPointF(x, 17), QPointF(x + 2, 5), QPointF(x + 4, 17)}));
        break;
    }
    case 11: { // horizontal guard: an orange figure with a left-right arrow
        // The figure ends at y = 13, because the arrow heads take y = 13 to 19. The arrow comes
        // second, so that its halo lies over the feet.
        drawFigure(p, QColor(240, 130, 0), QRectF(6, 1, 8, 12));
        drawDoubleArrow(p, QPointF(0.5, 16), QPointF(19.5, 16));
        break;
    }
    case 12: { // bonus level: a gold star on a purple disc
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 30, 160));
        p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between the tips at radius 8.5 and the notches
        // at 3.5. As y grows downwards, the start at minus a right angle points up: i = 0 gives
        // (10, 2), the top tip.
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2) ? 3.5 : 8.5;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(10 + r * std::cos(a), 10.5 + r * std::sin(a));
        }
        p.setBrush(QColor(255, 215, 0));
        p.drawPolygon(star);
        break;
    }
    case 13: { // fireballs: a flame-tailed ball of fire
        QPainterPath flame;
        flame.moveTo(18, 2);
        flame.cubicTo(14, 6, 16, 4, 13, 8);
        flame.lineTo(16, 7);
        flame.cubicTo(13, 11, 14, 12, 11, 16);
        flame.lineTo(5, 12);
        flame.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 140, 0));
        // The flame goes under the ball, which hides its blunt lower end between (11, 16) and (5,
        // 12).
        p.drawPath(flame);
        // The focal point lies up and left of the centre and moves the bright spot there, so the
        // ball looks round. The radius equals the ball's, which puts the last colour on its rim.
        QRadialGradient g(QPointF(8, 12), 6.5, QPointF(7, 11));
        g.setColorAt(0, QColor(255, 255, 180));
        g.setColorAt(0.45, QColor(255, 200, 0));
        g.setColorAt(1, QColor(220, 40, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(8, 12), 6.5, 6.5);
        break;
    }
    case 14: { // mine: a black ball with spikes and a red light
        // A light halo first, so the mine shows on the night and glowing floors too.
        p.setPen(QPen(QColor(200, 200, 200), 3.5));
        // Each line passes through the centre and makes two spikes, so four steps of 45 degrees
        // give eight.
        for (int i = 0; i < 4; ++i) {
            const qreal a = i * M_PI / 4;
            const QPointF d(8.5 * std::cos(a), 8.5 * std::sin(a));
            p.drawLine(QPointF(10, 10) - d, QPointF(10, 10) + d);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        // The dark pass repeats the same spikes with a thinner pen and a ball one pixel smaller in
        // radius. It must follow the whole light pass, or the light disc would cover the inner
        // part of the spikes.
        p.setPen(QPen(QColor(20, 20, 20), 2));
        for (int i = 0; i < 4; ++i) {
            const qreal a = i * M_PI / 4;
            const QPointF d(8.5 * std::cos(a), 8.5 * std::sin(a));
            p.drawLine(QPointF(10, 10) - d, QPointF(10, 10) + d);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 44));
        p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
        p.setBrush(QColor(255, 30, 30));
        p.drawEllipse(QPointF(10, 10), 1.8, 1.8);
        break;
    }
    case 15:
        drawTeleporter(p, 'A', '1');
        break;
    case 16:
        drawTeleporter(p, 'A', '2');
        break;
    case 17:
        drawTeleporter(p, 'B', '1');
        break;
    case 18:
        drawTeleporter(p, 'B', '2');
        break;
    case 19: { // vertical guard: a purple figure with an up-down arrow
        // The figure keeps to x = 1 to 10, because the arrow heads around x = 15 take x = 12 to
        // 18.
        drawFigure(p, QColor(150, 40, 200), QRectF(1, 4, 9, 13));
        drawDoubleArrow(p, QPointF(15, 0.5), QPointF(15, 19.5));
        break;
    }
    default:
        break;
    }
}

} // namespace

void TileSheetGenerator::drawCell(QImage &sheet, int decor, int column)
{
    // Checked before anything else, since the table lookup below does not check its index. A cell
    // out of range leaves the sheet as it was.
    if (decor < 0 || decor >= Catalogue::kDecorCount || column < 0
        || column >= Catalogue::kSheetColumns)
        return;
    const DecorLook &look = looks()[decor];
    // A painter per cell means that no pen, brush, hint or clip carries over to the next one; it
    // ends by itself on either way out.
    QPainter p(&sheet);
    // The move must come before the clip, which is given in the moved coordinates. Decor 2, column
    // 3 puts the origin at (60, 40), and whatever a shape draws beyond the cell is cut instead of
    // reaching its neighbours.
    p.translate(column * kCell, decor * kCell);
    p.setClipRect(0, 0, kCell, kCell);
    if (column == 1) {
        drawWall(p, look);
        return;
    }
    // The floor fills the cell and would wipe out an object drawn earlier. Column 0 is the floor
    // alone.
    drawFloor(p, look, decor);
    if (column != 0)
        drawObject(p, column);
}

QImage TileSheetGenerator::generate()
{
    QImage sheet(Catalogue::kSheetColumns * kCell, Catalogue::kSheetRows * kCell,
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so this fill is needed for the rows below the last
    // decor, which nothing paints and which stay black.
    sheet.fill(Qt::black);
    for (int decor = 0; decor < Catalogue::kDecorCount; ++decor)
        for (int column = 0; column < Catalogue::kSheetColumns; ++column)
            drawCell(sheet, decor, column);
    return sheet;
}

const QImage &TileSheetGenerator::shared()
{
    // Built at the first call and kept until the program ends, so the reference stays valid; the
    // language makes this initialisation happen once even when threads call together. A copy of
    // the image shares its pixels until one of them is changed.
    static const QImage sheet = generate();
    return sheet;
}

} // namespace Vortalis
