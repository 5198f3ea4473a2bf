#pragma once

#include <QString>
#include <QStringList>

// The find-signal dialog's last settings: the history of searched names and the match options.
struct FindSignalSettings
{
    QStringList names;
    bool matchWholeWord = false;
    bool matchCase = true;
    bool wrapAround = true;
};

// The find-value dialog's last settings.
struct FindValueSettings
{
    QString value;
    bool matchWholeWord = true;
};

// The find dialogs' settings of one configuration document. They last as long as the document
// and are not saved in its file.
class FindSettings
{
public:
    FindSettings();

    FindSignalSettings GetSignalSearch() const { return m_signal; }
    void SetSignalSearch(const FindSignalSettings &settings) { m_signal = settings; }
    FindValueSettings GetValueSearch() const { return m_value; }
    void SetValueSearch(const FindValueSettings &settings) { m_value = settings; }

private:
    FindSignalSettings m_signal;
    FindValueSettings m_value;
};
