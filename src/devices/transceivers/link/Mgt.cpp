/*
 * Owns the PLL model of one link end and loads device descriptions into it. BuildPll lets
 * PllFactory choose the class, replaces the model only when its exact class differs, then sets the
 * values and calls DeviceAc after them.
 */
#include "devices/transceivers/link/Mgt.h"

#include "devices/transceivers/link/InitInfo.h"
#include "devices/transceivers/link/PllFactory.h"
#include "devices/transceivers/pll/Pll.h"
#include "devices/transceivers/pll/QPll.h"

#include <typeinfo>

namespace {
constexpr quint32 DeviceNotSupported = 0x80010601;
}

Mgt::~Mgt()
{
    delete m_pll;
}

QString Mgt::PllName() const
{
    return m_pll ? m_pll->Name() : QString();
}

void Mgt::DeletePll()
{
    delete m_pll;
    m_pll = nullptr;
}

void Mgt::SetCurrentPll(Pll *pll)
{
    // Getting back the pointer already held must not delete it.
    if (pll != m_pll) {
        delete m_pll;
        m_pll = pll;
    }
}

quint32 Mgt::BuildPll(const InitInfo *info)
{
    PllFactory::Choice choice;
    if (!info || !PllFactory::Select(*info, &choice)) {
        DeletePll();
        return DeviceNotSupported;
    }
    if (!m_pll || typeid(*m_pll) != *choice.Type) {
        DeletePll();
        m_pll = choice.Create(m_linkSettings);
    }
    if (choice.CoreVoltage != 0)
        m_pll->SetCoreVoltage(choice.CoreVoltage);
    m_pll->SetPackage(info->Package());
    m_pll->SetSpeedGrade(info->SpeedGrade());
    m_pll->SetLanes(info->Lanes());
    m_pll->SetRefClk(info->RefClk());
    // FactoryQpllIndex may look at CurrentPll, as MgtXil's does, so the model must already be in
    // place.
    if (auto *qpll = dynamic_cast<QPll *>(m_pll))
        qpll->SetQpllIndex(FactoryQpllIndex());
    m_pll->SetUserSide(info->UserSide());
    m_pll->DeviceAc();
    return 0;
}
