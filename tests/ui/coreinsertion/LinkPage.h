#pragma once

// The link configuration page on a record of its own, over the test device database, with the
// transceiver models pointed at that record; and the clicks and keys a user gives it.

#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "project/CfgDBLinkSettings.h"
#include "ui/coreinsertion/link/LinkCfg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

namespace LinkPage {

inline QString FixtureDatabase()
{
    return QStringLiteral(VEL_TEST_FIXTURES "/ui/coreinsertion/FpgaDb");
}

// A click where the button takes it: the indicator of a check box or radio button.
inline void Click(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement element = qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonClickRect
                                       : qobject_cast<QCheckBox *>(button)   ? QStyle::SE_CheckBoxClickRect
                                                                             : QStyle::SE_PushButtonContents;
    const QRect rect = button->style()->subElementRect(element, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      rect.isValid() ? rect.center() : button->rect().center());
}

// Replaces a line edit's text as a user does (select all, type) and finishes with Return.
inline void Type(QLineEdit *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

inline QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Pixels of the widget's grab whose colour is plainly red.
inline int RedPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++red;
        }
    }
    return red;
}

struct Fixture
{
    CfgDBLinkSettings link;
    LinkCfg page;

    Fixture()
    {
        LinkTransceivers::Instance().SetLinkCfg(&link);
        page.SetConfiguration(&link, true);
        page.Refresh();
        page.resize(900, 900);
        page.show();
    }
    ~Fixture() { LinkTransceivers::Instance().SetLinkCfg(nullptr); }

    template <class T>
    T *Find(const char *name)
    {
        T *widget = page.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QComboBox *Combo(const char *name) { return Find<QComboBox>(name); }
    QCheckBox *Box(const char *name) { return Find<QCheckBox>(name); }
    QLineEdit *Field(const char *name) { return Find<QLineEdit>(name); }
    QLabel *Label(const char *name) { return Find<QLabel>(name); }
    QCheckBox *TxBox(int lane) { return Box(qPrintable(QStringLiteral("MGTTxP%1_checkBox").arg(lane))); }
    QCheckBox *RxBox(int lane) { return Box(qPrintable(QStringLiteral("MGTRxP%1_checkBox").arg(lane))); }
};

} // namespace LinkPage
