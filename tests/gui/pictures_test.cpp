// The compass and the radar as the view draws them: at the size of their box and the screen's
// pixel ratio, filling the box, pointing where their bitmaps point, in the bitmaps' colours;
// drawn anew only when the picture, the box or the ratio changes.
#include <QEvent>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "platform/dialog/resource_tables.h"
#include "platform/qt/picture_label.h"
#include "platform/qt/pictures.h"
#include "resources/resource_ids.h"
#include "sample_page_test.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return {qRed(c), qGreen(c), qBlue(c)};
}

int Distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

constexpr int kSameColour = 36;  // summed over red, green and blue: an edge's blend is further
constexpr int kUnits = 35;       // a bitmap's side

QImage Bitmap(int id) {
  return ResourceImage(ControlKind::Picture, id).convertToFormat(QImage::Format_RGB32);
}

QImage Drawn(int id, int side, qreal ratio) {
  const PictureDrawing* drawing = FindPictureDrawing(id);
  if (!drawing) return {};
  return DrawnPicture(*drawing, QSize(side, side), ratio)
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The colours that cover at least 1% of a bitmap; a colour within reach of a commoner one
// counts as that one.
std::vector<QRgb> MainColours(const QImage& bitmap) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) ++counts[bitmap.pixel(x, y) & 0xffffff];
  }
  std::vector<std::pair<int, QRgb>> byCount;
  for (const auto& [colour, count] : counts) byCount.emplace_back(count, colour);
  std::sort(byCount.rbegin(), byCount.rend());
  std::vector<std::pair<QRgb, int>> merged;
  for (const auto& [count, colour] : byCount) {
    const Rgb c{qRed(colour), qGreen(colour), qBlue(colour)};
    auto near = std::find_if(merged.begin(), merged.end(), [&](const auto& m) {
      return Distance(c, {qRed(m.first), qGreen(m.first), qBlue(m.first)}) <= kSameColour;
    });
    if (near == merged.end()) {
      merged.emplace_back(colour, count);
    } else {
      near->second += count;
    }
  }
  std::vector<QRgb> main;
  const int all = bitmap.width() * bitmap.height();
  for (const auto& [colour, count] : merged) {
    if (count * 100 >= all) main.push_back(colour);
  }
  return main;
}

// The share of an image's pixels within reach of none of those colours: an edge's blends,
// or a colour of its own.
double OtherColours(const QImage& image, const std::vector<QRgb>& colours) {
  int rest = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgb pixel = At(image, x, y);
      const bool near = std::any_of(colours.begin(), colours.end(), [&](QRgb colour) {
        return Distance(pixel, {qRed(colour), qGreen(colour), qBlue(colour)}) <= kSameColour;
      });
      if (!near) ++rest;
    }
  }
  return rest / double(image.width() * image.height());
}

Rgb MeanColour(const QImage& image) {
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgb c = At(image, x, y);
      r += c.r;
      g += c.g;
      b += c.b;
    }
  }
  const double all = image.width() * image.height();
  return {int(r / all), int(g / all), int(b / all)};
}

// The drawing brought down to the bitmap's size, each pixel the mean of those it covers.
QImage AtBitmapSize(const QImage& drawn) {
  return drawn.scaled(QSize(kUnits, kUnits), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

// The mean difference of a channel, 0 to 255, between two images of a size.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) sum += Distance(At(a, x, y), At(b, x, y));
  }
  return sum / (3.0 * a.width() * a.height());
}

// The middle of the picture's pixels that pass, weighted, from the image's centre, in
// fractions of its side; within is a radius in bitmap units (0 for all).
struct Mass {
  double weight = 0;  // in fractions of the image's area
  QPointF centre;
};
template <class Weight>
Mass MassOf(const QImage& image, double within, Weight weight) {
  const double side = image.width(), middle = side / 2;
  const double reach = within / kUnits * side;
  double total = 0, sx = 0, sy = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const double px = x + 0.5 - middle, py = y + 0.5 - middle;
      if (within > 0 && std::hypot(px, py) > reach) continue;
      const double w = weight(At(image, x, y));
      total += w;
      sx += w * px;
      sy += w * py;
    }
  }
  if (total == 0) return {};
  return {total / (side * side), QPointF(sx / total / side, sy / total / side)};
}

