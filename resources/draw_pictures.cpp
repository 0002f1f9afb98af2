// Draws the direction pictures (bitmaps 8003..8020), the program's icon (8001) and the same
// icon for the desktop: PNGs in the hicolor sizes and a scalable SVG.
// Usage: lodrin-draw-pictures RESOURCES_DIR  -> RESOURCES_DIR/bitmaps/*.bmp,
// RESOURCES_DIR/icon/8001.ico, RESOURCES_DIR/icon/hicolor/*/apps/lodrin.{png,svg}
// The files are committed; run this only to change a picture (cmake --build build -t
// draw-pictures).
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 35;
constexpr int kMid = kSide / 2;          // the centre pixel
constexpr double kCentre = kSide / 2.0;  // its middle, in painter coordinates

const QColor kPaper(255, 255, 255);  // outside the rounded square and the disc
const QColor kRoseGrey(212, 212, 212);
const QColor kInk(0, 0, 0);
const QColor kRadarGreen(178, 230, 166);
const QColor kRingGreen(46, 128, 52);
const QColor kBlipRed(228, 16, 16);
const QColor kBlipEdge(128, 0, 0);

// The eight directions in the order of both picture series; dy grows downwards (north is -1).
struct Direction {
  int dx, dy;
};
constexpr std::array<Direction, 8> kDirections = {{
    {1, 0},    // east
    {0, -1},   // north
    {1, -1},   // north-east
    {-1, -1},  // north-west
    {-1, 0},   // west
    {0, 1},    // south
    {1, 1},    // south-east
    {-1, 1},   // south-west
}};
constexpr int kPlainCompass = 8003;
constexpr int kPlainRadar = 8012;

// ---- bytes -----------------------------------------------------------------------------------

void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}

// The 40-byte header that both BMP and ICO images start with; no compression.
void PutInfoHeader(std::vector<std::uint8_t>& out, int width, int height, int bits,
                   std::uint32_t imageSize, int colours) {
  PutU32(out, 40);
  PutU32(out, width);
  PutU32(out, height);
  PutU16(out, 1);  // planes
  PutU16(out, bits);
  PutU32(out, 0);  // uncompressed
  PutU32(out, imageSize);
  PutU32(out, 0);  // no preferred resolution
  PutU32(out, 0);
  PutU32(out, colours);
  PutU32(out, 0);
}

// Rows of a BMP are padded to whole 32-bit words.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// A 24-bit BMP: bottom-up rows of blue, green, red.
std::vector<std::uint8_t> EncodeBmp(const QImage& img) {
  const int row = RowBytes(img.width(), 24);
  const std::uint32_t imageSize = row * img.height();
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutU32(out, 14 + 40 + imageSize);
  PutU32(out, 0);
  PutU32(out, 14 + 40);
  PutInfoHeader(out, img.width(), img.height(), 24, imageSize, 0);
  for (int y = img.height() - 1; y >= 0; --y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      out.insert(out.end(),
                 {std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c))});
    }
    out.resize(out.size() + row - img.width() * 3, 0);
  }
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  file.close();
  if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return bool(file);
}

// ---- the compass -----------------------------------------------------------------------------

// Letters as pixel patterns: at this size a font would only give grey smudges.
using Glyph = std::array<const char*, 5>;
constexpr Glyph kLetterN = {"X...X", "XX..X", "X.X.X", "X..XX", "X...X"};
constexpr Glyph kLetterE = {"XXXX", "X...", "XXX.", "X...", "XXXX"};
constexpr Glyph kLetterS = {".XXXX", "X....", ".XXX.", "....X", "XXXX."};
constexpr Glyph kLetterO = {".XXX.", "X...X", "X...X", "X...X", ".XXX."};

void Stamp(QImage& img, const Glyph& glyph, int left, int top, const QColor& colour) {
  for (int y = 0; y < int(glyph.size()); ++y) {
    for (int x = 0; glyph[y][x]; ++x) {
      if (glyph[y][x] == 'X') img.setPixelColor(left + x, top + y, colour);
    }
  }
}

QImage BlankCanvas() {
  QImage img(kSide, kSide, QImage::Format_RGB32);
  img.fill(kPaper);
  return img;
}

