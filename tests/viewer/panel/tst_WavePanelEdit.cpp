#include "viewer/panel/WavePanel.h"

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/config/actions/SdfActionCreateBus.h"
#include "viewer/config/actions/SdfActionNode.h"
#include "viewer/config/actions/SdfActionTree.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/WavePanelUah.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/widgets/RenameDialog.h"
#include "viewer/panel/edit/CreateBusDialog.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"
#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/waves/WaveSelection.h"
#include "viewer/views/labels/WaveNameView.h"

#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/SmallSdf.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(UserAction *)

namespace {

// Bits a, b, c (ids 1..3) and a 4-bit bus d (id 4), each sample a new row.
bool WriteBits(const QString &path)
{
    EncSignalDefinitionList definitions;
    SmallSdf::AddDefinition(definitions, 1, 1, 1, 0, QStringLiteral("a"));
    SmallSdf::AddDefinition(definitions, 2, 1, 1, 1, QStringLiteral("b"));
    SmallSdf::AddDefinition(definitions, 3, 1, 1, 2, QStringLiteral("c"));
    SmallSdf::AddDefinition(definitions, 4, 2, 4, 4, QStringLiteral("d"));
    std::vector<quint8> rows(200);
    for (size_t s = 0; s < rows.size(); ++s)
        rows[s] = quint8(s * 7);
    return SmallSdf::WriteRows(path, definitions, 1, rows.data(), 200, nullptr, 200);
}

struct Panel
{
    Panel()
    {
        sdf = dir.filePath(QStringLiteral("bits.sdf"));
        WriteBits(sdf);
        QObject::connect(&panel, &WavePanel::UiSetLock, &panel,
                         [this](UiFeatures f, bool lock) { locks.append({f, lock}); }, Qt::DirectConnection);
        QObject::connect(&panel, &WavePanel::UserActionEvent, &panel, [this](UserAction *a) { actions.append(a); },
                         Qt::DirectConnection);
        panel.resize(1000, 400);
        panel.CreateViews();
        TolvexPersistentSettings::Instance()->SetBusSignalOrderShowDialog(false);
        TolvexPersistentSettings::Instance()->SetBusSignalOrder(0);
    }
    ~Panel()
    {
        panel.Stop();
        qDeleteAll(actions);
    }

    void Open()
    {
        QCOMPARE(panel.OpenFile(sdf), 0);
        Settle();
    }
    void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!panel.GetRefresh()->IsBusy(), Waits::ReplyMs); }

    // The actions the panel sent to its queue, handled as the queue would.
    void HandleSent()
    {
        while (!actions.isEmpty()) {
            UserAction *action = actions.takeFirst();
            panel.GetUah()->Handle(action);
            delete action;
        }
    }

    WavesCfg *Cfg() { return panel.GetWavesCfg(); }
    CfgObject *Row(const QString &name)
    {
        for (CfgObject *o : Cfg()->CollectObjects(CfgObject::CollectAnyState | CfgObject::CollectDescend, nullptr))
            if (o->GetName() == name)
                return o;
        return nullptr;
    }
    void Select(const QStringList &names)
    {
        panel.GetSelection()->ClearAll();
        for (const QString &name : names)
            panel.GetSelection()->SelectSignal(Row(name)->GetObjectId());
        Cfg()->UpdateDisplayedObjects();
    }
    // "name(signal)[children]" of the rows.
    QString Shape()
    {
        std::function<QString(const CfgObject *)> one = [&](const CfgObject *o) {
            QString text = o->GetName();
            if (auto *w = qobject_cast<const WaveCfg *>(o))
                text += QStringLiteral("(%1)").arg(w->GetSignalId());
            QStringList parts;
            for (const CfgObject *c : o->Children())
                parts << one(c);
            if (!parts.isEmpty())
                text += QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
            return text;
        };
        QStringList parts;
        for (const CfgObject *o : Cfg()->Children())
            parts << one(o);
        return parts.join(QLatin1Char(' '));
    }

    static QImage Grab(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir dir;
    QString sdf;
    WavePanel panel;
    QVector<QPair<int, bool>> locks;
    QList<UserAction *> actions;
};