// How black a pixel is (the compass's ink), 0 to 1; its red (the radar's target), 0 or 1.
double Ink(Rgb c) { return std::max(0.0, 1 - (c.r + c.g + c.b) / (3.0 * 160)); }
double Red(Rgb c) { return c.r > 100 && c.g < 70 && c.b < 70 ? 1 : 0; }

// The arrow's ink inside the ring that the letters leave free.
Mass Arrow(const QImage& image) { return MassOf(image, 10, Ink); }
Mass Target(const QImage& image) { return MassOf(image, 0, Red); }

double AngleOf(QPointF v) { return std::atan2(v.y(), v.x()) * 180 / std::numbers::pi; }
double AngleBetween(QPointF a, QPointF b) {
  const double d = std::fmod(std::abs(AngleOf(a) - AngleOf(b)), 360.0);
  return std::min(d, 360 - d);
}
double DirectionAngle(const PictureDrawing& d) { return AngleOf(QPointF(d.dx, d.dy)); }

// The colour at a point given in bitmap units from the centre.
Rgb AtUnits(const QImage& image, QPointF units) {
  const double scale = image.width() / double(kUnits);
  const QPointF p = QPointF(image.width() / 2.0, image.height() / 2.0) + units * scale;
  return At(image, std::clamp(int(p.x()), 0, image.width() - 1),
            std::clamp(int(p.y()), 0, image.height() - 1));
}

// How far in from each side, in device pixels, the picture's first pixel that is not white
// lies, along the middle row and column.
int Margin(const QImage& image) {
  const Rgb paper{255, 255, 255};
  const int n = image.width(), mid = n / 2;
  int widest = 0;
  const auto scan = [&](auto pixelAt) {
    int i = 0;
    while (i < n && Distance(pixelAt(i), paper) <= kSameColour) ++i;
    widest = std::max(widest, i);
  };
  scan([&](int i) { return At(image, i, mid); });
  scan([&](int i) { return At(image, n - 1 - i, mid); });
  scan([&](int i) { return At(image, mid, i); });
  scan([&](int i) { return At(image, mid, n - 1 - i); });
  return widest;
}

std::vector<PictureDrawing> AllDrawings() {
  std::vector<PictureDrawing> all;
  for (int id = IDB_COMPASS_NONE; id <= IDB_RADAR_SOUTH_WEST; ++id) {
    if (const PictureDrawing* d = FindPictureDrawing(id)) all.push_back(*d);
  }
  return all;
}

QString NameOf(const PictureDrawing& d) {
  return QStringLiteral("%1-%2")
      .arg(d.face == PictureFace::Compass ? "compass" : "radar")
      .arg(d.id);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

qreal ScreenRatio() {
  bool ok = false;
  const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && factor > 0 ? factor : 1;
}

}  // namespace

class PicturesTest : public SamplePageTest {
  Q_OBJECT

