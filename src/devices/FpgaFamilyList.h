#pragma once

#include <QList>
#include <QObject>
#include <QString>

class FpgaFamily;

// The families of the device database, kept sorted by display name (UTF-16 code-unit order).
// Owns its families.
class FpgaFamilyList : public QObject
{
    Q_OBJECT
public:
    FpgaFamilyList();
    ~FpgaFamilyList() override;

    const QList<FpgaFamily *> &Families() const { return m_families; }
    // Takes ownership, forwards the family's pin requests and re-sorts the list.
    void AddFamily(FpgaFamily *family);

    // The display name of a family code ("kintex7" -> "Kintex-7"); any other text unchanged.
    static QString FamilyDisplayName(const QString &text);
    // The first family whose name equals the display name of the argument.
    FpgaFamily *FindFamily(const QString &name) const;
    // The first family holding a part whose name starts with the text (ignoring case).
    FpgaFamily *FamilyOfPart(const QString &part) const;

signals:
    void UsingPart(QString part);

private:
    QList<FpgaFamily *> m_families;

    Q_DISABLE_COPY(FpgaFamilyList)
};