// Rows of the image whose band holds a pixel other than the background's (the bottom right pixel).
QList<int> DrawnRows(const QImage &image, int rows, int height)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QList<int> drawn;
    for (int r = 0; r < rows && (r + 1) * height <= image.height(); ++r) {
        bool any = false;
        for (int y = r * height; y < (r + 1) * height && !any; ++y)
            for (int x = 0; x < image.width() && !any; ++x)
                any = image.pixel(x, y) != background;
        if (any)
            drawn << r;
    }
    return drawn;
}

// The rightmost column of a row whose colour is neither the background's nor the row's first
// column's (a selection tint): the end of the drawn name.
int TextRight(const QImage &image, int row, int height)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int right = -1;
    for (int y = row * height + 1; y < (row + 1) * height - 1; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background && image.pixel(x, y) != image.pixel(0, y))
                right = qMax(right, x);
    return right;
}

} // namespace

class TestWavePanelEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<UserAction *>("UserAction*"); }
    void init() { VelMsgBox::SetShowDialogs(true); }
    void createBusRecordsSourcesInReverse();
    void swapTwiceReturnsTheFirstSignal();
    void splitShowsTheBits();
    void failedExpandLeavesTheBusCollapsed();
    void renameAndResetToDefault();
    void deleteDuringScrollPasses();
    void backupOfTheOpenDatabase();
    void resetSettingsDuringPasses();
};

void TestWavePanelEdit::createBusRecordsSourcesInReverse()
{
    Panel p;
    p.panel.show();
    p.Open();
    const QImage namesBefore = p.Grab(p.panel.GetNameView()->GetDrawingWidget());
    p.Select({"a", "b", "c"});
    TolvexPersistentSettings::Instance()->SetBusSignalOrderShowDialog(true);
    bool asked = false;
    ModalDialogs::WhenModal([&asked](QWidget *widget) {
        auto *dialog = qobject_cast<CreateBusDialog *>(widget);
        QVERIFY(dialog != nullptr);
        // The proposed name is taken as it is.
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("busName_lineEdit"))->text(), QStringLiteral("a[2..0]"));
        asked = true;
        dialog->findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->click();
    });
    p.panel.CreateBus();
    QVERIFY(asked);
    p.Settle();
    // One bus in a's place, named from the first bit, the members in selection order.
    QCOMPARE(p.Shape(), QStringLiteral("a[2..0](5)[a(1) b(2) c(3)] d(4)"));
    // The database has the bus; the recorded edit lists its sources c, b, a.
    SdfIntf *sdf = p.panel.GetSdfIntf();
    sdf->Lock(false);
    const SignalDefinition *bus = sdf->GetSignalDefinition(5);
    QVERIFY(bus != nullptr);
    QCOMPARE(bus->GetMemberList(), (QVector<quint32>{3, 2, 1}));
    sdf->Unlock();
    const QList<SdfActionNode *> &recorded = p.Cfg()->GetSdfActionTree()->Children();
    QCOMPARE(recorded.size(), 1);
    auto *create = dynamic_cast<SdfActionCreateBus *>(recorded.first()->GetAction());
    QVERIFY(create != nullptr);
    QCOMPARE(create->GetSrcIds(), (QVector<quint32>{3, 2, 1}));
    p.Cfg()->WaitCfgIoDone();
    const QByteArray cfg = TestFiles::Read(SdfIntf::MakeCfgFileName(p.sdf));
    QVERIFY2(cfg.contains("a[2..0]"), cfg.constData());
    // UI feature 1 was held by the edit and given back by the reload's pass.
    QVERIFY(p.locks.contains({1, false}));
    // Drawn: two rows (the bus in a's place, then d) where there were four; the bus row's name is
    // longer than a's.
    const QImage names = p.Grab(p.panel.GetNameView()->GetDrawingWidget());
    const QImage waves = p.Grab(p.panel.GetWaveView()->SampleArea());
    names.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelEdit_bus_names.png"));
    waves.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelEdit_bus_waves.png"));
    const int h = int(TolvexPersistentSettings::Instance()->DefaultWaveHeight());
    QCOMPARE(DrawnRows(namesBefore, 4, h), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(DrawnRows(names, 4, h), (QList<int>{0, 1}));
    QCOMPARE(DrawnRows(waves, 4, h), (QList<int>{0, 1}));
    QVERIFY(TextRight(names, 0, h) > TextRight(namesBefore, 0, h) + 20);

    // Reopening shows the same rows.
    const bool lockUi = false;
    QCOMPARE(p.panel.Reload(&lockUi), 0);
    p.Settle();
    QCOMPARE(p.Shape(), QStringLiteral("a[2..0](5)[a(1) b(2) c(3)] d(4)"));
}