 private slots:
  // At any size and ratio the drawing is a square of the box's pixels, its face reaching the
  // box's edges as the bitmap's does; its arrow or target where the bitmap has it, seen by
  // the colours along the direction; in the bitmap's colours, in the same shares.
  void drawingsLookLikeTheirBitmaps_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    for (const int side : {35, 55, 120, 240}) {
      for (const qreal ratio : {1.0, 1.5, 2.0}) {
        QTest::addRow("%d@%.1f", side, ratio) << side << ratio;
      }
    }
  }
  void drawingsLookLikeTheirBitmaps() {
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    const std::vector<PictureDrawing> all = AllDrawings();
    QCOMPARE(all.size(), size_t{18});
    for (const PictureDrawing& d : all) {
      const QString name = NameOf(d);
      const QPixmap pixmap = DrawnPicture(d, QSize(side, side), ratio);
      QCOMPARE(pixmap.devicePixelRatio(), ratio);
      QCOMPARE(pixmap.size(), QSize(qRound(side * ratio), qRound(side * ratio)));
      const QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
      const QImage bitmap = Bitmap(d.id);
      const double pixel = drawn.width() / double(kUnits);

      QVERIFY2(Margin(drawn) <= (Margin(bitmap) + 1) * pixel + 1,
               qPrintable(QStringLiteral("%1: %2 px white at the side, bitmap %3")
                              .arg(name)
                              .arg(Margin(drawn))
                              .arg(Margin(bitmap))));

      // At the bitmap's size, the same picture; at any size, the same colours on the whole.
      const QImage small = AtBitmapSize(drawn);
      const double difference = MeanDifference(small, bitmap);
      QVERIFY2(difference < 15,
               qPrintable(
                   QStringLiteral("%1: %2 from the bitmap, a channel").arg(name).arg(difference)));
      const Rgb mean = MeanColour(drawn), expectedMean = MeanColour(bitmap);
      QVERIFY2(Distance(mean, expectedMean) <= 3 * 8,
               qPrintable(QStringLiteral("%1: on the whole %2,%3,%4, the bitmap %5,%6,%7")
                              .arg(name)
                              .arg(mean.r)
                              .arg(mean.g)
                              .arg(mean.b)
                              .arg(expectedMean.r)
                              .arg(expectedMean.g)
                              .arg(expectedMean.b)));
      const std::vector<QRgb> colours = MainColours(bitmap);
      const double othersInBitmap = OtherColours(bitmap, colours);
      // At its own size, no colours but the bitmap's and the blends of their edges.
      const double others = OtherColours(drawn, colours);
      QVERIFY2(others < othersInBitmap + 0.1,
               qPrintable(QStringLiteral("%1: %2 in other colours, in the bitmap %3")
                              .arg(name)
                              .arg(others)
                              .arg(othersInBitmap)));

      const QPointF along(d.dx, d.dy);
      const QPointF across(-d.dy, d.dx);
      if (d.face == PictureFace::Compass) {
        const Mass arrow = Arrow(drawn);
        const Mass expected = Arrow(bitmap);
        if (d.dx == 0 && d.dy == 0) {
          QVERIFY2(arrow.weight < 0.005, qPrintable(name));
          continue;
        }
        QVERIFY2(std::abs(arrow.weight - expected.weight) < 0.02, qPrintable(name));
        QVERIFY2(AngleBetween(arrow.centre, along) < 5,
                 qPrintable(QStringLiteral("%1: the arrow's head at %2 degrees, not %3")
                                .arg(name)
                                .arg(AngleOf(arrow.centre))
                                .arg(DirectionAngle(d))));
        // The shaft along the direction is ink, on both sides of the middle; beside it, the
        // rose's grey.
        const QPointF unit = along / std::hypot(d.dx, d.dy);
        for (const double t : {-5.0, -3.0, 3.0, 5.0}) {
          QVERIFY2(Ink(AtUnits(drawn, t * unit)) > 0.9, qPrintable(name));
          QVERIFY2(Ink(AtUnits(bitmap, t * unit)) > 0.9, qPrintable(name));
        }
        const QPointF beside = across / std::hypot(d.dx, d.dy);
        for (const double t : {-5.0, 5.0}) {
          QVERIFY2(Distance(AtUnits(drawn, t * beside), {212, 212, 212}) <= kSameColour,
                   qPrintable(name));
        }
      } else {
        const Mass target = Target(drawn);
        const Mass expected = Target(bitmap);
        if (d.dx == 0 && d.dy == 0) {
          QVERIFY2(target.weight == 0, qPrintable(name));
          continue;
        }
        QVERIFY2(AngleBetween(target.centre, along) < 3, qPrintable(name));
        QVERIFY2(std::hypot(target.centre.x() - expected.centre.x(),
                            target.centre.y() - expected.centre.y()) < 1.0 / kUnits,
                 qPrintable(name));
        QVERIFY2(std::abs(target.weight - expected.weight) < 0.01, qPrintable(name));
        // Red on the middle ring in its direction, none at the opposite side.
        const QPointF ring = 11 * along / std::hypot(d.dx, d.dy);
        QVERIFY2(Red(AtUnits(drawn, ring)), qPrintable(name));
        QVERIFY2(!Red(AtUnits(drawn, -ring)), qPrintable(name));
      }
    }
  }

  // The control draws the picture into the largest square its box holds, at the screen's
  // ratio, in the middle of the box; the other pictures (the icon) stay their bitmaps.
  void theControlDrawsForItsBox_data() {
    QTest::addColumn<QSize>("box");
    QTest::newRow("bitmap's size") << QSize(35, 35);
    QTest::newRow("small") << QSize(55, 55);
    QTest::newRow("tall") << QSize(120, 200);
    QTest::newRow("wide") << QSize(240, 120);
    QTest::newRow("large") << QSize(300, 300);
  }
  void theControlDrawsForItsBox() {
    QFETCH(QSize, box);
    QWidget window;
    window.resize(box + QSize(20, 20));
    auto* label = new PictureLabel(ControlKind::Picture, &window);
    label->setGeometry(QRect(QPoint(10, 10), box));
    label->Show(IDB_COMPASS_NORTH_EAST);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = ScreenRatio();
    QCOMPARE(label->devicePixelRatioF(), ratio);
    const int side = std::min(box.width(), box.height());
    QCOMPARE(label->pixmap().devicePixelRatio(), ratio);
    QCOMPARE(label->pixmap().size(), QSize(side, side) * ratio);
    QCOMPARE(label->accessibleName(), QStringLiteral("Course: north-east"));

    // Where the screen shows it: the rose's grey or its outline right up to the square's
    // sides, the arrow's ink up and to the right of the middle.
    const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), box * ratio);
    const QRect square = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(side, side),
                                             QRect(QPoint(), box));
    const QImage picture = shot.copy(QRect(square.topLeft() * ratio, square.size() * ratio));
    QVERIFY(Margin(picture) <= 2 * ratio);
    QVERIFY(AngleBetween(Arrow(picture).centre, QPointF(1, -1)) < 5);

    auto* icon = new PictureLabel(ControlKind::Icon, &window);
    icon->resize(48, 48);
    icon->Show(IDI_PROGRAM);
    icon->show();
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(icon->pixmap().devicePixelRatio(), ratio);
  }

  // The worker sets the same picture at every fix: that draws and paints nothing; a new
  // picture or a new size draws once and paints; a hidden picture waits until it shows.
  void theControlRedrawsOnlyForAChange() {
    QWidget window;
    window.resize(200, 200);
    auto* label = new PictureLabel(ControlKind::Picture, &window);
    label->setGeometry(10, 10, 120, 120);
    label->Show(IDB_RADAR_NONE);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter(label);
    QCoreApplication::processEvents();
    counter.paints = 0;
    const qint64 drawn = label->pixmap().cacheKey();

    for (int i = 0; i < 3; ++i) label->Show(IDB_RADAR_NONE);
    label->setGeometry(10, 10, 120, 120);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    QCOMPARE(label->pixmap().cacheKey(), drawn);

    label->Show(IDB_RADAR_NORTH_WEST);
    QCOMPARE(label->accessibleName(), QStringLiteral("Target: ahead left"));
    QVERIFY(label->pixmap().cacheKey() != drawn);
    QTRY_VERIFY(counter.paints > 0);
    const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(AngleBetween(Target(shown).centre, QPointF(-1, -1)) < 3);

    counter.paints = 0;
    const qint64 beforeResize = label->pixmap().cacheKey();
    label->setGeometry(10, 10, 180, 180);
    QVERIFY(label->pixmap().cacheKey() != beforeResize);
    QCOMPARE(label->pixmap().size(), QSize(180, 180) * ScreenRatio());
    QTRY_VERIFY(counter.paints > 0);

    // Hidden, it draws nothing until it shows again.
    label->hide();
    const qint64 beforeHiding = label->pixmap().cacheKey();
    label->Show(IDB_RADAR_SOUTH);
    label->setGeometry(10, 10, 150, 150);
    QCOMPARE(label->pixmap().cacheKey(), beforeHiding);
    label->show();
    QCOMPARE(label->pixmap().size(), QSize(150, 150) * ScreenRatio());
    const QImage south = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(AngleBetween(Target(south).centre, QPointF(0, 1)) < 3);

    counter.paints = 0;
    label->Show(0);
    QVERIFY(label->pixmap().isNull());
    QTRY_VERIFY(counter.paints > 0);
    counter.paints = 0;
    label->Show(0);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
  }

  // The main page in a phone's portrait and landscape windows, a course and a target shown:
  // both pictures drawn for their boxes; the screenshots are kept for a look.
  void theMainPageShowsThemDrawn_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("portrait") << QSize(360, 720);
    QTest::newRow("landscape") << QSize(720, 360);
  }
  void theMainPageShowsThemDrawn() {
    QFETCH(QSize, size);
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      window->resize(size);
      QTRY_COMPARE(page->size(), size);
      const HWND dialog = page->dialog();
      const HINSTANCE module = GetModuleHandleW(nullptr);
      const HBITMAP course = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_COMPASS_NORTH_EAST));
      const HBITMAP target = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_RADAR_WEST));
      SendDlgItemMessageW(dialog, IDC_COMPASS, STM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(course));
      SendDlgItemMessageW(dialog, IDC_RADAR, STM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(target));
      const qreal ratio = ScreenRatio();
      for (const auto& [id, shown, direction] :
           {std::tuple{IDC_COMPASS, IDB_COMPASS_NORTH_EAST, QPointF(1, -1)},
            std::tuple{IDC_RADAR, IDB_RADAR_WEST, QPointF(-1, 0)}}) {
        auto* picture = ControlOf<PictureLabel>(page, id);
        QTRY_COMPARE(picture->property("resourceId").toInt(), shown);
        const QSize box = picture->contentsRect().size();
        const int side = std::min(box.width(), box.height());
        QCOMPARE(picture->pixmap().size(), QSize(side, side) * ratio);
        const QImage image = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        const Mass mark = id == IDC_COMPASS ? Arrow(image) : Target(image);
        QVERIFY(AngleBetween(mark.centre, direction) < 5);
      }
      QVERIFY(QTest::qWaitForWindowActive(window));
      const QImage shot = window->grab().toImage();
      QVERIFY(shot.save(
          ScreenshotPath(QStringLiteral("pictures-%1x%2%3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio)))));
      DeleteObject(course);
      DeleteObject(target);
    });
  }

  // All eighteen drawn large beside their bitmaps, for a look.
  void sheetOfAllPictures() {
    const std::vector<PictureDrawing> all = AllDrawings();
    constexpr int side = 140, gap = 8;
    QImage sheet(9 * (side + gap) + gap, 4 * (side + gap) + gap, QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    QPainter painter(&sheet);
    for (int i = 0; i < int(all.size()); ++i) {
      const int column = i % 9, row = i / 9 * 2;
      const QPoint at(gap + column * (side + gap), gap + row * (side + gap));
      painter.drawImage(at, Drawn(all[i].id, side, 1));
      painter.drawImage(QRect(at + QPoint(0, side + gap), QSize(side, side)), Bitmap(all[i].id));
    }
    painter.end();
    QVERIFY(sheet.save(ScreenshotPath(QStringLiteral("pictures-sheet"))));
  }
};

LODRIN_GUI_TEST_MAIN(PicturesTest)
#include "pictures_test.moc"
