/*
 * Builds the objects of one probe connection from the driver upwards and joins their signals.
 * Received packets pass from the packet dispatcher's worker to the message dispatcher's worker,
 * whose Message signal goes to the register, I2C, transceiver and SPI workers and out through this
 * object. Driver errors and log lines are relayed the same way. Construction follows the
 * dependencies, and the destructor first stops the traffic and then takes the objects down, users
 * before what they use.
 */
#include "probe/connection/ProbeIntf.h"

#include "maintenance/ProbeSensors.h"
#include "maintenance/flash/SPIFlash.h"
#include "maintenance/flash/SPIMaster.h"
#include "maintenance/flash/SPIMasterWorker.h"
#include "probe/access/I2CMaster.h"
#include "probe/access/I2CMasterWorker.h"
#include "probe/access/MMRAccess.h"
#include "probe/access/MMRAccessReadWorker.h"
#include "probe/device/Fan.h"
#include "probe/device/Oscillator.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/mgt/MGTMasterWorker.h"
#include "probe/transport/MessageDispatcher.h"
#include "probe/transport/MessageDispatcherWorker.h"
#include "probe/transport/PacketDispatcher.h"
#include "probe/transport/PacketDispatcherWorker.h"
#include "probe/transport/PacketIntf.h"
#include "probe/usb/DriverWin32.h"

ProbeIntf::ProbeIntf(QObject *parent) : QObject(parent)
{
    using Log3 = void (ProbeIntf::*)(QString, quint32, bool);
    using Log2 = void (ProbeIntf::*)(QString, quint32);
    // Log has two overloads, so a bare &ProbeIntf::Log would be ambiguous in connect; these typed
    // pointers pick one each.
    const Log3 log3 = &ProbeIntf::Log;
    const Log2 log2 = &ProbeIntf::Log;

    // None of these objects gets this one as its parent, so each needs its own delete in the
    // destructor.
    m_driver = new DriverWin32;
    connect(m_driver, &DriverBase::Error, this, &ProbeIntf::Error);

    m_packetIntf = new PacketIntf(m_driver);
    m_packetIntf->Start();

    m_access = new MMRAccess(m_packetIntf);

    m_packetDispatcher = new PacketDispatcher(m_packetIntf);
    connect(m_packetDispatcher->Worker(), qOverload<QString, uint, bool>(&PacketDispatcherWorker::Log), this, log3);

    m_messageDispatcher = new MessageDispatcher;
    RegisterMessageType();
    MessageDispatcherWorker *messages = m_messageDispatcher->Worker();
    // Without Qt::DirectConnection, a message emitted on another thread is queued to this object's
    // thread, so outside listeners do not hold up the reply path.
    connect(messages, &MessageDispatcherWorker::Message, this, &ProbeIntf::Message);
    // A reply is recorded and its waiting sender woken on the dispatcher's own thread: the
    // recording slots are thread-safe, and each queued hop would add a thread's wake-up to every
    // register, I2C, transceiver and SPI round trip.
    connect(messages, &MessageDispatcherWorker::Message, m_access->GetWorker(), &MMRAccessReadWorker::Message,
            Qt::DirectConnection);
    connect(messages, qOverload<QString, uint, bool>(&MessageDispatcherWorker::Log), this, log3);
    // Direct as well, so unpacking a packet and recording the reply run as one call chain on the
    // emitting thread.
    connect(m_packetDispatcher->Worker(), &PacketDispatcherWorker::Packet_MMR, messages, &MessageDispatcherWorker::Packet,
            Qt::DirectConnection);

    m_i2c = new I2CMaster(m_packetIntf);
    connect(m_i2c, qOverload<QString, quint32, bool>(&I2CMaster::Log), this, log3);
    connect(m_i2c, qOverload<QString, quint32>(&I2CMaster::Log), this, log2);
    // The four workers hang on the same Message signal, so each also sees the replies meant for
    // the others.
    connect(messages, &MessageDispatcherWorker::Message, m_i2c->GetWorker(), &I2CMasterWorker::Message, Qt::DirectConnection);

    m_mgt = new MGTMaster(m_packetIntf, m_messageDispatcher);
    connect(m_mgt, qOverload<QString, uint, bool>(&MGTMaster::Log), this, log3);
    connect(messages, &MessageDispatcherWorker::Message, m_mgt->GetWorker(), &MGTMasterWorker::Message, Qt::DirectConnection);

    m_oscillator = new Oscillator(m_i2c);
    connect(m_oscillator, qOverload<QString, quint32>(&Oscillator::Log), this, log2);
    // The divider search failure is reported through the three-argument form.
    connect(m_oscillator, qOverload<QString, quint32, bool>(&Oscillator::Log), this, log3);

    m_fan = new Fan(m_access);
    m_sensors = new ProbeSensors(m_i2c, m_access);

    m_spiMaster = new SPIMaster(m_packetIntf, m_messageDispatcher);
    connect(m_spiMaster, qOverload<QString, quint32, bool>(&SPIMaster::Log), this, log3);
    connect(m_spiMaster, qOverload<QString, quint32>(&SPIMaster::Log), this, log2);
    connect(messages, &MessageDispatcherWorker::Message, m_spiMaster->GetWorker(), &SPIMasterWorker::Message, Qt::DirectConnection);

    m_spiFlash = new SPIFlash(m_spiMaster, m_access);
    connect(m_spiFlash, qOverload<QString, uint, bool>(&SPIFlash::Log), this, log3);
    connect(m_spiFlash, qOverload<QString, uint>(&SPIFlash::Log), this, log2);
}

ProbeIntf::~ProbeIntf()
{
    // The flash was built on the SPI master and the register access, so it goes before both.
    delete m_spiFlash;
    // The replies reach the masters' workers on the dispatcher's thread: it ends before they go.
    m_packetDispatcher->RequestStop();
    // The dispatcher has only been asked to stop so far; it is deleted once the transfers are
    // stopped too.
    m_packetIntf->Stop();
    delete m_packetDispatcher;
    // From here on SetSampleDataReceiver does nothing instead of reaching a deleted dispatcher.
    m_packetDispatcher = nullptr;
    delete m_spiMaster;
    delete m_sensors;
    delete m_fan;
    delete m_access;
    delete m_oscillator;
    delete m_i2c;
    delete m_mgt;
    delete m_packetIntf;
    // Outlives the transceiver and SPI masters, which were both given this dispatcher; the driver
    // goes last because the packet interface was built on it.
    delete m_messageDispatcher;
    delete m_driver;
}

void ProbeIntf::SetSampleDataReceiver(SampleDataQueue *queue)
{
    if (m_packetDispatcher)
        m_packetDispatcher->SetSampleQueue(queue);
}
