/*
 * Builds a context menu once, in the constructor, from the objects selected at that moment, and
 * turns a chosen entry into a user action. Each entry carries a number as its data: the part above
 * the low 16 bits gives the kind of action, the low 16 bits the variant. Build hands these numbers
 * out and TriggeredSlot takes them apart, so the two must agree. Shortcut keys come from a store
 * the menu owns and are looked up while the entries are made.
 */
#include "viewer/panel/dialogs/WaveContextMenu.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionCopyNameValue.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/actions/UserActionWaveBus.h"
#include "viewer/shell/actions/UserActionWaveGroup.h"
#include "viewer/shell/actions/UserActionWaveReorder.h"
#include "viewer/shell/actions/UserActionWaveSetColor.h"
#include "viewer/shell/actions/UserActionWaveSetFormat.h"
#include "viewer/shell/actions/UserActionWaveSetRadix.h"

WaveContextMenu::WaveContextMenu(QWidget *parent, WavesCfg *cfg) : QMenu(parent), m_cfg(cfg)
{
    Build();
    // QMenu also emits triggered for a choice made in one of its submenus, so this single
    // connection serves all entries.
    connect(this, &QMenu::triggered, this, &WaveContextMenu::TriggeredSlot);
}

WaveContextMenu::~WaveContextMenu()
{
    delete m_store;
}

void WaveContextMenu::LoadShortcutSet()
{
    // m_set is assigned again below whatever the name is, so it does not keep pointing into the
    // store deleted here.
    delete m_store;
    m_store = new KeyMapStore;
    const QString name = TolvexPersistentSettings::Instance()->ShortcutSetName();
    m_set = name.isEmpty() ? nullptr : m_store->SetByName(name);
    // An empty name and a name the store answers with null both end at the set of index 0.
    if (m_set == nullptr)
        m_set = m_store->SetByIndex(0);
}

QList<QKeySequence> WaveContextMenu::KeysOf(const char *shortcutId) const
{
    QList<QKeySequence> keys;
    if (m_set == nullptr)
        return keys;
    for (const QKeySequence *key : m_set->KeysOf(QLatin1String(shortcutId)))
        keys << *key;
    return keys;
}

QAction *WaveContextMenu::AddEntry(QMenu *target, const QString &text, const QList<QKeySequence> &keys, int id,
                                   bool enabled)
{
    // The parent is this menu even for an entry shown in a submenu; addAction takes no ownership.
    auto *action = new QAction(text, this);
    action->setData(QVariant(id));
    action->setEnabled(enabled);
    if (!keys.isEmpty()) {
        action->setShortcuts(keys);
        // Qt may leave shortcuts out of context menus, depending on the platform's style, so
        // showing them is asked for explicitly.
        action->setShortcutVisibleInContextMenu(true);
    }
    target->addAction(action);
    return action;
}

