#include "viewer/config/SdfIntf.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/labels/WaveExpandableLabel.h"
#include "viewer/views/labels/WaveGroup.h"
#include "viewer/views/labels/WaveLabel.h"
#include "viewer/views/labels/WaveNameView.h"
#include "viewer/views/labels/WaveSeparator.h"
#include "viewer/views/labels/WaveValueView.h"

#include "support/PixelBlend.h"
#include "support/ViewerTestCfg.h"

#include <QPainter>
#include <QScrollBar>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
const QRgb White = qRgb(255, 255, 255);

// Name and value columns over rows: clk (1 bit), bus "top/cnt" (8 bits, expanded, with a child
// bit), separator "sep" (indented by a group), the group "grp" itself, and a wave with a value.
struct Columns {
    Columns(int width = 200, int height = 300) : doc(&sdf)
    {
        clk = doc.AddWave(1, 1, QStringLiteral("top/clk"));
        bus = doc.AddWave(2, 8, QStringLiteral("top/cnt"));
        bus->SetExpanded(true);
        bit = doc.AddWave(2, 1, QStringLiteral("top/cnt[0]"), 30, 2, false, bus);
        group = doc.AddGroup(QStringLiteral("grp"), true, 30);
        separator = doc.AddSeparator(QStringLiteral("sep"), 30, group);
        value = doc.AddWave(3, 12, QStringLiteral("top/k"), 30, 2, false, group);
        value->SetValueCurrent(QStringLiteral("ABC"));
        Refresh();
        names.reset(new WaveNameView(nullptr, &doc.cfg, nullptr, nullptr, nullptr));
        values.reset(new WaveValueView(nullptr, &doc.cfg, nullptr, nullptr, nullptr));
        for (WaveLabelView *v : {static_cast<WaveLabelView *>(names.get()), static_cast<WaveLabelView *>(values.get())}) {
            v->StartGuiWorker();
            v->resize(width, height + WaveLabelView::ScrollBarHeight);
            v->show();
            QObject::connect(v, &WaveLabelView::UserActionEvent, [this](UserAction *a) { actions.emplace_back(a); });
        }
        QCoreApplication::processEvents();
    }
    // The display lists of a pass; every displayed row is in the vertical window.
    void Refresh()
    {
        doc.Update();
        doc.cfg.SetVisibleObjects(*doc.cfg.GetDisplayedObjects());
    }
    void Update(bool remeasure = true)
    {
        names->UpdateLabels(&remeasure, false);
        values->UpdateLabels(&remeasure, false);
    }
    static QImage Grab(WaveLabelView *v)
    {
        return v->GetDrawingWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    SdfIntf sdf;
    ViewerTestCfg doc;
    WaveCfg *clk, *bus, *bit, *value;
    GroupCfg *group;
    SeparatorCfg *separator;
    std::unique_ptr<WaveNameView> names;
    std::unique_ptr<WaveValueView> values;
    std::vector<std::unique_ptr<UserAction>> actions;
};

// The first and last columns of a row (y0..y0+h) holding the colour, -1 when none.
QPair<int, int> Span(const QImage &img, int y0, int h, QRgb colour, int from = 0)
{
    int first = -1;
    int last = -1;
    for (int x = from; x < img.width(); ++x)
        for (int y = y0; y < y0 + h; ++y)
            if (img.pixel(x, y) == colour) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}
} // namespace

// The name and value columns and their row labels.
class tst_WaveLabelView : public QObject
{
    Q_OBJECT
private slots:
    void textPlaces();
    void expanderArrowAndClick();
    void separatorLines();
    void selectedRowTinted();
    void widthFollowsWidestRow();
    void horizontalScrollAndBack();
    void labelsReusedAndDropped();
    void presetsChangeTextColour();
    void passOnRefreshThread();
    void valueWiderThanTheColumn_data();
    void valueWiderThanTheColumn();
};

