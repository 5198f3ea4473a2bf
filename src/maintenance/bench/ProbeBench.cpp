/*
 * Builds the bench dialog and owns its controllers. The constructor sets up the form, creates the
 * controllers on its pages and routes some of their logs to the sink; the destructor deletes them
 * before the packet generator and the form. Tab changes are passed on to the command packet and
 * sensors controllers. The ROM check box is kept in the runtime settings, and both closeEvent and
 * done announce the end with Closed.
 */
#include "maintenance/bench/ProbeBench.h"
#include "ui_ProbeBench.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "maintenance/bench/DebugCommandPacket.h"
#include "maintenance/bench/DebugFan.h"
#include "maintenance/bench/DebugMMRAccess.h"
#include "maintenance/bench/DebugMictorBoard.h"
#include "maintenance/bench/DebugOscillator.h"
#include "maintenance/bench/DebugSensors.h"
#include "maintenance/bench/DebugSpiFlash.h"
#include "maintenance/bench/DebugUsbAndCypress.h"
#include "maintenance/bench/GoldenReconfiguration.h"
#include "maintenance/bench/UsbTest.h"

#include <QCloseEvent>

namespace {

const QString DisableRomCheckKey = QStringLiteral("IP/Rom/DisableCheck");

} // namespace

template <class Controller> void ProbeBench::RouteLog(Controller *controller)
{
    if (!m_logSink)
        return;
    // The sink is known only as a QObject, so its Log is looked up by name at run time, with uint
    // spelled as in the slot's signature. As the connection's context object it also ends the
    // connection when it is destroyed.
    QObject *sink = m_logSink;
    // The controllers' Log(QString,quint32) goes to the sink's Log(QString,uint) overload.
    connect(controller, &Controller::Log, sink, [sink](const QString &text, quint32 level) {
        QMetaObject::invokeMethod(sink, "Log", Qt::DirectConnection, Q_ARG(QString, text), Q_ARG(uint, level));
    });
}

ProbeBench::ProbeBench(QObject *logSink, Driver *driver, PacketIntf *packetIntf, MMRAccess *access,
                       MessageDispatcher *dispatcher, I2CMaster *i2c, Oscillator *oscillator, Fan *fan,
                       ProbeSensors *sensors, SPIFlash *flash, QWidget *parent)
    : QDialog(parent), m_logSink(logSink), m_packetIntf(packetIntf), m_access(access), ui(new Ui::ProbeBench)
{
    Q_UNUSED(i2c)
    ui->setupUi(this);
    // Deleted by its owner after Closed (see closeEvent), never by the close itself: two deletions
    // of one window would be one too many.
    ui->tabWidget->setCurrentIndex(0);

    m_usbTest = new UsbTest(m_packetIntf);
    m_usbTab = new DebugUsbAndCypress(driver, m_usbTest, m_packetIntf, m_access, ui->usbAndCypress_tab);
    RouteLog(m_usbTab);
    m_mmrAccess = new DebugMMRAccess(m_access, dispatcher, ui->mmrAccess_tab);
    RouteLog(m_mmrAccess);
    m_commandPacket = new DebugCommandPacket(m_packetIntf, ui->cmdPacket_tab);
    RouteLog(m_commandPacket);
    // Connected after setCurrentIndex(0), so that call cannot reach CurrentTabChanged while the
    // controllers it uses are still null.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &ProbeBench::CurrentTabChanged);

    m_oscillatorTab = new DebugOscillator(oscillator, ui->oscillator_tab);
    m_fanTab = new DebugFan(fan, ui->fan_tab);
    m_sensorsTab = new DebugSensors(sensors, ui->sensors_tab);
    // The flash tab's Log stays unconnected: it and the Mictor tab report in their own widgets.
    m_spiFlashTab = new DebugSpiFlash(flash, ui->spiFlash_tab);
    m_golden = new GoldenReconfiguration(m_packetIntf);
    m_mictorTab = new DebugMictorBoard(m_access, flash, ui->mictor_tab);

    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    // With no stored value the box keeps the form's state. Restoring does not write back, as
    // setChecked does not emit clicked.
    if (store->contains(DisableRomCheckKey))
        ui->disableIpRomCheck_checkBox->setChecked(store->value(DisableRomCheckKey, false).toBool());
}

ProbeBench::~ProbeBench()
{
    // The page widgets are children of the dialog and outlive this body, so the controllers go
    // while their widgets still exist. The USB tab goes before the UsbTest it was given.
    delete m_golden;
    delete m_spiFlashTab;
    delete m_sensorsTab;
    delete m_fanTab;
    delete m_oscillatorTab;
    delete m_commandPacket;
    delete m_mmrAccess;
    delete m_usbTab;
    delete m_mictorTab;
    // A running burst is stopped first: its loop runs on a pool thread.
    m_usbTest->StopBurst();
    delete m_usbTest;
    delete ui;
}

void ProbeBench::CurrentTabChanged(int index)
{
    // Both calls run on each change, so the tab being left is switched off: moving from 2 to 5
    // gives false, then true.
    m_commandPacket->SetActive(index == CommandPacketTab);
    m_sensorsTab->SetActive(index == SensorsTab);
}

void ProbeBench::on_disableIpRomCheck_checkBox_clicked(bool checked)
{
    AppRuntimeSettings::instance()->setValue(DisableRomCheckKey, checked);
}

void ProbeBench::on_reconfigToGolden_pushButton_clicked()
{
    m_golden->Run();
}

void ProbeBench::closeEvent(QCloseEvent *event)
{
    // The base handler is not called: it goes through reject to done, which would emit Closed a
    // second time.
    event->accept();
    emit Closed();
}

void ProbeBench::done(int result)
{
    QDialog::done(result);
    emit Closed();
}