QAction *WaveContextMenu::Entry(int id) const
{
    for (QAction *action : findChildren<QAction *>()) {
        // The recursive child search also meets actions without data, such as separators and the
        // submenus' own actions; toInt would turn their missing data into 0.
        if (action->data().isValid() && action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

void WaveContextMenu::Build()
{
    clear();
    LoadShortcutSet();
    const QVector<CfgObject *> selected = m_cfg != nullptr ? m_cfg->GetSelectedObjects() : QVector<CfgObject *>();
    const int n = selected.size();
    // With no configuration or nothing selected the menu stays empty, and selected.first() below
    // is sure to find an object.
    if (n == 0)
        return;

    // The flags that start true can only be cleared by an object, and bitOfBus can only be set, so
    // the order of the selection does not matter to them.
    bool allWaves = true;
    bool allOneBit = true;
    bool bitOfBus = false;
    bool allBuses = true;
    int firstWidth = -1;
    bool sameWidth = true;
    for (CfgObject *object : selected) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave == nullptr) {
            allWaves = allOneBit = allBuses = false;
            // The width tests are skipped for an object that is no wave, so sameWidth speaks for
            // the waves only; allBuses is already false then.
            continue;
        }
        const int width = wave->GetWidthInBits();
        if (width != 1)
            allOneBit = false;
        // Widths 8 and 8 leave allBuses and sameWidth true, which enables Analog; 8 and 4 clear
        // sameWidth, and 1 and 8 clear both allOneBit and allBuses.
        if (width <= 1)
            allBuses = false;
        // A wave whose parent object is itself a wave counts as a bit of a bus, and one such wave
        // is enough to disable Swap Signals.
        if (qobject_cast<WaveCfg *>(wave->GetParentObject()) != nullptr)
            bitOfBus = true;
        if (firstWidth < 0)
            firstWidth = width;
        else if (width != firstWidth)
            sameWidth = false;
    }
    // The first selected object decides the width; a first object that is no wave makes no bus.
    const bool busesOfOneWidth = allBuses && sameWidth;
    const bool oneGroup = n == 1 && selected.first()->GetObjectType() == CfgObject::Group;

    QMenu *radix = new QMenu(QStringLiteral("Radix"), this);
    AddEntry(radix, QStringLiteral("Binary"), KeysOf("SC_RADIX_BIN"), 0x10001, allWaves);
    AddEntry(radix, QStringLiteral("Hex"), KeysOf("SC_RADIX_HEX"), 0x10002, allWaves);
    AddEntry(radix, QStringLiteral("Unsigned"), KeysOf("SC_RADIX_UNSIGNED"), 0x10003, allWaves);
    AddEntry(radix, QStringLiteral("Signed (two's complement)"), KeysOf("SC_RADIX_TWOS_COMPLEMENT"), 0x10004, allWaves);
    AddEntry(radix, QStringLiteral("Signed (sign bit)"), KeysOf("SC_RADIX_SIGN_BIT"), 0x10005, allWaves);
    addMenu(radix);

    QMenu *format = new QMenu(QStringLiteral("Format"), this);
    AddEntry(format, QStringLiteral("Literal / Logic"), {}, 0x20001, allWaves);
    AddEntry(format, QStringLiteral("Analog"), {}, 0x20002, busesOfOneWidth);
    addMenu(format);

    QMenu *colors = new QMenu(QStringLiteral("Colors"), this);
    AddEntry(colors, QStringLiteral("All"), KeysOf("SC_COLOR_ALL"), 0x30004, true);
    colors->addSeparator();
    AddEntry(colors, QStringLiteral("Name"), KeysOf("SC_COLOR_NAME"), 0x30001, true);
    // Value and Wave need a selection of waves only, while All, Name and Default are offered for
    // any object.
    AddEntry(colors, QStringLiteral("Value"), KeysOf("SC_COLOR_VALUE"), 0x30002, allWaves);
    AddEntry(colors, QStringLiteral("Wave"), KeysOf("SC_COLOR_WAVE"), 0x30003, allWaves);
    colors->addSeparator();
    AddEntry(colors, QStringLiteral("Default"), KeysOf("SC_COLOR_DEFAULT"), 0x30005, true);
    addMenu(colors);

    addSeparator();
    AddEntry(this, QStringLiteral("Rename"), KeysOf("SC_WAVE_RENAME"), 0x40000, true);
    addSeparator();

    QMenu *bus = new QMenu(QStringLiteral("Bus"), this);
    // Create needs at least two waves of one bit each; Split and Swap need exactly one object, a
    // wave wider than one bit.
    AddEntry(bus, QStringLiteral("Create Bus"), KeysOf("SC_BUS_CREATE"), 0x60001, n > 1 && allOneBit);
    AddEntry(bus, QStringLiteral("Split Bus"), KeysOf("SC_BUS_SPLIT"), 0x60002, n == 1 && allBuses);
    AddEntry(bus, QStringLiteral("Swap Bus"), KeysOf("SC_BUS_SWAP"), 0x60003, n == 1 && allBuses);
    addMenu(bus);
    AddEntry(this, QStringLiteral("Swap Signals"), KeysOf("SC_WAVE_SWAP"), 0x70005, n > 1 && allWaves && !bitOfBus);
    addSeparator();
    AddEntry(this, QStringLiteral("Set Height"), KeysOf("SC_WAVE_HEIGHT"), 0x50000, true);
    addSeparator();
    AddEntry(this, QStringLiteral("Copy"), KeysOf("SC_WAVE_COPY"), 0x70001, true);
    AddEntry(this, QStringLiteral("Cut"), KeysOf("SC_WAVE_CUT"), 0x70002, true);
    AddEntry(this, QStringLiteral("Paste"), KeysOf("SC_WAVE_PASTE"), 0x70003, true);
    AddEntry(this, QStringLiteral("Delete"), KeysOf("SC_WAVE_DELETE"), 0x70004, true);
    addSeparator();

    // In Qt menu texts a single ampersand marks the mnemonic, so a doubled one is needed to show
    // one.
    QMenu *nameValue = new QMenu(QStringLiteral("Name && Value"), this);
    AddEntry(nameValue, QStringLiteral("Copy Name"), KeysOf("SC_COPY_NAME"), 0x80001, true);
    AddEntry(nameValue, QStringLiteral("Copy Value"), KeysOf("SC_COPY_VALUE"), 0x80002, true);
    AddEntry(nameValue, QStringLiteral("Copy Name && Value"), KeysOf("SC_COPY_NAME_AND_VALUE"), 0x80003, true);
    addMenu(nameValue);
    addSeparator();

    AddEntry(this, QStringLiteral("Add Separator"), KeysOf("SC_SEPRATOR_ADD"), 0x90001, true);
    QMenu *group = new QMenu(QStringLiteral("Group"), this);
    AddEntry(group, QStringLiteral("Make Group"), KeysOf("SC_GROUP_CREATE"), 0xA0001, true);
    AddEntry(group, QStringLiteral("Split Group"), KeysOf("SC_GROUP_SPLIT"), 0xA0002, oneGroup);
    addMenu(group);
    addSeparator();

    QMenu *find = new QMenu(QStringLiteral("Find"), this);
    AddEntry(find, QStringLiteral("Find Signal"), KeysOf("SC_FIND_SIGNAL"), 0xB0001, true);
    AddEntry(find, QStringLiteral("Find Signal Value"), KeysOf("SC_FIND_VALUE"), 0xB0002, true);
    addMenu(find);
}

void WaveContextMenu::TriggeredSlot(QAction *triggered)
{
    const uint id = triggered->data().toUInt();
    const int source = UserActionSource::WaveArea;
    UserAction *action = nullptr;
    // The shift leaves the kind: 0x70004 >> 16 is 7, and within that case the full number picks
    // Delete. An action without data gives 0 and ends in the default branch.
    switch (id >> 16) {
    case 0x1: {
        auto *radix = new UserActionWaveSetRadix(source, UserActionType::SetRadix);
        // Only the low 16 bits go on: 0x10003 becomes radix 3.
        if (id >= 0x10001 && id <= 0x10005)
            radix->SetRadix(quint8(id & 0xFFFF));
        action = radix;
        break;
    }
    case 0x2: {
        auto *format = new UserActionWaveSetFormat(source, UserActionType::SetFormat, 2);
        if (id == 0x20001)
            format->SetFormat(0);
        else if (id == 0x20002)
            format->SetFormat(1);
        action = format;
        break;
    }
    case 0x3: {
        auto *color = new UserActionWaveSetColor(source, UserActionType::SetColor);
        // Unlike the radix, the target is the entry's full number, so 0x30001 to 0x30005 are
        // passed on as they are.
        color->SetColorTarget(int(id));
        action = color;
        break;
    }
    case 0x4:
        action = new UserAction(source, UserActionType::Rename, 1);
        break;
    case 0x5:
        action = new UserAction(source, UserActionType::SetHeight, 1);
        break;
    case 0x6: {
        auto *bus = new UserActionWaveBus(source, UserActionType::Bus);
        bus->SetCreate(id == 0x60001);
        bus->SetSplit(id == 0x60002);
        bus->SetSwap(id == 0x60003);
        action = bus;
        break;
    }
    case 0x7: {
        auto *reorder = new UserActionWaveReorder(source, UserActionType::Reorder, 2);
        reorder->SetCopy(id == 0x70001);
        reorder->SetCut(id == 0x70002);
        reorder->SetPaste(id == 0x70003);
        reorder->SetDelete(id == 0x70004);
        reorder->SetSwap(id == 0x70005);
        action = reorder;
        break;
    }
    case 0x8: {
        auto *copy = new UserActionCopyNameValue(source, UserActionType::CopyNameValue, 2);
        // The entry for both, 0x80003, sets the two flags together.
        copy->SetName(id == 0x80001 || id == 0x80003);
        copy->SetValue(id == 0x80002 || id == 0x80003);
        action = copy;
        break;
    }
    case 0x9:
        action = new UserAction(source, UserActionType::AddSeparator, 2);
        break;
    case 0xA: {
        auto *group = new UserActionWaveGroup(source, UserActionType::Group, 2);
        group->SetMake(id == 0xA0001);
        group->SetSplit(id == 0xA0002);
        action = group;
        break;
    }
    case 0xB: {
        auto *find = new UserActionFind(source, UserActionType::Find, 2);
        find->SetFindSignal(id == 0xB0001);
        find->SetFindValue(id == 0xB0002);
        find->SetForward(true);
        action = find;
        break;
    }
    default:
        return;
    }
    // The menu neither keeps nor deletes the action, so the receiver has to take it over.
    emit UserActionEvent(action);
}
