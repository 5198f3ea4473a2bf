#pragma once

#include <QWidget>

namespace Ui {
class WelcomePane;
}

// The first page of the main window: under the banner, the user's first moves (new project, open,
// open recent, the guides and the knowledge base). Each entry's picture and caption emit the
// entry's signal; the main window turns it into the matching action.
class WelcomePane : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomePane(QWidget *parent = nullptr);
    ~WelcomePane() override;

    QSize sizeHint() const override;

signals:
    void NewProjectFile();
    void OpenProjectFile();
    void OpenRecentProjectFile();
    void UserGuide();
    void GettingsStarted();
    void KnowledgeBase();

private:
    Ui::WelcomePane *ui;
};
