#pragma once

#include "ui/debugging/floating/FloatingWidget.h"

#include <QString>

class TULogic;

namespace Ui {
class TULogicWidget;
}

// The output-logic panel beside an equation's AND and OR editors: a title that drags the panel
// out of its host, over the diagram of the equation's output switches.
class TULogicWidget : public FloatingWidget
{
    Q_OBJECT

public:
    explicit TULogicWidget(QWidget *parent = nullptr);
    ~TULogicWidget() override;

    // "<unit name> - Output Equation" once a unit is bound, else the label's text.
    QString Title() override;
    ::TULogic *TULogic() const;

private:
    Ui::TULogicWidget *ui;
};
