#pragma once

#include <QDialog>

namespace Ui {
class About;
}

// The product title with this build's vendor edition, version and build number, and the maker's
// notices. Fixed size.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

private:
    Ui::About *ui;
};