void TestWavePanelEdit::swapTwiceReturnsTheFirstSignal()
{
    Panel p;
    p.Open();
    p.Select({"d"});
    p.panel.SwapBus();
    p.Settle();
    auto *swapped = qobject_cast<WaveCfg *>(p.Cfg()->Children().last());
    QVERIFY(swapped != nullptr);
    QVERIFY(swapped->GetSignalId() != 4);
    const qint64 sizeAfterFirst = QFileInfo(p.sdf).size();
    p.Select({swapped->GetName()});
    p.panel.SwapBus();
    p.Settle();
    QCOMPARE(qobject_cast<WaveCfg *>(p.Cfg()->Children().last())->GetSignalId(), quint32(4));
    // The second swap found the recorded one: the database did not grow.
    QCOMPARE(QFileInfo(p.sdf).size(), sizeAfterFirst);
}

void TestWavePanelEdit::splitShowsTheBits()
{
    Panel p;
    p.Open();
    p.Select({"d"});
    p.panel.SplitBus();
    p.Settle();
    QStringList names;
    for (CfgObject *o : p.Cfg()->Children())
        names << o->GetName();
    QCOMPARE(p.Shape(), QStringLiteral("a(1) b(2) c(3) d[0](5) d[1](6) d[2](7) d[3](8)"));
    QCOMPARE(names.mid(3), (QStringList{"d[0]", "d[1]", "d[2]", "d[3]"}));
}

void TestWavePanelEdit::failedExpandLeavesTheBusCollapsed()
{
    Panel p;
    p.Open();
    auto *d = qobject_cast<WaveCfg *>(p.Row(QStringLiteral("d")));
    // Children naming one id four times: the database refuses the edit.
    for (int i = 0; i < 4; ++i) {
        auto *bit = new WaveCfg;
        bit->SetObjectType(CfgObject::Wave);
        bit->SetSignalId(99);
        bit->SetName(QStringLiteral("d[%1]").arg(i));
        d->AppendChildren({bit}, true);
    }
    const qint64 size = QFileInfo(p.sdf).size();
    d->SetExpanded(true); // the expander was clicked
    QVERIFY(p.panel.ExpandBus(d) != 0);
    p.Settle();
    QVERIFY(!d->IsExpanded());
    QCOMPARE(QFileInfo(p.sdf).size(), size);
}

