/*
 * Builds the welcome page and turns clicks on its labels into the pane's own signals. It performs
 * no action itself: whoever connects to those signals does.
 */
#include "app/WelcomePane.h"

#include "ui_WelcomePane.h"

#include "foundation/app/ImageResources.h"

WelcomePane::WelcomePane(QWidget *parent) : QWidget(parent), ui(new Ui::WelcomePane)
{
    ImageResources::Load();
    ui->setupUi(this);
    // One row per clickable label, so a picture and its caption share a signal; Getting Started
    // has just the one label. A new entry needs only a row here and its signal.
    const struct
    {
        ClickableLabel *label;
        void (WelcomePane::*signal)();
    } entries[] = {
        {ui->createNewProjectIcon_label, &WelcomePane::NewProjectFile},
        {ui->createNewProject_label, &WelcomePane::NewProjectFile},
        {ui->openProjectIcon_label, &WelcomePane::OpenProjectFile},
        {ui->openProject_label, &WelcomePane::OpenProjectFile},
        {ui->openRecentIcon_label, &WelcomePane::OpenRecentProjectFile},
        {ui->openRecent_label, &WelcomePane::OpenRecentProjectFile},
        {ui->userGuideIcon_label, &WelcomePane::UserGuide},
        {ui->userGuide_label, &WelcomePane::UserGuide},
        {ui->gettingStarted_label, &WelcomePane::GettingsStarted},
        {ui->knowledgeBaseIcon_label, &WelcomePane::KnowledgeBase},
        {ui->knowledgeBase_label, &WelcomePane::KnowledgeBase},
    };
    // Signal is connected straight to signal, and connect copies both pointers, so the table may
    // be local.
    for (const auto &entry : entries)
        connect(entry.label, &ClickableLabel::Clicked, this, entry.signal);
}

WelcomePane::~WelcomePane()
{
    delete ui;
}

QSize WelcomePane::sizeHint() const
{
    return QSize(750, 375);
}