QImage CompassRose() {
  QImage img = BlankCanvas();
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kRoseGrey);
    p.drawRoundedRect(QRectF(0.5, 0.5, kSide - 1, kSide - 1), 6, 6);
  }
  Stamp(img, kLetterN, kMid - 2, 2, kInk);
  Stamp(img, kLetterS, kMid - 2, kSide - 7, kInk);
  Stamp(img, kLetterE, kSide - 7, kMid - 2, kInk);
  Stamp(img, kLetterO, 2, kMid - 2, kInk);
  img.setPixelColor(kMid, kMid, kInk);
  return img;
}

// A thick arrow through the centre; its ends stop a pixel short of the letters. A diagonal
// arrow has a right-angled head with its tip on a pixel corner, so that the head's edges run
// along the pixel grid and stay sharp.
void DrawArrow(QImage& img, const Direction& d) {
  const bool diagonal = d.dx && d.dy;
  const double length = std::hypot(d.dx, d.dy);
  const QPointF u(d.dx / length, d.dy / length);  // towards the tip
  const QPointF v(-u.y(), u.x());                 // across
  const QPointF c(kCentre, kCentre);
  const double reach = diagonal ? 7.5 * std::sqrt(2.0) : 9.5;
  const double head = diagonal ? 8 / std::sqrt(2.0) : 7;
  const double barb = diagonal ? head : 4.5;
  const double shaft = 1.5;
  const QPointF neck = c + (reach - head) * u;
  const QPolygonF arrow = {
      c - reach * u + shaft * v, neck + shaft * v, neck + barb * v,           c + reach * u,
      neck - barb * v,           neck - shaft * v, c - reach * u - shaft * v,
  };
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(arrow);
}

// ---- the radar -------------------------------------------------------------------------------

// Radii of the rings' middles: whole numbers keep the rings sharp where they cross the axes.
constexpr double kRim = 16, kRings[] = {6, 11};
constexpr int kBlipReach = 11;  // two thirds of the way out, on the middle ring

void DrawDottedSpokes(QImage& img) {
  for (int k = -15; k <= 15; k += 2) {
    if (std::abs(k) < 5) continue;                  // the hatched centre
    const int diagonal = std::abs(k) <= 9 ? k : 0;  // further out they would touch the rim
    for (const auto& [x, y] :
         {std::pair{k, 0}, {0, k}, {diagonal, diagonal}, {diagonal, -diagonal}}) {
      if (x || y) img.setPixelColor(kMid + x, kMid + y, kRingGreen);
    }
  }
}

// The observer in the middle: a small disc hatched with diagonal lines.
void DrawHatchedCentre(QImage& img) {
  for (int y = -3; y <= 3; ++y) {
    for (int x = -3; x <= 3; ++x) {
      const int r2 = x * x + y * y;
      if (r2 > 10) continue;
      const bool edge = r2 >= 8;
      if (edge || (x + y + 12) % 3 == 0) img.setPixelColor(kMid + x, kMid + y, kRingGreen);
    }
  }
}

QImage EmptyRadar() {
  QImage img = BlankCanvas();
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRingGreen, 1));
    p.setBrush(kRadarGreen);
    p.drawEllipse(QPointF(kCentre, kCentre), kRim, kRim);
  }
  DrawDottedSpokes(img);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRingGreen, 1));
    p.setBrush(Qt::NoBrush);
    for (const double r : kRings) p.drawEllipse(QPointF(kCentre, kCentre), r, r);
  }
  DrawHatchedCentre(img);
  return img;
}

// The target: a diamond of whole pixels; 8 steps along a diagonal are about 11 pixels.
void DrawBlip(QImage& img, const Direction& d) {
  const int reach = d.dx && d.dy ? 8 : kBlipReach;
  const int cx = kMid + reach * d.dx, cy = kMid + reach * d.dy;
  for (int y = -3; y <= 3; ++y) {
    for (int x = -3; x <= 3; ++x) {
      const int r = std::abs(x) + std::abs(y);
      if (r <= 3) img.setPixelColor(cx + x, cy + y, r == 3 ? kBlipEdge : kBlipRed);
    }
  }
}

// ---- the icon --------------------------------------------------------------------------------

