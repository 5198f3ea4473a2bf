// Failing generation runs in the real main window on the run fixture (an Arria 10 with Quartus
// Standard, a Cyclone 10 with Pro): each fault of the stand-in tools ends the run with the step's
// error text and the run's "failed." line, in one box that holds them and logged a line at a time,
// each once; it leaves the project as it was (Uuid, probes, SymLink flag, file on disk) with nothing
// in the IP cache. So does a device that the edition does not build the core for, before any tool
// but the version read starts, with the reason in its box.

#include "InsertionRunWindow.h"

#include "support/ModalDialogs.h"

using namespace QuartusStandIns;

class TestInsertionRunFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_run.Start()); }
    void init()
    {
        m_env = std::make_unique<Environment>();
        m_run.NextTest(*m_env);
    }
    void cleanup()
    {
        m_run.EndTest();
        m_env.reset();
    }

    void failuresLeaveTheProject_data();
    void failuresLeaveTheProject();
    void refusalBoxAsShown();

private:
    InsertionRunWindow m_run;
    std::unique_ptr<Environment> m_env;
};

void TestInsertionRunFailures::failuresLeaveTheProject_data()
{
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QString>("error");
    QTest::newRow("version read") << QByteArray("Standard") << QByteArray("VELDRIX_STANDIN_QUARTUS_SH_VERSION")
                                  << QByteArray("noversion")
                                  << "Failed to read the Quartus version.\nMessage id : 0x80030429";
    QTest::newRow("mapping exit 1") << QByteArray("Standard") << QByteArray("VELDRIX_STANDIN_QUARTUS_SH")
                                    << QByteArray("exit1")
                                    << "Failed to start Quartus mapping process.\nMessage id : 0x8003042a";
    QTest::newRow("Error line") << QByteArray("Standard") << QByteArray("VELDRIX_STANDIN_QUARTUS_SH")
                                << QByteArray("error") << "VELDRIX IP synthesis failed.\nMessage id : 0x80030415";
    QTest::newRow("no partition") << QByteArray("Standard") << QByteArray("VELDRIX_STANDIN_QUARTUS_CDB")
                                  << QByteArray("nofile")
                                  << "Failed to start Quartus export process.\nMessage id : 0x8003042b";
    QTest::newRow("missing transceiver file") << QByteArray("Pro") << QByteArray("VELDRIX_STANDIN_QSYS_SCRIPT")
                                              << QByteArray("noip")
                                              << "Failed to generate Quartus IP file.\nMessage id : 0x80030468";
    QTest::newRow("Standard on a Cyclone 10") << QByteArray("Standard Cyclone 10") << QByteArray() << QByteArray()
                                              << "The Quartus edition does not build the debug core for this FPGA "
                                                 "family.\nMessage id : 0x8003051a";
}