void tst_WaveLabelView::textPlaces()
{
    Columns c;
    c.Update();
    const QImage names = Columns::Grab(c.names.get());
    const QImage values = Columns::Grab(c.values.get());
    names.save(QStringLiteral(VEL_BINARY_DIR "/tst_WaveLabelView_names.png"));
    values.save(QStringLiteral(VEL_BINARY_DIR "/tst_WaveLabelView_values.png"));
    // Rows: clk 0, cnt 30, cnt[0] 60 (indent 1), grp 90, sep 120 (indent 1), k 150 (indent 1).
    // Glyphs start a pixel or two right of their text left.
    const auto starts = [&](int row, int left) {
        const int x = Span(names, row * 30, 30, White).first;
        return x >= left && x <= left + 2;
    };
    QVERIFY(starts(0, 0));        // one bit: indent x 20
    QVERIFY(starts(1, 20));       // bus: indent x 20 + 20
    QVERIFY(starts(2, 20));       // bit of the bus, indent 1
    QVERIFY(starts(3, 20));       // group: its icon first
    QVERIFY(starts(5, 40));       // bus inside the group
    // The value column's texts start at 0; group and separator rows are empty.
    const int x = Span(values, 150, 30, qRgb(255, 255, 0)).first;
    QVERIFY(x >= 0 && x <= 2);
    for (int row : {3, 4})
        QCOMPARE(Span(values, row * 30, 30, qRgb(255, 255, 0)).first, -1);
    QCOMPARE(Span(values, 0, 30, qRgb(255, 255, 0)).first, -1); // clk has no value text yet

    // A row lower than the group icon: the icon stays centred on the row, clipped by it.
    c.group->SetHeight(10);
    c.Refresh();
    c.Update();
    auto *group = dynamic_cast<WaveGroup *>(c.names->Labels()[3]);
    QVERIFY(group);
    QCOMPARE(group->ImageHeight(), 10);
    const QImage icon = QImage(QStringLiteral(":/images/icons/group_expanded.png"))
                            .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(icon.pixel(x, y + 3)) == 255) {
                ++opaque;
                QCOMPARE(group->GetImage()->pixel(1 + x, y), icon.pixel(x, y + 3));
            }
    QVERIFY(opaque > 20);
}

void tst_WaveLabelView::expanderArrowAndClick()
{
    Columns c;
    c.Update();
    auto *label = dynamic_cast<WaveExpandableLabel *>(c.names->Labels()[1]);
    QVERIFY(label);
    QCOMPARE(label->IconLeft(), 0);
    QCOMPARE(label->TextLeft(), 20);
    // The down arrow, one pixel right of its icon left, centred on the row.
    const QImage img = *label->GetImage();
    const QImage &down = WaveExpandableLabel::DownArrow();
    QVERIFY(!down.isNull());
    QCOMPARE(down.size(), QSize(14, 14));
    const int y0 = (30 - 14) / 2;
    int same = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            if (qAlpha(down.pixel(x, y)) == 255)
                same += img.pixel(1 + x, y0 + y) == (down.pixel(x, y) | 0xff000000);
    QVERIFY(same > 5);

    // A press on the arrow collapses the bus (its bit leaves the display); on its text nothing.
    int id = 0;
    bool expanded = true;
    QVERIFY(!c.names->ExpanderClick(QPoint(40, 45), id, expanded));
    QVERIFY(c.bus->IsExpanded());
    QVERIFY(c.names->ExpanderClick(QPoint(8, 45), id, expanded));
    QCOMPARE(id, c.bus->GetObjectId());
    QVERIFY(!expanded);
    QVERIFY(!c.bus->IsExpanded());
    QVERIFY(!c.doc.cfg.GetDisplayedObjects()->contains(c.bit));
    // Redrawn collapsed: the right arrow now.
    c.Refresh();
    c.Update();
    const QImage right = *c.names->Labels()[1]->GetImage();
    QVERIFY(right.copy(1, y0, 14, 14) != img.copy(1, y0, 14, 14));
    // Rows without an expander, and points below all rows, do nothing.
    QVERIFY(!c.names->ExpanderClick(QPoint(5, 15), id, expanded));
    QVERIFY(!c.names->ExpanderClick(QPoint(5, 290), id, expanded));
    QVERIFY(c.names->ObjectAt(QPoint(5, 290)) == nullptr);
    QCOMPARE(c.names->ObjectAt(QPoint(5, 65)), static_cast<CfgObject *>(c.group));
}

void tst_WaveLabelView::separatorLines()
{
    Columns c;
    c.Update();
    auto *label = dynamic_cast<WaveSeparator *>(c.names->Labels()[4]);
    QVERIFY(label);
    // Indented by its group, yet its text starts at 20.
    QCOMPARE(label->TextLeft(), 20);
    const QImage img = *label->GetImage();
    const int y = 30 / 2 + 1;
    QFont font = TolvexPersistentSettings::Instance()->Font();
    const int w = QFontMetrics(font).horizontalAdvance(QStringLiteral("sep"));
    const QRgb line = img.pixel(2, y);
    QVERIFY(line != TolvexPersistentSettings::Instance()->BackgroundColor().rgb());
    QCOMPARE(img.pixel(20 - 5, y), line);
    QVERIFY(img.pixel(20 - 3, y) != line);
    QCOMPARE(img.pixel(20 + w + 5, y), line);
    QVERIFY(img.pixel(20 + w + 3, y) != line);
    QCOMPARE(img.pixel(img.width() - 1, y), line);
}