// A map pin over a dotted track on a rounded blue square; '.' is transparent.
constexpr std::array<const char*, 16> kIconPixels = {
    "..kkkkkkkkkkkk..", ".kbbbbbbbbbbbbk.", "kbbbbbkkkkbbbbbk", "kbbbbkrrrrkbbbbk",
    "kbbbkrRRRRrkbbbk", "kbbbkrRwwRrkbbbk", "kbbbkrRwwRrkbbbk", "kbbbkrRRRRrkbbbk",
    "kbbbbkrRRrkbbbbk", "kBbbbbkrrkbbbbBk", "kBBBbbbkkbbbBBBk", "kBBBBBBBBBBBBBBk",
    "kBwwBwwBwwBwwBBk", "kBBBBBBBBBBBBwBk", ".kBBBBBBBBBBBBk.", "..kkkkkkkkkkkk..",
};
struct PaletteEntry {
  char key;
  QColor colour;
};
// Sixteen entries as the format wants; the unused ones stay black.
const std::array<PaletteEntry, 16> kIconPalette = {{
    {'.', QColor(0, 0, 0)},
    {'k', QColor(20, 40, 80)},
    {'b', QColor(96, 156, 224)},
    {'B', QColor(52, 108, 188)},
    {'r', QColor(150, 20, 20)},
    {'R', QColor(228, 40, 40)},
    {'w', QColor(255, 255, 255)},
}};

int PaletteIndex(char key) {
  for (int i = 0; i < int(kIconPalette.size()); ++i) {
    if (kIconPalette[i].key == key) return i;
  }
  return 0;
}

// An ICO file with one 16 x 16 image: 4-bit colour rows, then the 1-bit mask (1 = transparent),
// both bottom-up, under a header whose height counts both.
std::vector<std::uint8_t> EncodeIcon() {
  constexpr int side = 16;
  const int colourRow = RowBytes(side, 4), maskRow = RowBytes(side, 1);
  const std::uint32_t imageSize = (colourRow + maskRow) * side;
  const std::uint32_t bytes = 40 + 16 * 4 + imageSize;
  std::vector<std::uint8_t> out;
  PutU16(out, 0);
  PutU16(out, 1);  // an icon, not a cursor
  PutU16(out, 1);  // one image
  out.insert(out.end(), {side, side, 16, 0});
  PutU16(out, 1);  // planes
  PutU16(out, 4);
  PutU32(out, bytes);
  PutU32(out, 6 + 16);
  PutInfoHeader(out, side, 2 * side, 4, imageSize, 16);
  for (const PaletteEntry& e : kIconPalette) {
    const QColor& c = e.colour;
    out.insert(out.end(),
               {std::uint8_t(c.blue()), std::uint8_t(c.green()), std::uint8_t(c.red()), 0});
  }
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; x += 2) {
      out.push_back(PaletteIndex(kIconPixels[y][x]) << 4 | PaletteIndex(kIconPixels[y][x + 1]));
    }
  }
  for (int y = side - 1; y >= 0; --y) {
    unsigned bits = 0;
    for (int x = 0; x < side; ++x) bits = bits << 1 | (kIconPixels[y][x] == '.');
    out.insert(out.end(), {std::uint8_t(bits >> 8), std::uint8_t(bits & 0xff), 0, 0});
  }
  return out;
}

// ---- the icon for the desktop ----------------------------------------------------------------

// The 16-pixel icon as an image with its transparent corners: the desktop's 16 x 16 icon.
QImage PixelIcon() {
  QImage img(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const char key = kIconPixels[y][x];
      img.setPixelColor(x, y,
                        key == '.' ? QColor(0, 0, 0, 0) : kIconPalette[PaletteIndex(key)].colour);
    }
  }
  return img;
}

QColor IconColour(char key) { return kIconPalette[PaletteIndex(key)].colour; }

// One filled shape of the design, in the 16-unit square of the pixel icon.
struct IconLayer {
  QPainterPath shape;
  QColor colour;
};

QPainterPath Outline(const QPainterPath& path, double width, const QList<qreal>& dashes = {}) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::FlatCap);
  if (!dashes.isEmpty()) stroker.setDashPattern(dashes);
  return stroker.createStroke(path);
}

// The pin's head round (8, 6), its tip at (8, 10.4), in the middle of its dark edge.
QPainterPath PinShape() {
  const QPointF centre(8, 6), tip(8, 10.4);
  const double r = 3.5;
  const double spread = std::acos(r / (tip.y() - centre.y())) * 180 / M_PI;
  QPainterPath pin;
  pin.moveTo(tip);
  pin.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), spread - 90, 360 - 2 * spread);
  pin.closeSubpath();
  return pin;
}