void TestWavePanelEdit::renameAndResetToDefault()
{
    Panel p;
    p.Open();
    // Each rename starts with no refresh pass running and ends once its own pass has ended. The
    // answer waits a bounded number of event-loop turns for the dialog; a pass still holding the
    // tree (the previous rename's) made the GUI thread spend those turns waiting for it, and a
    // pass that outlasted them left the dialog unanswered. Between passes the dialog is up in
    // the first turn, and the rows are edited below while no pass walks them.
    auto rename = [&p](const QString &text, bool reset) {
        p.Settle();
        ModalDialogs::WhenModal([text, reset](QWidget *widget) {
            auto *dialog = qobject_cast<RenameDialog *>(widget);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Rename Signal"));
            if (reset) {
                dialog->on_action_pushButton_clicked();
                return;
            }
            dialog->SetText(text);
            dialog->accept();
        });
        p.panel.RenameSelectedWave();
        p.Settle();
    };
    p.Select({"b"});
    rename(QStringLiteral("bee"), false);
    QVERIFY(p.Row(QStringLiteral("bee")) != nullptr);
    rename(QString(), true);
    QVERIFY(p.Row(QStringLiteral("b")) != nullptr);

    // On a group the reset changes nothing.
    p.Select({"c"});
    p.panel.GetObjectReorder()->MakeGroup(QStringLiteral("grp"), p.Cfg()->GetSelectedObjects());
    p.Select({"grp"});
    rename(QString(), true);
    QVERIFY(p.Row(QStringLiteral("grp")) != nullptr);
}

void TestWavePanelEdit::deleteDuringScrollPasses()
{
    Panel p;
    p.Open();
    for (int round = 0; round < 20; ++round) {
        p.panel.Refresh(WavePanel::VerticalScroll);
        p.panel.Refresh(WavePanel::Loaded);
        if (p.Cfg()->Children().isEmpty())
            break;
        // Selected as a click selects, under the panel's tree lock: the passes read the flags.
        p.panel.SelectObject(p.Cfg()->Children().first()->GetObjectId(), 0, true);
        p.panel.DeleteWaves();
        p.HandleSent();
    }
    p.Settle();
    QVERIFY(p.Cfg()->Children().isEmpty());
    QCOMPARE(p.Cfg()->GetHiddenWaves()->Count(), 4);
}

void TestWavePanelEdit::backupOfTheOpenDatabase()
{
    Panel p;
    p.Open();
    qint32 result = 1;
    p.panel.CopyDatabaseFiles(p.dir.filePath(QStringLiteral("missing")), &result);
    QCOMPARE(result, -1);
    const QByteArray before = TestFiles::Read(p.sdf);
    p.panel.CopyDatabaseFiles(p.dir.path(), &result);
    QCOMPARE(result, -5);
    QCOMPARE(TestFiles::Read(p.sdf), before);
    QDir(p.dir.path()).mkdir(QStringLiteral("backup"));
    p.panel.CopyDatabaseFiles(p.dir.filePath(QStringLiteral("backup")), &result);
    QCOMPARE(result, 0);
    QCOMPARE(TestFiles::Read(p.dir.filePath(QStringLiteral("backup/bits.sdf"))), before);
}

void TestWavePanelEdit::resetSettingsDuringPasses()
{
    Panel p;
    p.panel.show();
    p.Open();
    p.Select({"b"});
    p.panel.ApplyName(p.Row(QStringLiteral("b")), QStringLiteral("renamed"));
    // The rows are edited directly below: only once the rename's pass no longer walks them.
    p.Settle();
    p.Select({"renamed"});
    p.panel.GetObjectReorder()->MakeGroup(QStringLiteral("grp"), p.Cfg()->GetSelectedObjects());
    p.panel.StoreCfg();
    p.Settle();
    QVERIFY(p.Row(QStringLiteral("grp")) != nullptr);
    // The reset reads the database again while passes are queued or running (some of them waiting
    // for this thread); the rows they knew are gone when they run.
    for (int round = 0; round < 10; ++round) {
        p.panel.Refresh(WavePanel::Reloaded);
        p.panel.Refresh(WavePanel::VerticalScroll);
        p.panel.Refresh(WavePanel::MarkersChanged);
        p.panel.ResetSettings();
        QCoreApplication::processEvents();
    }
    p.Settle();
    // The settings and the stored rows are back to their defaults.
    QCOMPARE(p.Shape(), QStringLiteral("a(1) b(2) c(3) d(4)"));
    QCOMPARE(p.panel.FileName(), SdfIntf::MakeCfgFileName(p.sdf));
}

QTEST_MAIN(TestWavePanelEdit)
#include "tst_WavePanelEdit.moc"