// A lookup only finds an entry that holds its configuration file (vdr_top.xml): with none in the
// cache no later run can hit a failed run's core.
void TestInsertionRunFailures::failuresLeaveTheProject()
{
    QFETCH(QByteArray, edition);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, words);
    QFETCH(QString, error);
    // The Pro rows and the last Standard one run on the Cyclone 10, the other Standard rows on the
    // Arria 10.
    const bool cyclone10 = edition.endsWith(" Cyclone 10") || edition == "Pro";
    m_env->Set("VELDRIX_STANDIN_EDITION", edition.split(' ').first());
    if (!variable.isEmpty())
        m_env->Set(variable.constData(), words);
    QVERIFY(cyclone10 ? m_run.OpenCyclone10() : m_run.OpenArria10());
    CfgDB *project = m_run.Project();
    const QUuid before = project->CoreInsertion()->Uuid();
    const QList<int> probes = project->ProbesDictionary()->Ids();
    const QByteArray file = TestFiles::Read(m_run.ProjectFile());

    QStringList boxes;
    const QMetaObject::Connection c = connect(VelMsgBox::instance(), &VelMsgBox::MessageChannel, m_run.Page(),
                                              [&boxes](const QString &text) { boxes << text; });
    const QStringList lines = m_run.Insert();
    disconnect(c);
    QVERIFY2(lines.last().endsWith("\nVELDRIX IP generation failed.") || lines.last() == "VELDRIX IP generation failed.",
             qPrintable("<<" + lines.last() + ">>"));
    // The output folder's question aside, the one box is the failure's.
    const QStringList errorBoxes = boxes.filter("Message id");
    QCOMPARE(errorBoxes.size(), 1);
    const QString box = errorBoxes.first();
    QVERIFY2(box.contains(error) && box.endsWith("\nVELDRIX IP generation failed."), qPrintable(box));
    // The box says nothing the log does not; the error is logged once.
    const QStringList logged = lines.join('\n').split('\n');
    for (const QString &line : box.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(logged.contains(line), qPrintable(line));
    for (const QString &line : error.split('\n'))
        QVERIFY2(logged.count(line) == 1, qPrintable(QString("%1 times: %2").arg(logged.count(line)).arg(line)));
    QCOMPARE(project->CoreInsertion()->Uuid(), before);
    QCOMPARE(project->ProbesDictionary()->Ids(), probes);
    QVERIFY(!project->CoreInsertion()->LinkSettings()->Downstream()->SymLink());
    QCOMPARE(TestFiles::Read(m_run.ProjectFile()), file);
    QCOMPARE(m_run.CacheListing().filter("vdr_top.xml"), QStringList());
    QVERIFY(!m_run.Page()->IsRunning());
    QVERIFY(m_run.Page()->InsertButton()->isEnabled());
    QCOMPARE(m_run.Page()->InsertButton()->text(), QString("Generate VELDRIX IP    "));
    if (variable.isEmpty()) {
        // Refused by the check: only the version was read.
        for (const Call &call : ReadLog(m_run.StandInLog()))
            QVERIFY2(call.tool == "quartus_sh" && (call.event != "start" || call.args == QStringList{"-v"}),
                     qPrintable(call.tool + ' ' + call.args.join(' ')));
        QVERIFY(lines.filter("Quartus Standard builds the VELDRIX IP for Arria 10 devices only, not for the Cyclone 10 "
                             "family of the project's device.")
                    .size() == 1);
        QVERIFY2(box.startsWith("Quartus Standard builds the VELDRIX IP for Arria 10 devices only, not for the Cyclone "
                                "10 family of the project's device.\nPlease use Quartus Pro or an Arria 10 device.\n"),
                 qPrintable(box));
    }
}

// The refusal's one box as the user sees it, with message boxes on: a real message box, grabbed, that
// shows the reason and the code's text in full.
void TestInsertionRunFailures::refusalBoxAsShown()
{
    m_env->Set("VELDRIX_STANDIN_EDITION", "Standard");
    QVERIFY(m_run.OpenCyclone10());
    QList<QPair<VelMsgBox::Kind, QString>> boxes;
    QImage grab;
    bool labelFits = false;
    const VelMsgBox::Presenter before = VelMsgBox::SetPresenter(
        [&](VelMsgBox::Kind kind, QWidget *parent, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
            // The output folder's question is answered.
            if (kind == VelMsgBox::Kind::Question)
                return QMessageBox::Yes;
            boxes.append({kind, text});
            QMessageBox box(QMessageBox::Critical, title, text, buttons, parent);
            box.show();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            grab = box.grab().toImage();
            const QLabel *label = box.findChild<QLabel *>("qt_msgbox_label");
            labelFits = label && label->text() == text && box.rect().contains(label->geometry()) &&
                        label->height() >= label->heightForWidth(label->width());
            return QMessageBox::Ok;
        });
    VelMsgBox::SetShowDialogs(true);
    // The summary before the run.
    ModalDialogs::WhenModal([](QWidget *summary) { static_cast<QDialog *>(summary)->accept(); });
    m_run.Insert();
    VelMsgBox::SetShowDialogs(false);
    VelMsgBox::SetPresenter(before);

    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().first, VelMsgBox::Kind::Critical);
    QCOMPARE(boxes.first().second,
             QString("Quartus Standard builds the VELDRIX IP for Arria 10 devices only, not for the Cyclone 10 family "
                     "of the project's device.\nPlease use Quartus Pro or an Arria 10 device.\n\nThe Quartus edition "
                     "does not build the debug core for this FPGA family.\nMessage id : 0x8003051a\nVELDRIX IP "
                     "generation failed."));
    QVERIFY(labelFits);
    const QString grabs = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(grabs));
    QVERIFY(grab.save(grabs + "/insertion_refusal_box.png"));
}

QTEST_MAIN(TestInsertionRunFailures)
#include "tst_InsertionRunFailures.moc"