// The pixel icon traced as shapes, for every size above 16: the rounded square, light above
// and dark below a curved horizon, the dotted track that turns down at its end, the red pin.
std::vector<IconLayer> IconDesign() {
  QPainterPath square;
  square.addRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
  QPainterPath below;
  below.moveTo(0, 9);
  below.quadTo(8, 13, 16, 9);
  below.lineTo(16, 16);
  below.lineTo(0, 16);
  below.closeSubpath();
  QPainterPath track;
  track.moveTo(2, 12.5);
  track.lineTo(13.5, 12.5);
  track.lineTo(13.5, 14);
  const QPainterPath pin = PinShape();
  QPainterPath head, eye;
  head.addEllipse(QPointF(8, 6.2), 2.3, 2.3);
  eye.addEllipse(QPointF(8, 6), 1, 1);
  return {
      {square, IconColour('b')},
      {below.intersected(square), IconColour('B')},
      {Outline(track, 1, {2, 1}), IconColour('w')},
      {Outline(square, 1), IconColour('k')},
      {pin, IconColour('r')},
      {head, IconColour('R')},
      {eye, IconColour('w')},
      {Outline(pin, 1), IconColour('k')},
  };
}

QImage DrawnIcon(int side) {
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(side / 16.0, side / 16.0);
  for (const IconLayer& layer : IconDesign()) p.fillPath(layer.shape, layer.colour);
  return img;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string PathData(const QPainterPath& path) {
  std::string d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const std::string point = Number(e.x) + "," + Number(e.y);
    if (e.isMoveTo()) {
      if (!d.empty()) d += "Z";
      d += "M" + point;
    } else if (e.isLineTo()) {
      d += "L" + point;
    } else if (e.isCurveTo()) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
      d += "C" + point + " " + Number(c2.x) + "," + Number(c2.y) + " " + Number(to.x) + "," +
           Number(to.y);
      i += 2;
    }
  }
  return d + "Z";
}

// The same shapes as the drawn PNGs, so that the scalable icon is the same design.
std::string IconSvg() {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
         "viewBox=\"0 0 16 16\">\n";
  for (const IconLayer& layer : IconDesign()) {
    svg << "  <path fill=\"" << layer.colour.name().toStdString() << "\" d=\""
        << PathData(layer.shape) << "\"/>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

bool WritePng(const std::filesystem::path& path, const QImage& img) {
  std::filesystem::create_directories(path.parent_path());
  const bool ok = img.save(QString::fromStdString(path.string()), "PNG");
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

// The hicolor theme's folders: 16 x 16 is the pixel icon itself, the others are drawn.
bool DrawDesktopIcons(const std::filesystem::path& hicolor) {
  bool ok = true;
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    ok = WritePng(hicolor / size / "apps" / "lodrin.png",
                  side == 16 ? PixelIcon() : DrawnIcon(side)) &&
         ok;
  }
  const std::filesystem::path scalable = hicolor / "scalable" / "apps";
  std::filesystem::create_directories(scalable);
  const std::string svg = IconSvg();
  return WriteFile(scalable / "lodrin.svg", std::vector<std::uint8_t>(svg.begin(), svg.end())) &&
         ok;
}

// ---- main ------------------------------------------------------------------------------------

bool WriteBitmap(const std::filesystem::path& dir, int id, const QImage& img) {
  return WriteFile(dir / (std::to_string(id) + ".bmp"), EncodeBmp(img));
}

bool DrawAll(const std::filesystem::path& resources) {
  const std::filesystem::path bitmaps = resources / "bitmaps", icon = resources / "icon";
  std::filesystem::create_directories(bitmaps);
  std::filesystem::create_directories(icon);
  bool ok = WriteBitmap(bitmaps, kPlainCompass, CompassRose());
  ok = WriteBitmap(bitmaps, kPlainRadar, EmptyRadar()) && ok;
  for (int i = 0; i < int(kDirections.size()); ++i) {
    QImage compass = CompassRose();
    DrawArrow(compass, kDirections[i]);
    ok = WriteBitmap(bitmaps, kPlainCompass + 1 + i, compass) && ok;
    QImage radar = EmptyRadar();
    DrawBlip(radar, kDirections[i]);
    ok = WriteBitmap(bitmaps, kPlainRadar + 1 + i, radar) && ok;
  }
  ok = DrawDesktopIcons(icon / "hicolor") && ok;
  return WriteFile(icon / "8001.ico", EncodeIcon()) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  return DrawAll(argv[1]) ? 0 : 1;
}
