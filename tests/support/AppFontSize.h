#pragma once

// The application's font at another size for one test (a row laid out in 9 or 12 points), put
// back when the object goes.

#include <QApplication>
#include <QFont>

class AppFontSize
{
public:
    // points 0 keeps the font as it is.
    explicit AppFontSize(int points) : m_before(QApplication::font())
    {
        if (points > 0)
            QApplication::setFont(QFont(m_before.family(), points));
    }
    ~AppFontSize() { QApplication::setFont(m_before); }
    AppFontSize(const AppFontSize &) = delete;
    AppFontSize &operator=(const AppFontSize &) = delete;

private:
    QFont m_before;
};
