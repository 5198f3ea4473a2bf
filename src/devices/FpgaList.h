#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Fpga;

// An ordered list of parts (in the order they were added) with the queries the link pages, the
// project model and the insertion steps make on it. Owns its parts.
class FpgaList : public QObject
{
    Q_OBJECT
public:
    FpgaList();
    ~FpgaList() override;

    const QList<Fpga *> &Fpgas() const { return m_fpgas; }
    // Takes ownership and forwards the part's pin requests.
    void AddFpga(Fpga *fpga);

    // The first part whose name equals the argument ignoring letter case; with prefix set only the
    // argument's length of the part name is compared.
    Fpga *FindPart(const QString &part, bool prefix) const;
    // Parts of that package and speed grade in list order; an empty argument does not restrict.
    QList<Fpga *> Filter(const QString &package, const QString &speedGrade) const;
    // Distinct packages, sorted.
    QStringList Packages() const;
    // Distinct speed grades of the parts of exactly that package, sorted.
    QStringList SpeedGrades(const QString &package) const;
    // Names of the parts that Filter gives, sorted; duplicates stay.
    QStringList Parts(const QString &package, const QString &speedGrade) const;
    // Name of the first part with exactly that device, package and speed grade; empty when none.
    QString PartOf(const QString &device, const QString &package, const QString &speedGrade) const;
    QString PackageOfPart(const QString &part) const;
    QString SpeedGradeOfPart(const QString &part) const;
    // Parts of the device (ignoring case) whose package contains the package text (ignoring case);
    // an empty argument does not restrict. The result is reported through Log.
    QList<Fpga *> PartsOfDevice(const QString &device, const QString &package);

signals:
    void Log(QString text, uint level, bool showMessageBox = false);
    void UsingPart(QString part);

private:
    const Fpga *FindExactPart(const QString &part) const;

    QList<Fpga *> m_fpgas;

    Q_DISABLE_COPY(FpgaList)
};
