/*
 * Builds the title of the floating output-logic panel afresh on each call, asking the diagram for
 * its capture unit's name, and fits the title bar as the panel is set up.
 */
#include "ui/debugging/logic/TULogicWidget.h"
#include "ui_TULogicWidget.h"

#include "ui/debugging/floating/TitleBarHeight.h"

TULogicWidget::TULogicWidget(QWidget *parent) : FloatingWidget(parent), ui(new Ui::TULogicWidget)
{
    ui->setupUi(this);
    FitTitleBarHeight(ui->title_widget);
    SetDragLabel(ui->title_label);
}

TULogicWidget::~TULogicWidget()
{
    delete ui;
}

QString TULogicWidget::Title()
{
    const QString unit = ui->tuTriggerLogic_widget->CaptureUnitName();
    if (unit.isEmpty())
        return ui->title_label->text();
    return QStringLiteral("%1 - ").arg(unit) + ui->title_label->text();
}

::TULogic *TULogicWidget::TULogic() const
{
    return ui->tuTriggerLogic_widget;
}