void tst_WaveLabelView::selectedRowTinted()
{
    Columns c;
    c.clk->SetSelected(true);
    c.Update();
    const QRgb tint = PixelBlend(TolvexPersistentSettings::Instance()->BackgroundColor(), QColor(61, 96, 89, 192));
    const QImage names = Columns::Grab(c.names.get());
    QCOMPARE(names.pixel(150, 2), tint);
    QCOMPARE(names.pixel(150, 32), TolvexPersistentSettings::Instance()->BackgroundColor().rgb());
    QCOMPARE(Columns::Grab(c.values.get()).pixel(150, 2), tint);
    // Toggled back, the stored unselected rendering is shown again.
    c.clk->SetSelected(false);
    c.Update(false);
    QCOMPARE(Columns::Grab(c.names.get()).pixel(150, 2), TolvexPersistentSettings::Instance()->BackgroundColor().rgb());
}

void tst_WaveLabelView::widthFollowsWidestRow()
{
    Columns c(200);
    c.Update();
    // All rows narrower than the column: labels as wide as the column, nothing to scroll.
    QVERIFY(c.names->ContentWidth() < 200);
    QCOMPARE(c.names->LabelWidth(), 200);
    QCOMPARE(c.names->HorizontalScrollBar()->maximum(), 0);
    // The widest name grows past the column: one pass with remeasuring widens every label and
    // the scroll range.
    c.value->SetName(QStringLiteral("top/a_very_long_signal_name_that_needs_scrolling_to_read[11:0]"));
    c.Update(true);
    const int content = c.names->ContentWidth();
    QVERIFY(content > 200);
    QCOMPARE(c.names->LabelWidth(), content);
    for (WaveLabel *label : c.names->Labels())
        QCOMPARE(label->ImageWidth(), content);
    QCOMPARE(c.names->HorizontalScrollBar()->maximum(), content - 200);
    QCOMPARE(c.names->HorizontalScrollBar()->pageStep(), 160);
    // The value column's widest row is its value text.
    QVERIFY(c.values->ContentWidth() < 100);
}

void tst_WaveLabelView::horizontalScrollAndBack()
{
    Columns c(200);
    c.value->SetName(QStringLiteral("top/a_very_long_signal_name_that_needs_scrolling_to_read[11:0]"));
    c.Update();
    const QImage before = Columns::Grab(c.names.get());
    // Scrolling reports a column scroll action and the next pass draws the rows shifted.
    c.names->HorizontalScrollBar()->setValue(30);
    QCOMPARE(c.actions.size(), size_t(1));
    QCOMPARE(c.actions.back()->getSource(), 0x40000000);
    QCOMPARE(c.actions.back()->getType(), 80);
    QCOMPARE(c.names->HorizontalOffset(), 30);
    c.Update(false);
    const QImage scrolled = Columns::Grab(c.names.get());
    QCOMPARE(scrolled.copy(0, 150, 150, 30), before.copy(30, 150, 150, 30));
    // A label first rendered while scrolled (a renamed row) shows right at offset 0 again.
    c.clk->SetName(QStringLiteral("top/clock"));
    c.Update(false);
    c.names->HorizontalScrollBar()->setValue(0);
    c.Update(false);
    const QImage back = Columns::Grab(c.names.get());
    QCOMPARE(back.copy(0, 150, 200, 30), before.copy(0, 150, 200, 30));
    const int x = Span(back, 0, 30, White).first;
    QVERIFY(x >= 0 && x <= 2);
}

void tst_WaveLabelView::labelsReusedAndDropped()
{
    Columns c;
    c.Update();
    const QList<WaveLabel *> first = c.names->Labels();
    QCOMPARE(first.size(), 6);
    c.Update(false);
    QCOMPARE(c.names->Labels(), first);
    // Only rows of the vertical window have labels.
    c.doc.cfg.SetVisibleObjects({c.group, c.separator});
    c.Update(false);
    QCOMPARE(c.names->Labels(), (QList<WaveLabel *>{first[3], first[4]}));
    QCOMPARE(c.names->LabelImages({c.separator, c.clk, c.group}),
             (QVector<const QImage *>{first[4]->GetImage(), first[3]->GetImage()}));
    // An empty window leaves no labels.
    c.doc.cfg.SetVisibleObjects({});
    c.Update(false);
    QVERIFY(c.names->Labels().isEmpty());
    QVERIFY(c.values->Labels().isEmpty());
    QCOMPARE(Columns::Grab(c.names.get()).pixel(10, 10), TolvexPersistentSettings::Instance()->BackgroundColor().rgb());
}

