// Strokes written straight into the image: the same pixels as the painter
// draws for the same lines, within the clip and the painter's translation;
// where the painter would not draw plain pixels, nothing is written and
// the caller is told to draw.

#include <QPainter>
#include <QtTest>

#include "platform/chart/DenseLine.h"
#include <qcustomplot.h>

namespace {

QImage Blank(QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(60, 40, format);
    image.fill(Qt::transparent);
    return image;
}

// Vertical strokes: ends in either order, one pixel long, reaching out of
// the image on every side.
const QVector<QLine> kStrokes = {
    QLine(5, 5, 5, 20), QLine(6, 20, 6, 5),  QLine(7, 9, 7, 9),     QLine(0, -10, 0, 60),
    QLine(59, 30, 59, 45), QLine(-3, 1, -3, 8), QLine(65, 1, 65, 8), QLine(30, -8, 30, -2),
};

}  // namespace

class DenseLineTest : public QObject {
    Q_OBJECT

private slots:
    // A window sliding along a line that grows a point a drawing: the
    // bins' room, made for the drawing's width, is never outgrown, so the
    // summaries of many series fed together never move their bins at once.
    void summaryKeepsItsBinsInPlace()
    {
        constexpr int kColumns = 1000, kPoints = 20000;
        std::vector<QCPGraphData> points;
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(i, i % 7);
        tavo::LineSummary summary;
        summary.ReserveFor(kColumns);
        const tavo::LineBin* bins = nullptr;
        for (int end = 10; end <= kPoints; end += 10) {
            summary.ReserveFor(kColumns);
            summary.Update(points.data(), end, std::max(0, end - kColumns), end, 1.0, 0);
            if (!bins)
                bins = summary.Bins().data();
            QCOMPARE(summary.Bins().data(), bins);
        }
        // The bins left behind went as the window slid: the last ones are
        // the points shown.
        QVERIFY(summary.Bins().size() < size_t(kPoints) / 2);
        QCOMPARE(summary.Bins().back().number, qint64(kPoints - 1));
    }

    void strokesAsThePainterDrawsThem_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QPoint>("translation");
        QTest::addColumn<QRect>("clip");  // none when empty
        QTest::newRow("plain") << int(QImage::Format_ARGB32_Premultiplied) << QPoint() << QRect();
        QTest::newRow("rgb32") << int(QImage::Format_RGB32) << QPoint() << QRect();
        QTest::newRow("argb32") << int(QImage::Format_ARGB32) << QPoint() << QRect();
        QTest::newRow("translated") << int(QImage::Format_ARGB32_Premultiplied) << QPoint(3, -4) << QRect();
        QTest::newRow("clipped") << int(QImage::Format_ARGB32_Premultiplied) << QPoint() << QRect(4, 8, 20, 10);
        QTest::newRow("clipped and translated")
            << int(QImage::Format_ARGB32_Premultiplied) << QPoint(-2, 5) << QRect(4, 8, 20, 10);
    }
    void strokesAsThePainterDrawsThem()
    {
        QFETCH(int, format);
        QFETCH(QPoint, translation);
        QFETCH(QRect, clip);
        const QColor colour(200, 30, 90);
        auto prepare = [&](QPainter& painter) {
            painter.translate(translation);
            if (!clip.isEmpty())
                painter.setClipRect(clip);
            painter.setPen(QPen(colour, 0));
        };
        QImage expected = Blank(QImage::Format(format));
        {
            QPainter painter(&expected);
            prepare(painter);
            painter.drawLines(kStrokes);
        }
        QImage written = Blank(QImage::Format(format));
        {
            QPainter painter(&written);
            prepare(painter);
            QVERIFY(tavo::DrawVerticalStrokes(painter, kStrokes.constData(), kStrokes.size(), colour));
        }
        QCOMPARE(written, expected);
    }

    // A pixmap's painter paints into an image too.
    void intoAPixmap()
    {
        QPixmap expected(60, 40), written(60, 40);
        expected.fill(Qt::transparent);
        written.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setPen(QPen(Qt::blue, 0));
            painter.drawLines(kStrokes);
        }
        {
            QPainter painter(&written);
            QVERIFY(tavo::DrawVerticalStrokes(painter, kStrokes.constData(), kStrokes.size(), Qt::blue));
        }
        QCOMPARE(written.toImage(), expected.toImage());
    }

    void refusedWhereThePainterWouldNotDrawPlainPixels_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("see-through colour") << 0;
        QTest::newRow("antialiased") << 1;
        QTest::newRow("scaled") << 2;
        QTest::newRow("half-pixel translation") << 3;
        QTest::newRow("see-through painter") << 4;
        QTest::newRow("other composition") << 5;
        QTest::newRow("clip of two rectangles") << 6;
        QTest::newRow("16-bit pixels") << 7;
    }
    void refusedWhereThePainterWouldNotDrawPlainPixels()
    {
        QFETCH(int, what);
        QImage image = Blank(what == 7 ? QImage::Format_RGB16 : QImage::Format_ARGB32_Premultiplied);
        const QImage before = image;
        QColor colour(Qt::red);
        {
            QPainter painter(&image);
            switch (what) {
            case 0:
                colour.setAlpha(128);
                break;
            case 1:
                painter.setRenderHint(QPainter::Antialiasing);
                break;
            case 2:
                painter.scale(2, 2);
                break;
            case 3:
                painter.translate(0.5, 0);
                break;
            case 4:
                painter.setOpacity(0.5);
                break;
            case 5:
                painter.setCompositionMode(QPainter::CompositionMode_Multiply);
                break;
            case 6:
                painter.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(20, 20, 10, 10));
                break;
            }
            QVERIFY(!tavo::DrawVerticalStrokes(painter, kStrokes.constData(), kStrokes.size(), colour));
        }
        QCOMPARE(image, before);
    }
};

QTEST_MAIN(DenseLineTest)
#include "DenseLineTest.moc"
