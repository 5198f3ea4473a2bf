/*
 * Prepares the title dialog by writing this build's edition, version and build text over
 * placeholders in the form's label.
 */
#include "app/About.h"

#include "ui_About.h"

#include "foundation/app/ImageResources.h"
#include "foundation/app/ProductInfo.h"

About::About(QWidget *parent) : QDialog(parent), ui(new Ui::About)
{
    ImageResources::Load();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    QString text = ui->text_label->text();
    // Both replacements look for literal text in the label; if the form does not hold it, replace
    // changes nothing.
    text.replace(QLatin1String("Dashboard"),
                 QStringLiteral("Dashboard for %1").arg(QLatin1String(ProductInfo::VendorEdition)));
    text.replace(QLatin1String("0.0.0"), QStringLiteral("%1 (%2)").arg(ProductInfo::VersionString(),
                                                                        ProductInfo::BuildText()));
    ui->text_label->setText(text);
    setFixedSize(size() + QSize(5, 5));
}

About::~About()
{
    delete ui;
}
