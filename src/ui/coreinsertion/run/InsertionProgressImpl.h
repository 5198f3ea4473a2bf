#pragma once

#include "ui/coreinsertion/run/InsertionProgressItem.h"

class CfgDBImplementation;
class ComboBox;
class QCheckBox;
class VivadoIntf;

// The "Implement design" row of the netlist flow: whether the design is implemented after the
// insertion, which implementation run of the linked Vivado is launched, and whether it goes on
// to the bitstream. The row edits the project's implementation record and holds no option
// itself; the run list is fetched from Vivado each time the run selector is pressed.
class InsertionProgressImpl : public InsertionProgressItem
{
    Q_OBJECT

public:
    static constexpr const char *RunsCommand = "get_runs -filter {IS_IMPLEMENTATION==1}";

    explicit InsertionProgressImpl(QWidget *parent = nullptr);

    void SetImplementation(CfgDBImplementation *implementation) { m_implementation = implementation; }
    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }
    // Shows the record; never writes to it.
    void Refresh();

    bool ImplementDesign() const;
    void SetImplementDesign(bool on);
    QString ImplementationName() const;
    // Refreshes the runs from Vivado as a press would, then selects the run of exactly that name:
    // 0, or -1 (selection unchanged) when no run has the name.
    int SelectImplementation(const QString &name);
    bool GenerateBitstream() const;
    void SetGenerateBitstream(bool on);

    // Asks the linked Vivado for its implementation runs; 0 without a link (nothing changes).
    qint32 RetrieveImplementations();
    // Replaces the run list from a Vivado reply (names separated by single blanks).
    void SetImplementationList(const QString &reply);

    QCheckBox *ImplementationCheckBox() const { return m_implCheckBox; }
    ComboBox *RunSelector() const { return m_runSelector; }
    QCheckBox *BitstreamCheckBox() const { return m_bitGenCheckBox; }

signals:
    void Log(const QString &text, quint32 type, bool msgBox = false);

public slots:
    void ImplCheckBoxClicked(bool checked);
    void ImplComboBoxTextChanged(const QString &text);
    void ImplComboBoxMousePress();
    void BitGenCheckBoxClicked(bool checked);

private:
    QCheckBox *m_implCheckBox;
    ComboBox *m_runSelector;
    QCheckBox *m_bitGenCheckBox;
    CfgDBImplementation *m_implementation = nullptr; // not owned
    VivadoIntf *m_vivado = nullptr;                  // not owned
};