void tst_WaveLabelView::presetsChangeTextColour()
{
    struct Case {
        int preset;
        QColor name;
        QRgb shown;
    };
    for (const Case &k : {Case{2, QColor(Qt::red), qRgb(0, 0, 0)}, Case{1, QColor(Qt::white), qRgb(0, 0, 0)},
                          Case{1, QColor(Qt::red), qRgb(255, 0, 0)}}) {
        TolvexPersistentSettings::Instance()->SetColorPreset(k.preset);
        Columns c;
        c.clk->SetNameColor(k.name);
        c.Update();
        const QImage img = Columns::Grab(c.names.get());
        QVERIFY2(Span(img, 0, 30, k.shown).first >= 0, qPrintable(QString::number(k.preset)));
        QCOMPARE(img.pixel(150, 2), qRgb(255, 255, 255)); // white background
    }
    TolvexPersistentSettings::Instance()->SetColorPreset(0);
}

void tst_WaveLabelView::passOnRefreshThread()
{
    Columns c(200);
    c.value->SetName(QStringLiteral("top/a_very_long_signal_name_that_needs_scrolling_to_read[11:0]"));
    // As the refresh thread runs it: the scroll-bar update waits for the GUI thread's companion.
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> refresh(QThread::create([&] {
        c.Update(true);
        done.store(true);
    }));
    refresh->start();
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    refresh->wait();
    QCOMPARE(c.names->HorizontalScrollBar()->maximum(), c.names->LabelWidth() - 200);
    QVERIFY(c.names->HorizontalScrollBar()->maximum() > 0);
}

// A 64-bit value in a column narrower than its text: the column shows its first digits followed by
// an ellipsis, all inside the column (never fewer digits as if they were the number), and nothing
// to scroll to; a column wide enough shows it whole.
void tst_WaveLabelView::valueWiderThanTheColumn_data()
{
    QTest::addColumn<int>("spare"); // column width - text width
    QTest::newRow("room to spare") << 10;
    QTest::newRow("one pixel short") << -1;
    QTest::newRow("half the text") << -60;
}

void tst_WaveLabelView::valueWiderThanTheColumn()
{
    QFETCH(int, spare);
    const QString value = QStringLiteral("744354841a2b3c4d");
    // The labels' font as the label makes it from the viewer's.
    const QFont viewer = TolvexPersistentSettings::Instance()->Font();
    QFont font;
    if (viewer.pointSize() > 0)
        font.setPointSize(viewer.pointSize());
    else
        font.setPixelSize(viewer.pixelSize());
    font.setFamily(viewer.family());
    font.setStyleStrategy(QFont::NoAntialias);
    const int textWidth = QFontMetrics(font).horizontalAdvance(value);
    const int width = textWidth + spare;
    Columns c(width);
    c.value->SetWidth(64);
    c.value->SetValueCurrent(value);
    QCOMPARE(c.values->width(), width);
    c.Update();
    const QImage shown = Columns::Grab(c.values.get()).copy(0, 150, width, 30);
    shown.save(QStringLiteral(VEL_BINARY_DIR "/tst_WaveLabelView_value_%1.png").arg(width));
    const QRgb colour = TolvexPersistentSettings::Instance()->LabelColorForPreset(c.value->GetValueColor()).rgb();
    // Where a text drawn as the label draws it, unclipped, puts the colour.
    const auto mask = [&](const QString &text) {
        QImage image(width + 300, 30, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(colour));
        painter.drawText(QRect(0, 0, image.width(), 30), Qt::AlignLeft | Qt::AlignVCenter, text);
        return image;
    };
    const auto same = [&](const QImage &drawn) {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if ((shown.pixel(x, y) == colour) != (x < width && drawn.pixel(x, y) == colour))
                    return false;
        return true;
    };
    const auto inside = [&](const QImage &drawn) {
        for (int y = 0; y < 30; ++y)
            for (int x = width; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) == colour)
                    return false;
        return true;
    };
    if (spare >= 0) {
        QVERIFY(same(mask(value)));
    } else {
        // Some leading digits and the ellipsis, drawn whole inside the column.
        int matches = 0;
        for (int n = 0; n < value.size(); ++n) {
            const QImage cut = mask(value.left(n) + QChar(0x2026));
            if (inside(cut) && same(cut))
                ++matches;
            QVERIFY2(!same(mask(value.left(n + 1))), qPrintable(value.left(n + 1)));
        }
        QCOMPARE(matches, 1);
    }
    QCOMPARE(c.values->HorizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(tst_WaveLabelView)
#include "tst_WaveLabelView.moc"
